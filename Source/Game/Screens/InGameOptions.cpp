/*
 * Runs a pause menu whose buttons either switch screens at once or first ask for confirmation
 * through cAreYouSure, which calls back with the answer. Quitting is spread over time:
 * QuitToMainMenu blocks input, starts the music fade and sets a timer, WaitForQuit darkens the
 * veil until music and fade are done, and LeaveToMainMenu then closes the screens and deletes the
 * world. Restarting has no such wait. Other dialogs, the mouse and the game are looked up at each
 * use and may be absent, so nearly every step is conditional.
 */
#include "Game/Screens/InGameOptions.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismTextButton.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/ScreenNames.h"
#include "Game/Screens/WideScreenCover.h"

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr int kMenuFadeToStop = 4;
constexpr int kGameStateMenus = 2;
// Despite the name, these are the buttons switched off in a multiplayer game and enabled
// otherwise.
constexpr const char* kNetworkOnlyButtons[] = {"RestartMissionButton", "ConversationsButton",
                                               "DetailedObjectivesButton"};

// Null while no game exists, so callers check the result or first establish that there is a game.
cGameSubsystems* MenuSubsystems()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetSubsystems() : nullptr;
}

// A change of music still counts as sounding. Without a game the music counts as stopped, so a
// quit does not wait for it.
bool MenuMusicSounds()
{
    const cGameSubsystems* subsystems = MenuSubsystems();
    const int state = subsystems ? subsystems->GetMusicState() : cGameSubsystems::eMusicStopped;
    return state == cGameSubsystems::eMusicPlaying || state == cGameSubsystems::eMusicChanging;
}

void SetGuiScreenInputBlocked(const char* name, bool blocked)
{
    if (cPrismScreen* screen = cDialog::FindGuiScreen(name))
        screen->SetInputBlocked(blocked);
}

void SetInGameQuitAsked(bool asked)
{
    if (auto* inGame = cDialog::Find<cInGameScreen>())
        inGame->SetQuitAsked(asked);
}

void DropWorldAndViews()
{
    if (cGame* game = cGame::Existing())
        game->DeleteWorld();
    if (CMainFrame* frame = GetMainFrame())
        frame->ResetEditorViews();
}
} // namespace

