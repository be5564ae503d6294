/*
 * Answers the calls of world scripts by passing them to the running world's selector, objectives,
 * event queue and camera controller, or to the game's speech, messages and screens. The world is
 * looked up afresh on each call that needs it and is not kept, so such a call made while no world
 * runs has no effect or gets a plain default. The constructor installs the object as script host
 * and the destructor puts the earlier one back, so nested hosts must go in the reverse order of
 * their making. The camera and covers adapters are made on first request and then reused.
 */
#include "Game/App/Hosts/GameWorldScripts.h"

#include "Game/App/Camera/CameraController.h"
#include "Game/App/Camera/GameScriptCamera.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/GameScriptCovers.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Multiplayer/GameMessageRunner.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/UserInterface.h"

namespace
{
// The selection group that keeps the player's squads while scripts hold them.
constexpr int kPlayerControlGroup = 10;

// Null both when no world runs and when the running world has no objectives, so callers need a
// single test.
cActiveMissionObjectives* RunningObjectives()
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetMissionObjectives() : nullptr;
}
} // namespace

cGameWorldScripts::cGameWorldScripts(const cGame& game) : m_Game(game), m_Previous(SetWorldScriptHost(this)) {}

cGameWorldScripts::~cGameWorldScripts() { SetWorldScriptHost(m_Previous); }

bool cGameWorldScripts::FindGlobalEvent(int type, cGlobalEventEntities& entities) const
{
    const cWorld* world = cWorld::GetCurrent();
    const cGlobalEventQueue* queue = world ? world->GetEventQueue() : nullptr;
    if (!queue)
        return false;
    // Looks at only the first event the iterator gives for this type; later ones of the same type
    // are not reported.
    cGEQTypeIterator events(*queue, 0, type);
    const cGEQEvent* event = events.Next();
    if (!event)
        return false;
    if (const auto* one = ObjectCast<cGEQEntityEvent>(event))
    {
        entities.hasEntity = true;
        entities.entityId = uint32_t(one->GetEntityID());
    }
    // Tested separately and not as an else, so an event that passes both casts fills both ids. An
    // event that passes neither still returns true, with the struct untouched; the flags are never
    // reset here, so the caller should pass a fresh struct.
    if (const auto* two = ObjectCast<cGEQTwoEntitiesEvent>(event))
    {
        entities.hasOther = true;
        entities.otherId = uint32_t(two->GetOtherEntityID());
    }
    return true;
}

void cGameWorldScripts::SetPlayerControl(bool enabled)
{
    cWorld* world = cWorld::GetCurrent();
    if (!world)
        return;
    world->SetSquadPlayerControlEnabled(enabled);
    // Disabling stores the selection in group 10 and enabling recalls it, so the two calls work as
    // a pair. Enabling without an earlier disabling recalls whatever that group holds at the time.
    if (cWorldSelector* selector = world->GetSelector())
        enabled ? selector->RecallGroup(kPlayerControlGroup) : selector->StoreGroup(kPlayerControlGroup);
    if (cSpeechManager* speech = m_Game.GetSpeechManager())
        speech->SetEnabled(enabled);
    // The objectives are marked as changed only when control is taken away, not when it is given
    // back.
    if (cActiveMissionObjectives* objectives = world->GetMissionObjectives(); objectives && !enabled)
        objectives->SetChanged(true);
}

bool cGameWorldScripts::IsPlayerSide(int side) const
{
    // In a network game the local side plays no part, so the answer for a given side does not
    // depend on which player's machine runs the script.
    if (m_Game.GetMultiplayer())
        return side == cGameMessageRunner::kInsurgentSide || side == cGameMessageRunner::kAlliedSide;
    return side == m_Game.GetLocalSide();
}

cScriptCamera* cGameWorldScripts::GetCamera()
{
    const cWorld* world = cWorld::GetCurrent();
    auto* controller = world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr;
    if (!controller)
        return nullptr;
    // The adapter is bound to one controller, so it is rebuilt when the running world brings a
    // different one. That destroys the previous adapter: callers should ask again and not keep the
    // pointer across worlds.
    if (!m_Camera || &m_Camera->GetController() != controller)
        m_Camera = std::make_unique<cGameScriptCamera>(*controller);
    return m_Camera.get();
}

