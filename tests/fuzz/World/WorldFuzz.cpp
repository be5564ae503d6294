// libFuzzer target: the level and save-game readers over any bytes.
#include "WorldFuzzSupport.h"

#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Platform/Framework/MessageBox.h"

#include <cstdlib>
#include <memory>

namespace
{
// One game for the whole run, on a data tree of its own with the start-up files.
cGame& FuzzGame()
{
    static cTrace trace;
    static std::unique_ptr<cGame> game = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunStartupRegistration();
        cInfAnalyzer::SetErrorSink([](const CString&) {});
        SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-fuzz-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        cPathResolver::Instance().SetDataRoot(folder);
        WriteStartupData(cFolderWriter{folder});
        WorldFuzz::WriteTree(folder);
        return std::make_unique<cGame>(RecordingServices(trace));
    }();
    return *game;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WorldFuzz::InputHolds(FuzzGame(), data, size))
        std::abort();
    return 0;
}
