// libFuzzer target: material files loaded and applied (see MaterialFuzzBody.h).
#include "fuzz/Scene/MaterialFuzzBody.h"

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdlib>
#include <memory>

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

// A data tree with the shader and a log folder of its own, warnings without
// boxes, and a recording device.
void Prepare()
{
    static const bool prepared = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-material-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(folder);
        cPathResolver::Instance().SetLogFolder(std::filesystem::path(folder) / "log");
        material_fuzz::WriteShader(folder);
        SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        SetDirect3DFactory([] { return new cRecordingDirect3D(cRecordingAdapterSetup(), g_Log); });
        cGfxApi::Init();
        if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1))
            std::abort();
        std::atexit([] { cGfxApi::Shutdown(); });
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
