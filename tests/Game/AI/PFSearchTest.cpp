// The A* search over the path grid and the smoothing of its paths.
#include "Game/AI/PFMap.h"
#include "Game/AI/PFPath.h"

#include "TestSupport/PathTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Search tests share a square world and a path map over it. A test places its walls with Block,
// calls Build to bring them into the grid, and only then searches; a wall added later needs
// another Build.
class PathSearch : public ::testing::Test
{
protected:
    // The world is one larger than the map on each side, 33 for 32 cells. It is declared before
    // the map because the map is constructed from it.
    explicit PathSearch(int size = 33) : world(size), map(world, size - 1, size - 1) {}
    void Build()
    {
        map.ClearStaticGrid();
        map.Build(0, 0, map.GetWidth(), map.GetHeight());
    }
    void Block(int x, int y) { world.Map("Passability").SetCell(x, y, 2); }

    cPathTestWorld world;
    cPFMap map;
};

TEST_F(PathSearch, StartAtTheGoalGivesOnePoint)
{
    Build();
    auto path = map.FindPath(7, 7, 7, 7);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{7, 7}}));
    EXPECT_EQ(*path->GetCost(), 0);
}

TEST_F(PathSearch, TheGreedyRouteAndHeapTiesAreFixed)
{
    Build();
    auto path = map.FindPath(5, 5, 10, 8);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 8}, {10, 8}}));
    EXPECT_EQ(*path->GetCost(), 62) << "14, 28, 42, 52, 62: each diagonal 14.1 truncated with g";

    // Around one blocked cell the two sides tie at f 49; the heap keeps the +x side first.
    Block(5, 6);
    Build();
    path = map.FindPath(5, 5, 5, 7);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path), (tPathPoints{{5, 5}, {6, 6}, {5, 7}}));
    // Two diagonal steps of 14 each lead round the blocked cell.
    EXPECT_EQ(*path->GetCost(), 28);
}

TEST(PathStepCost, IsEvaluatedInDouble)
{
    // A diagonal step of weight 39 costs 39 x 1.41 = 54.99, truncated to 54 after the sum. In
    // float the sum 1000054.99 would round to 1000055 and give one more.
    EXPECT_EQ(cPFMap::StepCost(39, true, 1000000), 1000054);
    EXPECT_EQ(cPFMap::StepCost(10, true, 0), 14);
    EXPECT_EQ(cPFMap::StepCost(255, false, 7), 262);
}

TEST_F(PathSearch, AnEnclosedGoalLeadsToTheReachedCellOfSmallestF)
{
    // Builds a closed ring of walls from 18 to 22 around the goal at (20, 20). From the start at
    // (5, 20) the nearest cell outside it is (17, 20), where the fallback path must end.
    for (int i = 18; i <= 22; ++i)
    {
        Block(i, 18);
        Block(i, 22);
        Block(18, i);
        Block(22, i);
    }
    Build();
    auto path = map.FindPath(5, 20, 20, 20);
    ASSERT_TRUE(path);
    EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{17, 20}));
    for (const tVec2& p : path->GetPoints())
        EXPECT_NE(map.GetCell(p.x, p.y), 255);
    EXPECT_LE(map.GetExpansionCount(), cPFMap::kMaxExpansions);
}

TEST_F(PathSearch, NothingPassableReachedGivesNull)
{
    // Even the start cell is blocked here, so there is no reached cell left for the fallback to
    // lead to.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            Block(x, y);
    Build();
    EXPECT_FALSE(map.FindPath(3, 3, 9, 9));
}

class LargePathSearch : public PathSearch
{
protected:
    LargePathSearch() : PathSearch(301) {}
};

TEST_F(LargePathSearch, AGoalNeverHitStopsAtTheBoundWithTheFallback)
{
    Build();
    // The steps go from whole cell to whole cell, so no node ever equals 250.5. The search can end
    // only at its expansion bound, even though it passes right beside the goal.
    auto path = map.FindPath(10, 10, 250.5f, 250.5f);
    ASSERT_TRUE(path);
    EXPECT_EQ(map.GetExpansionCount(), cPFMap::kMaxExpansions);
    EXPECT_LT(map.GetOpenNodeCount(), cPFMap::kOpenNodeLimit);
    EXPECT_EQ(PathPoints(*path).back(), (std::pair<float, float>{250, 250}))
        << "the greedy search reached the cell next to the goal";
}

TEST_F(LargePathSearch, TheOpenRecordLimitEndsTheSearchLikeTheBound)
{
    // Ordinary searches stay below the limit; with a higher bound a flood
    // reaches it and ends with the fallback.
    for (int y = 0; y < 300; ++y)
        Block(200, y);
    Build();
    // The bound is raised so that the open record limit is hit first; the expansion count checked
    // below stays under it.
    map.SetExpansionBound(80000);
    auto path = map.FindPath(100, 150, 250, 150);
    ASSERT_TRUE(path);
    EXPECT_EQ(map.GetOpenNodeCount(), cPFMap::kOpenNodeLimit);
    EXPECT_LT(map.GetExpansionCount(), 80000);
    EXPECT_EQ(PathPoints(*path).back().first, 199);
    for (const tVec2& p : path->GetPoints())
        EXPECT_NE(map.GetCell(p.x, p.y), 255);
}

class PathSmoothing : public PathSearch
{
protected:
    // Builds the path by hand instead of searching for it, so the tests choose the exact points.
    // The map is still needed, since the straightening looks for walls in it.
    std::unique_ptr<cPFPath> Smooth(const tPathPoints& points)
    {
        cPFPath path;
        for (const auto& p : points)
            path.GetPoints().push_back({p.first, p.second});
        return path.Smooth(map);
    }
};

TEST_F(PathSmoothing, AStraightRunKeepsItsEnds)
{
    Build();
    EXPECT_EQ(PathPoints(*Smooth({{2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}})), (tPathPoints{{2, 2}, {6, 6}}));
    EXPECT_EQ(PathPoints(*Smooth({{2, 2}, {3, 3}})), (tPathPoints{{2, 2}, {3, 3}}));
    EXPECT_EQ(PathPoints(*Smooth({{2, 2}, {3, 3}, {9, 3}})), (tPathPoints{{2, 2}, {9, 3}})) << "the open corner is cut";
}

TEST_F(PathSmoothing, ATurnBelowAboutTwoPointSixDegreesIsMerged)
{
    Block(7, 5); // no straight line over the wall
    Build();
    EXPECT_EQ(PathPoints(*Smooth({{2, 5}, {12, 5}, {22, 5.4f}})), (tPathPoints{{2, 5}, {22, 5.4f}}))
        << "2.3 degrees: merged, and two points need no straightening";
    EXPECT_EQ(PathPoints(*Smooth({{2, 5}, {12, 5}, {22, 5.6f}})), (tPathPoints{{2, 5}}))
        << "3.2 degrees: kept, and the anchor sees no later point over the wall";
}

TEST_F(PathSmoothing, TheStraighteningGoesAroundWalls)
{
    // The cell (4, 4) lies on the diagonal from (2, 2) to (6, 6), so the corner can't be cut,
    // while both legs stay open. The later wall at (2, 4) closes the first leg too.
    Block(4, 4);
    Build();
    EXPECT_EQ(PathPoints(*Smooth({{2, 2}, {2, 6}, {6, 6}})), (tPathPoints{{2, 2}, {2, 6}, {6, 6}}));
    Block(2, 4);
    Build();
    EXPECT_EQ(PathPoints(*Smooth({{2, 2}, {2, 6}, {6, 6}})), (tPathPoints{{2, 2}})) << "the anchor is blind to its next point";
}
} // namespace
