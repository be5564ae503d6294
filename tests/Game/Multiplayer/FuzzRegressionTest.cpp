// Replays the inputs kept from fuzzing the session objects; under the
// sanitizers a regression shows as a failure here, without clang.
#include "../../fuzz/Multiplayer/FuzzEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(MultiplayerFuzzRegressions, KeptInputsRunCleanly)
{
    const auto root = std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/fuzz/Multiplayer";
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
    {
        if (!std::filesystem::is_directory(root / folder))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(root / folder))
        {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().filename().string());
            MultiplayerFuzz::RunOne(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
