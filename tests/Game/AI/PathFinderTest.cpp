// The path finder service: free start and goal cells, kept waypoints,
// squad mates' footprints and the conversion to world coordinates.
#include "Game/AI/PathFinder.h"
#include "Game/AI/PFPath.h"

#include "TestSupport/PathTestWorld.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class PathFinderService : public ::testing::Test
{
protected:
    // The level 65 gives cells 0 to 63 on each axis. world is declared before finder, which is
    // built on it, so that the finder is destroyed first.
    cPathTestWorld world{65};
    std::unique_ptr<cPathFinder> finder;

    // Makes a new finder each time, so no unit records carry over from earlier searches. Tests
    // call it after painting cells, because Block changes the world's map and not the grid a
    // finder has already built.
    void Rebuild()
    {
        finder = std::make_unique<cPathFinder>(world);
        finder->RebuildMap();
    }
    void Block(int x, int y) { world.Map("Passability").SetCell(x, y, 2); }
    static cPFUnitView Soldier(uint32_t id, float x, float y, int squad = 0)
    {
        cPFUnitView unit;
        unit.id = id;
        unit.soldier = true;
        unit.squad = squad;
        unit.owner = 2;
        unit.position = {x, y};
        return unit;
    }
};

TEST_F(PathFinderService, TheTargetCellGivesTheExactTargetOtherwiseACellCentre)
{
    Rebuild();
    // The target lies in the free cell (40, 20), so the goal cell is the target's own and the path
    // ends at 40.7, 20.2 instead of the centre 40.5, 20.5.
    auto path = finder->FindPath(Soldier(1, 20.3f, 20.3f), true, 40.7f, 20.2f);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{40.7f, 20.2f}})) << "smoothed to its end; the start is the unit itself";

    Block(40, 20);
    Rebuild();
    path = finder->FindPath(Soldier(1, 20.3f, 20.3f), true, 40.7f, 20.2f);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{40.5f, 21.5f}, {41.5f, 20.5f}}))
        << "around the blocked cell to the first free probe (+1, 0), at its centre";
}

TEST_F(PathFinderService, ABlockedStartBeginsAtTheCentreOfTheNearestFreeCell)
{
    // The unit at 20.3, 20.6 stands in cell (20, 20). With (21, 20) blocked as well, the first
    // probe fails and the second finds (19, 20), whose centre is kept as the first waypoint
    // because the unit does not stand there.
    Block(20, 20);
    Block(21, 20);
    Rebuild();
    auto path = finder->FindPath(Soldier(1, 20.3f, 20.6f), true, 20.5f, 40.5f);
    ASSERT_TRUE(path);
    ASSERT_GE(path->GetPoints().size(), 2u);
    EXPECT_EQ(PathPoints(*path).front(), (std::pair<float, float>{19.5f, 20.5f})) << "probes (+1, 0) then (-1, 0)";
    EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{20.5f, 40.5f}));
}

TEST_F(PathFinderService, ProbesForAFreeGoalRunInTheirFixedOrder)
{
    // Rings around (30, 30): each case opens one cell of ring 2 in a blocked 5 x 5.
    const struct
    {
        int dx, dy;
    } order[] = {{2, 0}, {-2, 0}, {2, 2}, {2, -2}, {0, 2}, {0, -2}, {-2, 2}, {-2, -2}};
    for (size_t open = 0; open < std::size(order); ++open)
    {
        // A fresh world drops the cells opened in the round before; Rebuild then replaces that
        // round's finder.
        world = cPathTestWorld(65);
        for (int y = 28; y <= 32; ++y)
            for (int x = 28; x <= 32; ++x)
                Block(x, y);
        // Frees the cell of the probe under test and those of the later probes, while the earlier
        // ones stay blocked. With open = 2, (32, 32) and (32, 28) are free but (32, 30) and (28,
        // 30) are not, so the path must end at 32.5, 32.5.
        for (size_t i = open; i < std::size(order); ++i)
            world.Map("Passability").SetCell(30 + order[i].dx, 30 + order[i].dy, 1);
        Rebuild();
        auto path = finder->FindPath(Soldier(1, 15.5f, 15.5f), true, 30.5f, 30.5f);
        ASSERT_TRUE(path);
        EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{30.5f + order[open].dx, 30.5f + order[open].dy}))
            << "probe " << open;
    }
}

