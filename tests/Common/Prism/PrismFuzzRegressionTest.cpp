// Replays the seed GUI files and the kept crash inputs of the GUI fuzz
// target (tests/fuzz/Prism) on the recording device, with the text
// renderer as the target has it.
#include "PrismTextFixture.h"

#include "TestSupport/FuzzReplay.h"
#include "fuzz/Prism/PrismFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class PrismFuzzRegressions : public cPrismTextFixture
{
};
} // namespace

TEST_F(PrismFuzzRegressions, SeedsAndKeptInputsRunClean)
{
    for (const cGuiImageFile& image : MakeGuiImages())
        WriteFile(std::string(prism_fuzz::kImageFolder) + "/" + image.name,
                  std::string(image.bytes.begin(), image.bytes.end()));
    const std::filesystem::path folder = VANTREL_PRISM_FUZZ_FOLDER;
    const tFuzzBody body = [](const std::vector<std::uint8_t>& bytes)
    { prism_fuzz::FuzzPrism(bytes.data(), bytes.size()); };
    int replayed = 0;
    for (const char* sub : {"corpus", "regressions"})
    {
        SCOPED_TRACE(sub);
        replayed += ReplayFuzzInputs(folder / sub, {{"", body}});
    }
    EXPECT_GT(replayed, 0);
}