cScriptCovers* cGameWorldScripts::GetCovers()
{
    const cUserInterface* screens = m_Game.GetUserInterface();
    auto* covers = screens ? dynamic_cast<cScreenCover*>(screens->FindDialog(cScreenCover::kName)) : nullptr;
    if (!covers)
        return nullptr;
    // Same rule as for the camera: the adapter is reused while the found screen is the one it
    // wraps, and replaced when another screen object stands under that name.
    if (!m_Covers || &m_Covers->GetScreen() != covers)
        m_Covers = std::make_unique<cGameScriptCovers>(m_Game, *covers);
    return m_Covers.get();
}

void cGameWorldScripts::Deselect(cNamedObject& entity)
{
    cWorld* world = cWorld::GetCurrent();
    if (cWorldSelector* selector = world ? world->GetSelector() : nullptr)
        selector->Deselect(&entity);
}

int cGameWorldScripts::GetClickCounter() const { return m_Game.GetClickCounter(); }

bool cGameWorldScripts::IsPlayerControlEnabled() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetSquadPlayerControlEnabled();
}

void cGameWorldScripts::SetWatchedName(const CString& name)
{
    if (cWorld* world = cWorld::GetCurrent())
        world->SetWatchedHeroName(name);
}

void cGameWorldScripts::AddStartingObjectives()
{
    if (cWorld* world = cWorld::GetCurrent())
        world->ActivateStartingObjectives();
}

void cGameWorldScripts::SayMessage(const CString& id, int delay)
{
    if (cMessages* messages = m_Game.GetMessages())
        messages->PlayConversation(id, delay);
}

void cGameWorldScripts::PrepareMessage(const CString& id)
{
    if (cMessages* messages = m_Game.GetMessages())
        messages->PrepareConversation(id);
}

bool cGameWorldScripts::IsMessageQueueEmpty() const
{
    const cMessages* messages = m_Game.GetMessages();
    // Without a message table the queue counts as empty, so a script that waits for speech to
    // finish is not held up. Otherwise both must hold: nothing playing now and nothing queued
    // behind it.
    return !messages || (!messages->IsPlaying() && messages->GetQueueLength() == 0);
}

void cGameWorldScripts::ForceMissionEnd(bool completed)
{
    cActiveMissionObjectives* objectives = RunningObjectives();
    if (!objectives)
        return;
    // Raises one flag and leaves the other as it was.
    if (completed)
        objectives->SetForceCompleted(true);
    else
        objectives->SetForceFailed(true);
}

bool cGameWorldScripts::SetObjectiveState(const CString& id, int state)
{
    cActiveMissionObjectives* objectives = RunningObjectives();
    // True although nothing was changed: false is kept for an unknown id, which the caller reports
    // as an error, and having no objectives to act on is not that case.
    if (!objectives)
        return true;
    // An objective the table lacks is not added (the table would raise its
    // error out of the script): the caller reports it.
    const cMissionObjectiveList* list = m_Game.GetMissionObjectives();
    // An id passes if it is already among the running objectives or, failing that, is in the
    // game's table. With no table, only the running ones count.
    if (!objectives->Find(id) && !(list && list->Find(id)))
        return false;
    // A state other than failed or completed ends in Reactivate, so an unexpected number reopens
    // the objective and is not rejected.
    if (state == eObjectiveFailed)
        objectives->Fail(id);
    else if (state == eObjectiveCompleted)
        objectives->Complete(id);
    else
        objectives->Reactivate(id);
    return true;
}

void cGameWorldScripts::AddObjective(const CString& id)
{
    if (cActiveMissionObjectives* objectives = RunningObjectives())
        objectives->Add(id);
}

void cGameWorldScripts::RemoveObjective(const CString& id)
{
    if (cActiveMissionObjectives* objectives = RunningObjectives())
        objectives->Remove(id);
}

void cGameWorldScripts::GetLevelObjectiveIds(tArray<CString>& ids) const
{
    const cMissionObjectiveList* list = m_Game.GetMissionObjectives();
    const cWorld* world = cWorld::GetCurrent();
    if (!list || !world)
        return;
    // Filters the game's whole table by the world's level id, so the result covers objectives that
    // are not active yet. The ids are added in table order to what the array already holds.
    for (int i = 0; i < list->GetCount(); ++i)
        if (const cMissionObjective* objective = list->GetAt(i); objective->GetLevelID() == world->GetLevelID())
            ids.Add(objective->GetID());
}
