// Path smoothing; see PFPath.h.
#include "Game/AI/PFPath.h"

#include "Common/Math/GridLine.h"
#include "Common/Math/PassabilityGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
// Unit vectors whose dot product reaches this (about 2.6 degrees) are one direction.
constexpr float kPFCollinearDot = 0.999f;

// Gives the zero vector when the points coincide. Its dot product is then 0, below the limit, so
// DropCollinearPoints keeps a repeated point.
tVec2 PFUnitVector(const tVec2& from, const tVec2& to)
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0f ? tVec2{dx / length, dy / length} : tVec2{0.0f, 0.0f};
}

// A point brought just inside the grid's border ring, so that a line never
// steps more cells than the grid has; cells outside read the border anyway.
tVec2 ClampLineEndToGrid(const cPassabilityGrid& grid, const tVec2& p)
{
    // Also keeps the int casts in IsLineFree within range for huge coordinates.
    return {std::clamp(p.x, -1.0f, grid.GetWidth()), std::clamp(p.y, -1.0f, grid.GetHeight())};
}

std::vector<tVec2> DropCollinearPoints(const std::vector<tVec2>& points)
{
    // Needs at least one point; Smooth calls this only with three or more.
    std::vector<tVec2> kept{points.front()};
    tVec2 previous = points.front();
    for (size_t i = 1; i + 1 < points.size(); ++i)
    {
        const tVec2& current = points[i];
        // The incoming direction runs from the last kept point, not the last visited one, so a
        // slow bend adds up until it is kept. For (0,0), (1,0), (2,0), (2,1) the second point has
        // dot 1 and goes; the third has dot 0 and stays.
        const tVec2 in = PFUnitVector(previous, current), out = PFUnitVector(current, points[i + 1]);
        if (in.x * out.x + in.y * out.y < kPFCollinearDot)
        {
            kept.push_back(current);
            previous = current;
        }
    }
    kept.push_back(points.back());
    return kept;
}
} // namespace

bool cPFPath::IsLineFree(const cPassabilityGrid& grid, const tVec2& from, const tVec2& to)
{
    // Must come before the clamp and the int casts, which have no defined result for a NaN.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
        return false;
    const tVec2 a = ClampLineEndToGrid(grid, from), b = ClampLineEndToGrid(grid, to);
    cGridLine line;
    line.Init(int(a.x), int(a.y), int(b.x), int(b.y), 1, 1);
    const int last = int(std::ceil(line.steps));
    // Both ends are included, so a line that stays in one cell still tests that cell.
    for (int k = 0; k <= last; ++k)
    {
        int x, y;
        line.GetPoint(k, x, y);
        if (grid.GetCell(float(x) + 0.5f, float(y) + 0.5f) == kImpassableCost)
            return false;
    }
    return true;
}

std::unique_ptr<cPFPath> cPFPath::Smooth(const cPassabilityGrid& grid) const
{
    auto smoothed = std::make_unique<cPFPath>();
    std::vector<tVec2>& out = smoothed->GetPoints();
    if (m_Points.size() < 3)
    {
        out = m_Points;
        return smoothed;
    }
    const std::vector<tVec2> kept = DropCollinearPoints(m_Points);
    if (kept.size() < 3)
    {
        out = kept;
        return smoothed;
    }
    out.push_back(kept.front());
    const size_t last = kept.size() - 1;
    size_t anchor = 0;
    while (anchor < last)
    {
        size_t taken = 0;
        // Greedy: the farthest point is tried first, so the first free line skips as many points
        // as possible from this anchor.
        for (size_t i = last; i > anchor; --i)
            if (IsLineFree(grid, kept[anchor], kept[i]))
            {
                taken = i;
                break;
            }
        // Every index tried is above anchor, so 0 can only mean that no line was free. The loop
        // could not advance, and the path ends at the anchor.
        if (taken == 0)
            break;
        out.push_back(kept[taken]);
        anchor = taken;
    }
    return smoothed;
}
