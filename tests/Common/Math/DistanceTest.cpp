// Squared distances with their closest-point parameters, and the hit tests.
#include "MathExpect.h"

#include "Common/Math/Distance.h"

namespace
{
const Triangle kGround = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
} // namespace

TEST(Distance, PointRay)
{
    struct Case
    {
        tVec3<float> point, direction;
        float distance, r;
    };
    const Case cases[] = {
        {{-3, 4, 0}, {1, 0, 0}, 25, 0},
        {{3, 4, 0}, {1, 0, 0}, 16, 3},
        {{3, 4, 0}, {2, 0, 0}, 16, 1.5f},
    };
    for (const Case& c : cases)
    {
        float r = -1;
        EXPECT_FLOAT_EQ(c.distance, PointRayDistanceSquared(c.point, {{0, 0, 0}, c.direction}, &r));
        EXPECT_FLOAT_EQ(c.r, r);
    }
    EXPECT_FLOAT_EQ(25.0f, PointRayDistanceSquared({-3, 4, 0}, {{0, 0, 0}, {1, 0, 0}}));
}

TEST(Distance, PointTriangleInEveryRegion)
{
    struct Case
    {
        tVec3<float> point;
        float distance, s, t;
    };
    const Case cases[] = {
        {{0.25f, 0.25f, 2}, 4, 0.25f, 0.25f}, // region 0
        {{-1, -1, 0}, 2, 0, 0},               // region 4
        {{1, 1, 0}, 0.5f, 0.5f, 0.5f},        // region 1
        {{-1, 0.5f, 0}, 1, 0, 0.5f},          // region 3
        {{0.5f, -1, 0}, 1, 0.5f, 0},          // region 5
        {{-1, 3, 0}, 5, 0, 1},                // region 2
        {{3, -1, 0}, 5, 1, 0},                // region 6
    };
    for (const Case& c : cases)
    {
        float s = -1, t = -1;
        EXPECT_NEAR(c.distance, PointTriangleDistanceSquared(kGround, c.point, &s, &t), kTolerance);
        EXPECT_NEAR(c.s, s, kTolerance);
        EXPECT_NEAR(c.t, t, kTolerance);
    }
}

TEST(Distance, RaySegment)
{
    const Ray3 ray = {{0, 0, 1}, {1, 0, 0}};
    float r = -1, t = -1;
    EXPECT_NEAR(1.0f, RaySegmentDistanceSquared(ray, {{2, -1, 0}, {0, 2, 0}}, &r, &t), kTolerance);
    EXPECT_NEAR(2.0f, r, kTolerance);
    EXPECT_NEAR(0.5f, t, kTolerance);

    // Parallel, pointing the other way: the segment's start is taken.
    EXPECT_NEAR(1.0f, RaySegmentDistanceSquared(ray, {{5, 0, 0}, {-2, 0, 0}}, &r, &t), kTolerance);
    EXPECT_EQ(0.0f, t);
    EXPECT_NEAR(5.0f, r, kTolerance);
    // Parallel, same way, behind the origin: its end against the origin.
    EXPECT_NEAR(10.0f, RaySegmentDistanceSquared(ray, {{-5, 0, 0}, {2, 0, 0}}, &r, &t), kTolerance);
    EXPECT_EQ(1.0f, t);
    EXPECT_EQ(0.0f, r);
    // Segment behind the ray's origin: measured from the origin.
    EXPECT_NEAR(4.0f, RaySegmentDistanceSquared(ray, {{-2, -1, 1}, {0, 2, 0}}, &r, &t), kTolerance);
    EXPECT_EQ(0.0f, r);
    EXPECT_NEAR(0.5f, t, kTolerance);
}

TEST(Distance, RayTriangle)
{
    float r = -1, s = -1, t = -1;
    EXPECT_NEAR(0.0f, RayTriangleDistanceSquared(kGround, {{0.25f, 0.25f, 1}, {0, 0, -1}}, &r, &s, &t), kTolerance);
    EXPECT_NEAR(1.0f, r, kTolerance);
    EXPECT_NEAR(0.25f, s, kTolerance);
    EXPECT_NEAR(0.25f, t, kTolerance);

    // Pointing away: the origin is the closest point.
    EXPECT_NEAR(1.0f, RayTriangleDistanceSquared(kGround, {{0.25f, 0.25f, -1}, {0, 0, -1}}, &r, &s, &t), kTolerance);
    EXPECT_EQ(0.0f, r);

    // Passing beside the hypotenuse: edge C is nearest; r stays where the
    // ray crosses the plane.
    EXPECT_NEAR(0.5f, RayTriangleDistanceSquared(kGround, {{1, 1, 1}, {0, 0, -1}}, &r, &s, &t), kTolerance);
    EXPECT_NEAR(1.0f, r, kTolerance);
    EXPECT_NEAR(0.5f, s, kTolerance);
    EXPECT_NEAR(0.5f, t, kTolerance);

    // Parallel to the plane, 2 above it.
    EXPECT_NEAR(4.0f, RayTriangleDistanceSquared(kGround, {{-1, 0.2f, 2}, {1, 0, 0}}, &r, &s, &t), kTolerance);
}

TEST(Distance, HitTests)
{
    tVec3<float> hit = {9, 9, 9}, normal = {9, 9, 9};
    EXPECT_TRUE(RayHitsTriangle(kGround, {{0.25f, 0.25f, 1}, {0, 0, -1}}, hit, normal));
    ExpectVec3Near({0.25f, 0.25f, 0}, hit);
    ExpectVec3Near({0, 0, 1}, normal);

    hit = normal = {9, 9, 9};
    EXPECT_FALSE(RayHitsTriangle(kGround, {{1.001f, 0, 1}, {0, 0, -1}}, hit, normal));
    ExpectVec3Near({9, 9, 9}, hit);
    ExpectVec3Near({9, 9, 9}, normal);
    EXPECT_TRUE(RayTouchesTriangle(kGround, {{0.25f, 0.25f, 1}, {0, 0, -1}}));
    EXPECT_FALSE(RayTouchesTriangle(kGround, {{1.001f, 0, 1}, {0, 0, -1}}));

    const Ray3 ray = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_TRUE(RayNearBall({{5, 2, 0}, 2}, ray));
    EXPECT_FALSE(RayNearBall({{5, 2.01f, 0}, 2}, ray));
    EXPECT_FALSE(RayNearBall({{-2, 1, 0}, 2}, ray)); // behind: 5 from the origin
    EXPECT_TRUE(RayNearBall({{-1, 1, 0}, 2}, ray));

    EXPECT_TRUE(RayHitsBox({{0, 0, 0}, {1, 1, 1}}, {{-2, 0.5f, 0.5f}, {1, 0, 0}}));
    EXPECT_FALSE(RayHitsBox({{0, 0, 0}, {1, 1, 1}}, {{-2, 0.5f, 0.5f}, {-1, 0, 0}}));
}
