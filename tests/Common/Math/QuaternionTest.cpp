// Quaternion arithmetic and the rotation convention: q turns p into conj(q)·p·q.
#include "MathExpect.h"

#include <cmath>

namespace
{
// Checks quaternion functions against known values, against one another and against matrices.
// Inputs come largely from QuaternionAboutAxis, and results are often judged by what they do to a
// vector or as a matrix, because q and -q are the same rotation and a plain comparison could fail
// on the sign alone.
const float kQuaternionPi = 3.14159265358979f;

// Returns by value, so calls can be nested as arguments where the library function needs an output
// to write into.
Quaternion QuaternionAboutAxis(const tVec3<float>& axis, float angle)
{
    Quaternion q;
    return QuaternionFromAxisAngle(q, {axis, angle});
}

const tVec3<float> kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};
} // namespace

TEST(Quaternion, MultiplyByIdentityOnEitherSideAndIntoAnOperand)
{
    const Quaternion q = {0.1f, -0.2f, 0.3f, 0.9f};
    Quaternion r;
    ExpectQuatNear(q, QuaternionMultiply(r, IdentityQuaternion, q));
    ExpectQuatNear(q, QuaternionMultiply(r, q, IdentityQuaternion));

    const Quaternion a = QuaternionAboutAxis(kX, 0.4f), b = QuaternionAboutAxis(kZ, 1.1f);
    Quaternion expected;
    QuaternionMultiply(expected, a, b);
    Quaternion alias = a;
    // The output is also the left operand here and the right one below; a product stored component
    // by component would read values it had already overwritten.
    ExpectQuatNear(expected, QuaternionMultiply(alias, alias, b));
    alias = b;
    ExpectQuatNear(expected, QuaternionMultiply(alias, a, alias));
}

TEST(Quaternion, AxisAngleTurnsClockwiseSeenFromTheAxisTip)
{
    // A quarter turn about +z built from +pi/2 takes +x to -y.
    const Quaternion q = QuaternionAboutAxis(kZ, kQuaternionPi / 2);
    ExpectVec3Near({0, -1, 0}, RotateByQuaternion(q, kX));
    Matrix4 m;
    QuaternionToMatrix(m, q);
    ExpectVec3Near({0, -1, 0}, TransformPoint(kX, m));
}

TEST(Quaternion, ProductRotatesByTheFirstThenTheSecond)
{
    const Quaternion a = QuaternionAboutAxis(kZ, kQuaternionPi / 2), b = QuaternionAboutAxis(kX, kQuaternionPi / 2);
    Quaternion ab;
    QuaternionMultiply(ab, a, b);
    const tVec3<float> p = {0.3f, 0.7f, -0.2f};
    // With p turned into conj(q)·p·q, the product ab gives conj(b)·conj(a)·p·a·b, so a acts first.
    ExpectVec3Near(RotateByQuaternion(b, RotateByQuaternion(a, p)), RotateByQuaternion(ab, p));
}

TEST(Quaternion, AxisAngleKeepsANonUnitAxis)
{
    // The sine of half the angle is 1 and multiplies the axis as given, so z becomes 2 and the
    // result is not a unit quaternion.
    ExpectQuatNear({0, 0, 2, std::cos(kQuaternionPi / 2)}, QuaternionAboutAxis({0, 0, 2}, kQuaternionPi));
}

TEST(Quaternion, ToAxisAngleNormalisesAndGivesAZeroAxisForNoTurn)
{
    // The second one has length 2 but no vector part, so it too means no turn and has no axis to
    // report.
    for (const Quaternion& q : {IdentityQuaternion, Quaternion{0, 0, 0, 2}})
    {
        AxisAngle r;
        QuaternionToAxisAngle(r, q);
        ExpectVec3Near({0, 0, 0}, r.axis);
        EXPECT_FLOAT_EQ(0.0f, r.angle);
    }
    AxisAngle r;
    QuaternionToAxisAngle(r, QuaternionAboutAxis({0, 1, 0}, 1.2f));
    ExpectVec3Near(kY, r.axis);
    EXPECT_NEAR(1.2f, r.angle, kTolerance);
}

