// The nearest-passable-cell search; see PassabilityGrid.h.
#include "Common/Math/PassabilityGrid.h"

namespace
{
// Below 0 (or not a number) to 0, at or beyond the size to the last cell.
float ClampAxis(float v, float size)
{
    if (!(v >= 0.0f))
        return 0.0f;
    // Fractions survive: with size 10, 9.7 stays 9.7 and 10 becomes 9.
    return v >= size ? size - 1.0f : v;
}

tVec2 ClampIntoGrid(const cPassabilityGrid& grid, float x, float y)
{
    return {ClampAxis(x, grid.GetWidth()), ClampAxis(y, grid.GetHeight())};
}
} // namespace

bool FindNearestPassableCell(const cPassabilityGrid& grid, float x, float y, tVec2& found)
{
    const tVec2 a = ClampIntoGrid(grid, x, y);
    if (grid.GetCell(a.x, a.y) != kImpassableCost)
    {
        found = a;
        return true;
    }
    // Only the eight straight and diagonal directions are probed, so an offset such as (2, 1) is
    // skipped. A 20 x 8 grid gets rings 0 to 7; ring 0 just repeats the start cell.
    for (int ring = 0; float(ring) < grid.GetWidth() && float(ring) < grid.GetHeight(); ++ring)
    {
        const float i = float(ring);
        const tVec2 probes[8] = {{a.x + i, a.y},     {a.x - i, a.y},     {a.x + i, a.y + i}, {a.x + i, a.y - i},
                                 {a.x, a.y + i},     {a.x, a.y - i},     {a.x - i, a.y + i}, {a.x - i, a.y - i}};
        for (const tVec2& probe : probes)
            if (grid.GetCell(probe.x, probe.y) != kImpassableCost)
            {
                // GetCell clamped the probe when reading it, so the answer is clamped likewise to
                // name the cell actually read.
                found = ClampIntoGrid(grid, probe.x, probe.y);
                return true;
            }
    }
    return false;
}
