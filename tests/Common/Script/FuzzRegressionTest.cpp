// Replays the scenario fixture, the fuzz target's seeds and every input it
// once broke on through the target's checks; under the sanitizers a
// regression shows here without clang.
#include "../../fuzz/Script/ScriptFuzz.h"

#include "TestSupport/DataRootGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ScriptFuzzRegressions, KeptInputsReadRunAndRewriteStably)
{
    const cDataRootGuard root(cPathResolver::Instance().GetDataRoot());
    std::vector<std::filesystem::path> inputs{std::filesystem::path(VANTREL_SCRIPT_FIXTURES) / "Scenario.events"};
    for (const char* kept : {"corpus", "regressions"})
    {
        const std::filesystem::path folder = std::filesystem::path(VANTREL_SCRIPT_FUZZ) / kept;
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            inputs.push_back(entry.path());
    }
    for (const auto& input : inputs)
    {
        std::ifstream file(input, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(input.filename().string());
        EXPECT_EQ(ScriptFuzz::RunOne(bytes.data(), bytes.size()), "") << "the form that changed when written again";
    }
}
