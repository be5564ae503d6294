// The path finder fuzz target's invariants over its kept inputs and a
// seeded batch of random ones.
#include "fuzz/Pathfinding/PathFuzzSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

TEST(PathFuzzRegression, KeptAndSeededInputsHoldTheInvariants)
{
    for (const auto& entry : std::filesystem::directory_iterator(VANTREL_PATH_FUZZ_REGRESSIONS))
    {
        std::ifstream file(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(PathFuzz::InputHolds(bytes.data(), bytes.size())) << entry.path();
    }
    std::mt19937 random(4646);
    for (int input = 0; input < 300; ++input)
    {
        std::vector<uint8_t> bytes(size_t(random() % 6000));
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        EXPECT_TRUE(PathFuzz::InputHolds(bytes.data(), bytes.size())) << "seeded input " << input;
    }
}
