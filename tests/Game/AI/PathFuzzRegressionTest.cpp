// The path finder and formations fuzz targets' invariants over their kept
// inputs and seeded batches of random ones.
#include "fuzz/Pathfinding/FormationsFuzzSupport.h"
#include "fuzz/Pathfinding/PathFuzzSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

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
        // The extra parentheses around the first iterator keep this line from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(PathFuzz::InputHolds(bytes.data(), bytes.size())) << entry.path();
    }
    // A fixed seed and the standardised sequence of mt19937 give the same 300 inputs in each run,
    // so the number in a failure message is enough to find an input again. Lengths run from 0 to
    // 5999.
    std::mt19937 random(4646);
    for (int input = 0; input < 300; ++input)
    {
        std::vector<uint8_t> bytes(size_t(random() % 6000));
        for (uint8_t& byte : bytes)
            byte = uint8_t(random());
        EXPECT_TRUE(PathFuzz::InputHolds(bytes.data(), bytes.size())) << "seeded input " << input;
    }
}

// The kept inputs, the bundled file, and the bundled file with seeded bytes
// changed, cut short or doubled.
TEST(FormationsFuzzRegression, KeptBundledAndDamagedFilesHoldTheInvariants)
{
    const cTempTree tree;
    // Declared after tree, so the guard is destroyed first, while the directory it was given still
    // exists.
    const cDataRootGuard root(tree.Root());
    const auto bytesOf = [](const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    for (const auto& entry : std::filesystem::directory_iterator(VANTREL_FORMATIONS_FUZZ_REGRESSIONS))
    {
        const std::vector<uint8_t> bytes = bytesOf(entry.path());
        EXPECT_TRUE(FormationsInputHolds(bytes.data(), bytes.size())) << entry.path();
    }
    const std::vector<uint8_t> bundled =
        bytesOf(std::filesystem::path(VANTREL_DATA_DIR) / "inf/Gamelogic/Formations.inf");
    // An empty file would make the remainder by bytes.size() below a division by zero.
    ASSERT_FALSE(bundled.empty());
    EXPECT_TRUE(FormationsInputHolds(bundled.data(), bundled.size()));
    std::mt19937 random(4647);
    for (int input = 0; input < 200; ++input)
    {
        std::vector<uint8_t> bytes = bundled;
        // Between 1 and 8 draws change a byte, and two may hit the same place. Inputs 1, 6, 11 and
        // so on are then cut to a shorter length, possibly 0, and 2, 7, 12 and so on get an
        // undamaged copy appended. Input 6, for example, has 7 draws and is then cut.
        for (int change = 0; change < 1 + input % 8; ++change)
            bytes[random() % bytes.size()] = uint8_t(random());
        if (input % 5 == 1)
            bytes.resize(random() % bytes.size());
        if (input % 5 == 2)
            bytes.insert(bytes.end(), bundled.begin(), bundled.end());
        EXPECT_TRUE(FormationsInputHolds(bytes.data(), bytes.size())) << "damaged copy " << input;
    }
}
