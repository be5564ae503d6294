// libFuzzer target: multi-effects, control sound servers and animator tracks
// built from .inf text (see SoundInfFuzzBody.h).
#include "fuzz/Sound/SoundInfFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return sound_inf_fuzz::FuzzSoundInf(data, size);
}
