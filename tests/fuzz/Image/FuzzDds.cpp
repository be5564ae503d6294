// libFuzzer target: a texture loading a DDS file and decoding its DXT levels
// (see ImageFuzzBodies.h).
#include "fuzz/Image/ImageFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return image_fuzz::FuzzDds(data, size);
}
