// Replays the seed corpus and the kept crash inputs of the sound-items fuzz
// target (tests/fuzz/Sound, inputs named inf-*).
#include "fuzz/Sound/SoundInfFuzzBody.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

TEST(SoundInfFuzzRegressions, CorpusAndKeptInputsRunClean)
{
    const std::filesystem::path folder = VANTREL_SOUND_FUZZ_FOLDER;
    int replayed = 0;
    for (const char* sub : {"corpus", "regressions"})
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder / sub))
        {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 is a prefix test. The name filter holds for the regressions
            // folder only; corpus files are replayed whatever their name.
            if (std::string(sub) == "regressions" && name.rfind("inf-", 0) != 0)
                continue;
            // Binary mode hands over the bytes as stored, without line-end conversion.
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
            // Nothing is checked on return: an input passes when the call comes back.
            sound_inf_fuzz::FuzzSoundInf(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    // Empty folders would otherwise pass unnoticed.
    EXPECT_GT(replayed, 0);
}
