// Line-plane and ray-box intersection, triangle areas and line3 helpers.
#include "MathExpect.h"

#include "Common/Math/Geometry.h"
#include "Common/Math/Line3.h"

namespace
{
const Triangle kGeometryGround = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
const Box3 kUnitBox = {{0, 0, 0}, {1, 1, 1}};
// Preset into every result before a call. Rows that fail also expect it, so a function that
// returns false must leave its output alone.
const tVec3<float> kUntouched = {7, 7, 7};
} // namespace

// Each row runs through four functions that must agree: two float versions that differ in argument
// order, one in doubles, and one that takes a float triangle with double points.
TEST(Geometry, LinePlaneFindsThePointAndReportsParallelLines)
{
    struct Case
    {
        tVec3<float> p, q;
        Triangle triangle;
        bool ok;
        tVec3<float> expected;
    };
    // The three failing rows have no single crossing point: a line parallel to the plane, two
    // equal points that give no direction, and collinear corners that give no plane normal.
    const Case cases[] = {
        {{0, 0, 5}, {0, 0, -5}, kGeometryGround, true, {0, 0, 0}},
        {{0, 0, 5}, {1, 0, 5}, kGeometryGround, false, kUntouched},
        {{1, 1, 1}, {1, 1, 1}, kGeometryGround, false, kUntouched},
        {{0, 0, 5}, {0, 0, -5}, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, false, kUntouched},
        // Outside the triangle and beyond both points: still returned.
        {{5, 5, 3}, {5, 5, 1}, kGeometryGround, true, {5, 5, 0}},
    };
    for (const Case& c : cases)
    {
        tVec3<float> result = kUntouched;
        EXPECT_EQ(c.ok, IntersectLinePlane(c.p, c.triangle, c.q, result));
        ExpectVec3Near(c.expected, result);
        result = kUntouched;
        EXPECT_EQ(c.ok, IntersectLinePlane2(c.p, c.q, c.triangle, result));
        ExpectVec3Near(c.expected, result);

        // Widening a float to double is exact, so the double versions get the same input and can
        // share the expected values.
        const TriangleD d = {{c.triangle.v0.x, c.triangle.v0.y, c.triangle.v0.z},
                             {c.triangle.v1.x, c.triangle.v1.y, c.triangle.v1.z},
                             {c.triangle.v2.x, c.triangle.v2.y, c.triangle.v2.z}};
        const tVec3<double> p = {c.p.x, c.p.y, c.p.z}, q = {c.q.x, c.q.y, c.q.z};
        tVec3<double> rd = {7, 7, 7}, rdf = {7, 7, 7};
        EXPECT_EQ(c.ok, IntersectLinePlaneD(d, p, q, rd));
        EXPECT_EQ(c.ok, IntersectLinePlaneDF(c.triangle, p, q, rdf));
        ExpectVec3Near(c.expected, {float(rd.x), float(rd.y), float(rd.z)});
        ExpectVec3Near(c.expected, {float(rdf.x), float(rdf.y), float(rdf.z)});
    }
}

