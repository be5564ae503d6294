#include "Game/Screens/LevelStart.h"

#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/ScreenNames.h"

#include <stdexcept>

namespace
{
void ReportUnloadable(const CString& level, const CString& why)
{
    DebugLog.Printf("The level %s could not be loaded: %s", level.GetString(), why.GetString());
    if (auto* box = cDialog::Find<cMessageBox>())
        box->Show("The level " + level + " could not be loaded.");
}
} // namespace

bool StartLevelPlay(const CString& level, const std::function<void()>& beforePlay)
{
    cGame* game = cGame::Existing();
    if (!game)
        return false;
    try
    {
        game->LoadOrSaveLevel(level, cGame::kLoadMode);
    }
    catch (const cException& error)
    {
        ReportUnloadable(level, error.GetMessage());
        return false;
    }
    catch (const std::exception& error)
    {
        ReportUnloadable(level, error.what());
        return false;
    }
    if (beforePlay)
        beforePlay();
    game->StartGame();
    cDialog::ActivateGuiScreen(ScreenNames::kGameViewport);
    return true;
}

bool OpenBriefing(const CString& returnScreen, const CString& level)
{
    auto* diary = cDialog::Find<cDiary>();
    if (!diary)
        return StartLevelPlay(level);
    return diary->Open(level, returnScreen);
}
