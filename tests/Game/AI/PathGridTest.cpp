// The path grid: cell costs from terrain, heights and painted passability,
// static footprints, the vehicle growth, the diagonal gap pass, the three
// maps it writes back and the clamped cell lookup.
#include "Game/AI/PFMap.h"

#include "Common/System/DataErrors.h"
#include "TestSupport/PathTestWorld.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr int kPathGridLevel = 33; // a grid of 32 x 32 cells

class PathGrid : public ::testing::Test
{
protected:
    cPathTestWorld world{kPathGridLevel};
    // The map takes its size in cells, one less than the level on each axis.
    cPFMap map{world, kPathGridLevel - 1, kPathGridLevel - 1};

    // The static grid is cleared before each build, so a test can change the world, build again
    // and see the costs of its present state.
    void Build()
    {
        map.ClearStaticGrid();
        map.Build(0.0f, 0.0f, float(kPathGridLevel - 1), float(kPathGridLevel - 1));
    }
    int Static(int x, int y) { return map.GetStaticGrid()[map.CellIndex(x, y)]; }
    int Vehicle(int x, int y) { return map.GetStaticVehicleGrid()[map.CellIndex(x, y)]; }
    // The rows of a grid around a point as text, '#' blocked, '.' open.
    std::string Picture(const cPFMap::tGrid& grid, int x0, int y0, int x1, int y1)
    {
        std::string rows;
        for (int y = y0; y <= y1; ++y)
        {
            for (int x = x0; x <= x1; ++x)
                rows += grid[map.CellIndex(x, y)] == cPFMap::kBlocked ? '#' : '.';
            rows += '\n';
        }
        return rows;
    }
};

TEST_F(PathGrid, TheTerrainModifierGivesTheCost)
{
    // The costs match 10 divided by the modifier with the fraction dropped: 4.0 gives 2.5 and so
    // 2. At 0.0392 the quotient is about 255.1, which reaches the blocked value 255, and a
    // modifier of 0 is blocked without raising a fault.
    const struct
    {
        float modifier;
        int cost;
    } cases[] = {{0.0f, 255}, {0.0392f, 255}, {0.5f, 20}, {1.0f, 10}, {2.0f, 5}, {4.0f, 2}};
    world.modifiers.clear();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        world.modifiers.push_back(cases[i].modifier);
        world.Map("TerrainType").SetCell(int(3 * i + 2), 16, int(i));
    }
    cDataErrors::NewRun();
    Build();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Static(int(3 * i + 2), 16), cases[i].cost) << "modifier " << cases[i].modifier;
}

