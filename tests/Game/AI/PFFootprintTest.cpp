// The footprint rasterizer and the units' counted marks on the live grids.
#include "Game/AI/PFMap.h"
#include "Game/AI/PFUnit.h"

#include "TestSupport/PathTestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <set>
#include <utility>

namespace
{
using tFootprintCells = std::set<std::pair<int, int>>;

// The filler writes straight into the grid's storage through a raw pointer. The grid must
// therefore be declared before the filler and must not be resized while a test runs.
class Rasterizer : public ::testing::Test
{
protected:
    static constexpr int kSize = 16;
    std::vector<uint8_t> grid = std::vector<uint8_t>(kSize * kSize, 0);
    cPFPolyFiller filler{grid.data(), kSize, kSize};

    void SetUp() override { filler.SetClipRect(0.0f, float(kSize - 1), 0.0f, float(kSize - 1)); }
    // Turns the row-major bytes, y * 16 + x, into a set of (x, y) pairs, so the comparison doesn't
    // depend on the order in which the cells were filled.
    tFootprintCells Marked() const
    {
        tFootprintCells cells;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (grid[size_t(y * kSize + x)])
                    cells.insert({x, y});
        return cells;
    }
};

TEST_F(Rasterizer, ABoxFillsItsCellsAndTheWrongWindingOnlyItsEdges)
{
    // Both ends count: from 2 to 5 makes four cells each way, 16 in all.
    filler.FillFootprint(PathTestBox(2, 2, 5, 5), 1);
    tFootprintCells box;
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            box.insert({x, y});
    EXPECT_EQ(Marked(), box);

    std::fill(grid.begin(), grid.end(), 0);
    filler.FillTriangle({{2, 2}, {8, 2}, {2, 8}}, 1); // no spans in this winding
    tFootprintCells edges = Marked();
    // One cell from the middle of each edge: (2, 5) on the left, (5, 2) on the top and (5, 5) on
    // the slanted side, where x + y = 10.
    EXPECT_TRUE(edges.count({2, 5}) && edges.count({5, 2}) && edges.count({5, 5}));
    EXPECT_FALSE(edges.count({3, 3})) << "the inside stays empty";
    // The same corners in the other winding. The grid isn't cleared first, but (3, 3) was just
    // shown to be empty, so its mark must come from this call.
    filler.FillTriangle({{2, 2}, {2, 8}, {8, 2}}, 1);
    EXPECT_TRUE(Marked().count({3, 3}));
}

TEST_F(Rasterizer, ClippingKeepsEveryMarkInsideAndFarOrBrokenVerticesAreCheap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        cPFTriangle triangle;
        bool marksSomething;
    } cases[] = {
        {{{20, 20}, {20, 30}, {30, 30}}, false},         // outside
        {{{-5, -5}, {-5, 30}, {30, 30}}, true},          // crossing
        {{{-1e9f, -1e9f}, {-1e9f, 1e9f}, {1e9f, 1e9f}}, true}, // huge
        {{{nan, 4}, {4, 8}, {8, 8}}, false},             // not a number
        {{{3, 3}, {9, 9}, {6, 6}}, true},                // degenerate: its edge cells
    };
    for (const auto& c : cases)
    {
        std::fill(grid.begin(), grid.end(), 0);
        // The time limit catches a fill that walks the billions of rows or columns of the huge
        // triangle instead of clipping it first.
        const auto start = std::chrono::steady_clock::now();
        filler.FillTriangle(c.triangle, 1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        const tFootprintCells marked = Marked();
        EXPECT_EQ(!marked.empty(), c.marksSomething) << c.triangle.a.x;
        // The clip rectangle ends at 15, yet marks must stay below 15: the last row and column are
        // left untouched.
        for (const auto& cell : marked)
            EXPECT_TRUE(cell.first < kSize - 1 && cell.second < kSize - 1) << cell.first << "," << cell.second;
    }
    std::fill(grid.begin(), grid.end(), 0);
    filler.FillTriangle({{3, 3}, {9, 9}, {6, 6}}, 1);
    // All three corners lie on one diagonal, so there is no inside to fill and the edges give
    // exactly these seven cells.
    EXPECT_EQ(Marked(), (tFootprintCells{{3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}));
}

// Footprint tests on a built 64 by 64 map. In the live grids an open cell reads 10 and a blocked
// one 255; soldiers and vehicles have separate grids, and one unit can mark both with areas of
// different size.
class Footprints : public ::testing::Test
{
protected:
    cPathTestWorld world{65};
    cPFMap map{world, 64, 64};

    void SetUp() override
    {
        // The single static wall has to be in the world before Build, which carries it into the
        // grids.
        world.Map("Passability").SetCell(30, 30, 2);
        map.ClearStaticGrid();
        map.Build(0, 0, 64, 64);
    }
    int Live(int x, int y) { return map.GetLiveSoldierGrid()[map.CellIndex(x, y)]; }
    int LiveVehicle(int x, int y) { return map.GetLiveVehicleGrid()[map.CellIndex(x, y)]; }
    static cPFUnitView Soldier(uint32_t id, float x, float y)
    {
        cPFUnitView unit;
        unit.id = id;
        unit.soldier = true;
        unit.position = {x, y};
        return unit;
    }
};

TEST_F(Footprints, ASoldierMarksItsCellTheThreeNearestAndAnEightByEightBlock)
{
    cPFUnit record(1);
    record.Update(map, Soldier(1, 20.2f, 30.7f));
    const std::vector<tVec2>& cells = record.GetCells();
    tFootprintCells marked;
    for (const tVec2& cell : cells)
        marked.insert({int(cell.x), int(cell.y)});
    // The fractions choose the neighbours: 0.2 is in the lower half of its cell, so column 19
    // joins 20, and 0.7 is in the upper half, so row 31 joins 30. The four combinations are the
    // marked cells.
    EXPECT_EQ(marked, (tFootprintCells{{20, 30}, {19, 31}, {20, 31}, {19, 30}}));
    // The rectangle starts 4 below the position on each axis: 20.2 - 4 = 16.2 and 30.7 - 4 = 26.7.
    EXPECT_FLOAT_EQ(record.GetRect()[0], 16.2f);
    EXPECT_FLOAT_EQ(record.GetRect()[1], 26.7f);
    EXPECT_EQ(Live(19, 31), 255);
    EXPECT_EQ(LiveVehicle(16, 26), 255);
    // Because the start is not on a whole cell, a block 8 wide touches nine columns here, 16 to
    // 24, and likewise rows 26 to 34.
    EXPECT_EQ(LiveVehicle(24, 34), 255) << "columns from 16 while below 24.2";
    EXPECT_EQ(LiveVehicle(25, 35), 10);
}

TEST_F(Footprints, SharedAndStaticCellsReopenOnlyWhenTheLastReasonIsGone)
{
    cPFUnit first(1), second(2);
    first.Update(map, Soldier(1, 20.2f, 20.2f));
    // The first soldier covers cells 19 and 20 on each axis, the second 20 and 21, so (20, 20) is
    // the only cell they share. It has to stay blocked until both marks are gone.
    second.Update(map, Soldier(2, 20.7f, 20.7f));
    first.Unmark(map);
    EXPECT_EQ(Live(20, 20), 255);
    second.Unmark(map);
    EXPECT_EQ(Live(20, 20), 10);

    cPFUnit onWall(3);
    // This soldier covers 29 and 30 on each axis: the wall cell and three open ones. Unmarking
    // must give back the open ones only.
    onWall.Update(map, Soldier(3, 30.2f, 30.2f));
    onWall.Unmark(map);
    EXPECT_EQ(Live(30, 30), 255) << "a statically blocked cell never reopens";
    EXPECT_EQ(Live(29, 29), 10);
}

TEST_F(Footprints, AMovingVehicleMarksItsDestinationAndUnitsNearTheBorderNothing)
{
    cPFUnitView tank;
    tank.id = 5;
    tank.vehicle = true;
    tank.position = {20, 20};
    // The last waypoint is the destination that gets the marks; the cell where the tank stands now
    // stays open.
    tank.waypoints = {{30, 40}, {45, 45}};
    cPFFootprint hull = PathTestBox(-2, -3, 2, 3);
    tank.modelFootprint = hull;
    cPFUnit record(5);
    record.Update(map, tank);
    EXPECT_EQ(Live(45, 45), 255);
    EXPECT_EQ(Live(20, 20), 10);
    // In the vehicle grid the blocked area is much wider than the hull: its tested corners lie 8
    // below and 7 above the destination, while 8 above is open again.
    EXPECT_EQ(LiveVehicle(37, 37), 255);
    EXPECT_EQ(LiveVehicle(52, 52), 255);
    EXPECT_EQ(LiveVehicle(53, 53), 10);

    const std::vector<uint8_t> before = map.GetLiveSoldierGrid();
    // Units closer than 10 to a border are skipped. On this 64-cell map a coordinate of exactly 54
    // already counts as too close.
    for (const tVec2& near : {tVec2{9.9f, 30}, tVec2{30, 9.9f}, tVec2{54.0f, 30}, tVec2{30, 54.5f}})
    {
        cPFUnit nearBorder(6);
        nearBorder.Update(map, Soldier(6, near.x, near.y));
        EXPECT_FALSE(nearBorder.GetMarked()) << near.x << "," << near.y;
    }
    EXPECT_EQ(map.GetLiveSoldierGrid(), before);
}

TEST_F(Footprints, ManyOverlappingMarksThenUnmarksRestoreEveryCell)
{
    const std::vector<uint8_t> soldier = map.GetLiveSoldierGrid(), vehicle = map.GetLiveVehicleGrid();
    std::vector<cPFUnit> records;
    cPFFootprint hull = PathTestBox(-3, -3, 3, 3);
    // The records are all created before the first one marks anything, so the growing vector never
    // moves a record that holds marks.
    for (uint32_t i = 0; i < 300; ++i)
        records.emplace_back(i);
    for (uint32_t i = 0; i < 300; ++i)
    {
        // All positions fall within x 25 to 26.8 and y 25 to 26.6, so the marks pile up on the
        // same cells. The 300 units are more than a single byte could count, and a counter that
        // wrapped would reopen cells too early or leave them blocked.
        cPFUnitView unit = Soldier(i, 25.0f + float(i % 7) * 0.3f, 25.0f + float(i % 5) * 0.4f);
        unit.soldier = i % 3 != 0;
        unit.vehicle = !unit.soldier;
        unit.modelFootprint = hull;
        records[i].Update(map, unit);
    }
    EXPECT_EQ(Live(25, 25), 255);
    for (cPFUnit& record : records)
        record.Unmark(map);
    EXPECT_EQ(map.GetLiveSoldierGrid(), soldier);
    EXPECT_EQ(map.GetLiveVehicleGrid(), vehicle);
}

TEST_F(Footprints, HiddenDeadAndMountingUnitsAreUnmarked)
{
    for (int which = 0; which < 3; ++which)
    {
        cPFUnit record(1);
        cPFUnitView unit = Soldier(1, 20.2f, 20.2f);
        record.Update(map, unit);
        // The mark must be there first, or the check after the second update would prove nothing.
        ASSERT_EQ(Live(20, 20), 255);
        unit.hidden = which == 0;
        unit.dead = which == 1;
        unit.mounting = which == 2;
        // The update itself takes the old marks away when it sees one of the three states; no
        // separate Unmark call is needed.
        record.Update(map, unit);
        EXPECT_EQ(Live(20, 20), 10) << which;
    }
}
} // namespace
