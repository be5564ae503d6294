// libFuzzer target: squads and their units read from a level's entity file.
#include "SquadsFuzzSupport.h"

#include "fuzz/Inf/InfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PrepareInfFuzzing();
    SquadInputHolds(data, size);
    return 0;
}
