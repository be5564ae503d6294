// libFuzzer target of the game-side audio (see AudioFuzzBodies.h).
#include "fuzz/Audio/AudioFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return audio_fuzz::FuzzKits(data, size);
}
