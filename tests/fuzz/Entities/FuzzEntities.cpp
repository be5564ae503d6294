// libFuzzer target: the weapon table and units read from a level's entity file.
#include "EntitiesFuzzSupport.h"

#include "fuzz/Inf/InfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = [] {
        PrepareInfFuzzing();
        EntitiesFuzz::PrepareDrawing(cPathResolver::Instance().GetDataRoot());
        return true;
    }();
    (void)prepared;
    if (!EntityInputHolds(data, size))
        std::abort();
    return 0;
}
