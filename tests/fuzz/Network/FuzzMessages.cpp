// libFuzzer target over the message readers and the session-packet parsers.
#include "FuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetworkFuzz::RunOne(data, size);
    return 0;
}
