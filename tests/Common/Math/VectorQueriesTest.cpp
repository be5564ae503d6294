// Vector predicates, perpendiculars, triangle normals and ray-ball hits.
#include "MathExpect.h"

#include "Common/Math/Line3.h"
#include "Common/Math/VectorQueries.h"

// Tries each vector query on small inputs that can be worked out by hand, with the weight on
// edges: values exactly on a bound, parallel or zero vectors, flat triangles and rays that touch,
// miss or start inside a ball.
TEST(VectorQueries, BoundsAreStrict)
{
    EXPECT_FALSE(Vec3WithinBound({1, 0, 0}, 1));
    EXPECT_TRUE(Vec3WithinBound({0.99f, -0.5f, 0}, 1));
    EXPECT_TRUE(Vec3NearlyEqual({1, 2, 3}, {1.05f, 2, 2.95f}, 0.1f));
    EXPECT_FALSE(Vec3NearlyEqual({1, 2, 3}, {1, 2.5f, 3}, 0.5f));
}

TEST(VectorQueries, ApproachPerComponent)
{
    tVec3<float> v = {0, 10, 5};
    // Each component has its own step, whose sign does not count: 0 moves by 1, 10 stops at 0 and
    // 5 is already there. The next call goes on from that result.
    ApproachVec3(v, {4, 0, 5}, {1, -20, 3});
    ExpectVec3Near({1, 0, 5}, v);
    ApproachVec3Uniform(v, {4, 4, 4}, 2);
    ExpectVec3Near({3, 2, 4}, v);
}

TEST(VectorQueries, PointNearLineWithANonUnitDirection)
{
    const line3 line = {{0, 0, 0}, {3, 0, 0}};
    // The line has no ends, so x = 5 counts although the direction is only 3 long. A distance
    // equal to the radius is near, unlike the strict bounds above.
    EXPECT_TRUE(PointNearLine(line, {{5, 2, 0}, 2}));
    EXPECT_FALSE(PointNearLine(line, {{-5, 0, 2.01f}, 2}));
}

TEST(VectorQueries, PerpendicularFallsBackWhenTheCrossProductVanishes)
{
    // Parallel inputs have a zero cross product, so the answer depends on the first vector alone.
    ExpectVec3Near({0, 0, 1}, PerpendicularVec3({1, 0, 0}, {2, 0, 0}));
    ExpectVec3Near({0, 0, 0}, PerpendicularVec3({0, 0, 0}, {1, 2, 3}));
    ExpectVec3Near({0, 0, 1}, PerpendicularVec3({1, 0, 0}, {0, 1, 0}));
    ExpectVec3Near({0, 0, -1}, PerpendicularVec3({0, 1, 0}, {0, 3, 0}));
}

TEST(VectorQueries, SameDirectionRejectsOpposites)
{
    // Opposite vectors also have a zero cross product, so that alone cannot tell them apart.
    EXPECT_FALSE(SameDirection({1, 0, 0}, {-1, 0, 0}, 0.1f));
    EXPECT_TRUE(SameDirection({1, 0, 0}, {2, 0.01f, 0}, 0.1f));
    EXPECT_FALSE(SameDirection({1, 0, 0}, {0, 1, 0}, 0.1f));
}

TEST(VectorQueries, TriangleNormal)
{
    ExpectVec3Near({0, 0, 1}, TriangleNormal({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}}));
    // Points on one line span no area and give a zero vector.
    ExpectVec3Near({0, 0, 0}, TriangleNormal({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
}

TEST(VectorQueries, RayBallTable)
{
    struct Case
    {
        tVec3<float> origin;
        int count;
        tVec3<float> first, second;
    };
    const Ball ball = {{0, 0, 0}, 1};
    // From inside there is one hit, ahead; a touching ray has one too, and a ball behind the
    // origin has none.
    const Case cases[] = {
        {{0, 0, 0}, 1, {1, 0, 0}, {}},
        {{-2, 1, 0}, 1, {0, 1, 0}, {}},
        {{-2, 0, 0}, 2, {-1, 0, 0}, {1, 0, 0}},
        {{2, 0, 0}, 0, {}, {}},
        {{-2, 1.5f, 0}, 0, {}, {}},
    };
    for (const Case& c : cases)
    {
        // Slots beyond the count must keep this marker.
        const tVec3<float> unwritten = {99, 99, 99};
        tVec3<float> points[2] = {unwritten, unwritten};
        // Starting at -1 shows that a miss writes the count as well.
        int count = -1;
        EXPECT_EQ(c.count > 0, IntersectRayBall({c.origin, {1, 0, 0}}, ball, count, points));
        ASSERT_EQ(c.count, count);
        ExpectVec3Near(c.count > 0 ? c.first : unwritten, points[0]);
        ExpectVec3Near(c.count > 1 ? c.second : unwritten, points[1]);
    }
}
