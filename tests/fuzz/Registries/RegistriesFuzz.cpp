// libFuzzer target: the game-flow readers over any bytes as a data file.
#include "RegistriesFuzzSupport.h"

#include "fuzz/Inf/InfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInfFuzzing();
    if (!RegistryInputHolds(data, size))
        std::abort();
    return 0;
}
