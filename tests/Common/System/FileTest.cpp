/*
 * Checks cFile, cMemoryFile and the free file functions against real files in a temporary tree.
 * Inputs are written through m_Tree and often opened under another case or slash direction, so
 * name lookup is exercised along the way. Results are read back through m_Tree or std::filesystem,
 * which keeps the class under test out of its own proof. Expected file errors are mostly compared
 * as one string built by FileErrorOf. Writers are closed, or sit in an inner block, before their
 * finished bytes are compared, since collected writes reach the disk only at that point.
 */
#include "Common/System/File.h"

#include "Common/System/Exception.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;

namespace
{
// GoogleTest builds a new fixture for each test, so files left by one test are not in the tree of
// the next. The tests depend on the guards being in place before any file name is used.
class FileTest : public testing::Test
{
protected:
    // The file error a call throws, as "<name>|<detail>", or "" when nothing is thrown.
    template <class tCall>
    static std::string FileErrorOf(tCall call)
    {
        // Only cFileException is turned into text; any other exception passes through and fails
        // the test. A caught error contains at least the "|", so comparing with EXPECT_NE against
        // "" means "some file error came" without fixing its wording.
        try
        {
            call();
        }
        catch (const cFileException& error)
        {
            const std::string message = Str(error.GetMessage());
            // The 8 is the length of "Detail: ", so only the text after the marker is kept. A
            // missing data/x.bin becomes "data\x.bin|No such file or directory".
            return Str(error.GetFileName()) + "|" + message.substr(message.find("Detail: ") + 8);
        }
        return "";
    }

    // Members are built in this order and destroyed in reverse. The tree must come first, because
    // both guards take its root, and it must outlive them.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    // The data tree's "Save" lands in the tree as well.
    cSaveFolderGuard m_Saves{m_Tree.Root() / "Save"};
};
} // namespace

TEST_F(FileTest, OpenStoresTheNameWithBackslashesAndErrorsNameIt)
{
    cFile file;
    // The failed Open still records the name, with its slash turned into a backslash, while the
    // object stays closed with mode 0. The same object can therefore be opened again below.
    EXPECT_EQ(FileErrorOf([&] { file.Open("data/x.bin", kFileRead); }), "data\\x.bin|No such file or directory");
    EXPECT_EQ(Str(file.GetName()), "data\\x.bin");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetMode(), 0);

    // The file is stored in upper case and opened in lower case, so this Open succeeds only when
    // the lookup ignores case.
    m_Tree.Write("Data/X.BIN", "abc");
    file.Open("data/x.bin", kFileRead);
    EXPECT_EQ(file.GetLength(), 3);
    // The error names the file that was asked for, not the one already held, and the earlier file
    // stays open.
    EXPECT_EQ(FileErrorOf([&] { file.Open("other", kFileRead); }), "other|cFile was already open");
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(FileTest, CloseForgetsEverythingAndIsHarmlessTwice)
{
    m_Tree.Write("a", "x");
    cFile file("a", kFileMemoryImage);
    // GetMode is compared with kFileMemoryImageMode, a separate constant from the kFileMemoryImage
    // flag passed to the constructor.
    EXPECT_EQ(file.GetMode(), kFileMemoryImageMode);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetMode(), 0);
    // A second Close must neither throw nor spoil the object: the Open after it reuses the object
    // in another mode.
    file.Close();
    file.Open("a", kFileRead);
    EXPECT_TRUE(file.IsOpen());
}

