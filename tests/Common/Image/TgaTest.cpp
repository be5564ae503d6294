// The TGA reader's header checks, the row order of reading, flipping and
// writing, and what a short file does.
#include "Common/Image/Tga.h"

#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using image_files::Tga;
using image_files::TgaHeader;

// Gives each test its own data root and one open picture at a time. `file` is declared last, so it
// is closed before the root is put back and the tree goes.
class TgaFiles : public ::testing::Test
{
protected:
    // Opening another picture destroys the cFile of the one before, so a reference from an earlier
    // call must not be used afterwards.
    cFile& Open(const std::string& bytes)
    {
        tree.Write("image.tga", bytes);
        file = std::make_unique<cFile>("image.tga", kFileMemoryImageMode);
        return *file;
    }

    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    std::unique_ptr<cFile> file;
};

// Overwrites the start of a copy of the header. In a TGA header byte 0 is the length of the ID
// field, byte 1 the colour map type and byte 2 the image type, where 10 is run-length true colour.
// The list must not be longer than the header.
std::string WithLeadingBytes(std::string header, std::initializer_list<int> bytes)
{
    int i = 0;
    for (int b : bytes)
        header[i++] = char(b);
    return header;
}

TEST_F(TgaFiles, HeaderChecksComeInTheirOrder)
{
    // The messages are compared in full, so a change of wording in the reader has to be made here
    // too.
    const std::string compressed = "TGA reader: Tomoritett a TGA ez meg egy szar TGA reader szoval szopas.";
    const std::string dimensions = "TGA reader: Invalid dimensions";
    const std::string depth = "TGA reader: Unsupported ColorDepth, you must use a 32 or 24 bit TGA";
    struct cCase
    {
        const char* what;
        std::string header;
        std::string message; // empty: accepted
    };
    // The first case is both run-length and without size, and its message shows that the
    // compression check comes first. With an ID length of 5 the same image type is accepted. The
    // 16384 × 16384 case has a header and no pixels, so ReadTga does not look for them.
    const cCase cases[] = {
        {"run-length header, even with no size", WithLeadingBytes(TgaHeader(0, 0, 32), {0, 0, 10, 0}), compressed},
        {"run-length header with an ID field passes", WithLeadingBytes(TgaHeader(2, 2, 32), {5, 0, 10, 0}), ""},
        {"other image types pass", WithLeadingBytes(TgaHeader(2, 2, 24), {0, 0, 3, 0}), ""},
        {"no width", TgaHeader(0, 4, 32), dimensions},
        {"no height", TgaHeader(4, 0, 24), dimensions},
        {"wider than 16384", TgaHeader(16385, 1, 32), dimensions},
        {"taller than 16384", TgaHeader(1, 65535, 32), dimensions},
        {"16 bits", TgaHeader(4, 4, 16), depth},
        {"8 bits", TgaHeader(4, 4, 8), depth},
        {"the largest accepted", TgaHeader(16384, 16384, 32), ""},
        {"24 bits", TgaHeader(3, 5, 24), ""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cFile& f = Open(c.header);
        if (c.message.empty())
        {
            const cTgaHeader header = ReadTga(f);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(header.bytes), 18), c.header);
            // The position is 18 even when the header announces an ID field of 5 bytes: ReadTga
            // does not skip that field.
            EXPECT_EQ(f.Tell(), 18);
            continue;
        }
        try
        {
            ReadTga(f);
            // Reached when ReadTga did not throw.
            ADD_FAILURE() << "accepted";
        }
        catch (const cTgaException& e)
        {
            EXPECT_EQ(std::string(e.GetMessage().GetString()), c.message);
            EXPECT_EQ(std::string(e.GetKind().GetString()), "TGAException");
        }
    }
}

TEST_F(TgaFiles, AShortHeaderIsAFileError)
{
    // One byte short of the 18 the header needs.
    EXPECT_THROW(ReadTga(Open(TgaHeader(4, 4, 32).substr(0, 17))), cFileException);
}

