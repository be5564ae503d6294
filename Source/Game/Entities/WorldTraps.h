// cWorldTraps: a world's traps in the world's order, with their positions
// packed side by side, so that every unit's search for traps within its
// reach reads one small array rather than every trap object in turn.
//
// Whoever gathers the list calls Clear and Add again whenever the world's
// entities change; the positions are read again on the first question after
// any trap anywhere has stored a new one (cTrap counts its moves here).
//
//     traps.Clear();
//     for (each trap of the world, in its order)
//         traps.Add(trap);
//     traps.RefreshPositions(); // before reading GetPositions
#pragma once

#include "Common/Math/Vector.h"
#include "Common/System/Array.h"

#include <cstdint>

class cTrap;

class cWorldTraps
{
public:
    void Clear();
    // The next trap in the world's order.
    void Add(cTrap& trap);
    // Reads every trap's position again when the list changed or a trap
    // moved since the last reading.
    void RefreshPositions();

    int GetCount() const { return m_Traps.GetCount(); }
    const tArray<cTrap*>& GetTraps() const { return m_Traps; }
    // Position i is that of trap i as of the last RefreshPositions.
    const tArray<tVec3<float>>& GetPositions() const { return m_Positions; }

    // A trap stored a new position (any trap, of any world).
    static void NoteTrapMoved();

private:
    tArray<cTrap*> m_Traps;
    tArray<tVec3<float>> m_Positions;
    bool m_PositionsRead = false;
    uint64_t m_MovesRead = 0;
};
