// The .inf document cache and the folder listing.
#include "InfTestSupport.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
TEST(InfFileCache, NamesInAnyCaseShareOneDocument)
{
    cInfDataTree tree;
    tree.Write("Materials/A.mat", "Colour = 1\r\n");
    cPathResolver::Instance().SetCurrentFolder("materials");
    cInfFileCache* cache = cInfFileCache::Instance();
    cInfAnalyzer* first = cache->Get("material", "a.mat");
    tree.Write("Materials/A.mat", "Colour = 2\r\n");
    EXPECT_EQ(cache->Get("Material", "A.MAT"), first);
    EXPECT_EQ(DumpSection(*first->GetRoot()), "Colour(1)");
    EXPECT_NE(cache->Get("BaseFlare", "a.mat"), first);

    cache->Remove("MATERIAL", "a.Mat");
    cInfAnalyzer* again = cache->Get("material", "a.mat");
    EXPECT_EQ(DumpSection(*again->GetRoot()), "Colour(2)");
    cache->Remove("nogroup", "a.mat");
    cache->Remove("material", "nofile.mat");
    EXPECT_EQ(cache->Get("material", "a.mat"), again);
    cache->Remove("material", "a.mat");
    cache->Remove("BaseFlare", "a.mat");
    cPathResolver::Instance().SetCurrentFolder("");
}

TEST(InfFileCache, AFileThatFailsIsNotKept)
{
    cInfDataTree tree;
    cInfFileCache* cache = cInfFileCache::Instance();
    EXPECT_THROW(cache->Get("material", "late.mat"), cFileException);
    tree.Write("late.mat", "A = 1\r\n");
    EXPECT_EQ(DumpSection(*cache->Get("material", "late.mat")->GetRoot()), "A(1)");
    cache->Remove("material", "late.mat");
}

// The game reads one data tree, but a program that moves to another (each
// test's own tree) must read that tree's files, not the documents of the first.
TEST(InfFileCache, ADocumentIsNotGivenForTheSameNameInAnotherDataTree)
{
    {
        cInfDataTree first;
        first.Write("a.mat", "A = 1\r\n");
        EXPECT_EQ(DumpSection(*cInfFileCache::Instance()->Get("material", "a.mat")->GetRoot()), "A(1)");
    }
    cInfDataTree second;
    second.Write("a.mat", "A = 2\r\n");
    EXPECT_EQ(DumpSection(*cInfFileCache::Instance()->Get("material", "a.mat")->GetRoot()), "A(2)");
    cInfFileCache::Instance()->Remove("material", "a.mat");
}

TEST(ListSubfolders, ListsEachFolderBeforeTheFoldersInside)
{
    cInfDataTree tree;
    tree.MakeFolder("sounds/speeches/B");
    tree.MakeFolder("sounds/speeches/A/C");
    tree.Write("sounds/speeches/A/file.wav", "x");

    // Named from the start as given, inside the data tree, each folder in its
    // real case: the names resolve to the folders wherever the tree lies.
    tArray<CString> list;
    list.Add("stale");
    ListSubfolders("Sounds/Speeches", list);
    ASSERT_EQ(list.count, 3);
    EXPECT_EQ(std::string(list[0]), "Sounds/Speeches\\A");
    EXPECT_EQ(std::string(list[1]), "Sounds/Speeches\\A\\C");
    EXPECT_EQ(std::string(list[2]), "Sounds/Speeches\\B");
    for (const CString& folder : list)
        EXPECT_TRUE(std::filesystem::is_directory(cPathResolver::Instance().Resolve(folder, ePathOrigin::eOutside)))
            << std::string(folder);

    ListSubfolders("nothere", list);
    EXPECT_EQ(list.count, 0);
}
} // namespace
