// libFuzzer target: options.inf or scenarios.inf text through the game
// object's settings and the options and scenario screens (see ScreensFuzzBody.h).
#include "fuzz/Screens/ScreensFuzzBody.h"

#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/Startup.h"
#include "Game/App/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "fuzz/Scene/FuzzWorld.h"
#include "Game/Screens/ScreensGuiFile.h"

#include <memory>

namespace
{
std::shared_ptr<tCallLog> g_Log = std::make_shared<tCallLog>();
std::filesystem::path g_Root;
cTrace g_Trace;
std::unique_ptr<cGame> g_Game;

// A data tree with the start-up files and the screens' GUI file, warnings
// without boxes, and a recording device.
void Prepare()
{
    static const bool prepared = [] {
        RunStartupRegistration();
        g_Root = PrepareFuzzWorld("vantrel-screens-fuzz", g_Log);
        WriteStartupData(cFolderWriter{g_Root});
        cFolderWriter{g_Root}.Write("inf/prism/prism.inf", kScreensGuiFile);
        cFolderWriter{g_Root}.Write("inf/program.inf", "[Log]\n{\nErrorLogRelease = 0\n}\n");
        InstallInfLogSwitches();
        return true;
    }();
    (void)prepared;
}

cGame& StartGame()
{
    g_Game.reset();
    cGame::cServices services = RecordingServices(g_Trace);
    services.gui = std::make_unique<cPrismGui>();
    g_Game = std::make_unique<cGame>(std::move(services));
    return *g_Game;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Prepare();
    g_Log->clear();
    g_Trace.Clear();
    screens_fuzz::Run(g_Root, data, size, &StartGame);
    g_Game.reset();
    return 0;
}
