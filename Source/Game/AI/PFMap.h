// cPFMap: the world's path-finding grid, one cell per cell of the
// "Passability" map less its last row and column. It keeps byte grids of
// entering costs (0 to 254; 255 blocked): the static grid built from the
// terrain, the painted passability and the footprints of impassable
// objects; the static vehicle grid (blocked cells grown by three); and the
// two live grids that also carry the units' footprints, with per-cell mark
// counts. A search (PFSearch.cpp) reads the active live grid.
//
// A build writes "PathfinderMap", "VehiclePathfinderMap" and "Visibility"
// back, and keeps "Passability" 3 on the cells it found blocked.
#pragma once

#include "Common/Math/PassabilityGrid.h"
#include "Game/AI/PFPolyFiller.h"

#include <cstdint>
#include <memory>
#include <vector>

class cPathGridWorld;
class cWorldTerrainMap;
class cPFPath;

class cPFMap : public cPassabilityGrid
{
public:
    static constexpr uint8_t kBlocked = 255;
    // The most expansions of one search, unless a test sets another bound.
    static constexpr int kMaxExpansions = 30000;
    // Open-node indices stay below this; the index grid marks closed nodes
    // with 0x8000 + their closed index.
    static constexpr int kOpenNodeLimit = 0x8000;

    using tGrid = std::vector<uint8_t>;
    using tCounts = std::vector<uint16_t>;

    // A grid of width x height cells over the world's maps; every grid all
    // open (cost 1 once ClearStaticGrid runs).
    cPFMap(cPathGridWorld& world, int width, int height);
    ~cPFMap() override;
    cPFMap(const cPFMap&) = delete;
    cPFMap& operator=(const cPFMap&) = delete;

    virtual void SetActiveGrid(tGrid* grid) { m_ActiveGrid = grid; }
    virtual tGrid* GetActiveGrid() const { return m_ActiveGrid; }
    // Fills the static cost grid with 1.
    virtual void ClearStaticGrid();
    // The static cost grid from the terrain alone: any painted passability blocks.
    virtual void RebuildTerrainCosts();

    // Rebuilds the cells x0 <= x < x0 + width, y0 <= y < y0 + height and
    // everything derived from the static grid; all unit marks are dropped.
    void Build(float x0, float y0, float width, float height);
    // Stamps static footprints overlapping the rectangle into the static grid.
    void StampFootprintsInRect(float x0, float y0, float width, float height);
    void StampEntityFootprint(const cPFFootprint& footprint);

    // An A* search between two cells of the active grid; null when nothing
    // passable was reached. See PFSearch.cpp.
    std::unique_ptr<cPFPath> FindPath(float startX, float startY, float goalX, float goalY);
    // The cost from the start after stepping into a cell of that byte:
    // evaluated in double, the same on every peer.
    static int32_t StepCost(uint8_t cellCost, bool diagonal, int32_t g);
    // Of the last search: nodes expanded and open records appended.
    int GetExpansionCount() const { return int(m_ClosedNodes.size()); }
    int GetOpenNodeCount() const { return int(m_OpenNodes.size()); }
    void SetExpansionBound(int bound) { m_ExpansionBound = bound; }

    // cPassabilityGrid: the active grid, coordinates clamped into it.
    float GetWidth() const override { return m_WidthF; }
    float GetHeight() const override { return m_HeightF; }
    unsigned char GetCell(float x, float y) const override;

    int GetColumns() const { return m_Width; }
    int GetRows() const { return m_Height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    size_t CellIndex(int x, int y) const { return size_t(y) * size_t(m_Width) + size_t(x); }

    tGrid& GetStaticGrid() { return m_StaticGrid; }
    tGrid& GetStaticVehicleGrid() { return m_StaticVehicleGrid; }
    const tGrid& GetStaticGrid() const { return m_StaticGrid; }
    const tGrid& GetStaticVehicleGrid() const { return m_StaticVehicleGrid; }
    tGrid& GetLiveSoldierGrid() { return m_LiveSoldierGrid; }
    tGrid& GetLiveVehicleGrid() { return m_LiveVehicleGrid; }
    tCounts& GetSoldierCounts() { return m_SoldierCounts; }
    tCounts& GetVehicleCounts() { return m_VehicleCounts; }
    cPFPolyFiller& GetFiller() { return m_Filler; }
    uint8_t GetFillValue() const { return m_FillValue; }

private:
    struct cNode
    {
        float x, y;
        uint16_t parent;
        int32_t f, g;
    };
    // A heap place holds its record's f beside the record's index, so that
    // sifting compares neighbouring memory.
    struct cHeapEntry
    {
        int32_t f;
        uint16_t node;
    };

    uint8_t CellCost(int x, int y);
    void GrowVehicleGrid();
    void CloseDiagonalGaps();
    void ResetLiveGrids();
    void WriteBlockedMap(const char* name, const tGrid& grid, int x0, int y0, int x1, int y1);
    void RebuildVisibility();
    void UpdatePassability(int x0, int y0, int x1, int y1);
    // Finds the maps a build reads, each missing one logged once.
    void BeginBuild();
    // The terrain types a pass met without a usable speed, each raised at
    // its first meeting (told once in the editor form) once the pass has
    // left the grid whole; their cells stay blocked.
    void NoteCostFault(int type, bool hasRow, float modifier);
    void RaiseCostFaults();
    cWorldTerrainMap* FindLoggedMap(const char* name);

    // The search (PFSearch.cpp).
    int32_t Heuristic(float x, float y, float goalX, float goalY) const;
    void HeapPush(uint16_t node);
    uint16_t HeapPop();
    void HeapMoveUp(int place);
    void HeapPlace(int place, cHeapEntry entry);
    void AppendOpenNode(float x, float y, uint16_t parent, int32_t g, int32_t h);
    std::unique_ptr<cPFPath> BuildPath(int closedIndex) const;
    std::unique_ptr<cPFPath> Fallback() const;

    uint8_t m_FillValue = kBlocked;
    int m_ExpansionBound = kMaxExpansions;
    cPFPolyFiller m_Filler;
    std::vector<cNode> m_OpenNodes;
    std::vector<cNode> m_ClosedNodes;
    std::vector<cHeapEntry> m_Heap;
    // Each open record's place in the heap, by record index.
    std::vector<uint16_t> m_HeapPlaces;
    cPathGridWorld& m_World;
    int m_Width;
    int m_Height;
    tGrid m_StaticVehicleGrid;
    tGrid m_StaticGrid;
    tGrid m_LiveSoldierGrid;
    tGrid m_LiveVehicleGrid;
    std::vector<uint16_t> m_NodeIndexGrid;
    tCounts m_SoldierCounts;
    tCounts m_VehicleCounts;
    tGrid* m_ActiveGrid;
    float m_WidthF;
    float m_HeightF;
    // Build diagnostics, one each per build.
    struct cCostFault
    {
        int type;
        bool hasRow;
        float modifier;
    };
    std::vector<cCostFault> m_CostFaults;
    std::vector<const char*> m_MissingMaps;
    cWorldTerrainMap* m_Passability = nullptr;  // during a build
    cWorldTerrainMap* m_TerrainTypes = nullptr; // during a build
    float m_MaxHeightDifference = 0.0f;
};