TEST_F(PathFinderService, ClearWaypointsAreKeptWithoutForce)
{
    Rebuild();
    cPFUnitView unit = Soldier(1, 20.5f, 20.5f);
    // Both legs cross free cells, along row 20 and then column 25, so without force the list comes
    // back unchanged and the target 50, 50 plays no part.
    unit.waypoints = {{25.5f, 20.5f}, {25.5f, 30.5f}};
    auto path = finder->FindPath(unit, false, 50.0f, 50.0f);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{25.5f, 20.5f}, {25.5f, 30.5f}}));

    cPFUnitView broken = unit;
    broken.waypoints.front().x = std::numeric_limits<float>::quiet_NaN();
    path = finder->FindPath(broken, false, 50.0f, 50.0f);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{50.0f, 50.0f})) << "broken waypoints are never kept";

    Block(25, 25); // the kept route is no longer clear
    Rebuild();
    path = finder->FindPath(unit, false, 50.0f, 50.0f);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{50.0f, 50.0f}));

    Block(20, 20); // standing on a blocked cell keeps them always
    Rebuild();
    // Cell (25, 25) on the second leg is still blocked, so a blocked start outweighs the check of
    // the route.
    path = finder->FindPath(unit, false, 50.0f, 50.0f);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{25.5f, 20.5f}, {25.5f, 30.5f}}));
}

