/*
 * Answers the editor's name lists from the game object afresh on each call, so a list follows
 * whichever prototype library and world the game holds at that moment.
 */
#include "Game/App/Hosts/GameEnumSources.h"

#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Unit.h"

const cNamedObjectCollection* cGameEnumSources::GetPrototypes() const { return m_Game.GetPrototypes(); }

cClass* cGameEnumSources::GetUnitClass() const { return cUnit::GetStaticClass(); }

void cGameEnumSources::GetSquadNames(tArray<CString>& names) const
{
    const cWorld* world = m_Game.GetWorld();
    if (!world)
        return;
    // Names are appended in collection order; what the caller's array already holds stays in it.
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        names.Add(squads.GetAt(i)->GetName());
}
