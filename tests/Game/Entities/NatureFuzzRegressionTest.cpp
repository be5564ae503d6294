/*
 * Replays the stored fuzz inputs from the corpus and regressions folders through the nature
 * harness, each of which must satisfy InputHolds, with a temporary tree as data root and log
 * folder.
 */
#include "fuzz/Nature/NatureFuzzSupport.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

TEST(NatureFuzzInputs, SeedsAndKeptInputsGrowAndShadeCleanly)
{
    const cTempTree tree;
    const cDataRootGuard data(tree.Root());
    const cLogFolderGuard logs(tree.Root() / "log");
    NatureFuzz::Prepare(tree.Root());
    int replayed = 0;
    for (const char* folder : {"/corpus", "/regressions"})
        replayed += ReplayFuzzInputs(std::string(VANTREL_NATURE_FUZZ_INPUTS) + folder,
                                     {{"", [&](const std::vector<uint8_t>& input) {
                                           EXPECT_TRUE(NatureFuzz::InputHolds(tree.Root(), input.data(), input.size()));
                                       }}});
    // Without this floor, folders yielding no inputs would pass with nothing checked.
    EXPECT_GE(replayed, 3);
    cGfxApi::Shutdown();
    SetDirect3DFactory(nullptr);
    SetRecordingQuiet(false);
}
