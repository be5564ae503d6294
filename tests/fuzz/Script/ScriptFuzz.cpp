// libFuzzer target over the script files: any bytes as .events, .variables
// and .prevariables (see ScriptFuzz.h).
#include "ScriptFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!ScriptFuzz::RunOne(data, size).empty())
        std::abort();
    return 0;
}
