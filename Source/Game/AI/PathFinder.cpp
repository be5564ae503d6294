// The path finder service; see PathFinder.h.
#include "Game/AI/PathFinder.h"

#include "Game/AI/PFPath.h"
#include "Game/App/World/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Standing squad mates of this owner stay off the grid for each other even when shared sight is
// off.
constexpr int kOwnerSharingPaths = 2;

bool IsFinitePathPoint(const tVec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
} // namespace

// Without the map the cells stay 1 by 1, so the divisions in FindPath still hold, and the grid has
// no cells. A map of 129 columns gives 128 cells.
cPathFinder::cPathFinder(cPathFinderWorld& world) : m_World(world)
{
    int columns = 0, rows = 0;
    if (const cWorldTerrainMap* passability = world.FindMap("Passability"))
    {
        m_CellWidth = passability->GetCellWidth();
        m_CellHeight = passability->GetCellHeight();
        columns = std::max(passability->GetColumns() - 1, 0);
        rows = std::max(passability->GetRows() - 1, 0);
    }
    m_Width = float(columns);
    m_Height = float(rows);
    m_Map = std::make_unique<cPFMap>(world, columns, rows);
    m_Map->ClearStaticGrid();
}

cPathFinder::~cPathFinder() = default;

void cPathFinder::RebuildMap()
{
    m_Map->Build(0.0f, 0.0f, m_Width, m_Height);
    // Only the flag is cleared, because Unmark would work on marks that went with the old grid.
    for (auto& record : m_Records)
        record.second->SetMarked(false);
}

cPFUnit& cPathFinder::GetRecord(uint32_t unitId)
{
    // Indexing inserts an empty entry for a new identifier, which is filled before anyone can see
    // it. The reference stays good until ForgetUnit drops the record.
    std::unique_ptr<cPFUnit>& record = m_Records[unitId];
    if (!record)
        record = std::make_unique<cPFUnit>(unitId);
    return *record;
}

const cPFUnit* cPathFinder::FindRecord(uint32_t unitId) const
{
    const auto found = m_Records.find(unitId);
    return found == m_Records.end() ? nullptr : found->second.get();
}

void cPathFinder::ForgetUnit(uint32_t unitId)
{
    const auto found = m_Records.find(unitId);
    if (found == m_Records.end())
        return;
    // The marks come off while the record still exists; once it is erased, nothing could take them
    // off the grid.
    found->second->Unmark(*m_Map);
    m_Records.erase(found);
}

// Takes the requester and its standing mates off the live grids and brings everyone else's marks
// up to date. A requester with a negative squad has no mates, so only its own marks come off. A
// mate that still has waypoints counts as any other unit here.
void cPathFinder::UpdateFootprints(const cPFUnitView& requester, const std::vector<cPFUnitView>& units)
{
    const bool sharedSight = m_World.GetSharedSight();
    for (const cPFUnitView& unit : units)
    {
        cPFUnit& record = GetRecord(unit.id);
        const bool standingMate = requester.squad >= 0 && unit.squad == requester.squad && unit.waypoints.empty() &&
                                  (unit.owner == kOwnerSharingPaths || sharedSight);
        if (unit.id == requester.id || standingMate)
            record.Unmark(*m_Map);
        else
            record.Update(*m_Map, unit);
    }
}

tVec2 cPathFinder::NearestPassableCell(float x, float y) const
{
    return NearestPassableCellOr(0.0f, 0.0f, x, y);
}

tVec2 cPathFinder::NearestPassableCellOr(float fallbackX, float fallbackY, float x, float y) const
{
    tVec2 found;
    return FindNearestPassableCell(*m_Map, x, y, found) ? found : tVec2{fallbackX, fallbackY};
}

// Tests each leg from the unit's position through its waypoints, so the footprints must be
// current. A list of none or one passes untested.
bool cPathFinder::AreWaypointsClear(const cPFUnitView& unit) const
{
    if (unit.waypoints.size() < 2)
        return true;
    tVec2 from = unit.position;
    for (const tVec2& to : unit.waypoints)
    {
        if (!cPFPath::IsLineFree(*m_Map, from, to))
            return false;
        from = to;
    }
    return true;
}