TEST(Quaternion, FromEulerIsYawPitchRollProductWithAFallbackNearWZero)
{
    Quaternion q;
    ExpectQuatNear(IdentityQuaternion, QuaternionFromEuler(q, {0, 0, 0}));
    // w = -1 here, so the first-order fallback is taken as it stands.
    QuaternionFromEuler(q, {0, 0, 2 * kQuaternionPi});
    EXPECT_FLOAT_EQ(0.0f, q.x);
    EXPECT_FLOAT_EQ(0.0f, q.y);
    // The fallback stores half the angle unchanged, here half of 2 pi, beside a w of 1.
    EXPECT_FLOAT_EQ(kQuaternionPi, q.z);
    EXPECT_FLOAT_EQ(1.0f, q.w);

    const tVec3<float> v = {0.3f, -0.5f, 0.8f};
    Quaternion yx, expected;
    // The components do not follow the axis order: v.x turns about y, v.y about x and v.z about z.
    QuaternionMultiply(yx, QuaternionAboutAxis(kY, v.x), QuaternionAboutAxis(kX, v.y));
    QuaternionMultiply(expected, yx, QuaternionAboutAxis(kZ, v.z));
    ExpectQuatNear(expected, QuaternionFromEuler(q, v));
}

TEST(Quaternion, ToEulerReadsTheAnglesBackAndFoldsLargeOnes)
{
    tVec3<float> e;
    // A turn of 0.6 about y comes back in the first component, matching the order
    // QuaternionFromEuler takes.
    ExpectVec3Near({0.6f, 0, 0}, QuaternionToEuler(e, {0, std::sin(0.3f), 0, std::cos(0.3f)}));

    Quaternion q;
    const tVec3<float> small = {0.2f, 0.1f, -0.3f};
    QuaternionFromEuler(q, small);
    ExpectVec3Near(small, QuaternionToEuler(e, q), 2e-3f);

    // A yaw of 2 radians comes back as 2 - pi.
    QuaternionToEuler(e, QuaternionAboutAxis(kZ, 2.0f));
    // 2 - pi is about -1.14, half a turn from the input, so angles this large do not survive the
    // round trip.
    EXPECT_NEAR(2.0f - kQuaternionPi, e.z, 2e-3f);
}

TEST(Quaternion, AnglesXYZIsTheProductOfNegatedAxisTurns)
{
    const tVec3<float> v = {0.4f, -0.7f, 1.3f};
    Quaternion xy, expected, q;
    // Here v.x does belong to the x axis, unlike in QuaternionFromEuler, and each angle is
    // negated.
    QuaternionMultiply(xy, QuaternionAboutAxis(kX, -v.x), QuaternionAboutAxis(kY, -v.y));
    QuaternionMultiply(expected, xy, QuaternionAboutAxis(kZ, -v.z));
    ExpectQuatNear(expected, QuaternionFromAnglesXYZ(q, v));
}

TEST(Quaternion, FromDirectionTable)
{
    struct Case
    {
        tVec3<float> direction, reference;
        float roll;
        Quaternion expected;
    };
    const float h = std::cos(kQuaternionPi / 4);
    // The opposite direction gives a half turn about z. A zero direction gives a quaternion of
    // length h, about 0.707, which a roll of 1 scales by cos(0.5) to about 0.62.
    const Case cases[] = {
        {{1, 0, 0}, {1, 0, 0}, 0, {0, 0, 0, 1}},
        {{-1, 0, 0}, {1, 0, 0}, 0, {0, 0, 1, 0}},
        {{0, 0, 0}, {1, 0, 0}, 0, {0, 0, h, 0}},
        {{0, 0, 0}, {1, 0, 0}, 1.0f, {0, 0, h * std::cos(0.5f), 0}},
    };
    for (const Case& c : cases)
    {
        Quaternion q;
        ExpectQuatNear(c.expected, QuaternionFromDirection(q, c.direction, c.reference, c.roll));
    }
}

