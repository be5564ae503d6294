// libFuzzer target: the formations file over any bytes.
#include "FormationsFuzzSupport.h"

#include "fuzz/Inf/InfFuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInfFuzzing();
    if (!FormationsInputHolds(data, size))
        std::abort();
    return 0;
}
