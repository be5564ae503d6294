/*
 * Presents a mission's result and leads the player on from it. Show settles buttons, music and
 * both lists from the game's state before it activates the screen, and the buttons then choose one
 * of three ways out. The way to the main menu runs over a visual timer: ToMainMenu starts the
 * music's fade, FadeToMenu darkens the cover in step with it, and BackToMainMenu switches screens
 * once the music has ended. Restart and Next work on the shared campaign state, whose load level
 * names the mission.
 */
#include "Game/Screens/MissionFinished.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/GameObject/NameValuePair.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr int kFinishedCrossFade = 1;
constexpr int kFinishedFadeToStop = 4;
constexpr int kFinishedCutMusic = 0;
constexpr int kFinishedWholeSong = -1;
constexpr int kHundredthsPerSecond = 100;
constexpr int kSecondsPerMinute = 60;

// Null while no game exists; callers then skip the music.
cGameSubsystems* FinishedSubsystems()
{
    cGame* game = cGame::Existing();
    return game ? &game->GetSubsystems() : nullptr;
}

// An unknown state yields an empty text, so the objective's line still appears, with nothing after
// the tab.
const char* ObjectiveStateText(int state)
{
    switch (state)
    {
    case eObjectiveFailed: return "#iFAILED#";
    case eObjectiveCompleted: return "#iCOMPLETED#";
    case eObjectiveInProgress: return "#iIN_PROGRESS#";
    default: return "";
    }
}

} // namespace

cMissionFinished::cMissionFinished() : cDialog(kName)
{
    AddControlEvent("MainMenuButton", MakeEvent(kGuiButtonReleased, this, &cMissionFinished::ToMainMenu));
    AddControlEvent("RestartButton", MakeEvent(kGuiButtonReleased, this, &cMissionFinished::Restart));
    AddControlEvent("NextButton", MakeEvent(kGuiButtonReleased, this, &cMissionFinished::Next));
    AddScreenEvent(MakeEvent(kGuiActivated, this, &cMissionFinished::OnActivate));
}

// The timer holds a pointer to this screen, so a fade still running must be dropped before the
// screen goes.
cMissionFinished::~cMissionFinished() { VisualTimerServer.RemoveCallbacks(this); }

CString cMissionFinished::FormatStat(int kind, int value)
{
    CString text;
    switch (kind)
    {
    case cMissionStat::eTime:
    {
        // Whole seconds only: 12345 hundredths become 123 seconds, shown as "02:03". Minutes are
        // not carried into hours, so 400000 shows as "66:40".
        const int seconds = value / kHundredthsPerSecond;
        text.Format("%02d:%02d", seconds / kSecondsPerMinute, seconds % kSecondsPerMinute);
        break;
    }
    case cMissionStat::ePercentage: text.Format("%d%%", value); break;
    default: text.Format("%d", value); break;
    }
    return text;
}

CString cMissionFinished::FormatObjective(const CString& text, int state)
{
    return text + kTab + ObjectiveStateText(state);
}

void cMissionFinished::ShowControl(const CString& name, bool show) const
{
    cPrismControl* control = FindControl(name);
    if (!control)
        return;
    if (show)
        control->Show();
    else
        control->Hide();
}

// A completed campaign mission offers only Next, a failed one Restart and the main menu, and
// anything outside a campaign only the main menu. The picture depends on the result alone.
void cMissionFinished::SetButtons(bool completed, bool campaign) const
{
    ShowControl("NextButton", completed && campaign);
    ShowControl("RestartButton", !completed && campaign);
    ShowControl("MainMenuButton", !(completed && campaign));
    ShowControl("BackImageSuccess", completed);
    ShowControl("BackImageFailure", !completed);
}

void cMissionFinished::Show(int result)
{
    m_Result = result;
    cGame* game = cGame::Existing();
    // A network game never counts as a campaign here, even with the campaign flag set.
    const bool campaign = game && !game->GetMultiplayer() && game->CampaignFlagRef() == 1;
    const bool completed = result == kCompleted;
    if (auto* text = FindControlAs<cPrismText>("WinLooseText"))
        text->SetText(completed ? "#iMISSION_COMPLETED#" : "#iMISSION_FAILED#");
    SetButtons(completed, campaign);
    if (cGameSubsystems* subsystems = FinishedSubsystems())
        subsystems->ChangeMusicSet(completed ? kCompletedMusic : kFailedMusic, kFinishedCrossFade,
                                   kFinishedWholeSong);
    FillObjectives();
    FillStats();
    Activate();
}

void cMissionFinished::FillObjectives() const
{
    auto* list = FindControlAs<cPrismListBox>("ObjectivesList");
    if (!list)
        return;
    // Cleared before the game is looked up, so that without a game the lines of an earlier result
    // do not stay.
    list->Clear();
    cGame* game = cGame::Existing();
    if (!game)
        return;
    // The objectives the mission decided, as they were decided; the level's
    // others, and those still open, have no result to show.
    for (const cNameValuePair& finished : game->GetFinishedObjectives())
        list->AddItem(FormatObjective(finished.name, finished.value), 0);
}

