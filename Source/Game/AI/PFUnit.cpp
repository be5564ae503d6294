// A unit's footprint marks; see PFUnit.h.
#include "Game/AI/PFUnit.h"

#include "Game/AI/PFMap.h"

#include <cmath>

namespace
{
// Half the side of the block on the vehicle grid, in cells: 8 by 8 for a soldier and 16 by 16 for
// a vehicle.
constexpr float kPFSoldierBlockHalf = 4.0f;
constexpr float kPFVehicleBlockHalf = 8.0f;
constexpr float kPFHalfPi = 1.57079632679489661923f;

// Calls visit(index) for each grid cell of the rectangle {x, y, width,
// height}: rows trunc(y) while below y + height, columns likewise.
template <class tVisit>
void ForEachRectCell(const cPFMap& map, const float* rect, tVisit visit)
{
    // A block at a fractional place touches one more row or column: from 16 with height 8 the rows
    // are 16 to 23, from 16.5 they are 16 to 24.
    for (float y = std::trunc(rect[1]); y < rect[1] + rect[3]; ++y)
        for (float x = std::trunc(rect[0]); x < rect[0] + rect[2]; ++x)
            if (map.Contains(int(x), int(y)))
                visit(map.CellIndex(int(x), int(y)));
}

// The listed cells that lie on the map, by index.
template <class tVisit>
void ForEachListedCell(const cPFMap& map, const std::vector<tVec2>& cells, tVisit visit)
{
    for (const tVec2& cell : cells)
        if (map.Contains(int(cell.x), int(cell.y)))
            visit(map.CellIndex(int(cell.x), int(cell.y)));
}

tVec2 TurnAndMoveFootprintPoint(const tVec2& p, float cosine, float sine, const tVec2& at)
{
    // With the angle BuildVehicleFootprint passes, a quarter turn less the direction d, the
    // model's y axis (0,1) turns to (cos d, sin d), so it points the way the unit faces.
    return {p.x * cosine + p.y * sine + at.x, -p.x * sine + p.y * cosine + at.y};
}
} // namespace

void cPFUnit::BuildSoldierFootprint(const tVec2& at)
{
    m_Cells.push_back(at);
    const float fx = at.x - std::floor(at.x), fy = at.y - std::floor(at.y);
    // Off centre in both axes, the soldier also takes the three cells towards the nearest corner
    // of its own. At (20.3, 30.8) these are (19,31), (20,31) and (19,30), besides (20,30). Centred
    // in either axis, it takes only its own cell.
    if (fx != 0.5f && fy != 0.5f)
    {
        const float sx = fx < 0.5f ? -1.0f : 1.0f, sy = fy < 0.5f ? -1.0f : 1.0f;
        m_Cells.push_back({at.x + sx, at.y + sy});
        m_Cells.push_back({at.x, at.y + sy});
        m_Cells.push_back({at.x + sx, at.y});
    }
    m_Rect[0] = at.x - kPFSoldierBlockHalf;
    m_Rect[1] = at.y - kPFSoldierBlockHalf;
    m_Rect[2] = m_Rect[3] = 2.0f * kPFSoldierBlockHalf;
}

void cPFUnit::BuildVehicleFootprint(cPFMap& map, const cPFUnitView& unit, const tVec2& at)
{
    m_Rect[0] = at.x - kPFVehicleBlockHalf;
    m_Rect[1] = at.y - kPFVehicleBlockHalf;
    m_Rect[2] = m_Rect[3] = 2.0f * kPFVehicleBlockHalf;
    // The block is already set, so a vehicle without an outline still closes the vehicle grid but
    // marks nothing on the soldier grid.
    if (unit.modelFootprint.triangles.empty())
        return;
    const float angle = kPFHalfPi - unit.direction;
    const float cosine = std::cos(angle), sine = std::sin(angle);
    cPFFootprint placed;
    // Set here for every outline; the flag in modelFootprint is not read.
    placed.bothWindings = true;
    for (const cPFTriangle& t : unit.modelFootprint.triangles)
        placed.triangles.push_back({TurnAndMoveFootprintPoint(t.a, cosine, sine, at), TurnAndMoveFootprintPoint(t.b, cosine, sine, at),
                                    TurnAndMoveFootprintPoint(t.c, cosine, sine, at)});
    cPFPolyFiller& filler = map.GetFiller();
    // While this is set, the filler appends cells to m_Cells instead of writing a grid. The filler
    // belongs to the map, so the collector must be reset or later fills would land in this unit's
    // list.
    filler.SetCollector(this);
    filler.FillFootprint(placed, cPFMap::kBlocked);
    filler.SetCollector(nullptr);
}

