// Replays the inputs kept for the image fuzz targets, and a few made by hand.
#include "fuzz/Image/ImageFuzzBodies.h"
#include "TestSupport/DataRootGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

TEST(ImageFuzzRegressions, KeptInputsRunClean)
{
    const cDataRootGuard guard(cPathResolver::Instance().GetDataRoot());
    const std::filesystem::path folder = VANTREL_IMAGE_FUZZ_REGRESSIONS;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        if (name.rfind("tga-", 0) == 0)
            image_fuzz::FuzzTga(bytes.data(), bytes.size());
        else if (name.rfind("dds-", 0) == 0)
            image_fuzz::FuzzDds(bytes.data(), bytes.size());
        else
            continue;
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}