void cMissionFinished::FillStats() const
{
    auto* list = FindControlAs<cPrismListBox>("StatList");
    if (!list)
        return;
    list->Clear();
    const cGame* game = cGame::Existing();
    cMissionStats* stats = game ? game->GetMissionStats() : nullptr;
    // The null test sits in the loop condition: without a game or statistics the list simply stays
    // empty.
    for (int i = 0; stats && i < stats->GetCount(); ++i)
    {
        cMissionStat& stat = stats->GetAt(i);
        CString name;
        try
        {
            name = stats->GetStatName(stat.GetIDRef());
        }
        catch (const cItemNotFoundException& unnamed)
        {
            // The editor form shows the value without a name.
            cDataErrors::PassOn(unnamed);
        }
        list->AddItem(name + kTab + FormatStat(stat.GetKindRef(), stat.GetValueRef()), 0);
    }
}

void cMissionFinished::OnActivate()
{
    if (cMouse* mouse = cMouse::Existing())
    {
        // Play may have left the cursor suppressed, and the buttons need it.
        mouse->SetCursorSuppressed(false);
        mouse->SetCursor("NONE");
    }
}

void cMissionFinished::ToMainMenu()
{
    if (cGameSubsystems* subsystems = FinishedSubsystems())
        subsystems->FadeOutMusic(kFinishedFadeToStop, 0);
    // Removing the old callbacks first means a second press starts the fade over instead of
    // running two timers.
    VisualTimerServer.RemoveCallbacks(this);
    VisualTimerServer.AddTimer(kFadeSlot, this, &cMissionFinished::FadeToMenu, 1, 1.0f);
    ActivateGuiScreen(ScreenNames::kCovers);
    if (auto* covers = Find<cScreenCover>())
        covers->GetLetterbox().SetTarget(0.0f);
    // Hides the cursor during the fade.
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(true);
}

uint32_t cMissionFinished::FadeToMenu(int)
{
    const cGameSubsystems* subsystems = FinishedSubsystems();
    // Without subsystems the music counts as stopped, so the menu comes at the first tick. This
    // also guarantees that subsystems is not null inside the branch below.
    const int state = subsystems ? subsystems->GetMusicState() : cGameSubsystems::eMusicStopped;
    if (state == cGameSubsystems::eMusicPlaying || state == cGameSubsystems::eMusicChanging)
    {
        if (auto* covers = Find<cScreenCover>())
        {
            cFullScreenCover& fade = covers->GetFade();
            // The larger value wins, so the veil never gets lighter: with 0.7 of the music left
            // and the cover already at 0.5, it stays at 0.5 until less than 0.5 is left. State and
            // target are set alike so that the cover does not drift away between ticks.
            const float veil = std::max(1.0f - subsystems->GetMusicFadeLeft(), fade.GetFadeState());
            fade.SetFadeState(veil);
            fade.SetTarget(veil);
            fade.SetMessage("");
        }
        // Keeps the timer running for another look at the music.
        return 0;
    }
    BackToMainMenu();
    return kTimerRemoveTarget;
}

void cMissionFinished::BackToMainMenu()
{
    Deactivate();
    if (auto* background = Find<cBackgroundScreen>())
        background->Show(cLegalScreen::kMenuBackground);
    ActivateGuiScreen(ScreenNames::kMainMenu);
}

// Reads the restart file into the shared campaign state, then takes the level from the load level
// found there, so the read must come first. The results screen closes and its music is cut only
// once the level has started; every failure ends in the main menu instead.
void cMissionFinished::Restart()
{
    // A restart point that cannot be played leaves the campaign: the message box says why.
    const bool restartable =
        CampaignFiles::ReadState("Restart point", CampaignFiles::kRestartFile, *cCampaignState::Instance());
    auto* box = Find<cMessageBox>();
    if (!restartable && box)
        box->Show("The mission cannot be restarted.");
    // An unreadable restart point gives an empty level, which takes the same way out as a level
    // that will not start.
    const CString level = restartable ? CampaignFiles::LevelAt(cCampaignState::Instance()->GetLoadLevelRef()) : CString();
    if (level.IsEmpty() || !StartLevelPlay(level))
    {
        BackToMainMenu();
        return;
    }
    Deactivate();
    if (cGameSubsystems* subsystems = FinishedSubsystems())
        subsystems->FadeOutMusic(kFinishedCutMusic, 0);
}

void cMissionFinished::Next()
{
    // Counted first: a campaign list that cannot be read leaves the results shown.
    const bool lastMission = cCampaignState::Instance()->GetLoadLevelRef() >= CampaignFiles::MissionCount() - 1;
    Deactivate();
    // The load level counts from 0: of ten missions, 9 is the last and leads to the credits over
    // the menu background, while 8 leads to the save screen.
    if (lastMission)
    {
        if (auto* background = Find<cBackgroundScreen>())
            background->Show(cLegalScreen::kMenuBackground);
        if (auto* credits = Find<cCreditsScreen>())
            credits->Start(cCreditsScreen::kCreditsFile);
        return;
    }
    ActivateGuiScreen(ScreenNames::kSaveScreen);
}
