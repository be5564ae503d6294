/*
 * Answers the script machine by reading the game object or its running world on each call, so
 * nothing here goes stale when the level changes. Without a world, scripts neither run nor log and
 * there are no level events.
 */
#include "Game/App/Hosts/GameScriptServices.h"

#include "Game/App/GameObject/EntityEvents.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"

bool cGameScriptServices::IsScriptRunningEnabled() const
{
    const cWorld* world = m_Game.GetWorld();
    return world && world->GetScriptRunningEnabled();
}

bool cGameScriptServices::IsVMLogEnabled() const
{
    const cWorld* world = m_Game.GetWorld();
    return world && world->GetVMLogEnabled();
}

cESGlobalEvents* cGameScriptServices::GetGameEvents() const { return m_Game.GetScriptEvents(); }

cESGlobalEvents* cGameScriptServices::GetLevelEvents() const
{
    const cWorld* world = m_Game.GetWorld();
    return world ? world->GetScriptEvents() : nullptr;
}

cNamedObjectCollection* cGameScriptServices::GetNamedObjects() const { return m_Game.GetMiscObjects(); }

CString cGameScriptServices::GetEntityEvents(const CString& setName) const
{
    // Without event sets the answer is an empty string, not an error.
    const cEntityEventCollection* sets = m_Game.GetEntityEvents();
    return sets ? sets->GetEvents(setName) : CString();
}
