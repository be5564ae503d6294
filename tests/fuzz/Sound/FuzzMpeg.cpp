// libFuzzer target: MPEG frame finding, CRC checks and decoding (see SoundFuzzBodies.h).
#include "fuzz/Sound/SoundFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return sound_fuzz::FuzzMpeg(data, size);
}
