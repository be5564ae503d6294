// The path grid and its build; see PFMap.h. The search is in PFSearch.cpp.
#include "Game/AI/PFMap.h"

#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/PFPath.h"
#include "Game/App/World/WorldServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr const char* kPFPassabilityMap = "Passability";
constexpr const char* kPFTerrainTypeMap = "TerrainType";
constexpr const char* kPFPathfinderMap = "PathfinderMap";
constexpr const char* kPFVehiclePathfinderMap = "VehiclePathfinderMap";
constexpr const char* kPFVisibilityMap = "Visibility";
// Passability values: painted open and blocked, and blocked by the build.
constexpr int kPFPassForcedOpen = 1;
constexpr int kPFPassBlocked = 2;
constexpr int kPFPassBuildBlocked = 3;
// Visibility values from this one up are painted and kept.
constexpr int kPFVisibilityPainted = 2;
// Each pass grows by one cell in all eight directions, so three passes turn a single blocked cell
// into a block of 7 x 7.
constexpr int kPFVehicleGrowth = 3;
constexpr float kPFBaseCellCost = 10.0f;
// Closed nodes are marked 0x8000 plus their index; with the default bound of 30000 expansions
// those marks stay below this value.
constexpr uint16_t kPFNodeUnvisited = 0xFFFF;
constexpr size_t kPFSearchReserve = 65535;

// A null map or a cell outside the map reads 0, the same as an unpainted cell.
int PFMapCell(const cWorldTerrainMap* map, int x, int y)
{
    return map && x >= 0 && y >= 0 && x < map->GetColumns() && y < map->GetRows() ? map->GetCell(x, y) : 0;
}
} // namespace

cPFMap::cPFMap(cPathGridWorld& world, int width, int height)
    : m_Filler(nullptr, 0, 0), m_World(world), m_Width(std::max(width, 0)), m_Height(std::max(height, 0)),
      m_WidthF(float(m_Width)), m_HeightF(float(m_Height))
{
    const size_t cells = size_t(m_Width) * size_t(m_Height);
    for (tGrid* grid : {&m_StaticVehicleGrid, &m_StaticGrid, &m_LiveSoldierGrid, &m_LiveVehicleGrid})
        grid->assign(cells, 0);
    m_NodeIndexGrid.assign(cells, kPFNodeUnvisited);
    m_SoldierCounts.assign(cells, 0);
    m_VehicleCounts.assign(cells, 0);
    m_OpenNodes.reserve(kPFSearchReserve);
    m_ClosedNodes.reserve(kPFSearchReserve);
    m_Heap.reserve(kPFSearchReserve);
    m_HeapPlaces.reserve(kPFSearchReserve);
    // The filler starts without a target because it is constructed before the static grid has its
    // storage; it can be pointed at the cells only now.
    m_Filler.SetTarget(m_StaticGrid.data(), m_Width, m_Height);
    m_ActiveGrid = &m_LiveSoldierGrid;
}

cPFMap::~cPFMap() = default;

void cPFMap::ClearStaticGrid() { std::fill(m_StaticGrid.begin(), m_StaticGrid.end(), uint8_t(1)); }

unsigned char cPFMap::GetCell(float x, float y) const
{
    // Without this, the clamping below would produce column or row -1 on an empty grid.
    if (m_Width == 0 || m_Height == 0)
        return kBlocked;
    // NaN reads the first cell; the comparisons keep every other value in range.
    const int column = !(x >= 0.0f) ? 0 : (x >= m_WidthF ? m_Width - 1 : int(x));
    const int row = !(y >= 0.0f) ? 0 : (y >= m_HeightF ? m_Height - 1 : int(y));
    return (*m_ActiveGrid)[CellIndex(column, row)];
}

// Must run before CellCost and UpdatePassability, which read the maps and the height limit kept
// here. Emptying the list of missing maps lets each build log them afresh.
void cPFMap::BeginBuild()
{
    m_CostFaults.clear();
    m_MissingMaps.clear();
    m_Passability = FindLoggedMap(kPFPassabilityMap);
    m_TerrainTypes = FindLoggedMap(kPFTerrainTypeMap);
    m_MaxHeightDifference = m_World.GetMaxHeightDifference();
}