// The events hold this object's address. The "Back" key and the back button share one handler, so
// both restore pause and cursor alike.
cInGameOptions::cInGameOptions() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cInGameOptions::OnActivate));
    SetControlEvent("BackToGameButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::BackToGame));
    SetControlEvent("QuitToMainMenuButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::AskQuit));
    SetControlEvent("OptionsButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::OpenOptions));
    SetControlEvent("ConversationsButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::OpenConversations));
    SetControlEvent("DetailedObjectivesButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::OpenObjectives));
    SetControlEvent("RestartMissionButton", MakeEvent(kGuiLeftReleased, this, &cInGameOptions::AskRestart));
    BindHotKey("Back", MakeEvent(kGuiKeyReleased, this, &cInGameOptions::BackToGame));
}

// A quit may still be waiting on its timer; removing the callbacks keeps the timer from calling
// into a destroyed object.
cInGameOptions::~cInGameOptions() { VisualTimerServer.RemoveCallbacks(this); }

void cInGameOptions::SetNetworkOnlyButtons(bool enabled) const
{
    for (const char* name : kNetworkOnlyButtons)
    {
        cPrismControl* button = FindControl(name);
        if (!button)
            continue;
        // Only text buttons have a caption to recolour; another kind of control is still enabled
        // or disabled below.
        if (auto* text = dynamic_cast<cPrismTextButton*>(button))
            text->GetLabel().SetColor(enabled ? kEnabledCaption : kDisabledCaption);
        if (enabled)
            button->SetEnabled(true);
        else
            button->Disable();
    }
}

void cInGameOptions::OnActivate()
{
    const cGame* game = cGame::Existing();
    // No game at all is treated like a single-player one, which leaves the buttons enabled.
    SetNetworkOnlyButtons(!(game && game->GetMultiplayer()));
    cMouse* mouse = cMouse::Existing();
    if (!mouse)
        return;
    m_CursorWasEnabled = mouse->GetDrawCursor();
    m_CursorWasHidden = mouse->GetCursorSuppressed();
    // True unless the cursor was already both drawn and unsuppressed. BackToGame puts the two
    // saved values back only when this is set.
    m_CursorChanged = !m_CursorWasEnabled || m_CursorWasHidden;
    if (m_CursorChanged)
    {
        mouse->SetDrawCursor(true);
        mouse->SetCursorSuppressed(false);
    }
}

void cInGameOptions::BackToGame()
{
    Deactivate();
    for (const char* name : {ScreenNames::kGameViewport, ScreenNames::kInGameScreen})
    {
        if (cPrismScreen* screen = FindGuiScreen(name))
            screen->GetHotKeys().SetDisabled(false);
    }
    auto* inGame = Find<cInGameScreen>();
    cGame* game = cGame::Existing();
    // The pause state is left alone unless the in-game screen's flag says that opening the menu
    // paused the game, so a pause from elsewhere is not lifted here.
    if (inGame && inGame->OptionsPausedGameRef() && game)
    {
        if (game->IsPaused())
            game->Resume();
        else
            game->Pause();
    }
    cMouse* mouse = cMouse::Existing();
    if (m_CursorChanged && mouse)
    {
        mouse->SetDrawCursor(m_CursorWasEnabled);
        mouse->SetCursorSuppressed(m_CursorWasHidden);
    }
}

void cInGameOptions::OpenOptions()
{
    SwitchTo(ScreenNames::kOptions);
    // Gives the options screen this menu's screen as the one to return to.
    if (auto* options = Find<cOptions>())
        options->SetReturnScreen(GetScreen());
}

void cInGameOptions::OpenConversations() { SwitchTo(ScreenNames::kConversationHistory); }

void cInGameOptions::OpenObjectives() { SwitchTo(ScreenNames::kDetailedObjectives); }

// The menu closes while the question is open, and QuitToMainMenu receives the answer. The flag set
// on the in-game screen is taken back there if the player declines.
void cInGameOptions::AskQuit()
{
    Deactivate();
    SetInGameQuitAsked(true);
    if (auto* ask = Find<cAreYouSure>())
        ask->Ask("#iREALLY_QUIT_TO_MAIN#", this, &cInGameOptions::QuitToMainMenu);
}

void cInGameOptions::AskRestart()
{
    Deactivate();
    if (auto* ask = Find<cAreYouSure>())
        ask->Ask("#iREALLY_RESTART#", this, &cInGameOptions::RestartMission);
}

// kYes is 0, so any nonzero answer is a refusal and brings the menu back.
void cInGameOptions::QuitToMainMenu(int32_t answer)
{
    if (answer != kYes)
    {
        SetInGameQuitAsked(false);
        Activate();
        return;
    }
    // Input stays blocked on both screens through the whole fade, so no button can act on a game
    // that is being left. LeaveToMainMenu lifts the block.
    SetGuiScreenInputBlocked(ScreenNames::kInGameOptions, true);
    SetGuiScreenInputBlocked(ScreenNames::kInGameScreen, true);
    if (cGameSubsystems* subsystems = MenuSubsystems())
        subsystems->FadeOutMusic(kMenuFadeToStop, 0);
    m_Quitting = true;
    // Earlier callbacks go first, so that only one WaitForQuit is pending for this menu.
    VisualTimerServer.RemoveCallbacks(this);
    VisualTimerServer.AddTimer(kQuitSlot, this, &cInGameOptions::WaitForQuit, 1, 1.0f);
    ActivateGuiScreen(ScreenNames::kCovers);
    auto* covers = Find<cScreenCover>();
    if (covers)
        covers->GetLetterbox().SetTarget(0.0f);
    // With music sounding, WaitForQuit raises the veil itself; in silence nothing else would
    // darken the screen, so the fade starts here.
    if (covers && !MenuMusicSounds())
        FadeToBlack();
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(true);
    if (auto* inGame = Find<cInGameScreen>())
        inGame->SetLeaving(true);
}

void cInGameOptions::FadeToBlack()
{
    if (auto* covers = Find<cScreenCover>())
    {
        cFullScreenCover& fade = covers->GetFade();
        fade.SetFadeSpeed(kQuitFadeSpeed);
        fade.SetMessage("");
        // Its target is 1 unless the game holds the veil itself.
        fade.ShowMessage("");
    }
}

// Called repeatedly by the timer. Returning 0 waits for another call, while kTimerRemoveTarget
// ends the wait once the menu has been left.
uint32_t cInGameOptions::WaitForQuit(int)
{
    auto* covers = Find<cScreenCover>();
    // The veil darkens in step with the music for as long as its fade takes.
    if (MenuMusicSounds())
    {
        if (covers)
        {
            cFullScreenCover& fade = covers->GetFade();
            // Takes the darker of the two, so the veil never lightens: with 0.25 of the music fade
            // left and a state of 0.6 it becomes 0.75, but a state of 0.9 stays. MenuSubsystems
            // cannot be null here, since MenuMusicSounds has just returned true.
            const float veil = std::max(1.0f - MenuSubsystems()->GetMusicFadeLeft(), fade.GetFadeState());
            // Target and state are set to the same value, so once the music stops the comparison
            // below finds no fade left to wait for.
            fade.SetTarget(veil);
            fade.SetFadeState(veil);
            fade.SetMessage("");
        }
        return 0;
    }
    // In silence this waits for the fade begun by FadeToBlack to reach its target exactly. Without
    // a cover there is nothing to wait for and the menu is left at once.
    if (covers && covers->GetFade().GetFadeState() != covers->GetFade().GetTarget())
        return 0;
    LeaveToMainMenu();
    return kTimerRemoveTarget;
}

// Closes the screens that show the game and brings up the main menu before the world is deleted.
void cInGameOptions::LeaveToMainMenu()
{
    m_Quitting = false;
    SetGuiScreenInputBlocked(ScreenNames::kInGameOptions, false);
    SetGuiScreenInputBlocked(ScreenNames::kInGameScreen, false);
    Deactivate();
    DeactivateGuiScreen(ScreenNames::kInGameScreen);
    DeactivateGuiScreen(ScreenNames::kGameViewport);
    if (auto* background = Find<cBackgroundScreen>())
        background->Show(cLegalScreen::kMenuBackground);
    ActivateGuiScreen(ScreenNames::kMainMenu);
    cGame* game = cGame::Existing();
    if (game)
        game->SetState(kGameStateMenus);
    // The multiplayer service is shut down while the game's world still exists; DropWorldAndViews
    // comes last.
    if (game && game->GetMultiplayer())
        MultiplayerScreens::Service().Shutdown();
    DropWorldAndViews();
}

void cInGameOptions::RestartMission(int32_t answer)
{
    if (answer != kYes)
    {
        Activate();
        return;
    }
    Deactivate();
    cGame* game = cGame::Existing();
    // The state is read while the mission is still there: a starting state
    // that cannot be read leaves the player in it.
    cCampaignState& state = *cCampaignState::Instance();
    // A nonzero campaign flag restarts from the saved restart file; otherwise, or with no game,
    // the default state is read.
    if (game && game->CampaignFlagRef() != 0)
        CampaignFiles::ReadState("Restart point", CampaignFiles::kRestartFile, state);
    else
        CampaignFiles::ReadDefaultState(state);
    // Copied before DropWorldAndViews, because the name is needed to start the level again after
    // the world is gone.
    const CString level = game ? game->GetLoadedLevel() : CString();
    if (cGameSubsystems* subsystems = MenuSubsystems())
        subsystems->FadeOutMusic(kMenuFadeToStop, 0);
    DeactivateGuiScreen(ScreenNames::kInGameScreen);
    DeactivateGuiScreen(ScreenNames::kGameViewport);
    DropWorldAndViews();
    // A level that cannot be loaded leaves the player in the menus.
    StartLevelPlay(level, {}, [] {
        // Runs when the level fails to load. It captures nothing, so it does not depend on this
        // menu object, and it looks the background up afresh.
        if (auto* background = Find<cBackgroundScreen>())
            background->Show(cLegalScreen::kMenuBackground);
        ActivateGuiScreen(ScreenNames::kMainMenu);
    });
}