TEST(Quaternion, FromDirectionTurnsAHorizontalReferenceOntoAnyDirection)
{
    const tVec3<float> directions[] = {{0.1f, -0.2f, -0.9f}, {-3, 1, 0.5f}, {0, 2, 0}, {-1, -1, 1}, {2, 0.1f, 0}};
    const tVec3<float> references[] = {{1, 0, 0}, {0, -1, 0}};
    for (const tVec3<float>& dir : directions)
        for (const tVec3<float>& ref : references)
        {
            Quaternion q;
            QuaternionFromDirection(q, dir, ref, 0.7f);
            // The directions are not unit length, hence Normalize; the roll of 0.7 must not move
            // where the reference lands.
            ExpectVec3Near(Normalize(dir), RotateByQuaternion(q, ref), 1e-4f);
        }
}

TEST(Quaternion, FromDirectionWithVerticalReferenceInTheOtherHemisphereAimsAtTheNegative)
{
    const tVec3<float> dir = {0.1f, -0.2f, -0.9f};
    Quaternion q;
    QuaternionFromDirection(q, dir, kZ, 0.3f);
    ExpectVec3Near(-Normalize(dir), RotateByQuaternion(q, kZ), 1e-4f);
    // The same reference in its own hemisphere is turned onto the direction.
    QuaternionFromDirection(q, {0.3f, 0.2f, 0.9f}, kZ, 0.3f);
    ExpectVec3Near(Normalize(tVec3<float>{0.3f, 0.2f, 0.9f}), RotateByQuaternion(q, kZ), 1e-4f);
}

TEST(Quaternion, FromMatrixInvertsToMatrixOnBothSidesOfTheTraceTest)
{
    Quaternion q;
    ExpectQuatNear(IdentityQuaternion, QuaternionFromMatrix(q, IdentityMatrix4));

    Matrix4 halfTurnX;
    // The diagonal 1, -1, -1 sums to -1, which leads away from the positive-trace case.
    halfTurnX.Set(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    QuaternionFromMatrix(q, halfTurnX);
    EXPECT_NEAR(1.0f, std::fabs(q.x), kTolerance);
    EXPECT_NEAR(0.0f, q.w, kTolerance);

    // Rotations near the half turn, with traces just above and below 0 and
    // each of the three diagonal pivots.
    const Quaternion rotations[] = {QuaternionAboutAxis(kX, 2.0f), QuaternionAboutAxis(kX, 2.2f), QuaternionAboutAxis({0.2f, 1, 0.1f}, 3.0f),
                                    QuaternionAboutAxis({0.1f, 0.2f, -1}, 2.9f), QuaternionAboutAxis({1, 1, 1}, 0.5f)};
    for (const Quaternion& r : rotations)
    {
        Quaternion unit, back;
        // QuaternionAboutAxis keeps the length of its axis, so several of these are not unit
        // quaternions yet.
        QuaternionNormalize(unit, r);
        Matrix4 m, again;
        QuaternionToMatrix(m, unit);
        QuaternionFromMatrix(back, m);
        // Matrices are compared because the quaternion may come back with its sign flipped.
        ExpectMatrixNear(m, QuaternionToMatrix(again, back));
    }
}

TEST(Quaternion, ApproachValueStopsAtTheTarget)
{
    struct Case
    {
        float value, target, step, expected;
    };
    // The sign of the step does not count: 5 towards 6 by -8 ends on 6.
    const Case cases[] = {
        {5, 6, -8, 6}, {6, 6, 8, 6}, {0, 10, 3, 3}, {10, 0, 3, 7}, {1, 0, 8, 0}, {-4, -1, 2, -2},
    };
    for (const Case& c : cases)
    {
        float v = c.value;
        ApproachValue(v, c.target, c.step);
        EXPECT_FLOAT_EQ(c.expected, v) << c.value << " toward " << c.target;
    }
}
