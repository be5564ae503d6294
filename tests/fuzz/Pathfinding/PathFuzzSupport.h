// The path finder over inputs made of bytes: a small level (at most 64 x 64
// cells) with painted passability, terrain types and heights, blocking and
// sight-obstacle triangles (huge and not-a-number corners included), squads
// of units and start-goal pairs. Shared by the libFuzzer target and the
// replay of kept inputs in test_AI.
#pragma once

#include "Common/System/Exception.h"
#include "TestSupport/PathTestWorld.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace PathFuzz
{
class cByteReader
{
public:
    cByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
    float Float()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= uint32_t(Byte()) << (8 * i);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A coordinate: mostly inside the level, now and then anything at all.
    float Coordinate(int side)
    {
        const uint8_t kind = Byte();
        return kind < 200 ? float(Byte() % (side + 4)) - 2.0f + float(Byte()) / 256.0f : Float();
    }
    bool AtEnd() const { return m_At >= m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_At = 0;
};

// Each live cell is blocked exactly while a reason counts for it.
inline bool LiveGridsAgree(cPFMap& map)
{
    for (size_t i = 0; i < map.GetStaticGrid().size(); ++i)
    {
        if (map.GetSoldierCounts()[i] == 0 ? map.GetLiveSoldierGrid()[i] != map.GetStaticGrid()[i]
                                           : map.GetLiveSoldierGrid()[i] != cPFMap::kBlocked)
            return false;
        if (map.GetVehicleCounts()[i] == 0 ? map.GetLiveVehicleGrid()[i] != map.GetStaticVehicleGrid()[i]
                                           : map.GetLiveVehicleGrid()[i] != cPFMap::kBlocked)
            return false;
    }
    return true;
}

inline cPFTriangle ReadTriangle(cByteReader& in, int side)
{
    return {{in.Coordinate(side), in.Coordinate(side)},
            {in.Coordinate(side), in.Coordinate(side)},
            {in.Coordinate(side), in.Coordinate(side)}};
}

// Builds, marks, searches, smooths and forgets; false when an invariant broke.
inline bool InputHolds(const uint8_t* data, size_t size)
{
    cByteReader in(data, size);
    const int side = 2 + in.Byte() % 63;
    cPathTestWorld world(side);
    world.modifiers = {1.0f, 0.5f, 0.0f, 4.0f, in.Float()};
    world.maxHeightDifference = float(in.Byte() % 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const uint8_t cell = in.Byte();
            world.Map("Passability").SetCell(x, y, cell % 4);
            world.Map("TerrainType").SetCell(x, y, (cell >> 2) % 6);
            world.Map("Visibility").SetCell(x, y, (cell >> 5) % 4);
        }
    const float bumps = float(in.Byte() % 5);
    world.height = [bumps](float x, float y) { return bumps * std::sin(x * 0.7f) * std::cos(y * 0.3f); };
    for (int i = in.Byte() % 4; i > 0; --i)
    {
        cPFFootprint footprint;
        footprint.triangles.push_back(ReadTriangle(in, side));
        footprint.bothWindings = (in.Byte() & 1) != 0;
        ((in.Byte() & 1) ? world.blocking : world.sightObstacles).push_back(footprint);
    }
    for (uint32_t id = 1, count = in.Byte() % 12; id <= count; ++id)
    {
        cPFUnitView unit;
        unit.id = id;
        const uint8_t flags = in.Byte();
        unit.squad = flags % 3;
        unit.owner = (flags >> 2) % 4;
        unit.soldier = (flags & 16) != 0;
        unit.vehicle = !unit.soldier;
        unit.hidden = (flags & 32) != 0;
        unit.position = {in.Coordinate(side), in.Coordinate(side)};
        unit.direction = in.Float();
        if (flags & 64)
            unit.waypoints = {{in.Coordinate(side), in.Coordinate(side)}, {in.Coordinate(side), in.Coordinate(side)}};
        if (flags & 128)
            unit.modelFootprint.triangles.push_back(ReadTriangle(in, 4));
        world.units.push_back(unit);
    }
    cPathFinder finder(world);
    // A terrain type without a usable speed is raised once the build has
    // left the grid whole, its cells blocked: the checks go on over it.
    try
    {
        finder.RebuildMap();
    }
    catch (const cException&)
    {
    }
    if (!LiveGridsAgree(finder.GetMap()))
        return false;
    for (int round = 0; round < 4 && !in.AtEnd(); ++round)
    {
        if (world.units.empty())
            break;
        const cPFUnitView& unit = world.units[in.Byte() % world.units.size()];
        const float x = in.Coordinate(side), y = in.Coordinate(side);
        std::unique_ptr<cPFPath> path = finder.FindPath(unit, (in.Byte() & 1) != 0, x, y);
        if (path)
            for (const tVec2& p : path->GetPoints())
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return false;
        if (!LiveGridsAgree(finder.GetMap()))
            return false;
        if (in.Byte() & 1)
            finder.ForgetUnit(unit.id);
    }
    for (const cPFUnitView& unit : world.units)
        finder.ForgetUnit(unit.id);
    // With every unit gone the live grids are the static ones again.
    return finder.GetMap().GetLiveSoldierGrid() == finder.GetMap().GetStaticGrid() &&
           finder.GetMap().GetLiveVehicleGrid() == finder.GetMap().GetStaticVehicleGrid();
}
} // namespace PathFuzz
