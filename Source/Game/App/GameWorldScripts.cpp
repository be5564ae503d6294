/*
 * Answers world script calls by finding the current world, its selector or its running objectives
 * at the moment of the call, so no world pointer is kept that could outlive a level. Conversation
 * calls go to the game's message table, and the click counter and the objective table come from
 * the game too. When the object a call needs is absent, commands do nothing and queries give a
 * neutral answer.
 */
#include "Game/App/GameWorldScripts.h"

#include "Game/App/ActiveMissionObjectives.h"
#include "Game/App/Game.h"
#include "Game/App/MissionObjective.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Audio/Messages.h"

namespace
{
cActiveMissionObjectives* RunningObjectives()
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->GetMissionObjectives() : nullptr;
}
} // namespace

// The host displaced here goes back in the destructor, so overlapping instances have to be
// destroyed in the reverse order of their creation.
cGameWorldScripts::cGameWorldScripts(const cGame& game) : m_Game(game), m_Previous(SetWorldScriptHost(this)) {}

cGameWorldScripts::~cGameWorldScripts() { SetWorldScriptHost(m_Previous); }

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
    // Without a message table the queue counts as empty, so a script waiting on it is not held up.
    // A conversation that is playing with nothing queued behind it still gives false.
    return !messages || (!messages->IsPlaying() && messages->GetQueueLength() == 0);
}

void cGameWorldScripts::ForceMissionEnd(bool completed)
{
    cActiveMissionObjectives* objectives = RunningObjectives();
    if (!objectives)
        return;
    if (completed)
        objectives->SetForceCompleted(true);
    else
        objectives->SetForceFailed(true);
}

void cGameWorldScripts::SetObjectiveState(const CString& id, int state)
{
    cActiveMissionObjectives* objectives = RunningObjectives();
    if (!objectives)
        return;
    // Any state other than failed or completed ends in Reactivate, so an unexpected number from a
    // script reopens the objective instead of being rejected.
    if (state == eObjectiveFailed)
        objectives->Fail(id);
    else if (state == eObjectiveCompleted)
        objectives->Complete(id);
    else
        objectives->Reactivate(id);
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
    // Matching IDs are appended in table order; entries already in the caller's array stay.
    for (int i = 0; i < list->GetCount(); ++i)
        if (const cMissionObjective* objective = list->GetAt(i); objective->GetLevelID() == world->GetLevelID())
            ids.Add(objective->GetID());
}
