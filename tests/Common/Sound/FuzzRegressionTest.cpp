// Replays the inputs that once broke the fuzz targets, and a few made by hand.
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Sound/SoundFuzzBodies.h"

#include <gtest/gtest.h>

TEST(SoundFuzzRegressions, KeptInputsRunClean)
{
    const std::filesystem::path folder = VANTREL_SOUND_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const int replayed = ReplayFuzzInputs(
        folder, {{"wave-", [](const auto& input) { sound_fuzz::FuzzWave(input.data(), input.size()); }},
                 {"mpeg-", [](const auto& input) { sound_fuzz::FuzzMpeg(input.data(), input.size()); }}});
    EXPECT_GT(replayed, 0);
}
