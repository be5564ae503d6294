/*
 * Keeps one row per squad of the host, in the host's order. Fill only appends, so the table must
 * be cleared before it is filled again.
 */
#include "Game/Entities/SquadTable.h"

#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/UnitServices.h"

#include <algorithm>

void cSquadTableManager::Fill()
{
    const cEntityHost& host = GetEntityHost();
    const int count = host.GetSquadCount();
    for (int i = 0; i < count; ++i)
    {
        iSquad* squad = host.GetSquad(i);
        // The row is added even when the squad is null or no cSquad, so that row numbers keep
        // matching the host's.
        m_Entries.emplace_back();
        m_Entries.back().SetSquad(squad ? ObjectCast<cSquad>(&squad->GetOwnedEntity()) : nullptr);
    }
}

void cSquadTableManager::ClearSelection()
{
    for (cSquadTableEntry& entry : m_Entries)
        entry.SetSelected(false);
}

void cSquadTableManager::Forget(const cEntity& squad)
{
    std::erase_if(m_Entries, [&squad](const cSquadTableEntry& entry) { return entry.GetSquad() == &squad; });
}
