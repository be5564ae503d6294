// libFuzzer target: the .inf text reader and the writers over any bytes.
#include "InfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInfFuzzing();
    if (!TextInputHolds(data, size))
        std::abort();
    return 0;
}
