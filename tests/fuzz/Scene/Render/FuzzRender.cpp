// libFuzzer targets: flare files read and drawn (fuzz_Flare) and light-grid
// files read, sampled and written (fuzz_LightGrid), one body each, chosen
// by VANTREL_FUZZ_LIGHT_GRID (see RenderFuzzBody.h).
#include "fuzz/Scene/Render/RenderFuzzBody.h"

#include "fuzz/Scene/FuzzWorld.h"

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

void Prepare()
{
    static const bool prepared = [] {
        render_fuzz::PrepareWorld(PrepareFuzzWorld("vantrel-render-fuzz", g_Log));
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    g_Log->clear();
#ifdef VANTREL_FUZZ_LIGHT_GRID
    render_fuzz::FuzzLightGrid(data, size);
#else
    render_fuzz::FuzzFlareFile(data, size);
#endif
    return 0;
}
