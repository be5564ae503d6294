// How the in-game screen lets go of a mission: the objectives' decision
// and the end of a network game lead to the mission-finished screen on the
// next game-logic tick, a lost server connection is reported, and the
// deactivation closes what the mission opened.
#include "Game/Screens/InGameScreen.h"

#include "Common/Reflection/Event.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/World/World.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/MissionFinished.h"
#include "Game/Screens/MultiplayerService.h"

namespace
{
constexpr const char* kConnectionLostText = "#iCONN_LOST_SRV#";
// A timer callback's answer that removes it.
constexpr uint32_t kRemoveCallback = 0x10000;

int ConnectionCallbackKind()
{
    return MultiplayerScreens::Service().IsHosting() ? cMPApi::eClientSilence : cMPApi::eServerConnection;
}
} // namespace

void cInGameScreen::BindMissionEnd(cWorld& world)
{
    m_Leaving = m_QuitAsked = m_ConnectionLost = false;
    if (cActiveMissionObjectives* objectives = world.GetMissionObjectives())
    {
        cEventHolder& events = objectives->GetEvents();
        events.AddEvent(MakeEvent(cActiveMissionObjectives::kMissionCompletedEvent, this,
                                  &cInGameScreen::OnObjectivesDecided, uint32_t(1)));
        events.AddEvent(MakeEvent(cActiveMissionObjectives::kMissionFailedEvent, this,
                                  &cInGameScreen::OnObjectivesDecided, uint32_t(0)));
        events.Purge();
    }
    const cGame* game = cGame::Existing();
    m_ConnectionWatched = game && game->GetMultiplayer();
    if (m_ConnectionWatched)
        MultiplayerScreens::Service().SetCallback(ConnectionCallbackKind(),
                                                  [this](const cMPApi::cCallbackArgument&, int lost) {
                                                      OnConnectionChanged(lost != 0);
                                                  });
}

void cInGameScreen::UnbindMissionEnd()
{
    if (m_BoundWorld)
    {
        if (cActiveMissionObjectives* objectives = m_BoundWorld->GetMissionObjectives())
        {
            objectives->GetEvents().RemoveEvent(cActiveMissionObjectives::kMissionCompletedEvent, this);
            objectives->GetEvents().RemoveEvent(cActiveMissionObjectives::kMissionFailedEvent, this);
        }
    }
    if (m_ConnectionWatched)
        MultiplayerScreens::Service().SetCallback(ConnectionCallbackKind(), nullptr);
    m_ConnectionWatched = false;
    // A mission left before its end ran ends no later one.
    if (m_FinishPending)
        GameLogicTimerServer.RemoveCallback(kFinishSlot, this, &cInGameScreen::FinishMission);
    m_FinishPending = false;
}

void cInGameScreen::CloseMissionScreens()
{
    for (const char* name : {ScreenNames::kInGameOptions, ScreenNames::kOptions, ScreenNames::kConversationHistory,
                             ScreenNames::kInGameChat})
        DeactivateGuiScreen(name);
    m_ChatMessages.clear();
}

void cInGameScreen::OnObjectivesDecided(uint32_t completed)
{
    // The last decision before the end runs is the one shown: a network
    // game whose sides both fall in the same second is decided twice, and
    // the second decision stands. The mission still ends once.
    m_ObjectiveNotice = int(completed);
    if (m_FinishPending)
        return;
    m_FinishPending = true;
    GameLogicTimerServer.AddTimer(kFinishSlot, this, &cInGameScreen::FinishMission);
}

void cInGameScreen::EndNetworkMission(bool won) { OnObjectivesDecided(won ? 1 : 0); }

uint32_t cInGameScreen::FinishMission(int)
{
    // It removes itself by its answer, and first at once: a fault of the
    // data raised before it answers (the results screen's) must not end the
    // mission again at every tick.
    m_FinishPending = false;
    GameLogicTimerServer.RemoveCallback(kFinishSlot, this, &cInGameScreen::FinishMission);
    for (const char* name : {ScreenNames::kCovers, ScreenNames::kInGameScreen, ScreenNames::kGameViewport})
        DeactivateGuiScreen(name);
    cGame* game = cGame::Existing();
    if (game && game->GetMultiplayer())
        MultiplayerScreens::Service().Shutdown();
    if (auto* finished = Find<cMissionFinished>())
        finished->Show(m_ObjectiveNotice != 0 ? cMissionFinished::kCompleted : 0);
    if (game)
        game->EndMission();
    DeactivateGuiScreen(kName);
    if (CMainFrame* frame = GetMainFrame())
        frame->ResetEditorViews();
    return kRemoveCallback;
}

void cInGameScreen::OnConnectionChanged(bool lost)
{
    m_ConnectionLost = lost;
    auto* box = Find<cMessageBox>();
    if (!box || m_Leaving || m_QuitAsked)
        return;
    if (!lost)
    {
        if (box->HasPendingAction())
            box->RunPendingAction();
        DeactivateGuiScreen(ScreenNames::kMessageBox);
        return;
    }
    if (!IsGuiScreenActive(ScreenNames::kMessageBox))
        box->Show(kConnectionLostText, this, &cInGameScreen::LeaveLostMission);
}

void cInGameScreen::SetQuitAsked(bool asked)
{
    m_QuitAsked = asked;
    if (!m_ConnectionLost)
        return;
    // The notice would cover the question's buttons with its frame, and a
    // click meant for yes would be lost on it.
    if (asked)
        DeactivateGuiScreen(ScreenNames::kMessageBox);
    else
        OnConnectionChanged(true);
}

void cInGameScreen::ReportLostConnection()
{
    const cGame* game = cGame::Existing();
    if (m_ConnectionWatched && game && !game->IsDebugMode() && MultiplayerScreens::Service().IsServerLost())
        OnConnectionChanged(true);
}

void cInGameScreen::LeaveLostMission()
{
    if (auto* options = Find<cInGameOptions>())
        options->QuitToMainMenu(cInGameOptions::kYes);
}
