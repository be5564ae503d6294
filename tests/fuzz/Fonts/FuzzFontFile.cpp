// libFuzzer target: the font file reader (see FontFuzzBody.h).
#include "fuzz/Fonts/FontFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    font_fuzz::FuzzFontFile(data, size);
    return 0;
}
