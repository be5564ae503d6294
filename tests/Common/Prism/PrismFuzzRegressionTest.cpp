// Replays the seed GUI files and the kept crash inputs of the GUI fuzz
// target (tests/fuzz/Prism) on the recording device.
#include "PrismFixture.h"

#include "fuzz/Prism/PrismFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
class PrismFuzzRegressions : public cPrismFixture
{
};
} // namespace

TEST_F(PrismFuzzRegressions, SeedsAndKeptInputsRunClean)
{
    for (const cGuiImageFile& image : MakeGuiImages())
        WriteFile(std::string(prism_fuzz::kImageFolder) + "/" + image.name,
                  std::string(image.bytes.begin(), image.bytes.end()));
    const std::filesystem::path folder = VANTREL_PRISM_FUZZ_FOLDER;
    int replayed = 0;
    for (const char* sub : {"corpus", "regressions"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder / sub))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            SCOPED_TRACE(entry.path().filename().string());
            prism_fuzz::FuzzPrism(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