TEST_F(FileTest, BackupKeepsThePreviousVersion)
{
    struct cCase
    {
        const char* name;
        bool withOldBackup;
        int mode;
        bool backup;
        const char* expectedBackup; // null: no .back file afterwards
        const char* expectedFile;
    };
    // A backup is expected only where the old contents are about to be lost. The append row asks
    // for one too, but "old" survives as the front of "oldnew", so no .back file may appear.
    const cCase cases[] = {
        {"only the file", false, kFileWrite, true, "old", "new"},
        // The older backup gives way: the version just overwritten is the one worth keeping.
        {"both exist", true, kFileWrite, true, "old", "new"},
        {"no backup asked", false, kFileWrite, false, nullptr, "new"},
        {"append", false, kFileWrite | kFileAppend | kFileKeepContents, true, nullptr, "oldnew"},
    };
    for (const cCase& c : cases)
    {
        // Clears the backup left by the previous case; otherwise the "no backup asked" row would
        // find the one made by "both exist". Removing a file that is not there is no error, which
        // the first pass relies on.
        fs::remove(m_Tree.Root() / "x.back");
        m_Tree.Write("x", "old");
        if (c.withOldBackup)
            m_Tree.Write("x.back", "ancient");
        {
            // The inner block destroys the file object, and so finishes the write, before the
            // contents are compared.
            cFile file("x", c.mode, c.backup);
            file.Write("new", 3);
        }
        EXPECT_EQ(m_Tree.Read("x"), c.expectedFile) << c.name;
        if (c.expectedBackup)
            EXPECT_EQ(m_Tree.Read("x.back"), c.expectedBackup) << c.name;
        else
            EXPECT_FALSE(fs::exists(m_Tree.Root() / "x.back")) << c.name;
    }
}

TEST_F(FileTest, BackupOfAMissingFileWritesOnlyTheNewOne)
{
    // A backup is requested although there is no earlier version. That must neither raise an error
    // nor leave an empty .back file behind.
    cFile file("fresh", kFileWrite, true);
    file.Write("1", 1);
    EXPECT_TRUE(fs::exists(m_Tree.Root() / "fresh"));
    EXPECT_FALSE(fs::exists(m_Tree.Root() / "fresh.back"));
}