TEST_F(PathFinderService, AccurateMovingGoesStraightAndBrokenTargetsGetNothing)
{
    // Closes column 30 over all 64 rows, so no search could get across. The single point returned
    // shows that accurate moving does without one.
    for (int y = 0; y < 64; ++y)
        Block(30, y);
    Rebuild();
    cPFUnitView unit = Soldier(1, 20.5f, 20.5f);
    unit.accurateMoving = true;
    EXPECT_EQ(PathPoints(*finder->FindPath(unit, true, 40.0f, 20.0f)), (tPathPoints{{40.0f, 20.0f}}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(finder->FindPath(Soldier(1, 20.5f, 20.5f), true, nan, 3.0f));
    EXPECT_FALSE(finder->FindPath(Soldier(1, 20.5f, 20.5f), true, 3.0f, std::numeric_limits<float>::infinity()));
    // Finite targets are clamped on each axis, here to cell (0, 63), while NaN and infinity give
    // null. The wall does not interfere, as the unit and that cell both lie left of it.
    auto far = finder->FindPath(Soldier(1, 20.5f, 20.5f), true, -1e9f, 1e9f);
    ASSERT_TRUE(far) << "a target far outside leads to the nearest border cell";
    EXPECT_EQ(PathPoints(*far).back(), (std::pair<float, float>{0.5f, 63.5f}));
}

TEST_F(PathFinderService, TheNearestPassableCellOrItsFallback)
{
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            Block(x, y);
    Rebuild();
    const auto cell = [](const tVec2& v) { return std::pair<float, float>{v.x, v.y}; };
    // The answer 0, 0 is also a valid cell. A caller that must notice a failed search passes its
    // own fallback as the first two arguments of NearestPassableCellOr.
    EXPECT_EQ(cell(finder->NearestPassableCell(20, 30)), (std::pair<float, float>{0, 0})) << "nothing free";
    EXPECT_EQ(cell(finder->NearestPassableCellOr(5, 6, 20, 30)), (std::pair<float, float>{5, 6}));

    world.Map("Passability").SetCell(10, 30, 1);
    world.Map("Passability").SetCell(24, 30, 1);
    Rebuild();
    EXPECT_EQ(cell(finder->NearestPassableCell(20, 30)), (std::pair<float, float>{24, 30})) << "ring 4 before ring 10";
    EXPECT_EQ(cell(finder->NearestPassableCellOr(5, 6, 24, 30)), (std::pair<float, float>{24, 30}));
    // -7 is brought to 0 first, and from there cell 10 is nearer than cell 24.
    EXPECT_EQ(cell(finder->NearestPassableCell(-7, 30.0f)), (std::pair<float, float>{10, 30}))
        << "from the border cell the start is brought to";
}

TEST_F(PathFinderService, NothingReachedGivesNull)
{
    for (int y = 0; y < 65; ++y)
        for (int x = 0; x < 65; ++x)
            Block(x, y);
    Rebuild();
    EXPECT_FALSE(finder->FindPath(Soldier(1, 20.5f, 20.5f), true, 40.0f, 40.0f));
}

TEST_F(PathFinderService, StandingMatesLetThroughWalkingOnesBlockTheirDestination)
{
    Rebuild();
    // The mate stands in cell (30, 20), on the straight line from start to goal. One returned
    // point therefore means it was let through, and more than one means a detour.
    world.units = {Soldier(1, 20.5f, 20.5f), Soldier(2, 30.2f, 20.2f)};
    auto path = finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{40.5f, 20.5f}})) << "the standing mate of side 2 is no obstacle";
    EXPECT_FALSE(finder->FindRecord(2)->GetMarked());

    // There is no rebuild between these steps: a changed unit or sharedSight counts at the next
    // FindPath.
    world.units[1].owner = 1;
    path = finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_GT(path->GetPoints().size(), 1u) << "a mate of another side blocks";
    world.sharedSight = true;
    path = finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_EQ(path->GetPoints().size(), 1u) << "unless sight is shared";

    // A walking soldier of another squad blocks nothing during the search...
    world.sharedSight = false;
    world.units[1] = Soldier(2, 30.2f, 20.2f, 1);
    world.units[1].waypoints = {{30.2f, 20.2f}};
    path = finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_EQ(path->GetPoints().size(), 1u);
    // ...but a walking vehicle keeps its destination blocked.
    const cPFFootprint hull = PathTestBox(-3, -3, 3, 3);
    world.units[1].soldier = false;
    world.units[1].vehicle = true;
    world.units[1].modelFootprint = hull;
    path = finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_GT(path->GetPoints().size(), 1u);
    EXPECT_EQ(finder->GetMap().GetLiveSoldierGrid()[finder->GetMap().CellIndex(30, 20)], 255);
}

TEST_F(PathFinderService, AUnitLeavingTheWorldTakesItsMarksAlong)
{
    Rebuild();
    // Unit 2 stands still in another squad, so its footprint is marked, unlike that of a standing
    // squad mate.
    world.units = {Soldier(1, 20.5f, 20.5f), Soldier(2, 30.2f, 20.2f, 1)};
    finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    ASSERT_TRUE(finder->FindRecord(2)->GetMarked());
    EXPECT_EQ(finder->GetMap().GetLiveSoldierGrid()[finder->GetMap().CellIndex(30, 20)], 255);
    finder->ForgetUnit(2);
    EXPECT_EQ(finder->FindRecord(2), nullptr);
    EXPECT_EQ(finder->GetMap().GetLiveSoldierGrid()[finder->GetMap().CellIndex(30, 20)], 10);

    // world.units still holds unit 2, so the next search makes its record again. The second
    // rebuild and search must replace its 4 cells; adding to them would give 8.
    finder->RebuildMap();
    finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    finder->RebuildMap();
    finder->FindPath(world.units[0], true, 40.5f, 20.5f);
    EXPECT_EQ(finder->FindRecord(2)->GetCells().size(), 4u) << "a rebuild drops the old cell list";
}
} // namespace
