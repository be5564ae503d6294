/*
 * Runs the front end's main menu by binding its buttons and keys to handlers and sharing the
 * covers screen for the veil and the letterbox. Each activation resets the frame counter and the
 * quitting flag; DrawBanner, called after each render, advances the counter and uses it to time
 * the veil. Quit starts the music fade, the closing bars and a timer, and QuitWhenSilent, called
 * by that timer, posts the quit message. Since the covers are shared, OnDeactivate puts their
 * default speeds back.
 */
#include "Game/Screens/MainMenu.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"

namespace
{
constexpr float kBannerWidth = 800.0f;
constexpr float kBannerHeightLimit = 10000.0f;
// The frame after activation on which the veil starts to lift (the second).
constexpr int kVeilFrame = 1;
constexpr int kQuitExitCode = 0;
// The music fades to a stop with its own settings' length.
constexpr int kFadeToStop = 4;
constexpr int kFadeWithSettings = 0;
constexpr int kCrossFade = 1;
constexpr int kWholeSong = -1;

// Null while no game object exists, so callers test the result.
cGameSubsystems* Subsystems()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetSubsystems() : nullptr;
}

// Without a game nothing holds the covers, and the menu may lift the veil itself.
bool GameHoldsCovers()
{
    const cGame* game = cGame::Existing();
    return game && (game->GetCoversShown() || game->GetPleaseWait());
}
} // namespace

cMainMenu::cMainMenu() : cDialog(kName)
{
    SetScreenEvent(MakeEvent(kGuiActivated, this, &cMainMenu::OnActivate));
    SetScreenEvent(MakeEvent(kGuiDeactivated, this, &cMainMenu::OnDeactivate));
    AddControlEvent("Campaign", MakeEvent(kGuiButtonReleased, this, &cMainMenu::OpenCampaign));
    AddControlEvent("Multiplayer", MakeEvent(kGuiButtonReleased, this, &cMainMenu::OpenMultiplayer));
    AddControlEvent("Quit", MakeEvent(kGuiButtonReleased, this, &cMainMenu::Quit));
    AddControlEvent("Options", MakeEvent(kGuiButtonReleased, this, &cMainMenu::OpenOptions));
    AddControlEvent("PlayScenario", MakeEvent(kGuiButtonReleased, this, &cMainMenu::OpenScenarios));
    AddControlEvent("Credits", MakeEvent(kGuiButtonReleased, this, &cMainMenu::ShowCredits));
    AddControlEvent("Tutorial", MakeEvent(kGuiButtonReleased, this, &cMainMenu::StartTutorial));
    AddScreenEvent(MakeEvent(kGuiAfterRender, this, &cMainMenu::DrawBanner));
    BindHotKey("Escape", MakeEvent(kGuiKeyReleased, this, &cMainMenu::QuitAtOnce));
    AddControlEvent("Window", MakeEvent(kGuiButtonReleased, this, &cMainMenu::QuitAtOnce));
    BindCameraArrows();
}

// The quit check holds a pointer to this object and must not outlive it.
cMainMenu::~cMainMenu() { VisualTimerServer.RemoveCallbacks(this); }

void cMainMenu::OnActivate()
{
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(false);
    ActivateGuiScreen(ScreenNames::kCovers);
    if (auto* covers = Find<cScreenCover>())
    {
        covers->GetFade().SetMessage("");
        // Target and present state are both set to 0, so bars that an earlier screen or Quit left
        // closing start this visit open.
        covers->GetLetterbox().SetTarget(0.0f);
        covers->GetLetterbox().SetFadeState(0.0f);
    }
    // Starting again from 0 lets DrawBanner time the veil anew on each visit.
    m_BannerFrames = 0;
    HideCursorBelow(0);
    // Drops a quit check still waiting from before; together with the cleared flag this lets Quit
    // begin afresh.
    VisualTimerServer.RemoveCallbacks(this);
    m_Quitting = false;
    cGameSubsystems* subsystems = Subsystems();
    // Coming back from a screen that left this music set active does not restart the song.
    if (subsystems && !subsystems->IsMusicSetActive(kMusicSet))
        subsystems->ChangeMusicSet(kMusicSet, kCrossFade, kWholeSong);
}

void cMainMenu::OnDeactivate()
{
    if (auto* covers = Find<cScreenCover>())
    {
        covers->GetFade().SetFadeSpeed(cFullScreenCover::kDefaultFadeSpeed);
        covers->GetLetterbox().SetFadeSpeed(cWideScreenCover::kDefaultFadeSpeed);
    }
}