TEST_F(FileTest, MemoryImageSeekClampsIntoTheImage)
{
    m_Tree.Write("ten", "0123456789");
    cFile file("ten", kFileMemoryImage);
    struct cCase
    {
        int offset;
        int origin;
        int expected;
    };
    // The rows run in order on one file, and the kSeekFromCurrent rows start where the row before
    // ended. With ten bytes the position is held within 0 to 9: 10 becomes 9, -3 from the end
    // gives 7, 7 - 20 becomes 0, and 0 + 4 gives 4. Even a seek to the very end stops on the last
    // byte, 9.
    const cCase cases[] = {
        {10, kSeekFromStart, 9}, {-3, kSeekFromEnd, 7},  {-20, kSeekFromCurrent, 0},
        {4, kSeekFromCurrent, 4}, {0, kSeekFromEnd, 9},   {-1, kSeekFromStart, 0},
    };
    for (const cCase& c : cases)
    {
        file.Seek(c.offset, c.origin);
        EXPECT_EQ(file.Tell(), c.expected) << c.offset << "/" << c.origin;
    }
    char buffer[8];
    // Three bytes remain from position 7, so a request for 8 returns 3. Reading, unlike seeking,
    // does reach the end, and a further read returns 0 instead of throwing.
    file.Seek(7, kSeekFromStart);
    EXPECT_EQ(file.Read(buffer, 8), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_TRUE(file.IsAtEnd());
    EXPECT_EQ(file.Read(buffer, 8), 0);
}

TEST_F(FileTest, ReadStringOnBothKindsOfFile)
{
    // The length 5 is given because a plain literal would stop at the first zero byte and lose the
    // second string.
    m_Tree.Write("s", std::string("AB\0C\0", 5));
    cFile image("s", kFileMemoryImage);
    EXPECT_EQ(Str(image.ReadString()), "AB");
    EXPECT_EQ(Str(image.ReadString()), "C");
    // At the end of the data an image returns an empty string, while the descriptor below raises a
    // file error. A loop over strings therefore cannot use the same end test for both kinds.
    EXPECT_EQ(Str(image.ReadString()), "");

    cFile descriptor("s", kFileRead);
    EXPECT_EQ(Str(descriptor.ReadString()), "AB");
    // Position 3 is the two letters plus their terminator. Whatever the descriptor read beyond the
    // string must not show in Tell.
    EXPECT_EQ(descriptor.Tell(), 3);
    EXPECT_EQ(Str(descriptor.ReadString()), "C");
    EXPECT_NE(FileErrorOf([&] { descriptor.ReadString(); }), "");
}

TEST_F(FileTest, ReadStringJoinsChunksAndDropsAnUnterminatedTail)
{
    const std::string longText(3000, 'x');
    // The first string is 3000 characters and a terminator, so the next read starts at 3001. The
    // four bytes of "tail" have no terminator and come back as an empty string, not as partial
    // text. That holds for the descriptor as well, although it throws when no bytes are left at
    // all.
    m_Tree.Write("long", longText + std::string(1, '\0') + "tail");
    for (int mode : {kFileRead, kFileMemoryImage})
    {
        cFile file("long", mode);
        EXPECT_EQ(Str(file.ReadString()), longText) << mode;
        EXPECT_EQ(file.Tell(), 3001) << mode;
        EXPECT_EQ(Str(file.ReadString()), "") << mode;
    }
}

TEST_F(FileTest, ReadLineFixtures)
{
    // The bytes and lines are std::string so that a zero byte inside them counts as data.
    struct cCase
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A line ends at the carriage return, and the byte after it is skipped whatever it is:
    // "AB\rXCD" loses the X and goes on with "CD". Text with no carriage return after it, like the
    // final "CD" in the second row, is returned as an empty string.
    const cCase cases[] = {
        {"crlf", "AB\r\nCD\r\n", {"AB", "CD", ""}},
        {"last line without cr", "AB\r\nCD", {"AB", ""}},
        {"cr alone skips a byte", "AB\rXCD\r\n", {"AB", "CD"}},
        {"zero byte inside a line", std::string("A\0B\r\nC\r\n", 8), {std::string("A\0B", 3), "C"}},
    };
    for (const cCase& c : cases)
    {
        m_Tree.Write("lines", c.bytes);
        cFile file("lines", kFileMemoryImage);
        for (const std::string& line : c.lines)
            EXPECT_EQ(Str(file.ReadLine()), line) << c.name;
    }
}

TEST_F(FileTest, ReadLineThroughTheDescriptor)
{
    // The descriptor has to follow the same rules as the image, including dropping the
    // unterminated "last".
    m_Tree.Write("lines", "AB\r\nCD\r\nlast");
    cFile file("lines", kFileRead);
    EXPECT_EQ(Str(file.ReadLine()), "AB");
    EXPECT_EQ(Str(file.ReadLine()), "CD");
    EXPECT_EQ(Str(file.ReadLine()), "");
}

TEST_F(FileTest, LoadFileErrorDetails)
{
    int size = 0;
    EXPECT_EQ(FileErrorOf([&] { LoadFile("missing.dat", size, false); }),
              "missing.dat|No such file or directory");
    // The same missing file gives a different detail text when the last argument is true, so code
    // that compares details has to know which way it called.
    EXPECT_EQ(FileErrorOf([&] { LoadFile("missing.dat", size, true); }), "missing.dat|Bad file descriptor");
    m_Tree.Write("empty", "");
    // An empty file and a folder both count as errors here; neither yields a block of length 0.
    EXPECT_NE(FileErrorOf([&] { LoadFile("empty", size, false); }), "");
    m_Tree.MakeFolder("folder");
    EXPECT_NE(FileErrorOf([&] { LoadFile("folder", size, false); }), "");

    m_Tree.Write("Inf/Some.Dat", "12345");
    std::unique_ptr<char[]> block;
    EXPECT_EQ(LoadFileWithSize("inf\\some.dat", block), 5);
    // The block is compared by the returned length, so the test does not depend on a terminator
    // after the fifth byte.
    EXPECT_EQ(std::string(block.get(), 5), "12345");
}

TEST_F(FileTest, FailedMemoryImageLeavesTheFileClosed)
{
    m_Tree.Write("empty", "");
    cFile file;
    // An empty file exists but cannot become a memory image. The failed Open must leave the object
    // as if it had never been opened, without a half-set mode.
    EXPECT_NE(FileErrorOf([&] { file.Open("empty", kFileMemoryImage); }), "");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetMode(), 0);
}