void cPFUnit::Update(cPFMap& map, const cPFUnitView& unit)
{
    if (unit.hidden || (unit.soldier && unit.dead) || unit.mounting)
    {
        Unmark(map);
        return;
    }
    // A walking unit is marked at its last waypoint, so its marks stay put while it is on the way.
    const tVec2 at = unit.waypoints.empty() ? unit.position : unit.waypoints.back();
    // Must run before the footprint is rebuilt: Unmark needs the old cells and rectangle to take
    // off exactly what Mark added.
    if (at.x != m_MarkedAt.x || at.y != m_MarkedAt.y)
        Unmark(map);
    // Still marked at the same place. A change of direction alone does not rebuild the marks.
    if (m_Marked)
        return;
    // Also refuses a position that is not a number.
    if (!(at.x >= kBorderMargin && at.y >= kBorderMargin && at.x + kBorderMargin < map.GetWidth() &&
          at.y + kBorderMargin < map.GetHeight()))
        return;
    m_MarkedAt = at;
    m_Marked = true;
    // A grid rebuild drops the marks without unmarking: the old list is stale.
    m_Cells.clear();
    if (unit.soldier)
        BuildSoldierFootprint(at);
    else
        BuildVehicleFootprint(map, unit, at);
    Mark(map);
}

// Neither tests nor sets m_Marked: a second call would count every cell twice, while Unmark takes
// the marks off once.
void cPFUnit::Mark(cPFMap& map)
{
    cPFMap::tGrid& soldierGrid = map.GetLiveSoldierGrid();
    cPFMap::tCounts& soldierCounts = map.GetSoldierCounts();
    ForEachListedCell(map, m_Cells, [&](size_t index) {
        // Only the first mark writes the grid; further ones, from other units or a repeated cell,
        // just raise the count.
        if (soldierCounts[index]++ == 0)
            soldierGrid[index] = cPFMap::kBlocked;
    });
    cPFMap::tGrid& vehicleGrid = map.GetLiveVehicleGrid();
    cPFMap::tCounts& vehicleCounts = map.GetVehicleCounts();
    ForEachRectCell(map, m_Rect, [&](size_t index) {
        if (vehicleCounts[index]++ == 0)
            vehicleGrid[index] = cPFMap::kBlocked;
    });
}

void cPFUnit::Unmark(cPFMap& map)
{
    if (!m_Marked)
        return;
    m_Marked = false;
    const cPFMap::tGrid& staticGrid = map.GetStaticGrid();
    cPFMap::tGrid& soldierGrid = map.GetLiveSoldierGrid();
    cPFMap::tCounts& soldierCounts = map.GetSoldierCounts();
    ForEachListedCell(map, m_Cells, [&](size_t index) {
        // The last mark to go restores the static value, so a statically blocked cell stays
        // blocked. The test above 0 keeps a count from wrapping if a grid rebuild has already
        // cleared it.
        if (soldierCounts[index] > 0 && soldierCounts[index]-- == 1)
            soldierGrid[index] = staticGrid[index];
    });
    m_Cells.clear();
    const cPFMap::tGrid& staticVehicleGrid = map.GetStaticVehicleGrid();
    cPFMap::tGrid& vehicleGrid = map.GetLiveVehicleGrid();
    cPFMap::tCounts& vehicleCounts = map.GetVehicleCounts();
    ForEachRectCell(map, m_Rect, [&](size_t index) {
        if (vehicleCounts[index] > 0 && vehicleCounts[index]-- == 1)
            vehicleGrid[index] = staticVehicleGrid[index];
    });
}
