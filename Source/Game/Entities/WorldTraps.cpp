#include "Game/Entities/WorldTraps.h"

#include "Game/Entities/Trap.h"

namespace
{
// Moves of every trap so far: a list whose reading is older reads again.
uint64_t g_TrapMoves = 0;
} // namespace

void cWorldTraps::NoteTrapMoved() { ++g_TrapMoves; }

void cWorldTraps::Clear()
{
    m_Traps.Clear();
    m_PositionsRead = false;
}

void cWorldTraps::Add(cTrap& trap)
{
    m_Traps.Add(&trap);
    m_PositionsRead = false;
}

void cWorldTraps::RefreshPositions()
{
    if (m_PositionsRead && m_MovesRead == g_TrapMoves)
        return;
    m_Positions.SetCount(m_Traps.GetCount());
    for (int i = 0; i < m_Traps.GetCount(); ++i)
        m_Positions[i] = m_Traps[i]->GetPos();
    m_PositionsRead = true;
    m_MovesRead = g_TrapMoves;
}
