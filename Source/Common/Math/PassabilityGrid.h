// The path grid as the nearest-passable-cell search sees it, and the search.
//
// The path finder moves a path's start or goal off an impassable cell before
// it searches. The search reads only cost bytes through cPassabilityGrid, so
// it works on the path finder's own grid and on any stand-in.
#pragma once

#include "Common/Math/Vector.h"

// Cost byte of an impassable cell.
inline constexpr unsigned char kImpassableCost = 255;

class cPassabilityGrid
{
public:
    virtual ~cPassabilityGrid() = default;

    // Size in cells.
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // Cost byte of cell (trunc(x), trunc(y)); coordinates outside the grid are
    // clamped into it, so this never fails.
    virtual unsigned char GetCell(float x, float y) const = 0;
};

// The passable cell nearest (x, y), brought into the grid first: the cell
// itself when passable; otherwise the first passable of eight probes per
// ring (+x, -x, +x+y, +x-y, +y, -y, -x+y, -x-y at distance i) while i is
// below both grid sizes. A probe outside the grid reads the border cell it
// clamps to, and that border cell is the answer, so what is found always
// lies in the grid. False, `found` untouched, when no probe is passable.
bool FindNearestPassableCell(const cPassabilityGrid& grid, float x, float y, tVec2& found);
