// libFuzzer target: BMOD files loaded and their models used, and the same
// bytes read as a model state record (see ModelFuzzBody.h).
#include "fuzz/Scene/Models/ModelFuzzBody.h"

#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/Startup.h"
#include "fuzz/Scene/FuzzWorld.h"

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

// A data tree with the seeds' texture and material, the error channel off,
// the model kinds registered and a recording device.
void Prepare()
{
    static const bool prepared = [] {
        model_fuzz::WriteDataTree(PrepareFuzzWorld("vantrel-model-fuzz", g_Log));
        InstallInfLogSwitches();
        RunStartupRegistration();
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    g_Log->clear();
    model_fuzz::FuzzModel(data, size);
    return 0;
}