cWorldTerrainMap* cPFMap::FindLoggedMap(const char* name)
{
    cWorldTerrainMap* map = m_World.FindMap(name);
    // The search compares pointers, not text. It works because callers pass the constants above,
    // whose addresses do not change; the same name from another buffer would be logged again.
    if (!map && std::find(m_MissingMaps.begin(), m_MissingMaps.end(), name) == m_MissingMaps.end())
    {
        m_MissingMaps.push_back(name);
        ReleaseLog.Printf("Path grid: the level has no \"%s\" terrain map", name);
    }
    return map;
}

// The cost is 10 divided by the terrain's speed modifier, truncated: 1 gives 10, 0.5 gives 20, and
// 0.039 gives about 256, which blocks. A modifier of 20 gives 0, which is still passable.
uint8_t cPFMap::CellCost(int x, int y)
{
    float modifier = 1.0f;
    if (m_TerrainTypes && m_Passability)
    {
        // Scales a passability cell to the terrain type map: with cells 1 and 4 wide the ratio is
        // 0.25, so column 10 reads column 2.
        const float rx = m_Passability->GetCellWidth() / m_TerrainTypes->GetCellWidth();
        const float ry = m_Passability->GetCellHeight() / m_TerrainTypes->GetCellHeight();
        const int type = PFMapCell(m_TerrainTypes, int(float(x) * rx), int(float(y) * ry));
        if (!m_World.GetMovementSpeedModifier(type, modifier))
        {
            NoteCostFault(type, false, 0.0f);
            return kBlocked;
        }
        // Zero is a valid way to block a terrain type and is not reported; negative, infinite and
        // NaN modifiers are.
        if (modifier != 0.0f && (!(modifier > 0.0f) || !std::isfinite(modifier)))
        {
            NoteCostFault(type, true, modifier);
            return kBlocked;
        }
    }
    if (modifier == 0.0f)
        return kBlocked;
    const float cost = kPFBaseCellCost / modifier;
    // Keeps 255 for blocked cells alone and the conversion to a byte within range.
    if (cost >= 255.0f)
        return kBlocked;
    const float fx = float(x), fy = float(y);
    const float here = m_World.GetHeight(fx, fy);
    // A step to one of the four straight neighbours may equal the height limit; only a greater
    // one, up or down, blocks the cell.
    for (const tVec2& near : {tVec2{fx + 1, fy}, tVec2{fx - 1, fy}, tVec2{fx, fy - 1}, tVec2{fx, fy + 1}})
        if (std::fabs(here - m_World.GetHeight(near.x, near.y)) > m_MaxHeightDifference)
            return kBlocked;
    return uint8_t(cost);
}

void cPFMap::NoteCostFault(int type, bool hasRow, float modifier)
{
    for (const cCostFault& fault : m_CostFaults)
        if (fault.type == type)
            return;
    m_CostFaults.push_back({type, hasRow, modifier});
}

void cPFMap::RaiseCostFaults()
{
    // The list leaves the member before anything is raised, so no fault is carried over however
    // the loop ends.
    const std::vector<cCostFault> faults = std::move(m_CostFaults);
    m_CostFaults.clear();
    for (const cCostFault& fault : faults)
    {
        CString text;
        if (fault.hasRow)
            text.Format("Path grid: terrain type %d has MovementSpeedModifier %g, no speed; its cells are blocked",
                        fault.type, double(fault.modifier));
        else if (m_World.GetTerrainRowCount() == 0)
            text = "Path grid: the terrain table has no rows; every cell is blocked";
        else
            text.Format("Path grid: terrain type %d has no row in the terrain table; its cells are blocked",
                        fault.type);
        cDataErrors::RaiseOnce(cException(text, kSimpleExceptionKind));
    }
}