TEST_F(FileTest, ModesCreateTruncateAndRefuse)
{
    m_Tree.Write("f", "hello");
    // The two flags are opposites: kFileCreateOnly refuses a file that exists, and kFileNoCreate
    // refuses one that does not.
    EXPECT_NE(FileErrorOf([&] { cFile("f", kFileWrite | kFileCreateOnly); }), "");
    EXPECT_EQ(FileErrorOf([&] { cFile("nothing", kFileWrite | kFileNoCreate); }),
              "nothing|No such file or directory");
    {
        // With kFileKeepContents the file is not cut, and writing starts at its first byte, so one
        // "J" turns "hello" into "Jello".
        cFile keep("f", kFileWrite | kFileKeepContents);
        keep.Write("J", 1);
    }
    EXPECT_EQ(m_Tree.Read("f"), "Jello");
    {
        // With both directions open, Serialize reads: byte changes from 0 to 'J'. If it wrote
        // instead, the zero would replace the file's first byte.
        cFile both("f", kFileRead | kFileWrite | kFileKeepContents);
        char byte = 0;
        both.Serialize(&byte, 1);
        EXPECT_EQ(byte, 'J');
    }
    // Without kFileKeepContents the file is already cut to nothing by opening it, before anything
    // is written.
    cFile truncate("f", kFileWrite);
    EXPECT_EQ(truncate.GetLength(), 0);
}

TEST_F(FileTest, SerializeWritesThenReadsTheSameBytes)
{
    int value = 0x12345678;
    {
        // Serialize takes its direction from the open mode, so the same call stores the value here
        // and fetches it below. The block ends first so that the bytes are on disk when the image
        // is loaded.
        cFile out("v.bin", kFileWrite);
        out.Serialize(&value, sizeof value);
    }
    int back = 0;
    cFile in("v.bin", kFileMemoryImage);
    in.Serialize(&back, sizeof back);
    EXPECT_EQ(back, value);
    in.Serialize(&back, sizeof back); // a short copy from an image is no error

    cFile descriptor("v.bin", kFileRead);
    descriptor.Serialize(&back, sizeof back);
    // The first Serialize used up the file. Asking again through a descriptor is an error, whereas
    // the image above accepts the same short read silently.
    EXPECT_EQ(FileErrorOf([&] { descriptor.Serialize(&back, sizeof back); }), "v.bin|Unknown error");
}

TEST_F(FileTest, WriteAtReturnsToThePosition)
{
    cFile file("w", kFileWrite);
    file.Write("0123456789", 10);
    // WriteAt overwrites four bytes at offset 0 and then goes back to position 10, so the "!"
    // lands behind the digits. Left at 4, it would have replaced the "4".
    file.WriteAt(0, "abcd", 4);
    EXPECT_EQ(file.Tell(), 10);
    file.Write("!", 1);
    file.Close();
    EXPECT_EQ(m_Tree.Read("w"), "abcd456789!");

    m_Tree.Write("image", "xyz");
    cFile image("image", kFileMemoryImage);
    // A memory image cannot be written; the attempt raises an error and the file on disk keeps its
    // bytes.
    EXPECT_NE(FileErrorOf([&] { image.WriteAt(0, "a", 1); }), "");
    EXPECT_EQ(m_Tree.Read("image"), "xyz");
}

