// Bounding hulls: the definition box, the world hull carried by a matrix,
// moving it, and its place against a view's four side planes.
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/Scene/Roots/Fustrum.h"
#include "SceneDoubles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares each component with an absolute tolerance of 1e-4, since square roots and quaternion
// turns leave rounding errors. The label tells which point failed.
void ExpectNear(const tVec3<float>& actual, const tVec3<float>& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A definition hull with a fixed box that counts how often it is asked to compute itself. The box
// is centred on the origin with half sizes 1, 2 and 3, so its radius is sqrt(1 + 4 + 9) =
// sqrt(14).
class cLocalHull : public cBaseBoundingHull
{
public:
    void ComputeHull() override
    {
        ++computes;
        SetBox({-1, -2, -3}, {1, 2, 3});
        // SetBox has just marked the hull valid. Clearing the flag again means a valid hull
        // afterwards can only be the caller's doing.
        SetValid(false); // the caller marks it
    }
    int computes = 0;
};

// Counts rebuild requests without filling in the hull, so a test can tell whether one was made but
// gets no geometry from it.
class cWorldHull : public cBoundingHull
{
public:
    void UpdateHull() override { ++updates; }
    int updates = 0;
};

// A view whose side planes bound the slab -10 < x < 10 (and the same in y).
class cSlabView : public cFustrum
{
public:
    // The normals point out of the slab, and a point's signed distance is the dot product plus the
    // last number. At x = 12 the first plane gives 12 - 10 = 2, outside; at x = 0 it gives -10,
    // inside.
    void UpdatePlanes() override
    {
        ++updates;
        SetPlane(0, {{1, 0, 0}, -10});
        SetPlane(1, {{-1, 0, 0}, -10});
        SetPlane(2, {{0, 1, 0}, -10});
        SetPlane(3, {{0, -1, 0}, -10});
    }
    void ApplyToDevice() override {}
    int updates = 0;
};

// The corners are not sorted into minimum and maximum: x runs from 4 down to 0 here. The centre is
// their midpoint and the radius half the diagonal, sqrt(16 + 4 + 16) / 2 = 3.
TEST(SceneHulls, ABoxKeepsItsCornersAsGiven)
{
    cBaseBoundingHull hull;
    EXPECT_FALSE(hull.IsValid());
    hull.SetBox({4, 0, 0}, {0, 2, 4});
    EXPECT_TRUE(hull.IsValid());
    EXPECT_EQ(hull.GetFirstCorner(), (tVec3<float>{4, 0, 0}));
    EXPECT_EQ(hull.GetCentre(), (tVec3<float>{2, 1, 2}));
    EXPECT_FLOAT_EQ(hull.GetRadius(), 3.0f);
}

TEST(SceneHulls, AWorldHullIsTheLocalBoxCarriedByTheMatrix)
{
    cLocalHull local;
    cWorldHull world;
    Matrix4 matrix;
    // The sine and cosine of 45 degrees, half the quarter turn, as a quaternion needs them.
    const float half = std::sqrt(0.5f);
    // A quarter turn about z (x goes to y), doubled, moved to (10, 0, 0).
    MatrixFromScaleRotationTranslation(matrix, {2, 2, 2}, {0, 0, half, -half}, {10, 0, 0});
    // Checks the direction of the turn before anything depends on it; with the opposite sign y
    // would be -2 and the corners below would all be wrong.
    ASSERT_NEAR(TransformPoint({1, 0, 0}, matrix).y, 2.0f, 1e-5f) << "the turn the case is built on";
    world.SetFromLocal(local, matrix);

    EXPECT_EQ(local.computes, 1) << "an invalid local hull is computed first";
    EXPECT_TRUE(local.IsValid());
    EXPECT_TRUE(world.IsValid());
    // Traced: (-1, -2, -3) doubles to (-2, -4, -6), the turn maps (x, y) to (-y, x) and gives (4,
    // -2, -6), and the move adds 10 to x.
    ExpectNear(world.GetCorner(0), {14, -2, -6}, "corner 0: the first corner carried");
    ExpectNear(world.GetCorner(1), {14, 2, -6}, "bit 0: along the box's x edge");
    ExpectNear(world.GetCorner(2), {6, -2, -6}, "bit 1: along its y edge");
    ExpectNear(world.GetCorner(7), {6, 2, 6}, "the opposite corner");
    ExpectNear(world.GetCentre(), {10, 0, 0}, "centre");
    // The radius grows with the scale, twice sqrt(14); turning and moving leave it alone.
    EXPECT_NEAR(world.GetRadius(), 2 * std::sqrt(14.0f), 1e-4f);
    // The world box is aligned to the axes and spans the carried corners. The turn swaps the
    // extents: the local y size of 4 becomes 8 along x.
    ExpectNear(world.GetBox().min, {6, -2, -6}, "box min");
    ExpectNear(world.GetBox().max, {14, 2, 6}, "box max");

    // The flag is cleared to show that Translate sets it again by itself. It shifts corners and
    // box and keeps the radius.
    world.SetValid(false);
    world.Translate({1, 1, 1});
    EXPECT_TRUE(world.IsValid());
    ExpectNear(world.GetCorner(7), {7, 3, 7}, "translated corner");
    ExpectNear(world.GetBox().min, {7, -1, -5}, "translated box");
    EXPECT_NEAR(world.GetRadius(), 2 * std::sqrt(14.0f), 1e-4f);
}

// With signed distance d and radius 2, a sphere is outside once d reaches 2 for some side, inside
// when d is below -2 for all four, and crossing otherwise. So x = 8 gives d = -2 and crosses,
// while x = 12 gives d = 2 and is outside. No plane bounds z, so the 5 in the third case has no
// effect.
TEST(SceneHulls, ClassificationTestsTheSphereAgainstTheFourSides)
{
    struct cCase
    {
        const char* name;
        tVec3<float> centre;
        int expected;
    };
    // A sphere of radius 2 (the hull of the box -1.. 1, -1.. 1, -sqrt(2)..).
    const cCase cases[] = {
        {"well inside", {0, 0, 0}, cBoundingHull::eInside},
        {"touching a side from inside", {8, 0, 0}, cBoundingHull::eCrossing},
        {"across a side", {9, 0, 5}, cBoundingHull::eCrossing},
        {"just beyond, touching from outside", {12, 0, 0}, cBoundingHull::eOutside},
        {"far out in y", {0, -30, 0}, cBoundingHull::eOutside},
    };
    // Chosen to make the radius exact: sqrt(1 + 1 + 2) = 2.
    const float h = std::sqrt(2.0f);
    for (const cCase& c : cases)
    {
        // Setting a box marks this hull valid, so SetFromLocal uses it and does not replace it
        // with the one ComputeHull would build.
        cLocalHull local;
        local.SetBox({-1, -1, -h}, {1, 1, h});
        cWorldHull world;
        Matrix4 at = IdentityMatrix4;
        at.m[3][0] = c.centre.x, at.m[3][1] = c.centre.y, at.m[3][2] = c.centre.z;
        world.SetFromLocal(local, at);
        ASSERT_NEAR(world.GetRadius(), 2.0f, 1e-5f);
        // A new view for each case starts with stale planes, which is why exactly one update is
        // expected every time.
        cSlabView view;
        scene_doubles::cNode owner;
        EXPECT_EQ(world.ClassifyInFrustum(local, owner, view), c.expected) << c.name;
        EXPECT_EQ(view.updates, 1) << "stale planes are built once";
        EXPECT_TRUE(view.ArePlanesValid());
        EXPECT_TRUE(owner.IsWorldMatrixValid()) << "the owner's matrix is brought up to date";
        EXPECT_EQ(world.updates, 0) << "a valid hull is not rebuilt";
    }

    cLocalHull local;
    cWorldHull world;
    cSlabView view;
    scene_doubles::cNode owner;
    // Everything is still invalid here, so one call has to bring the definition hull, the world
    // hull and the planes up to date. The result is ignored because the double's UpdateHull
    // supplies no geometry.
    world.ClassifyInFrustum(local, owner, view);
    EXPECT_EQ(local.computes, 1) << "an invalid definition hull computes itself";
    EXPECT_EQ(world.updates, 1) << "an invalid world hull is rebuilt";
    // The planes are valid by now, so a second classification must reuse them.
    world.ClassifyInFrustum(local, owner, view);
    EXPECT_EQ(view.updates, 1);
}
} // namespace