void cPFMap::RebuildTerrainCosts()
{
    BeginBuild();
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            m_StaticGrid[CellIndex(x, y)] = PFMapCell(m_Passability, x, y) != 0 ? kBlocked : CellCost(x, y);
    RaiseCostFaults();
}

void cPFMap::Build(float x0, float y0, float width, float height)
{
    BeginBuild();
    const int left = std::max(int(x0), 0), top = std::max(int(y0), 0);
    const int right = std::min(int(x0 + width), m_Width), bottom = std::min(int(y0 + height), m_Height);
    // Only a painted 2 blocks outright. A 3 left by an earlier build is worked out again, so a
    // cell opens once its cause is gone.
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            m_StaticGrid[CellIndex(x, y)] = PFMapCell(m_Passability, x, y) == kPFPassBlocked ? kBlocked : CellCost(x, y);
    StampFootprintsInRect(x0, y0, width, height);
    // Follows the stamping so that cells painted open win over footprints, and precedes the growth
    // so that vehicles get the same openings.
    UpdatePassability(left, top, right, bottom);
    // Grown before the diagonal gaps are closed, so cells closed in this build are not widened for
    // vehicles. The whole map is written next, since growth reaches past the rebuilt rectangle.
    GrowVehicleGrid();
    WriteBlockedMap(kPFVehiclePathfinderMap, m_StaticVehicleGrid, 0, 0, m_Width, m_Height);
    CloseDiagonalGaps();
    ResetLiveGrids();
    WriteBlockedMap(kPFPathfinderMap, m_StaticGrid, left, top, right, bottom);
    RebuildVisibility();
    RaiseCostFaults();
}

void cPFMap::UpdatePassability(int x0, int y0, int x1, int y1)
{
    cWorldTerrainMap* passability = m_Passability;
    if (!passability)
        return;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            uint8_t& cell = m_StaticGrid[CellIndex(x, y)];
            const int painted = PFMapCell(passability, x, y);
            if (painted == kPFPassForcedOpen)
                cell = 0;
            // Blocked cells go from 0 to 3 and reopened ones from 3 to 0; painted 1 and 2 are
            // never overwritten.
            if (cell == kBlocked && painted == 0)
                passability->SetCell(x, y, kPFPassBuildBlocked);
            else if (cell != kBlocked && painted == kPFPassBuildBlocked)
                passability->SetCell(x, y, 0);
        }
}

void cPFMap::GrowVehicleGrid()
{
    m_StaticVehicleGrid = m_StaticGrid;
    tGrid grown;
    for (int pass = 0; pass < kPFVehicleGrowth; ++pass)
    {
        // Reading one grid and writing the other limits a pass to one cell of growth. Blocked
        // cells on the outer border do not spread, as their neighbours would fall outside the
        // grid.
        grown = m_StaticVehicleGrid;
        for (int y = 1; y + 1 < m_Height; ++y)
            for (int x = 1; x + 1 < m_Width; ++x)
                if (m_StaticVehicleGrid[CellIndex(x, y)] == kBlocked)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            grown[CellIndex(x + dx, y + dy)] = kBlocked;
        m_StaticVehicleGrid.swap(grown);
    }
}

void cPFMap::CloseDiagonalGaps()
{
    // Tests read the unchanged grid, so the result does not depend on scan order. With (5,4) and
    // (4,5) blocked and (4,4) and (5,5) open, both open cells close, and no path slips between the
    // corners.
    tGrid closed = m_StaticGrid;
    auto blocked = [&](int x, int y) { return m_StaticGrid[CellIndex(x, y)] == kBlocked; };
    for (int y = 1; y + 1 < m_Height; ++y)
        for (int x = 1; x + 1 < m_Width; ++x)
        {
            if (blocked(x, y))
                continue;
            for (int sy : {-1, 1})
                for (int sx : {-1, 1})
                    if (blocked(x, y + sy) && blocked(x + sx, y) && !blocked(x + sx, y + sy))
                        closed[CellIndex(x, y)] = kBlocked;
        }
    m_StaticGrid.swap(closed);
}

