// Replays the inputs kept from fuzzing the weapon table, the unit kinds and
// the scenery (and the seed files of the corpus) through the fuzz target's
// own checks, on the target's models and recording device.
#include "fuzz/Entities/EntitiesFuzzSupport.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(EntitiesFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    EntitiesFuzz::PrepareDrawing(tree.Root());
    const std::filesystem::path inputs = VANTREL_ENTITIES_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        replayed += ReplayFuzzInputs(inputs / folder, {{"", [](const std::vector<std::uint8_t>& input) {
                                                           EXPECT_TRUE(EntityInputHolds(input.data(), input.size()));
                                                       }}});
    EXPECT_GE(replayed, 3);
    cGfxApi::Shutdown();
    SetDirect3DFactory(nullptr);
    SetRecordingQuiet(false);
}
