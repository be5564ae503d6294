// The game the screens' fuzz targets run their inputs on: a data tree of
// their own with the start-up files and the screens' GUI file, warnings
// without boxes, and a recording device; a new game object per input.
#pragma once

#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/Startup.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/Screens/ScreensGuiFile.h"
#include "fuzz/Scene/FuzzWorld.h"

#include <filesystem>
#include <memory>

class cScreensFuzzGame
{
public:
    explicit cScreensFuzzGame(const char* treeName)
    {
        RunStartupRegistration();
        m_Root = PrepareFuzzWorld(treeName, m_Log);
        WriteStartupData(cFolderWriter{m_Root});
        cFolderWriter{m_Root}.Write("inf/prism/prism.inf", kScreensGuiFile);
        cFolderWriter{m_Root}.Write("inf/program.inf", "[Log]\n{\nErrorLogRelease = 0\n}\n");
        InstallInfLogSwitches();
    }

    const std::filesystem::path& Root() const { return m_Root; }

    cGame& Start()
    {
        m_Log->clear();
        m_Trace.Clear();
        m_Game.reset();
        cGame::cServices services = RecordingServices(m_Trace);
        services.gui = std::make_unique<cPrismGui>();
        m_Game = std::make_unique<cGame>(std::move(services));
        return *m_Game;
    }

    void End() { m_Game.reset(); }

private:
    std::shared_ptr<tCallLog> m_Log = std::make_shared<tCallLog>();
    std::filesystem::path m_Root;
    cTrace m_Trace;
    std::unique_ptr<cGame> m_Game;
};
