// libFuzzer target: a GUI root built from arbitrary GUI file text and run
// for three frames (see PrismFuzzBody.h).
#include "fuzz/Prism/PrismFuzzBody.h"

#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/Startup.h"
#include "fuzz/Scene/FuzzWorld.h"

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();

// A data tree with the GUI images and the image and font materials, warnings
// without boxes, the error channel's reports of malformed colours not ending
// the run, and a recording device.
void Prepare()
{
    static const bool prepared = [] {
        RunStartupRegistration();
        const std::filesystem::path root = PrepareFuzzWorld("vantrel-prism-fuzz", g_Log);
        prism_fuzz::WriteImages(root);
        std::filesystem::create_directories(root / "inf");
        std::ofstream(root / "inf/program.inf") << "[Log]\n{\nErrorLogRelease = 0\n}\n";
        InstallInfLogSwitches();
        for (const char* material : {"shaders/materials/font.mat", "shaders/materials/image.mat"})
        {
            std::filesystem::create_directories((root / material).parent_path());
            std::filesystem::copy_file(std::filesystem::path(VANTREL_DATA_FOLDER) / material, root / material);
        }
        return true;
    }();
    (void)prepared;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    g_Log->clear();
    prism_fuzz::FuzzPrism(data, size);
    return 0;
}
