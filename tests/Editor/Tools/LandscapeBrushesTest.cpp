// Brush weights at hand-worked points, and the sizes and hardnesses that
// would divide by zero.
#include "Editor/Tools/LandscapeBrushes.h"

#include "LandscapeTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(LandscapeBrushes, CircularAndRectangularWeights)
{
    // Pressure is set to 1 because the circle starts at 0.5, which would halve the weights in the
    // table.
    cCircularBrush circular;
    circular.SetPressure(1);
    cRectangularBrush rectangular;
    // The circle's radius is 10 and its hardness 0.5: full weight out to 5, then a straight fall
    // to 0 at the rim, so 7.5 gives (10 - 7.5) / 5 = 0.5. For the rectangle (3, 1) and (-1, 3)
    // both give (5 - 3) / 2.5 = 0.8, as only the offset of 3 lies past the core.
    struct
    {
        const cBrush& brush;
        float x, y, weight;
    } const cases[] = {
        {circular, 4, 0, 1.0f},   {circular, 0, 7.5f, 0.5f},  {circular, 10.5f, 0, 0.0f},
        {circular, -6, 8, 0.0f},  {rectangular, 2, 2, 1.0f},  {rectangular, 3, 1, 0.8f},
        {rectangular, 5.5f, 0, 0}, {rectangular, -1, 3, 0.8f}, {rectangular, 0, -5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.brush.GetWeight(c.x, c.y), c.weight, 1e-6f) << c.x << ", " << c.y;
}

TEST(LandscapeBrushes, DefaultsBeforeAnySettingIsSent)
{
    cCircularBrush circular;
    EXPECT_EQ(*circular.GetPressure(), 0.5f);
    EXPECT_EQ(*circular.GetHardness(), 0.5f);
    EXPECT_EQ(circular.GetSize().x, 10.0f);
    EXPECT_EQ(circular.GetWeight(0, 0), 0.5f);
    cRectangularBrush rectangular;
    EXPECT_EQ(*rectangular.GetPressure(), 1.0f);
    EXPECT_EQ(rectangular.GetSize().x, 5.0f);
    EXPECT_EQ(rectangular.GetSize().y, 5.0f);
    // Order is low x, low y, high x, high y: the position less and plus the half size of 5.
    float bounds[4];
    rectangular.SetPosition(10, 20, 3);
    rectangular.GetBounds(bounds);
    EXPECT_EQ(bounds[0], 5.0f);
    EXPECT_EQ(bounds[1], 15.0f);
    EXPECT_EQ(bounds[2], 15.0f);
    EXPECT_EQ(bounds[3], 25.0f);
}

TEST(LandscapeBrushes, HardToTheRimOrOfNoSizeStaysFinite)
{
    cCircularBrush circular;
    circular.SetPressure(1);
    circular.SetHardness(1);
    cRectangularBrush rectangular;
    rectangular.SetHardness(1);
    EXPECT_EQ(circular.GetWeight(10, 0), 1.0f);
    EXPECT_EQ(rectangular.GetWeight(5, 5), 1.0f);
    // At size 0 the falloff has no width at any hardness. The centre need only be finite, but half
    // a unit away must weigh exactly 0.
    circular.SetSize(0, 0, 0);
    rectangular.SetSize(0, 0, 0);
    for (float hardness : {0.0f, 0.5f, 1.0f})
    {
        circular.SetHardness(hardness);
        rectangular.SetHardness(hardness);
        for (const cBrush* brush : {static_cast<const cBrush*>(&circular), static_cast<const cBrush*>(&rectangular)})
        {
            EXPECT_TRUE(std::isfinite(brush->GetWeight(0, 0))) << hardness;
            EXPECT_EQ(brush->GetWeight(0.5f, 0), 0.0f) << hardness;
        }
    }
}

TEST(LandscapeBrushes, PointBrushIsAHardBall)
{
    cPointBrush point;
    point.SetRadius(2);
    // Height counts towards the distance: (1.8, 0) is sqrt(1.8² + 1²) = 2.06 away, outside the
    // radius of 2.
    point.SetPosition(0, 0, 1);
    EXPECT_EQ(point.GetSize().z, 2.0f);
    EXPECT_EQ(point.GetWeight(1, 1), 1.0f); // sqrt(3) < 2
    EXPECT_EQ(point.GetWeight(1.8f, 0), 0.0f);
}

TEST(LandscapeBrushes, FollowsTheCursorFlatAndStaysOffTheGround)
{
    cHandPick pick;
    pick.point = {3, 4, 12};
    cCircularBrush brush;
    brush.UpdateFromCursor();
    EXPECT_EQ(brush.GetPosition().x, 3.0f);
    EXPECT_EQ(brush.GetPosition().y, 4.0f);
    EXPECT_EQ(brush.GetPosition().z, 0.0f);
    cBrush plain;
    plain.UpdateFromCursor();
    EXPECT_EQ(plain.GetPosition().z, 12.0f);
    // The pick still hands out its new point but returns false, so a brush ignoring the result
    // would jump to 50.
    pick.onGround = false;
    pick.point = {50, 50, 0};
    brush.UpdateFromCursor();
    EXPECT_EQ(brush.GetPosition().x, 3.0f);
}
