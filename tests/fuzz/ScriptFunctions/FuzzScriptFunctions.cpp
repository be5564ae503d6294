// libFuzzer target over the script calls: any bytes as a level's .events
// run over a small world, or (first byte 'U') as the interface texts (see
// ScriptFunctionsFuzz.h).
#include "ScriptFunctionsFuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptFunctionsFuzz::InputHolds(data, size))
        std::abort();
    return 0;
}
