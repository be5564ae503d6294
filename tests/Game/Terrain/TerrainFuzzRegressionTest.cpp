/*
 * Replays the saved terrain inputs from the corpus and regression folders through
 * TerrainFuzz::InputHolds, with a temporary tree as the data root.
 */
#include "fuzz/Terrain/TerrainFuzzSupport.h"

#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/DataRootGuard.h"

#include <gtest/gtest.h>

TEST(TerrainFuzzInputs, SeedsAndKeptInputsReadCleanly)
{
    const cTempTree tree;
    const cDataRootGuard data(tree.Root());
    int replayed = 0;
    for (const char* folder : {"/corpus", "/regressions"})
        replayed += ReplayFuzzInputs(std::string(VANTREL_TERRAIN_FUZZ_INPUTS) + folder,
                                     {{"", [&](const std::vector<uint8_t>& input) {
                                           EXPECT_TRUE(TerrainFuzz::InputHolds(tree.Root(), input.data(), input.size()));
                                       }}});
    // Without a minimum count, folders that yield no inputs would let the test pass.
    EXPECT_GE(replayed, 3);
}