// A terrain type the table gives no speed for: the build is finished, its
// cells blocked, and the fault raised once; a build meeting it again is
// silent. Every type's fault is its own.
TEST_F(PathGrid, ATerrainTypeWithoutAUsableSpeedBlocksItsCellsAndIsRaisedOnce)
{
    const struct
    {
        const char* what;
        std::vector<float> modifiers;
        int type;
        std::string raised;
    } cases[] = {
        {"no row", {1.0f}, 99, "Path grid: terrain type 99 has no row in the terrain table; its cells are blocked"},
        {"an empty table", {}, 0, "Path grid: the terrain table has no rows; every cell is blocked"},
        {"a speed below 0", {1.0f, -1.0f}, 1,
         "Path grid: terrain type 1 has MovementSpeedModifier -1, no speed; its cells are blocked"},
        {"no number", {1.0f, std::numeric_limits<float>::quiet_NaN()}, 1,
         "Path grid: terrain type 1 has MovementSpeedModifier nan, no speed; its cells are blocked"},
        {"an endless speed", {1.0f, std::numeric_limits<float>::infinity()}, 1,
         "Path grid: terrain type 1 has MovementSpeedModifier inf, no speed; its cells are blocked"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Three cases use type 1, and a fault is raised once, so each case starts a new run before
        // it expects its message.
        cDataErrors::NewRun();
        world.modifiers = c.modifiers;
        world.Map("TerrainType").SetCell(30, 16, c.type);
        // A second cell of the same type, far from the first, must be blocked too without a second
        // message.
        world.Map("TerrainType").SetCell(5, 5, c.type);
        EXPECT_EQ(ThrownMessage([&] { Build(); }), c.raised);
        EXPECT_EQ(Static(30, 16), 255);
        EXPECT_EQ(Static(5, 5), 255);
        EXPECT_EQ(world.Map("PathfinderMap").GetCell(30, 16), 1) << "the build went on to its end";
        EXPECT_EQ(ThrownMessage([&] { Build(); }), "") << "raised once";
        EXPECT_EQ(Static(30, 16), 255);
        // Back to type 0, so that the next case, with its own table, meets no type left over from
        // this one.
        world.Map("TerrainType").SetCell(30, 16, 0);
        world.Map("TerrainType").SetCell(5, 5, 0);
    }
}

TEST_F(PathGrid, AStepOfExactlyTheLimitKeepsTheCellOpenAndALargerOneBlocksIt)
{
    world.maxHeightDifference = 0.5f;
    // Two ledges: x >= 10 stands 0.5 higher, x >= 20 another 0.5001.
    world.height = [](float x, float) { return x >= 20.0f ? 1.0001f : (x >= 10.0f ? 0.5f : 0.0f); };
    Build();
    EXPECT_EQ(Static(9, 5), 10);
    EXPECT_EQ(Static(10, 5), 10);
    EXPECT_EQ(Static(19, 5), 255);
    EXPECT_EQ(Static(20, 5), 255);
    EXPECT_EQ(Static(21, 5), 10);
}

TEST_F(PathGrid, PaintedPassabilityBlocksOrOpensAndTheBuildMarksWhatItBlocked)
{
    // In this map 1 forces a cell open, 2 is painted blocked and 3 is the build's own mark for a
    // cell it blocked. The build leaves 1 and 2 as they are and sets or clears 3. A forced cell
    // costs 0, not the 10 of plain ground.
    cPathTestMap& passability = world.Map("Passability");
    world.modifiers = {1.0f, 0.0f};
    world.Map("TerrainType").SetCell(5, 5, 1);   // blocked terrain, forced open below
    passability.SetCell(5, 5, 1);
    passability.SetCell(6, 6, 2);                // painted blocked
    world.Map("TerrainType").SetCell(7, 7, 1);   // blocked by the build
    passability.SetCell(8, 8, 3);                // an old mark of the build, now open
    world.blocking.push_back(PathTestBox(20, 20, 22, 22));
    passability.SetCell(21, 21, 1);              // forced open under a footprint
    Build();
    EXPECT_EQ(Static(5, 5), 0);
    EXPECT_EQ(passability.GetCell(5, 5), 1);
    EXPECT_EQ(Static(6, 6), 255);
    EXPECT_EQ(passability.GetCell(6, 6), 2);
    EXPECT_EQ(Static(7, 7), 255);
    EXPECT_EQ(passability.GetCell(7, 7), 3);
    EXPECT_EQ(Static(8, 8), 10);
    EXPECT_EQ(passability.GetCell(8, 8), 0);
    EXPECT_EQ(Static(20, 20), 255);
    EXPECT_EQ(passability.GetCell(20, 20), 3);
    EXPECT_EQ(Static(21, 21), 0);

    // The first build left a 3 here. Had that mark counted as input, the cell would stay blocked
    // after its terrain was opened.
    world.Map("TerrainType").SetCell(7, 7, 0);
    Build();
    EXPECT_EQ(passability.GetCell(7, 7), 0) << "the build's mark is cleared once the cell is open";
}

TEST_F(PathGrid, BlockedCellsGrowByThreeForVehiclesExceptOnTheBorder)
{
    // Growth by 3 turns (10, 10) into the square from 7 to 13 on both axes. The picture covers 6
    // to 14, so it shows one open ring around the square.
    world.Map("Passability").SetCell(10, 10, 2);
    world.Map("Passability").SetCell(0, 20, 2);
    Build();
    EXPECT_EQ(Picture(map.GetStaticVehicleGrid(), 6, 6, 14, 14), ".........\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".#######.\n"
                                                                 ".........\n");
    EXPECT_EQ(Vehicle(0, 20), 255);
    EXPECT_EQ(Vehicle(1, 20), 10) << "a blocked border cell does not grow";
    EXPECT_EQ(world.Map("VehiclePathfinderMap").GetCell(7, 7), 1);
    EXPECT_EQ(world.Map("VehiclePathfinderMap").GetCell(6, 6), 0);
}

TEST_F(PathGrid, TheGapPassLeavesNoDiagonalPassageBetweenCornerNeighbours)
{
    cPathTestMap& passability = world.Map("Passability");
    // The two cells touch at a corner, so the build also blocks (11, 10) and (10, 11), leaving a
    // solid 2 x 2 square.
    passability.SetCell(10, 10, 2);
    passability.SetCell(11, 11, 2);
    // A wall with one diagonal hole between (15, 21) and (16, 20).
    for (int x = 0; x < 32; ++x)
        passability.SetCell(x, x <= 15 ? 20 : 21, 2);
    Build();
    EXPECT_EQ(Picture(map.GetStaticGrid(), 9, 9, 12, 12), "....\n"
                                                          ".##.\n"
                                                          ".##.\n"
                                                          "....\n");
    EXPECT_EQ(Picture(map.GetStaticGrid(), 13, 20, 17, 21), "####.\n"
                                                            "..###\n")
        << "the hole is closed from both sides";
    EXPECT_EQ(Static(0, 21), 10) << "border cells are never closed";
}

TEST_F(PathGrid, TheWrittenMapsFollowTheGridAndPaintedVisibilityIsKept)
{
    world.Map("Passability").SetCell(4, 4, 2);
    world.blocking.push_back(PathTestBox(10, 10, 12, 12));
    world.sightObstacles.push_back(PathTestBox(10, 10, 12, 12));
    cPathTestMap& visibility = world.Map("Visibility");
    // Painted values 2 and 3 survive the build, 3 even under a sight obstacle. The value 1 belongs
    // to the build: it is written at (10, 10) and cleared at (21, 21), where no obstacle stands.
    visibility.SetCell(11, 11, 3);
    visibility.SetCell(20, 20, 2);
    visibility.SetCell(21, 21, 1); // a stale build value
    Build();
    const cPathTestMap& pathfinder = world.Map("PathfinderMap");
    EXPECT_EQ(pathfinder.GetCell(4, 4), 1);
    EXPECT_EQ(pathfinder.GetCell(10, 10), 1);
    EXPECT_EQ(pathfinder.GetCell(13, 13), 0);
    EXPECT_EQ(visibility.GetCell(10, 10), 1);
    EXPECT_EQ(visibility.GetCell(11, 11), 3);
    EXPECT_EQ(visibility.GetCell(20, 20), 2);
    EXPECT_EQ(visibility.GetCell(21, 21), 0);
    EXPECT_EQ(visibility.GetCell(4, 4), 0) << "blocked but no sight obstacle";
    // The visibility pass uses another fill value for a while. If it were not put back, later
    // footprints would be filled with the wrong number.
    EXPECT_EQ(map.GetFillValue(), 255) << "the fill value returns after the visibility pass";
}

TEST_F(PathGrid, MissingMapsAndMapsOfOtherSizesNeverCrash)
{
    world.maps.erase("Visibility");
    world.maps.erase("TerrainType");
    world.maps.erase("VehiclePathfinderMap");
    world.maps.erase("PathfinderMap");
    // One side is shorter than the 32 cells of the grid and the other longer, so the build has to
    // respect the map's own size when it writes.
    world.maps.emplace("PathfinderMap", cPathTestMap(5, 40));
    Build();
    EXPECT_EQ(Static(3, 3), 10) << "without a terrain type map the ground costs 10";
    world.Map("Passability").SetCell(2, 2, 2);
    Build();
    EXPECT_EQ(world.Map("PathfinderMap").GetCell(2, 2), 1);
}

TEST_F(PathGrid, TheLiveGridsAndCountsStartFromTheStaticGrids)
{
    world.Map("Passability").SetCell(10, 10, 2);
    Build();
    EXPECT_EQ(map.GetLiveSoldierGrid(), map.GetStaticGrid());
    EXPECT_EQ(map.GetLiveVehicleGrid(), map.GetStaticVehicleGrid());
    // Counts start at 1 on blocked cells and 0 elsewhere. The vehicle counts follow the grown
    // grid, so (12, 12), 2 cells from the painted one, has 1 as well.
    EXPECT_EQ(map.GetSoldierCounts()[map.CellIndex(10, 10)], 1);
    EXPECT_EQ(map.GetSoldierCounts()[map.CellIndex(11, 10)], 0);
    EXPECT_EQ(map.GetVehicleCounts()[map.CellIndex(12, 12)], 1);
    EXPECT_EQ(map.GetActiveGrid(), &map.GetLiveSoldierGrid()) << "the default active grid";
}

TEST_F(PathGrid, GetCellClampsIntoTheGrid)
{
    Build();
    // 7 and 9 differ from the ground cost 10, so a lookup that lands in the wrong cell shows.
    // GetCell reads the active grid, which is this one by default.
    map.GetLiveSoldierGrid()[map.CellIndex(0, 5)] = 7;
    map.GetLiveSoldierGrid()[map.CellIndex(31, 31)] = 9;
    EXPECT_EQ(map.GetCell(-3.0f, 5.0f), 7);
    EXPECT_EQ(map.GetCell(0.99f, 5.5f), 7);
    EXPECT_EQ(map.GetCell(34.0f, 34.0f), 9);
    // NaN ends up at cell 0 and 1e30 at cell 31. Both need handling before the conversion to int,
    // which is undefined for values an int cannot hold.
    EXPECT_EQ(map.GetCell(std::numeric_limits<float>::quiet_NaN(), 1e30f), map.GetCell(0.0f, 31.0f));
}

TEST_F(PathGrid, RebuildTerrainCostsBlocksEveryPaintedCell)
{
    // Value 1 makes Build give the cell cost 0, but RebuildTerrainCosts blocks it like other
    // paint. It also works on a map that was not built before.
    world.Map("Passability").SetCell(3, 3, 1);
    map.RebuildTerrainCosts();
    EXPECT_EQ(Static(3, 3), 255);
    EXPECT_EQ(Static(4, 4), 10);
}
} // namespace
