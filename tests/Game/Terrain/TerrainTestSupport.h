// A small terrain-map set for the terrain tests, written as its own
// inf/TerrainMaps.inf into a temporary data tree; and a height server
// whose ground the test gives as a function.
#pragma once

#include "Game/App/World/WorldServices.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <functional>
#include <string>
#include <utility>

class cGroundHeights : public cWorldHeightServer
{
public:
    explicit cGroundHeights(std::function<float(float x, float y)> ground) : m_Ground(std::move(ground)) {}
    void SetScene(cWorldScene*) override {}
    void RebuildSectorTree() override {}
    void AddEntities(cRootEntityCollection&) override {}
    void SetLandscapeMesh(cWorldLandscapeMesh*) override {}
    float GetHeight(float x, float y) const override { return m_Ground(x, y); }

private:
    std::function<float(float, float)> m_Ground;
};

// A map of one-unit cells whose value at a point the test gives as a
// function (a "HeightMap" of the test's ground).
class cGroundMap : public cWorldTerrainMap
{
public:
    explicit cGroundMap(std::function<float(float x, float y)> ground, int side = 256)
        : m_Ground(std::move(ground)), m_Side(side)
    {
    }
    int GetColumns() const override { return m_Side; }
    int GetRows() const override { return m_Side; }
    float GetCellWidth() const override { return 1; }
    float GetCellHeight() const override { return 1; }
    float GetScale() const override { return 1; }
    float GetOffset() const override { return 0; }
    int GetCell(int, int) const override { return 0; }
    void SetCell(int, int, int) override {}
    float GetInterpolatedValue(float x, float y) const override { return m_Ground(x, y); }

private:
    std::function<float(float, float)> m_Ground;
    int m_Side;
};

// Every map the game needs, plus a three-entry byte legend, a word map, a
// bit map and a map kept out of levels.
inline const char* const kFixtureMaps = R"(
[HeightMap]
{
type = WordMap
BlockSize = 1, 1
Scale = 0.5
Translation = 0
}
[LowResHeightMap]
{
type = WordMap
BlockSize = 2, 2
Transfer = 0
}
[FOWMap]
{
type = ByteMap
BlockSize = 1, 1
Transfer = 0
}
[StaticFOWMap]
{
type = BitMap
BlockSize = 1, 1
}
[TerrainType]
{
type = ByteMap
BlockSize = 1, 1
[Values]
{
[Open]
{
Value = 0
Color = 255, 0, 0, 128
}
[Road]
{
Value = 1
Color = 0, 255, 0, 64
}
[Marsh]
{
Value = 2
Color = 0, 0, 255, 200
}
}
}
[Visibility]
{
type = ByteMap
BlockSize = 1, 1
}
[Passability]
{
type = ByteMap
BlockSize = 1, 1
}
[PathfinderMap]
{
type = ByteMap
BlockSize = 2, 2
}
[VehiclePathfinderMap]
{
type = ByteMap
BlockSize = 2, 2
}
)";

// A data tree holding the maps file; the resolver looks there while it lives.
class cTerrainFixture
{
public:
    explicit cTerrainFixture(const std::string& maps = kFixtureMaps) : m_Guard(m_Tree.Root())
    {
        m_Tree.Write("Inf/TerrainMaps.inf", maps);
    }
    const cTempTree& Tree() const { return m_Tree; }

private:
    cTempTree m_Tree;
    cDataRootGuard m_Guard;
};