void cPFMap::ResetLiveGrids()
{
    for (size_t i = 0; i < m_StaticGrid.size(); ++i)
    {
        // A statically blocked cell starts with one mark of its own, so a count that rises and
        // falls back ends at 1, not 0.
        m_SoldierCounts[i] = m_StaticGrid[i] == kBlocked ? 1 : 0;
        m_VehicleCounts[i] = m_StaticVehicleGrid[i] == kBlocked ? 1 : 0;
    }
    m_LiveSoldierGrid = m_StaticGrid;
    m_LiveVehicleGrid = m_StaticVehicleGrid;
}

void cPFMap::WriteBlockedMap(const char* name, const tGrid& grid, int x0, int y0, int x1, int y1)
{
    cWorldTerrainMap* map = FindLoggedMap(name);
    if (!map)
        return;
    // Only the map's size is clipped here; the caller must keep the rectangle inside the grid,
    // which is indexed unchecked.
    const int right = std::min(x1, map->GetColumns()), bottom = std::min(y1, map->GetRows());
    for (int y = y0; y < bottom; ++y)
        for (int x = x0; x < right; ++x)
            map->SetCell(x, y, grid[CellIndex(x, y)] == kBlocked ? 1 : 0);
}

void cPFMap::RebuildVisibility()
{
    cWorldTerrainMap* visibility = FindLoggedMap(kPFVisibilityMap);
    if (!visibility)
        return;
    const int columns = visibility->GetColumns(), rows = visibility->GetRows();
    tGrid obstacles(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)), 0);
    std::vector<cPFFootprint> footprints;
    m_World.CollectSightObstacleFootprints(footprints);
    const uint8_t savedFill = m_FillValue;
    // StampEntityFootprint writes m_FillValue, so it is borrowed for the scratch grid and restored
    // afterwards.
    m_FillValue = 1;
    m_Filler.SetTarget(obstacles.data(), columns, rows);
    m_Filler.SetClipRect(0.0f, float(columns - 1), 0.0f, float(rows - 1));
    for (const cPFFootprint& footprint : footprints)
        StampEntityFootprint(footprint);
    m_FillValue = savedFill;
    m_Filler.SetTarget(m_StaticGrid.data(), m_Width, m_Height);
    for (int y = 0; y + 1 < rows; ++y)
        for (int x = 0; x + 1 < columns; ++x)
        {
            if (visibility->GetCell(x, y) >= kPFVisibilityPainted)
                continue;
            const bool blocked = Contains(x, y) && m_StaticGrid[CellIndex(x, y)] == kBlocked;
            // A cell blocks sight only if it is both impassable and under a sight obstacle: a
            // steep slope alone gives 0, as does an obstacle on a cell painted open.
            visibility->SetCell(x, y, blocked && obstacles[size_t(y) * size_t(columns) + size_t(x)] == 1 ? 1 : 0);
        }
}

// Writes to whatever target and clip rectangle the filler holds, so both must be set first.
void cPFMap::StampEntityFootprint(const cPFFootprint& footprint) { m_Filler.FillFootprint(footprint, m_FillValue); }

void cPFMap::StampFootprintsInRect(float x0, float y0, float width, float height)
{
    // The clip bounds are inclusive: x0 of 2 and width 4 give columns 2 to 5, the same cells Build
    // visits.
    m_Filler.SetClipRect(std::trunc(x0), std::trunc(x0 + width - 1.0f), std::trunc(y0), std::trunc(y0 + height - 1.0f));
    // Taken anew each time because CloseDiagonalGaps swaps another buffer into the static grid.
    m_Filler.SetTarget(m_StaticGrid.data(), m_Width, m_Height);
    std::vector<cPFFootprint> footprints;
    m_World.CollectBlockingFootprints(x0 - 0.5f, y0 - 0.5f, x0 + width + 0.5f, y0 + height + 0.5f, footprints);
    for (const cPFFootprint& footprint : footprints)
        StampEntityFootprint(footprint);
}
