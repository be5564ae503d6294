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

// A legend of three values, 0 to 2: a byte map's cells past it read 0
// after a save or a load.
inline std::string FixtureLegend(const char* first, const char* second, const char* third)
{
    std::string legend = "[Values]\n{\n";
    const char* const colours[] = {"255, 0, 0, 128", "0, 255, 0, 64", "0, 0, 255, 200"};
    const char* const names[] = {first, second, third};
    for (int value = 0; value < 3; ++value)
        legend += std::string("[") + names[value] + "]\n{\nValue = " + std::to_string(value) +
                  "\nColor = " + colours[value] + "\n}\n";
    return legend + "}\n";
}

// A byte map of one-unit or two-unit cells with the three-value legend.
inline std::string FixtureByteMap(const char* name, int block)
{
    const std::string size = std::to_string(block);
    return std::string("[") + name + "]\n{\ntype = ByteMap\nBlockSize = " + size + ", " + size + "\n" +
           FixtureLegend("Low", "Middle", "High") + "}\n";
}

// Every map the game needs: a word map, a bit map, maps kept out of levels
// and byte maps of three legend values.
inline const std::string kFixtureMaps = std::string(R"(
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
)") + FixtureLegend("Open", "Road", "Marsh") + "}\n" +
                                        FixtureByteMap("Visibility", 1) + FixtureByteMap("Passability", 1) +
                                        FixtureByteMap("PathfinderMap", 2) + FixtureByteMap("VehiclePathfinderMap", 2);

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
