// Replays the seed corpus of the console fuzz target (tests/fuzz/Editor) in
// a scratch data tree, where its "Save" lines write.
#include "fuzz/Editor/ConsoleFuzzBody.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ConsoleFuzzCorpus, SeedLinesRunCleanAndSaveOnlyIntoTheDataTree)
{
    // The guard is declared after the tree it points into, so it is destroyed first and the folder
    // outlives the redirection.
    const cTempTree tree;
    const cDataRootGuard dataRoot(tree.Root());
    const std::filesystem::path folder = std::filesystem::path(VANTREL_EDITOR_FUZZ_FOLDER) / "console-corpus";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        // The empty braces stand for the end-of-stream iterator, so the whole file is read byte
        // for byte; an empty seed gives an empty vector.
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        console_fuzz::FuzzConsoleLines(bytes.data(), bytes.size());
        ++replayed;
    }
    // Without this an empty corpus folder would pass, since the loop body would never run.
    EXPECT_GT(replayed, 0);
    EXPECT_TRUE(std::filesystem::exists(tree.Root() / "a b.txt"));
    // An absolute path and a parent step both count as outside, whatever the keyword's case.
    EXPECT_TRUE(console_fuzz::WritesOutside("save /etc/x"));
    EXPECT_TRUE(console_fuzz::WritesOutside("SAVE \"..\\x\""));
    EXPECT_FALSE(console_fuzz::WritesOutside("save x.txt"));
}