// Writes collected in memory give the file, positions and lengths a direct
// write gives; they reach the file at Close, or when the file object goes.
TEST_F(FileTest, CollectedWritesMatchDirectWritesAndLandAtClose)
{
    // Both modes run through the same steps and must agree on every value. The cast gives the two
    // list elements one type, which a loop over a braced list needs.
    for (const int mode : {int(kFileWrite), kFileWrite | kFileCollectWrites})
    {
        const std::string name = "c" + std::to_string(mode);
        cFile file(name.c_str(), mode);
        file.Write("0123456789", 10);
        file.WriteAt(2, "ab", 2);
        EXPECT_EQ(file.Tell(), 10) << mode;
        // Four before the end of ten is 6, so "XY" covers 6 and 7 and leaves the position at 8;
        // two more reach the end at 10.
        file.Seek(-4, kSeekFromEnd);
        file.Write("XY", 2);
        EXPECT_EQ(file.Tell(), 8) << mode;
        file.Seek(2, kSeekFromCurrent);
        EXPECT_TRUE(file.IsAtEnd()) << mode;
        // Seeking past the end is allowed when writing. The "!" at offset 12 makes the length 13,
        // and the gap at 10 and 11 is filled with zero bytes.
        file.Seek(12, kSeekFromStart);
        file.Write("!", 1);
        EXPECT_EQ(file.GetLength(), 13) << mode;
        // A position before the start is an error for a written file, where a memory image would
        // move to 0.
        EXPECT_NE(FileErrorOf([&] { file.Seek(-1, kSeekFromStart); }), "") << mode;
        file.Close();
        EXPECT_EQ(m_Tree.Read(name), std::string("01ab45XY89\0\0!", 13)) << mode;
    }

    {
        cFile file("late", kFileWrite | kFileCollectWrites);
        file.Write("kept", 4);
        // The file object is still alive, so the collected bytes are not on disk yet. Leaving the
        // block writes them without an explicit Close.
        EXPECT_EQ(m_Tree.Read("late"), "");
    }
    EXPECT_EQ(m_Tree.Read("late"), "kept");
}

TEST_F(FileTest, NamesFromOutsideStayInTheDataTree)
{
    m_Tree.Write("inside", "x");
    cFile file;
    // With ePathOrigin::eOutside, climbing out through ".." and naming an absolute path are both
    // refused when opening. FileExists answers false for such a name instead of throwing, and
    // names inside the tree are still found in any case.
    EXPECT_THROW(file.Open("../etc/passwd", kFileRead, false, false, ePathOrigin::eOutside), cFileOpenException);
    EXPECT_THROW(file.Open("/etc/passwd", kFileMemoryImage, false, false, ePathOrigin::eOutside), cFileException);
    EXPECT_FALSE(FileExists("../inside", ePathOrigin::eOutside));
    EXPECT_TRUE(FileExists("INSIDE", ePathOrigin::eOutside));
}

TEST_F(FileTest, RelativeNamesFollowTheFileLayersCurrentFolder)
{
    m_Tree.Write("Levels/One/Map.txt", "map");
    cPathResolver::Instance().SetCurrentFolder("levels\\one");
    cFile file("map.TXT", kFileMemoryImage);
    EXPECT_EQ(file.GetLength(), 3);
    // The resolver is one shared instance, so the folder is set back; otherwise later relative
    // names could be looked up under levels\one.
    cPathResolver::Instance().SetCurrentFolder("");
}

TEST_F(FileTest, FileQueriesAndRemoval)
{
    m_Tree.Write("Sub/File.Txt", "12345");
    m_Tree.MakeFolder("folder");
    EXPECT_TRUE(FileExists("sub\\file.txt"));
    EXPECT_FALSE(FileExists("sub/none.txt"));
    EXPECT_FALSE(FileExists("folder"));
    EXPECT_EQ(GetFileLength("sub/file.txt"), 5);
    // A missing file has length 0 and raises no error, so the length alone does not show whether a
    // file exists.
    EXPECT_EQ(GetFileLength("sub/none.txt"), 0);

    // The starting values are recognisable, so the check after the failed query shows that write
    // was left alone.
    uint64_t write = 1, creation = 2, access = 3;
    EXPECT_FALSE(GetFileTimes("sub/none.txt", write, creation, access));
    EXPECT_EQ(write, 1u);
    ASSERT_TRUE(GetFileTimes("sub/file.txt", write, creation, access));
    EXPECT_GT(write, 116444736000000000ull);
    EXPECT_EQ(CompareFileTimes(write, write), 0);
    EXPECT_EQ(CompareFileTimes(write, write + 1), -1);
    EXPECT_EQ(CompareFileTimes(write + 1, write), 1);

    fs::permissions(m_Tree.Root() / "Sub/File.Txt", fs::perms::owner_read);
    RemoveFile("sub/file.txt");
    EXPECT_FALSE(fs::exists(m_Tree.Root() / "Sub/File.Txt"));
    // Removing a file that is already gone must pass quietly.
    RemoveFile("sub/file.txt");
}

