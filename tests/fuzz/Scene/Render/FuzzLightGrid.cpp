// libFuzzer target: light-grid files read, sampled and written (see RenderFuzzBody.h).
#include "fuzz/Scene/Render/RenderFuzzBody.h"

#include "fuzz/Scene/FuzzWorld.h"

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

void Prepare()
{
    // The static's initializer runs on the first input only, so later inputs reuse the same
    // prepared world.
    static const bool prepared = [] {
        render_fuzz::PrepareWorld(PrepareFuzzWorld("vantrel-lightgrid-fuzz", g_Log));
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    // Emptied in place, because the world was prepared with this same log object.
    g_Log->clear();
    render_fuzz::FuzzLightGrid(data, size);
    return 0;
}
