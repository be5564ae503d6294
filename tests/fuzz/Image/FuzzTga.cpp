// libFuzzer target: a texture loading a TGA file (see ImageFuzzBodies.h).
#include "fuzz/Image/ImageFuzzBodies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return image_fuzz::FuzzTga(data, size);
}
