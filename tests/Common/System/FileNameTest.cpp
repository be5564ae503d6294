/*
 * Checks how paths are split, masks matched, folders searched and file lists sorted. The pure text
 * tests stand alone. The folder tests build a temporary tree, make it the data root and look files
 * up in spellings that differ in case and slashes. The path resolver's current folder and the
 * shared file list outlive a single test, so a test that changes one of them resets it before it
 * ends.
 */
#include "Common/System/DirFinder.h"
#include "Common/System/FileFinder.h"
#include "Common/System/FileList.h"
#include "Common/System/FileName.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "Platform/Win32/PathResolver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
class FolderTest : public testing::Test
{
protected:
    // The finder gets folder and mask apart, and a mask after a named folder brings its own
    // leading backslash; with an empty folder the mask stands alone.
    std::vector<std::string> Find(const char* folder, const char* mask)
    {
        cFileFinder finder(folder, mask);
        std::vector<std::string> names;
        CString name;
        while (finder.Next(name))
            names.push_back(Str(name));
        return names;
    }

    void Touch(const char* relative, int64_t secondsSince1970)
    {
        const fs::path path = m_Tree.Write(relative, "x");
        // The file clock may count from another epoch than 1970, so the seconds are converted and
        // not used directly.
        const auto stamp = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(secondsSince1970)));
        fs::last_write_time(path, stamp);
    }

    // Declared first because the two guards below take their paths from it.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    // The data tree's "Save" lands in the tree as well.
    cSaveFolderGuard m_Saves{m_Tree.Root() / "Save"};
};
} // namespace

TEST(FileName, SetPathSplitsIntoParts)
{
    struct cCase
    {
        const char* path;
        const char* fullPath;
        const char* fileName;
        const char* folder;
        const char* title;
        const char* extension;
    };
    // Paths are put in lower case with backslashes. The folder runs through the last backslash, or
    // the colon if there is none, and the name splits at its last dot: "a.b.c" gives "a.b" and
    // "c". Without a dot the title stays empty too, as for "readme".
    const cCase cases[] = {
        {"c:/projects/log/ErrorLog", "c:\\projects\\log\\errorlog", "errorlog", "c:\\projects\\log\\", "", ""},
        {"C:Data", "c:data", "data", "c:", "", ""},
        {"readme", "readme", "readme", "", "", ""},
        {"Maps/Desert.Level", "maps\\desert.level", "desert.level", "maps\\", "desert", "level"},
        {"c:a.b.c", "c:a.b.c", "a.b.c", "c:", "a.b", "c"},
        {"a:b\\c", "a:b\\c", "c", "a:b\\", "", ""},
        {"x\\", "x\\", "", "x\\", "", ""},
        {".hidden", ".hidden", ".hidden", "", "", "hidden"},
    };
    for (const cCase& c : cases)
    {
        const cFileName name(c.path);
        EXPECT_EQ(Str(name.GetFullPath()), c.fullPath) << c.path;
        EXPECT_EQ(Str(name.GetFileName()), c.fileName) << c.path;
        EXPECT_EQ(Str(name.GetFolder()), c.folder) << c.path;
        EXPECT_EQ(Str(name.GetTitle()), c.title) << c.path;
        EXPECT_EQ(Str(name.GetExtension()), c.extension) << c.path;
    }
}

TEST(FileName, SetFileNameKeepsFolderAndTitle)
{
    cFileName name("maps\\a.bmp");
    // Replaces the name as written, without lowering its case, and renews the extension. The title
    // still comes from the earlier path, so it is "a" and not "X".
    name.SetFileName("X.tga");
    EXPECT_EQ(Str(name.GetFullPath()), "maps\\X.tga");
    EXPECT_EQ(Str(name.GetExtension()), "tga");
    EXPECT_EQ(Str(name.GetTitle()), "a");
    name.SetFileName("plain");
    EXPECT_EQ(Str(name.GetExtension()), "");
}

