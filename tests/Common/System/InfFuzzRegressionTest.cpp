// Replays every input the .inf fuzz targets ever stopped on, and their seed
// corpus, through the targets' own checks, under whatever compiler builds
// the tests.
#include "InfTestSupport.h"

#include "fuzz/Inf/InfFuzzSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
const fs::path kFuzzFolder = fs::path(__FILE__).parent_path() / ".." / ".." / "fuzz" / "Inf";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

template <class tCheck>
int ReplayFolder(const fs::path& folder, tCheck check)
{
    int replayed = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        const std::string bytes = ReadBytes(entry.path());
        EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) << entry.path();
        ++replayed;
    }
    return replayed;
}

TEST(InfFuzzRegression, KeptInputsPassTheTargetsChecks)
{
    cInfDataTree emptyTree; // includes in the inputs find nothing
    cCapturedReports reports;
    EXPECT_GT(ReplayFolder(kFuzzFolder / "regressions" / "text", TextInputHolds), 0);
    EXPECT_GT(ReplayFolder(kFuzzFolder / "regressions" / "binary", BinaryInputHolds), 0);
    EXPECT_GT(ReplayFolder(kFuzzFolder / "corpus", TextInputHolds), 0);
}
} // namespace
