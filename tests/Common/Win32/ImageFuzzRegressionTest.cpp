// Replays the inputs kept for the image fuzz targets, and a few made by hand.
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Image/ImageFuzzBodies.h"

#include <gtest/gtest.h>

TEST(ImageFuzzRegressions, KeptInputsRunClean)
{
    const cDataRootGuard guard(cPathResolver::Instance().GetDataRoot());
    const std::filesystem::path folder = VANTREL_IMAGE_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    const int replayed = ReplayFuzzInputs(
        folder, {{"tga-", [](const auto& input) { image_fuzz::FuzzTga(input.data(), input.size()); }},
                 {"dds-", [](const auto& input) { image_fuzz::FuzzDds(input.data(), input.size()); }}});
    EXPECT_GT(replayed, 0);
}
