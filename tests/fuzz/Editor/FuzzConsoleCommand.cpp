// libFuzzer target: arbitrary command lines typed into the editor's console.
// Run it from a scratch folder: "Save" lines write their files there.
#include "fuzz/Editor/ConsoleFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    console_fuzz::FuzzConsoleLines(data, size);
    return 0;
}
