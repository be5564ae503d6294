// Replays the seeds of the script calls' fuzz corpus, and the inputs kept
// from fuzzing, through the fuzz target's own checks.
#include "fuzz/ScriptFunctions/ScriptFunctionsFuzz.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(ScriptFunctionsFuzzRegression, KeptInputsReadRunAndRewriteStably)
{
    const cDataRootGuard root{ScriptFuzz::PrepareFolder()};
    const std::filesystem::path inputs = VANTREL_SCRIPT_CALLS_FUZZ_INPUTS;
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
        if (std::filesystem::is_directory(inputs / folder))
            replayed += ReplayFuzzInputs(inputs / folder, {{"", [](const std::vector<std::uint8_t>& input) {
                                                           EXPECT_TRUE(ScriptFunctionsFuzz::InputHolds(input.data(),
                                                                                                       input.size()));
                                                       }}});
    EXPECT_GE(replayed, 3);
}
