// libFuzzer target: the binary .inf reader over any bytes after the magic.
#include "InfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInfFuzzing();
    if (!BinaryInputHolds(data, size))
        std::abort();
    return 0;
}