TEST_F(FileTest, MakeFolderCreatesOnlyWhatIsMissing)
{
    m_Tree.Write("save/keep", "k");
    cPathResolver::Instance().SetCurrentFolder("");
    // An existing folder is no error, and what it holds must survive the call.
    MakeFolder("Save");
    EXPECT_EQ(m_Tree.Read("save/keep"), "k");
    MakeFolder("screenshots");
    EXPECT_TRUE(fs::is_directory(m_Tree.Root() / "screenshots"));
    EXPECT_EQ(Str(cPathResolver::Instance().GetCurrentFolder()), "");
    try
    {
        // Only the last folder of a path is made, so a missing parent is an error. It arrives as a
        // plain cException and not as a file error, which is why FileErrorOf is not used, and its
        // message keeps the forward slashes as they were given.
        MakeFolder("no/such/parent");
        FAIL() << "MakeFolder made a folder under a missing parent";
    }
    catch (const cException& error)
    {
        EXPECT_EQ(Str(error.GetMessage()), "Can't create no/such/parent directory!");
        EXPECT_EQ(Str(error.GetKind()), "Simple Exception");
    }
}

TEST_F(FileTest, MemoryFileReadsAreBoundedByTheFile)
{
    m_Tree.Write("model.bmod", "abcdef");
    cMemoryFile model("MODEL.BMOD");
    EXPECT_EQ(model.GetSize(), 6);
    EXPECT_EQ(model.GetPosition(), 0);
    char buffer[16];
    EXPECT_EQ(model.Read(buffer, 4), 4);
    // Two of the six bytes remain, so a request for 16 returns 2 and leaves the rest of the buffer
    // out of the comparison.
    EXPECT_EQ(model.Read(buffer, 16), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_TRUE(model.IsAtEnd());
    // The position is limited to the size, 6, which is one past the last byte. A cFile image stops
    // at the last byte instead.
    model.SetPosition(100);
    EXPECT_EQ(model.GetPosition(), 6);
    EXPECT_THROW(cMemoryFile("missing.bmod"), cFileException);
}

TEST_F(FileTest, AReplacingWriteLeavesTheOldFileWholeWhenItFails)
{
    m_Tree.Write("state.dat", "old");
    ReplaceFileContents("state.dat", "newer", 5);
    EXPECT_EQ(m_Tree.Read("state.dat"), "newer");
    EXPECT_FALSE(fs::exists(m_Tree.Root() / "state.dat.new"));
    EXPECT_TRUE(FileHoldsBytes("state.dat", "newer"));
    // The whole file has to match: a correct beginning is not enough, and a missing file does not
    // match even zero bytes.
    EXPECT_FALSE(FileHoldsBytes("state.dat", "newe"));
    EXPECT_FALSE(FileHoldsBytes("missing.dat", ""));

    // The new contents first go to the name with ".new" added. A folder in that place makes the
    // step fail before the old file is touched, so "newer" remains.
    m_Tree.MakeFolder("state.dat.new/blocked"); // the temporary name cannot be a file
    EXPECT_NE(FileErrorOf([] { ReplaceFileContents("state.dat", "newest", 6); }), "");
    EXPECT_EQ(m_Tree.Read("state.dat"), "newer");

    m_Tree.MakeFolder("folder.dat/inside"); // the name cannot be replaced by a file
    // Here the temporary file can be written, but a folder that is not empty cannot give way to
    // it. Only the first ten characters are compared, which leaves the detail text open.
    EXPECT_EQ(FileErrorOf([] { ReplaceFileContents("folder.dat", "x", 1); }).substr(0, 10), "folder.dat");
    EXPECT_FALSE(fs::exists(m_Tree.Root() / "folder.dat.new")) << "the temporary file is removed";
}
