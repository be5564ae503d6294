// The nearest-passable-cell search over the stand-in cost grid.
#include "Common/Math/CostGrid.h"

#include <gtest/gtest.h>

namespace
{
constexpr unsigned char kBlocked = kImpassableCost;
constexpr unsigned char kOpen = 1;

void ExpectCell(float x, float y, const tVec2& cell)
{
    EXPECT_FLOAT_EQ(x, cell.x);
    EXPECT_FLOAT_EQ(y, cell.y);
}

// The search's answer; (-1, -1) when it finds nothing.
tVec2 NearestPassableCell(const cPassabilityGrid& grid, float x, float y)
{
    tVec2 found{-1.0f, -1.0f};
    FindNearestPassableCell(grid, x, y, found);
    return found;
}
} // namespace

TEST(PassabilityGrid, CostGridClampsIntoTheGrid)
{
    cCostGrid grid(3, 2, kOpen);
    grid.SetCell(0, 0, 7);
    grid.SetCell(2, 1, 9);
    EXPECT_EQ(7, grid.GetCell(-5, -1));
    EXPECT_EQ(9, grid.GetCell(3, 2));
    EXPECT_EQ(9, grid.GetCell(2.9f, 1.5f));
}

TEST(PassabilityGrid, PassableCellIsItsOwnAnswer)
{
    cCostGrid grid(5, 5, kOpen);
    ExpectCell(2, 3, NearestPassableCell(grid, 2, 3));
}

TEST(PassabilityGrid, RightBeforeLeft)
{
    cCostGrid grid(5, 5, kBlocked);
    grid.SetCell(3, 2, kOpen);
    grid.SetCell(1, 2, kOpen);
    ExpectCell(3, 2, NearestPassableCell(grid, 2, 2));
    grid.SetCell(3, 2, kBlocked);
    ExpectCell(1, 2, NearestPassableCell(grid, 2, 2));
}

TEST(PassabilityGrid, ProbeOrderAndOnlyEightProbesPerRing)
{
    cCostGrid grid(9, 9, kBlocked);
    grid.SetCell(6, 2, kOpen); // (+2, -2): ring 2's fourth probe
    grid.SetCell(6, 4, kOpen); // (+2, 0): ring 2's first probe
    ExpectCell(6, 4, NearestPassableCell(grid, 4, 4));

    grid.SetCell(6, 4, kBlocked);
    ExpectCell(6, 2, NearestPassableCell(grid, 4, 4));

    // (+2, +1) is on ring 2 but is not one of its probes.
    cCostGrid offProbe(9, 9, kBlocked);
    offProbe.SetCell(6, 5, kOpen);
    offProbe.SetCell(8, 8, kOpen);
    ExpectCell(8, 8, NearestPassableCell(offProbe, 4, 4));
}

TEST(PassabilityGrid, WhatIsFoundLiesInTheGrid)
{
    // Only (3, 0) is open; ring 3's probe (+3, -3) = (6, 0) reads it through
    // the clamp, and the border cell it read is the answer.
    cCostGrid grid(4, 4, kBlocked);
    grid.SetCell(3, 0, kOpen);
    ExpectCell(3, 0, NearestPassableCell(grid, 3, 3));

    // A start outside the grid is brought into it first.
    ExpectCell(3, 0, NearestPassableCell(grid, 9, -5));
}

TEST(PassabilityGrid, NothingFoundLeavesTheAnswerAlone)
{
    cCostGrid grid(4, 4, kBlocked);
    tVec2 found{7, 8};
    EXPECT_FALSE(FindNearestPassableCell(grid, 2, 2, found));
    ExpectCell(7, 8, found);

    // Width 1: only ring 0 (the cell itself, eight times) is probed.
    cCostGrid narrow(1, 5, kBlocked);
    narrow.SetCell(0, 3, kOpen);
    EXPECT_FALSE(FindNearestPassableCell(narrow, 0, 1, found));
}
