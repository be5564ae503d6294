// The grid line stepper's points and incremental walk.
#include "Common/Math/GridLine.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using Points = std::vector<std::pair<int, int>>;

// Reads the points by index, from 0 up to the count that Init set up, without touching the Reset
// and Step walk.
Points Walk(const cGridLine& line)
{
    Points points;
    for (int i = 0; i < line.GetPointCount(); ++i)
    {
        int x, y;
        line.GetPoint(i, x, y);
        points.emplace_back(x, y);
    }
    return points;
}
} // namespace

TEST(GridLine, PointsTable)
{
    struct Case
    {
        int x0, y0, x1, y1, w, h;
        float steps;
        Points points;
    };
    // Coordinates are cut toward zero: 2/3 gives 0 in the first row and -2/3 gives 0 in the last.
    // In the third row 15 / 4 is 3.75 steps, so a fifth point is needed, and it is the end 20
    // rather than 5 + 4 * 4 = 21.
    const std::vector<Case> cases = {
        {0, 0, 3, 1, 1, 1, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
        {0, 0, 0, -3, 1, 1, 3, {{0, 0}, {0, -1}, {0, -2}, {0, -3}}},
        {5, 5, 20, 5, 4, 4, 3.75f, {{5, 5}, {9, 5}, {13, 5}, {17, 5}, {20, 5}}},
        {2, 3, 2, 3, 1, 1, 0, {{2, 3}}},
        // A negative minor offset moves later than rounding would.
        {0, 0, 3, -2, 1, 1, 3, {{0, 0}, {1, 0}, {2, -1}, {3, -2}}},
    };
    for (const Case& c : cases)
    {
        cGridLine line;
        line.Init(c.x0, c.y0, c.x1, c.y1, c.w, c.h);
        EXPECT_FLOAT_EQ(c.steps, line.steps);
        EXPECT_EQ(c.points, Walk(line)) << c.x0 << "," << c.y0 << " -> " << c.x1 << "," << c.y1;
    }
}

TEST(GridLine, InitOffsets)
{
    cGridLine line;
    line.Init(0, 0, 3, 1, 1, 1);
    EXPECT_EQ(1.0f, line.stepX);
    EXPECT_EQ(1.0f / 3.0f, line.stepY);
    // The float nearest to 1/3 lies just above it, so three steps do not fall short of 1 and get
    // cut to 0.
    EXPECT_GT(double(line.stepY), 1.0 / 3.0);

    // With no length there is nothing to divide by: both offsets must be 0, and an index past the
    // only point still gives the start.
    line.Init(4, 4, 4, 4, 1, 1);
    EXPECT_EQ(0.0f, line.stepX);
    EXPECT_EQ(0.0f, line.stepY);
    int x, y;
    line.GetPoint(1, x, y);
    EXPECT_EQ(4, x);
    EXPECT_EQ(4, y);
}

TEST(GridLine, IncrementalWalk)
{
    cGridLine line;
    line.Init(0, 0, 3, 0, 1, 1);
    EXPECT_EQ(4, line.GetPointCount());
    line.Reset();
    // Reset stands on the start point, so the first Step already gives x = 1. The end is checked
    // before each step and becomes true only once x = 3 is reached.
    const int expected[] = {1, 2, 3};
    for (int x : expected)
    {
        EXPECT_FALSE(line.IsAtEnd());
        line.Step();
        int cx, cy;
        line.GetCurrent(cx, cy);
        EXPECT_EQ(x, cx);
        EXPECT_EQ(0, cy);
    }
    EXPECT_TRUE(line.IsAtEnd());

    line.Init(0, 0, -3, 0, 1, 1);
    line.Reset();
    line.Step();
    EXPECT_TRUE(line.IsAtEnd());

    line.Init(5, 5, 20, 5, 4, 4);
    EXPECT_EQ(5, line.GetPointCount());
    float fx, fy;
    line.GetPointF(1, fx, fy);
    EXPECT_FLOAT_EQ(9.0f, fx);
    EXPECT_FLOAT_EQ(5.0f, fy);
    // The float version also stops at the end point, 20 instead of 21.
    line.GetPointF(4, fx, fy);
    EXPECT_FLOAT_EQ(20.0f, fx);
}
