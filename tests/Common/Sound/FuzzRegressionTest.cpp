// Replays the inputs that once broke the fuzz targets, and a few made by hand.
#include "fuzz/Sound/SoundFuzzBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

TEST(SoundFuzzRegressions, KeptInputsRunClean)
{
    const std::filesystem::path folder = VANTREL_SOUND_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        const std::string name = entry.path().filename().string();
        if (name.rfind("wave-", 0) == 0)
            sound_fuzz::FuzzWave(bytes.data(), bytes.size());
        else if (name.rfind("mpeg-", 0) == 0)
            sound_fuzz::FuzzMpeg(bytes.data(), bytes.size());
        else
            continue;
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