void cMainMenu::DrawBanner()
{
    if (g_Text)
    {
        g_Text->SetFont(kBannerFont);
        g_Text->alignment = eAlignCenter;
        g_Text->wrapWidth = kBannerWidth;
        // The shadow goes first so that the coloured text lies over it: shadow at 2, 562, text at
        // 0, 560. The colour is changed between the two calls because g_Text keeps it as state.
        g_Text->color = kShadowColour;
        g_Text->Format(kVersionText, kBannerX + kShadowOffset, kBannerY + kShadowOffset, false, false, 0,
                       kBannerHeightLimit);
        g_Text->color = kBannerColour;
        g_Text->Format(kVersionText, kBannerX, kBannerY, false, false, 0, kBannerHeightLimit);
    }
    auto* covers = Find<cScreenCover>();
    // The test is for equality, so this happens once a visit: the first draw sees 0 and the second
    // sees 1.
    if (m_BannerFrames == kVeilFrame && covers)
    {
        // While the game still shows its covers or its wait notice, the veil's target is left
        // alone. The speed below is set either way.
        if (!GameHoldsCovers())
            covers->GetFade().SetTarget(0.0f);
        covers->GetFade().SetFadeSpeed(kVeilLiftSpeed);
    }
    ++m_BannerFrames;
}

void cMainMenu::OpenCampaign() { SwitchTo(ScreenNames::kPlayCampaign); }

void cMainMenu::OpenMultiplayer() { SwitchTo(ScreenNames::kMultiplayerMenu); }

void cMainMenu::OpenScenarios() { SwitchTo(ScreenNames::kPlayScenario); }

void cMainMenu::OpenOptions()
{
    SwitchTo(ScreenNames::kOptions);
    // The options screen is handed this screen as the one to return to.
    if (auto* options = Find<cOptions>())
        options->SetReturnScreen(GetScreen());
}

void cMainMenu::ShowCredits()
{
    // The credits are begun through their own Start, which takes the file to show, so the menu
    // closes itself here instead of using SwitchTo.
    Deactivate();
    if (auto* credits = Find<cCreditsScreen>())
        credits->Start(cCreditsScreen::kCreditsFile);
}

void cMainMenu::StartTutorial()
{
    // No campaign's mission, and no network game whatever the last one was.
    if (cGame* game = cGame::Existing())
        MakeSinglePlayerGame(*game, 0);
    // If the level does not start, the menu and its background stay up; they are taken down only
    // after success.
    if (!StartLevelPlay(kTutorialLevel))
        return;
    Deactivate();
    DeactivateGuiScreen(ScreenNames::kBackgroundScreen);
}

void cMainMenu::Quit()
{
    // A second call during the fade would start the fade and the bars over again.
    if (m_Quitting)
        return;
    m_Quitting = true;
    if (cGameSubsystems* subsystems = Subsystems())
        subsystems->FadeOutMusic(kFadeToStop, kFadeWithSettings);
    VisualTimerServer.AddTimer(kQuitCheckSlot, this, &cMainMenu::QuitWhenSilent, 1, 1.0f);
    if (GetScreen())
        GetScreen()->SetInputBlocked(true);
    if (auto* covers = Find<cScreenCover>())
    {
        cWideScreenCover& bars = covers->GetLetterbox();
        // Speed and starting state are set before the target, so the bars run from open (0) to
        // closed (1) at the quitting speed.
        bars.SetFadeSpeed(kQuitBarSpeed);
        bars.SetFadeState(0.0f);
        bars.SetCoverRate(1.0f);
        bars.SetTarget(1.0f);
    }
    ActivateGuiScreen(ScreenNames::kCovers);
}

// Polled by the timer Quit adds. A change between songs counts as still sounding, and missing
// subsystems count as silence. Returning 0 keeps the timer for another check.
uint32_t cMainMenu::QuitWhenSilent(int)
{
    const cGameSubsystems* subsystems = Subsystems();
    const int state = subsystems ? subsystems->GetMusicState() : cGameSubsystems::eMusicStopped;
    if (state == cGameSubsystems::eMusicPlaying || state == cGameSubsystems::eMusicChanging)
        return 0;
    // PostQuitMessage only queues the message and returns, so the timer is removed as well, or a
    // later tick could post it again.
    PostQuitMessage(kQuitExitCode);
    return kTimerRemoveTarget;
}

void cMainMenu::QuitAtOnce() { PostQuitMessage(kQuitExitCode); }