// Probes and search work in cells, while the unit, its waypoints and the result are in world
// coordinates. The order matters: choose the grid, refresh the marks, probe for free cells, lift
// the walking soldiers, then test or search.
std::unique_ptr<cPFPath> cPathFinder::FindPath(const cPFUnitView& unit, bool force, float targetX, float targetY)
{
    const tVec2 target{targetX, targetY};
    if (!IsFinitePathPoint(target) || !IsFinitePathPoint(unit.position))
        return nullptr;
    // Such a unit gets the bare target as its only point; neither the grids nor the footprints are
    // touched.
    if (unit.accurateMoving)
    {
        auto straight = std::make_unique<cPFPath>();
        straight->GetPoints().push_back(target);
        return straight;
    }
    // Chosen before the probes below, which look at whichever grid is active.
    m_Map->SetActiveGrid(unit.vehicle ? &m_Map->GetLiveVehicleGrid() : &m_Map->GetLiveSoldierGrid());
    m_LastRequester = unit.position;
    std::vector<cPFUnitView> units;
    m_World.CollectSquadMembers(units);
    UpdateFootprints(unit, units);

    const tVec2 c{unit.position.x / m_CellWidth, unit.position.y / m_CellHeight};
    const tVec2 t{targetX / m_CellWidth, targetY / m_CellHeight};
    // With cells 2 wide, a unit at x = 7 is at 3.5 in cells and starts in cell 3.
    const tVec2 startCell{std::floor(c.x), std::floor(c.y)};
    const tVec2 goalCell{std::floor(t.x), std::floor(t.y)};
    const tVec2 freeStart = NearestPassableCell(startCell.x, startCell.y);
    // With no free cell anywhere near, the search would start on the blocked
    // corner cell and walk the unit there: nothing is reachable.
    if (m_Map->GetCell(freeStart.x, freeStart.y) == cPFMap::kBlocked)
        return nullptr;
    // When no cell near the goal is free, the goal becomes the start cell and the search runs from
    // that cell to itself.
    const tVec2 freeGoal = NearestPassableCellOr(freeStart.x, freeStart.y, goalCell.x, goalCell.y);
    // Walking soldiers block the free-cell probes but not the search.
    for (const cPFUnitView& other : units)
        if (other.soldier && !other.waypoints.empty())
            GetRecord(other.id).Unmark(*m_Map);

    const bool startMoved = freeStart.x != startCell.x || freeStart.y != startCell.y;
    // Broken waypoints (not numbers) are never handed back: the unit gets a new path.
    const bool usable = std::all_of(unit.waypoints.begin(), unit.waypoints.end(), IsFinitePathPoint);
    // A unit whose own cell is not free keeps its waypoints without the line test, which would
    // begin on that cell. The new target is not compared with the old waypoints, so a change of
    // goal needs `force`.
    if (!force && usable && (startMoved || AreWaypointsClear(unit)))
    {
        auto kept = std::make_unique<cPFPath>();
        kept->GetPoints() = unit.waypoints;
        return kept;
    }
    std::unique_ptr<cPFPath> found = m_Map->FindPath(freeStart.x, freeStart.y, freeGoal.x, freeGoal.y);
    if (!found)
        return nullptr;
    // ToWorld rewrites the first and last points separately and scales from the second on, so a
    // lone point is doubled to serve as both.
    if (found->GetPoints().size() == 1)
        found->GetPoints().push_back(found->GetPoints().front());
    std::unique_ptr<cPFPath> smoothed = found->Smooth(*m_Map);
    ToWorld(smoothed->GetPoints(), c, startCell, freeStart, t, unit);
    return smoothed;
}

// Turns a path of cells into world points in place. When the start was moved, the unit's real
// position goes in front and the free cell stays as the next point; otherwise it replaces the
// first cell.
void cPathFinder::ToWorld(std::vector<tVec2>& points, const tVec2& start, const tVec2& startCell,
                          const tVec2& freeStart, const tVec2& target, const cPFUnitView& unit) const
{
    if (freeStart.x != startCell.x || freeStart.y != startCell.y)
        points.insert(points.begin(), start);
    points.front() = start;
    tVec2& last = points.back();
    // A path that ends in the target's cell ends on the exact target, any other in the middle of
    // its last cell: for last cell (5, 9), target (5.3, 9.8) is taken as it is, while target (7.2,
    // 9.8) leaves (5.5, 9.5).
    if (std::trunc(last.x) == std::trunc(target.x) && std::trunc(last.y) == std::trunc(target.y))
        last = target;
    else
        last = {last.x + 0.5f, last.y + 0.5f};
    for (size_t i = 1; i < points.size(); ++i)
    {
        points[i] = {points[i].x * m_CellWidth, points[i].y * m_CellHeight};
        if (i + 1 < points.size())
            points[i] = {points[i].x + 0.5f, points[i].y + 0.5f};
    }
    if (points.front().x == unit.position.x && points.front().y == unit.position.y)
        points.erase(points.begin());
}
