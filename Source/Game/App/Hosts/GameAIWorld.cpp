/*
 * Lets squad managers and command scripts read the running world without holding on to it: the
 * world is looked up on each query, and without one counts are 0, lookups give null and player
 * control reads as off. Cover state and goal priorities come from the game object given at
 * construction.
 */
#include "Game/App/Hosts/GameAIWorld.h"

#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"

namespace
{
const cRootEntityCollection* AIWorldEntities()
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? &world->GetEntities() : nullptr;
}
} // namespace

// The previous AI world is kept and put back by the destructor, so instances must end in reverse
// order.
cGameAIWorld::cGameAIWorld(const cGame& game) : m_Game(game), m_Previous(SetAIWorld(this)) {}

cGameAIWorld::~cGameAIWorld() { SetAIWorld(m_Previous); }

int cGameAIWorld::GetSquadCount() const
{
    const cRootEntityCollection* entities = AIWorldEntities();
    return entities ? entities->GetSquads().GetCount() : 0;
}

cAISquad* cGameAIWorld::GetSquad(int index) const
{
    const cRootEntityCollection* entities = AIWorldEntities();
    if (!entities || index < 0 || index >= entities->GetSquads().GetCount())
        return nullptr;
    // Null can also come back for an index in range, so callers walking the squads must skip it,
    // not stop there.
    return AsAISquad(entities->GetSquads().GetAt(index));
}

cNamedObject* cGameAIWorld::FindEntityByName(const CString& name) const
{
    const cWorld* world = cWorld::GetCurrent();
    return world ? world->FindEntityByName(name) : nullptr;
}

void cGameAIWorld::GetWaypointNames(tArray<CString>& names) const
{
    const cRootEntityCollection* entities = AIWorldEntities();
    if (!entities)
        return;
    const cWaypointCollection& waypoints = entities->GetWaypoints();
    // Names are added to what the array already holds, and empty slots are passed over.
    for (int i = 0; i < waypoints.GetCount(); ++i)
        if (const cNamedObject* waypoint = waypoints.GetAt(i))
            names.Add(waypoint->GetName());
}

bool cGameAIWorld::IsSquadPlayerControlEnabled() const
{
    const cWorld* world = cWorld::GetCurrent();
    return world && world->GetSquadPlayerControlEnabled();
}

bool cGameAIWorld::IsCoversShown() const { return m_Game.GetCoversShown(); }

const cGoalsPriorityTable* cGameAIWorld::GetGoalsPriorityTable() const { return m_Game.GetGoalsPriorityTable(); }
