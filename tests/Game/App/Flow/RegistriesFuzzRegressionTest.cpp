// Replays the inputs kept from fuzzing the game-flow readers (and the seed
// files of the corpus) through the fuzz target's own checks.
#include "fuzz/Registries/RegistriesFuzzSupport.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

TEST(RegistriesFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    const fs::path kept = VANTREL_REGISTRIES_FUZZ_REGRESSIONS;
    int replayed = 0;
    for (const fs::path& folder : {kept, kept.parent_path() / "corpus"})
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_TRUE(RegistryInputHolds(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
                << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
