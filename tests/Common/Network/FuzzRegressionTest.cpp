// Replays every input the fuzzers once crashed on; under the sanitizers a
// regression shows as a failure here, without clang.
#include "../../fuzz/Network/FuzzEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(FuzzRegressions, KeptCrashInputsAreRefusedCleanly)
{
    const auto folder = std::filesystem::path(VANTREL_SOURCE_DIR) / "tests/fuzz/Network/regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        NetworkFuzz::RunOne(bytes.data(), bytes.size());
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
