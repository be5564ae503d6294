// libFuzzer target: arbitrary .inf text through the property grid's object Load.
#include "fuzz/Editor/EditorLoadFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    editor_load_fuzz::FuzzObjectLoad(data, size);
    return 0;
}
