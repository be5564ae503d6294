// libFuzzer target: material files loaded and applied (see MaterialFuzzBody.h).
#include "fuzz/Scene/MaterialFuzzBody.h"

#include "fuzz/Scene/FuzzWorld.h"

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

// A data tree with the shader and a log folder of its own, warnings without
// boxes, and a recording device.
void Prepare()
{
    static const bool prepared = [] {
        material_fuzz::WriteShader(PrepareFuzzWorld("vantrel-material-fuzz", g_Log));
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    g_Log->clear();
    material_fuzz::FuzzMaterial(data, size);
    return 0;
}
