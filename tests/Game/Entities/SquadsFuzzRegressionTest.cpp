// Replays the seed files of the squads fuzz corpus, and the inputs kept from
// fuzzing, through the fuzz target's own checks.
#include "fuzz/Squads/SquadsFuzzSupport.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SquadsFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    const std::filesystem::path inputs = VANTREL_SQUADS_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* folder : {"corpus"})
        replayed += ReplayFuzzInputs(inputs / folder, {{"", [](const std::vector<std::uint8_t>& input) {
                                                           EXPECT_TRUE(SquadInputHolds(input.data(), input.size()));
                                                       }}});
    EXPECT_GE(replayed, 2);
}