TEST_F(TgaFiles, RowsAreReadTopRowFirst)
{
    // A 2 x 3 24-bit image stored bottom row (pixels c) first.
    const std::string stored = "c1Cc2C" "b1Bb2B" "a1Aa2A";
    cFile& f = Open(Tga(2, 3, 24, stored));
    const cTgaHeader header = ReadTga(f);
    // 2 × 3 pixels of 3 bytes make 18.
    std::vector<uint8_t> pixels(size_t(header.GetImageBytes()));
    TgaReadRows(header, f, pixels.data());
    // The rows change places, while the bytes within a row keep their order.
    EXPECT_EQ(std::string(pixels.begin(), pixels.end()), "a1Aa2A" "b1Bb2B" "c1Cc2C");
}

TEST_F(TgaFiles, MissingPixelBytesAreAFileErrorBeforeAnythingIsWritten)
{
    // 2 × 2 pixels of 4 bytes need 16 bytes and the file has 15. The zeroed buffer below shows
    // that not even the complete row was delivered.
    cFile& f = Open(Tga(2, 2, 32, std::string(15, 'x')));
    const cTgaHeader header = ReadTga(f);
    std::vector<uint8_t> pixels(16, 0);
    EXPECT_THROW(TgaReadRows(header, f, pixels.data()), cFileException);
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0));
}

TEST(Tga, FlipRowsSwapsMirroredRowsAndLeavesTheMiddleOne)
{
    std::string rows = "0011223344"; // 5 rows of one 2-byte pixel
    // Rows 0 and 4 change places, then 1 and 3; row 2 has no partner. A single row, as below, is
    // left as it is.
    FlipRows(2, 5, reinterpret_cast<uint8_t*>(rows.data()), 1);
    EXPECT_EQ(rows, "4433221100");
    std::string single = "abc";
    FlipRows(3, 1, reinterpret_cast<uint8_t*>(single.data()), 1);
    EXPECT_EQ(single, "abc");
}

TEST_F(TgaFiles, RowsAreWrittenBottomRowFirstAndReadBackAsTheyWere)
{
    struct cCase
    {
        int width, height;
        std::string pixels; // top row first, 24 bits
        std::string stored;
    };
    // One row is stored as it stands, and three rows are reversed. Rows here are 9 and 3 bytes
    // long and are stored without padding.
    const cCase cases[] = {
        {3, 1, "aaabbbccc", "aaabbbccc"},
        {1, 3, "000111222", "222111000"},
    };
    for (const cCase& c : cases)
    {
        const cTgaHeader header = MakeTgaHeader(c.width, c.height, 24);
        {
            cFile out("out.tga", kFileWrite);
            // The caller writes the header itself, since TgaWriteRows writes just the rows.
            out.Write(header.bytes, kTgaHeaderSize);
            TgaWriteRows(header, out, reinterpret_cast<const uint8_t*>(c.pixels.data()));
        }
        EXPECT_EQ(tree.Read("out.tga"), Tga(c.width, c.height, 24, c.stored));

        cFile in("out.tga", kFileMemoryImageMode);
        const cTgaHeader read = ReadTga(in);
        std::string back(c.pixels.size(), '\0');
        TgaReadRows(read, in, reinterpret_cast<uint8_t*>(back.data()));
        EXPECT_EQ(back, c.pixels);
    }
}

TEST_F(TgaFiles, WritingHonoursThePitchOfTheBlock)
{
    const cTgaHeader header = MakeTgaHeader(1, 2, 24);
    // The bottom row starts at byte 5 and is written first. The two filler bytes after each row
    // must not reach the file, which holds six bytes because no header was written.
    const std::string block = "top--" "bot--"; // rows of 3 bytes, 5 apart
    {
        cFile out("pitch.tga", kFileWrite);
        TgaWriteRows(header, out, reinterpret_cast<const uint8_t*>(block.data()), 5);
    }
    EXPECT_EQ(tree.Read("pitch.tga"), "bottop");
}
} // namespace