TEST(Geometry, RayBoxTable)
{
    struct Case
    {
        tVec3<float> origin, direction;
        bool hit;
        tVec3<float> point;
    };
    // In the row with two candidate planes, y = 0 is reached at parameter 0.5, but (-0.5, 0, 0.5)
    // is still outside the box. x = 0 is reached at 1, which gives the hit (0, 0.5, 0.5). In the
    // last two rows the top face is reached at parameter 2, where x is 0.7 for the hit and 2.5 for
    // the miss. An origin inside the box is itself the hit point, even with a zero direction.
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {1, 0, 0}, true, {0.5f, 0.5f, 0.5f}},
        {{-2, 0.5f, 0.5f}, {1, 0, 0}, true, {0, 0.5f, 0.5f}},
        {{-2, 0.5f, 0.5f}, {-1, 0, 0}, false, {}},
        {{-2, 0.5f, 0.5f}, {0, 1, 0}, false, {}},
        {{-2, 1, 1}, {2, 0, 0}, true, {0, 1, 1}},           // grazes an edge exactly
        {{-1, -0.5f, 0.5f}, {1, 1, 0}, true, {0, 0.5f, 0.5f}}, // two candidate planes, the farther wins
        {{-1, 0.5f, 0.5f}, {0, 0, 0}, false, {}},           // zero direction outside
        {{0.2f, 0.3f, 0.4f}, {0, 0, 0}, true, {0.2f, 0.3f, 0.4f}},
        {{0.5f, 0.5f, 3}, {0.1f, 0, -1}, true, {0.7f, 0.5f, 1}},
        {{0.5f, 0.5f, 3}, {1, 0, -1}, false, {}},           // passes beside the top face
    };
    for (const Case& c : cases)
    {
        tVec3<float> hit = {};
        const bool result = IntersectRayBox(kUnitBox, {c.origin, c.direction}, hit);
        EXPECT_EQ(c.hit, result);
        // Rows that miss carry only a placeholder point, so the point is compared only when a hit
        // was both expected and reported.
        if (c.hit && result)
            ExpectVec3Near(c.point, hit);
    }
}

TEST(Geometry, TriangleAreas)
{
    // The z values 7 and -3 must drop out of the XY projection, which leaves legs of 2 and 2 and
    // an area of 2.
    const Triangle t = {{0, 0, 0}, {2, 0, 7}, {0, 2, -3}};
    EXPECT_NEAR(2.0f, TriangleAreaXY(t), kTolerance);
    // This triangle lies in the plane y = 0. Seen along z or x it shrinks to a line of area 0,
    // while XZ and the 3D area both give 3 * 4 / 2 = 6.
    const Triangle flat = {{0, 0, 0}, {3, 0, 0}, {0, 0, 4}};
    EXPECT_NEAR(6.0f, TriangleAreaXZ(flat), kTolerance);
    EXPECT_NEAR(0.0f, TriangleAreaXY(flat), kTolerance);
    EXPECT_NEAR(0.0f, TriangleAreaYZ(flat), kTolerance);
    EXPECT_NEAR(6.0f, TriangleArea3d(flat), kTolerance);

    // Collinear corners: exactly 0, never the root of a tiny negative number.
    const Triangle line = {{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}};
    EXPECT_EQ(0.0f, TriangleArea3d(line));

    const TriangleD d = {{0, 0, 0}, {3, 0, 0}, {0, 4, 0}};
    EXPECT_DOUBLE_EQ(6.0, TriangleArea3dD(d));
    EXPECT_DOUBLE_EQ(6.0, TriangleAreaXYD(d));
    EXPECT_DOUBLE_EQ(0.0, TriangleAreaXZD(d));
    EXPECT_DOUBLE_EQ(0.0, TriangleAreaYZD(d));
}

TEST(Geometry, Line3PointsAndDistances)
{
    const line3 down = {{1, 2, 3}, {0, 0, -1}};
    ExpectVec3Near({1, 2, 0}, down.PointAtZ(0));
    const line3 along = {{1, 2, 3}, {1, 0, 0}};
    // The direction has no z part, so z = 0 is never reached. The answer is then the point 1000000
    // directions along the line: x = 1 + 1000000.
    ExpectVec3Near({1000001, 2, 3}, along.PointAtZ(0));
    ExpectVec3Near({4, 2, 3}, along.PointAtX(4));
    const line3 slope = {{0, 0, 0}, {1, 2, 0}};
    // y reaches 6 at parameter 6 / 2 = 3, which gives x = 3.
    ExpectVec3Near({3, 6, 0}, slope.PointAtY(6));

    const line3 xAxis = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_FLOAT_EQ(25.0f, xAxis.DistanceSquaredToPoint(0, 3, 4));
    // The line runs both ways without end, so a point behind its start is still 9 + 16 = 25 away,
    // with nothing added for x = -8.
    EXPECT_FLOAT_EQ(25.0f, xAxis.DistanceSquaredToPoint(-8, 3, 4));
}
