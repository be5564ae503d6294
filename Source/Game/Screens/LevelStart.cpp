#include "Game/Screens/LevelStart.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/GameObject/Game.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/ScreenNames.h"

#include <stdexcept>

namespace
{
constexpr int kSinglePlayerSide = 2;

// Only from inside the handler of `error`: the caller's screens go back,
// then the level's fault is raised, or told once in the editor form.
void GiveUpTheLevel(const CString& level, const cException& error, const std::function<void()>& ifNotLoaded)
{
    DebugLog.Printf("The level %s could not be loaded: %s", level.GetString(), error.GetMessage().GetString());
    if (ifNotLoaded)
        ifNotLoaded();
    cDataErrors::PassOn(error);
}
} // namespace

bool StartLevelPlay(const CString& level, const std::function<void()>& beforePlay,
                    const std::function<void()>& ifNotLoaded)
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
        GiveUpTheLevel(level, error, ifNotLoaded);
        return false;
    }
    catch (const std::exception& error)
    {
        // A level name the file layer refuses; the error goes on as itself.
        GiveUpTheLevel(level, cException(error.what(), kSimpleExceptionKind), ifNotLoaded);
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

void MakeSinglePlayerGame(cGame& game, int campaignFlag)
{
    game.SetLocalSide(kSinglePlayerSide);
    game.SetMultiplayer(false);
    game.SetCampaignFlag(campaignFlag);
}
