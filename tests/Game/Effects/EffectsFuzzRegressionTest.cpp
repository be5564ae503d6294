/*
 * Replays the stored fuzz inputs for the effects, from the corpus and the regressions folder,
 * through the fuzzing check itself, with a temporary tree as the data root.
 */
#include "fuzz/Effects/EffectsFuzzSupport.h"

#include "Common/System/Startup.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

TEST(EffectsFuzzInputs, SeedsAndKeptInputsLoadRunAndEndCleanly)
{
    RunStartupRegistration();
    const cTempTree tree;
    const cDataRootGuard data(tree.Root());
    int replayed = 0;
    for (const char* folder : {"/corpus", "/regressions"})
        replayed += ReplayFuzzInputs(std::string(VANTREL_EFFECTS_FUZZ_INPUTS) + folder,
                                     {{"", [&](const std::vector<uint8_t>& input) {
                                           EXPECT_TRUE(EffectsFuzz::InputHolds(tree.Root(), input.data(), input.size()));
                                       }}});
    // Without a minimum, missing or empty input folders would let the test pass with nothing
    // checked.
    EXPECT_GE(replayed, 2);
}