TEST(FileName, WildcardMasks)
{
    struct cCase
    {
        const char* mask;
        const char* name;
        bool matches;
    };
    // Case is ignored and the mask must cover the whole name, so "*a*b" rejects "xxaxxbx" for its
    // last x. "*.*" also accepts a name without a dot, "?" stands for exactly one character, and
    // "*" may stand for none.
    const cCase cases[] = {
        {"*.inf", "program.inf", true},   {"*.inf", "PROGRAM.INF", true},   {"*.inf", "program.info", false},
        {"*.*", "readme", true},          {"Particle*.mat", "particleFire.MAT", true},
        {"Particle*.mat", "fire.mat", false}, {"?.dat", "a.dat", true},     {"?.dat", "ab.dat", false},
        {"*a*b", "xxaxxb", true},         {"*a*b", "xxaxxbx", false},       {"*", "", true},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(MatchesWildcard(c.mask, c.name), c.matches) << c.mask << " " << c.name;
}

TEST_F(FolderTest, FileFinderWalksMatchesInNameOrder)
{
    m_Tree.Write("Inf/b.inf");
    m_Tree.Write("Inf/A.INF");
    m_Tree.Write("Inf/c.txt");
    m_Tree.MakeFolder("Inf/sub.inf");
    // Differs from b.inf only in case, so the expected list needs a file system that keeps both.
    // They sort together, with the capital spelling first, and the folder sub.inf is listed like a
    // file.
    m_Tree.Write("Inf/b.INF");
    EXPECT_EQ(Find("inf", "\\*.inf"), (std::vector<std::string>{"A.INF", "b.INF", "b.inf", "sub.inf"}));
    EXPECT_EQ(Find("inf", "\\*.none"), std::vector<std::string>{});
    EXPECT_EQ(Find("missing", "\\*.*"), std::vector<std::string>{});
    cPathResolver::Instance().SetCurrentFolder("inf");
    EXPECT_EQ(Find("", "*.txt"), std::vector<std::string>{"c.txt"});
    // The resolver is shared by the whole program, so the current folder is put back for later
    // tests.
    cPathResolver::Instance().SetCurrentFolder("");
}

TEST_F(FolderTest, DirFinderIndexesEveryFileBelowTheBase)
{
    m_Tree.Write("textures/wall.tga");
    m_Tree.Write("Models/Tank/Body.BMOD");
    cDirFinder finder;
    EXPECT_TRUE(*finder.GetReadyRef());
    EXPECT_TRUE(finder.FileExists("Textures\\Wall.TGA"));
    EXPECT_TRUE(finder.FileExists("textures/wall.tga"));
    EXPECT_TRUE(finder.FileExists("models\\tank\\body.bmod"));
    // Names are compared with the index as text after case and slashes are evened out; "." and
    // ".." are not resolved, so this misses an indexed file.
    EXPECT_FALSE(finder.FileExists("textures/../textures/wall.tga"));
    EXPECT_FALSE(finder.FileExists("./textures/wall.tga"));
    EXPECT_FALSE(finder.FileExists("textures"));
    EXPECT_FALSE(finder.FileExists("textures/late.tga"));
    // Enters a name in the index without any file on disk. Adding it again in another spelling
    // does no harm.
    finder.AddFile("Textures\\Late.tga");
    finder.AddFile("textures/late.tga");
    EXPECT_TRUE(finder.FileExists("TEXTURES/LATE.TGA"));
    EXPECT_EQ(cDirFinder::Instance(), cDirFinder::Instance());
}

TEST_F(FolderTest, FileListCollectsAndSorts)
{
    Touch("Save/b.dat", 3000);
    Touch("Save/a.dat", 1000);
    Touch("Save/C.dat", 2000);
    Touch("Save/note.txt", 500);
    cFileList& list = cFileList::Instance();
    list.Collect("Save", "*.dat");
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Str(list.GetFolder()), "Save\\");
    // The first flag puts the folder in front, and the second asks for the title alone.
    EXPECT_EQ(Str(list.GetPath(0, true, false)), "Save\\a.dat");

    auto names = [&] {
        std::vector<std::string> result;
        for (int i = 0; i < list.GetCount(); ++i)
            result.push_back(Str(list.GetPath(i, false, false)));
        return result;
    };
    // The first flag reverses the order and the second picks the time over the name, so this is
    // newest first: 3000, 2000, 1000.
    list.Sort(true, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.dat", "C.dat", "a.dat"}));
    EXPECT_EQ(list.GetModified(0), 3000u);
    list.Sort(false, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"a.dat", "C.dat", "b.dat"}));
    list.Sort(false, false);
    // Sorting by name goes by character code, where capitals come first, so "C.dat" precedes
    // "a.dat".
    EXPECT_EQ(names(), (std::vector<std::string>{"C.dat", "a.dat", "b.dat"}));
    list.Sort(true, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"b.dat", "a.dat", "C.dat"}));

    // Collecting again replaces the former entries, and a folder that already ends in a backslash
    // is accepted. An index past the end then gives an empty path.
    list.Collect("Save\\", "*.txt");
    EXPECT_EQ(names(), std::vector<std::string>{"note.txt"});
    EXPECT_EQ(Str(list.GetPath(5, true, false)), "");
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(FolderTest, FileListTitles)
{
    m_Tree.Write("Save/Save1.DAT");
    cFileList list;
    list.Collect("Save", "\\*.dat");
    ASSERT_EQ(list.GetCount(), 1);
    // Asking for the title wins over asking for the folder, and the title comes in lower case
    // without its extension.
    EXPECT_EQ(Str(list.GetPath(0, true, true)), "save1");
}
