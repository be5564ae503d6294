// The nearest-passable-cell search; see PassabilityGrid.h.
#include "Common/Math/PassabilityGrid.h"

namespace
{
bool FindPassable(const cPassabilityGrid& grid, float x, float y, tVec2& found)
{
    if (grid.GetCell(x, y) != kImpassableCost)
    {
        found = {x, y};
        return true;
    }
    for (int ring = 0; float(ring) < grid.GetWidth() && float(ring) < grid.GetHeight(); ++ring)
    {
        const float i = float(ring);
        const tVec2 probes[8] = {{x + i, y},     {x - i, y},     {x + i, y + i}, {x + i, y - i},
                                 {x, y + i},     {x, y - i},     {x - i, y + i}, {x - i, y - i}};
        for (const tVec2& probe : probes)
            if (grid.GetCell(probe.x, probe.y) != kImpassableCost)
            {
                found = probe;
                return true;
            }
    }
    return false;
}
} // namespace

tVec2 NearestPassableCell(const cPassabilityGrid& grid, float x, float y)
{
    return NearestPassableCellOr(grid, {0.0f, 0.0f}, x, y);
}

tVec2 NearestPassableCellOr(const cPassabilityGrid& grid, const tVec2& fallback, float x, float y)
{
    tVec2 found;
    return FindPassable(grid, x, y, found) ? found : fallback;
}
