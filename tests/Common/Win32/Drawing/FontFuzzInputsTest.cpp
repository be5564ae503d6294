// Replays the font file fuzz target's seeds and the inputs kept from it.
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Fonts/FontFuzzBody.h"

#include <gtest/gtest.h>

TEST(FontFuzzInputs, SeedsAndKeptInputsRunClean)
{
    int replayed = 0;
    for (const char* folder : {"corpus", "regressions"})
    {
        const std::filesystem::path path = std::filesystem::path(VANTREL_FONT_FUZZ_INPUTS) / folder;
        if (std::filesystem::is_directory(path))
            replayed += ReplayFuzzInputs(
                path, {{"font-", [](const auto& input) { font_fuzz::FuzzFontFile(input.data(), input.size()); }}});
    }
    EXPECT_GE(replayed, 4);
}
