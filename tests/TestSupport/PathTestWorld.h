// A small world for the path grid and the path finder: named byte maps of
// any size, heights from a function, a terrain table of modifiers, lists of
// footprints and of squad members.
#pragma once

#include "Game/AI/PFPath.h"
#include "Game/AI/PathFinder.h"
#include "Game/App/World/WorldServices.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Cells lie row by row in one vector and start at 0. GetInterpolatedValue answers 0 whatever the
// cells hold, so a test shapes the ground through cPathTestWorld::height instead.
class cPathTestMap : public cWorldTerrainMap
{
public:
    cPathTestMap(int columns, int rows, float cellSize = 1.0f)
        : m_Columns(columns), m_Rows(rows), m_CellSize(cellSize), m_Cells(size_t(columns) * size_t(rows), 0)
    {
    }
    int GetColumns() const override { return m_Columns; }
    int GetRows() const override { return m_Rows; }
    float GetCellWidth() const override { return m_CellSize; }
    float GetCellHeight() const override { return m_CellSize; }
    float GetScale() const override { return 1.0f; }
    float GetOffset() const override { return 0.0f; }
    // Cell (2, 1) of a map 5 columns wide is index 1 * 5 + 2 = 7. The column has to stay below the
    // column count: at() throws only when the whole index leaves the vector.
    int GetCell(int column, int row) const override { return m_Cells.at(size_t(row) * size_t(m_Columns) + size_t(column)); }
    void SetCell(int column, int row, int value) override
    {
        m_Cells.at(size_t(row) * size_t(m_Columns) + size_t(column)) = value;
    }
    float GetInterpolatedValue(float, float) const override { return 0.0f; }

private:
    int m_Columns, m_Rows;
    float m_CellSize;
    std::vector<int> m_Cells;
};

// The public fields are the test's controls; they are read at each call, so a change shows at the
// next query.
class cPathTestWorld : public cPathFinderWorld
{
public:
    // The usual maps of a level of `size` x `size` cells (a grid one less).
    explicit cPathTestWorld(int size)
    {
        for (const char* name : {"Passability", "TerrainType", "PathfinderMap", "VehiclePathfinderMap", "Visibility"})
            maps.emplace(name, cPathTestMap(size, size));
    }

    cWorldTerrainMap* FindMap(const char* name) override
    {
        // The pointer leads into a std::map node, so adding further maps leaves it valid. An
        // unknown name gives null here, while Map() throws.
        const auto found = maps.find(name);
        return found == maps.end() ? nullptr : &found->second;
    }
    // Calling an empty std::function would throw, so a world without a height function is flat at
    // 0.
    float GetHeight(float x, float y) const override { return height ? height(x, y) : 0.0f; }
    bool GetMovementSpeedModifier(int type, float& modifier) const override
    {
        // With the default table, type 0 yields 1.0; type 1 returns false and leaves the modifier
        // untouched.
        if (type < 0 || size_t(type) >= modifiers.size())
            return false;
        modifier = modifiers[size_t(type)];
        return true;
    }
    int GetTerrainRowCount() const override { return int(modifiers.size()); }
    float GetMaxHeightDifference() const override { return maxHeightDifference; }
    void CollectBlockingFootprints(float, float, float, float, std::vector<cPFFootprint>& out) override
    {
        // The area asked for is ignored: every footprint in the list is appended after what the
        // caller already has.
        out.insert(out.end(), blocking.begin(), blocking.end());
    }
    void CollectSightObstacleFootprints(std::vector<cPFFootprint>& out) override
    {
        out.insert(out.end(), sightObstacles.begin(), sightObstacles.end());
    }
    // Replaces the caller's list, where the footprint collectors append.
    void CollectSquadMembers(std::vector<cPFUnitView>& out) override { out = units; }
    bool GetSharedSight() const override { return sharedSight; }

    cPathTestMap& Map(const char* name) { return maps.at(name); }

    std::map<std::string, cPathTestMap> maps;
    std::function<float(float, float)> height;
    std::vector<float> modifiers{1.0f};
    float maxHeightDifference = 1.0f;
    std::vector<cPFFootprint> blocking;
    std::vector<cPFFootprint> sightObstacles;
    std::vector<cPFUnitView> units;
    bool sharedSight = false;
};

// A rectangle as the two triangles of a box outline (facing winding only).
inline cPFFootprint PathTestBox(float x0, float y0, float x1, float y1)
{
    cPFFootprint box;
    // Both triangles share the diagonal from (x0, y0) to (x1, y1) and wind the same way. Swapping
    // just the two x values or just the two y values reverses both.
    box.triangles = {{{x0, y0}, {x0, y1}, {x1, y1}}, {{x0, y0}, {x1, y1}, {x1, y0}}};
    return box;
}

using tPathPoints = std::vector<std::pair<float, float>>;

// Pairs bring their own equality, so a test can compare the whole path with a literal list.
inline tPathPoints PathPoints(const cPFPath& path)
{
    tPathPoints points;
    for (const tVec2& p : path.GetPoints())
        points.push_back({p.x, p.y});
    return points;
}
