// Replays the inputs of the game-side audio's fuzz targets: the corpus they
// start from and every input that once broke them.
#include "AudioRig.h"
#include "TestSupport/FuzzReplay.h"
#include "fuzz/Audio/AudioFuzzBodies.h"

#include <gtest/gtest.h>

namespace
{
class AudioFuzzRegressions : public cAudioRig
{
};

std::vector<std::pair<std::string, tFuzzBody>> Bodies()
{
    const auto wrap = [](int (*body)(const std::uint8_t*, std::size_t)) {
        return [body](const std::vector<std::uint8_t>& input) { body(input.data(), input.size()); };
    };
    return {{"music-", wrap(audio_fuzz::FuzzMusic)},
            {"kits-", wrap(audio_fuzz::FuzzKits)},
            {"queue-", wrap(audio_fuzz::FuzzQueue)}};
}
} // namespace

TEST_F(AudioFuzzRegressions, KeptInputsRunCleanly)
{
    const std::filesystem::path inputs = VANTREL_AUDIO_FUZZ_INPUTS;
    EXPECT_GE(ReplayFuzzInputs(inputs / "corpus", Bodies()), 4);
    ReplayFuzzInputs(inputs / "regressions", Bodies());
}
