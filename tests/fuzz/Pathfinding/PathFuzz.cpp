// libFuzzer target: the path grid, footprints, searches and smoothing over any bytes.
#include "PathFuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!PathFuzz::InputHolds(data, size))
        std::abort();
    return 0;
}
