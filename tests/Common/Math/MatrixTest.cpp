// Matrix products, inverses and builders under the row-vector convention.
#include "MathExpect.h"

#include <cmath>

namespace
{
const float kMatrixPi = 3.14159265358979f;

// Points are row vectors multiplied from the left, so the offset goes into row 3 and not into
// column 3.
Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix4;
    m.m[3][0] = x;
    m.m[3][1] = y;
    m.m[3][2] = z;
    return m;
}

// Rows (0, 1, 0), (-1, 0, 0), (0, 0, 1): takes +x to +y.
Matrix4 QuarterTurnZ()
{
    Matrix4 m;
    m.Set(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return m;
}

// An invertible matrix with no special form. Its last column is not (0, 0, 0, 1), so a routine
// that assumes an affine matrix would fail on it.
Matrix4 Sample()
{
    Matrix4 m;
    m.Set(4, -1, 0, 0.5f, 1, 5, 1, 0, 0, 1, 4, -1, 1, 2, -3, 7);
    return m;
}

Quaternion AboutAxis(const tVec3<float>& axis, float angle)
{
    Quaternion q;
    return QuaternionFromAxisAngle(q, {axis, angle});
}

bool AllFinite(const Matrix4& m)
{
    for (const auto& row : m.m)
        for (float e : row)
            if (!std::isfinite(e))
                return false;
    return true;
}
} // namespace

TEST(Matrix, MultiplyByIdentityOnEitherSide)
{
    const Matrix4 m = Sample();
    Matrix4 r;
    ExpectMatrixNear(m, MatrixMultiply(r, IdentityMatrix4, m));
    ExpectMatrixNear(m, MatrixMultiply(r, m, IdentityMatrix4));
}

TEST(Matrix, ChildWorldOriginIsLocalThenParent)
{
    Matrix4 parent = QuarterTurnZ();
    parent.m[3][1] = 2;
    const Matrix4 local = Translation(1, 0, 0);
    Matrix4 world;
    // The second operand is applied first, so the local matrix comes last in the call.
    MatrixMultiply(world, parent, local);
    // (1, 0, 0) turned a quarter about z is (0, 1, 0), then moved by (0, 2, 0).
    ExpectVec3Near({0, 3, 0}, TransformPoint({0, 0, 0}, world));
}

TEST(Matrix, MultiplyMatchesTheQuaternionProduct)
{
    // Neither axis has unit length, so p and q are not unit quaternions. QuaternionToMatrix
    // normalises, and the length of a product is the product of the lengths, so the comparison
    // still holds.
    const Quaternion p = AboutAxis({1, 2, 0.5f}, 0.8f), q = AboutAxis({-0.3f, 0, 1}, 1.9f);
    Quaternion pq;
    QuaternionMultiply(pq, p, q);
    Matrix4 mp, mq, product, expected;
    // The quaternion product pq turns by p first, while MatrixMultiply applies its second operand
    // first. That is why the matrix of q is passed before that of p.
    MatrixMultiply(product, QuaternionToMatrix(mq, q), QuaternionToMatrix(mp, p));
    ExpectMatrixNear(QuaternionToMatrix(expected, pq), product);
}

TEST(Matrix, InverseNeedsThePivotSearchAndStaysExact)
{
    Matrix4 swap;
    // The zero at [0][0] cannot serve as a pivot, so rows must be exchanged. Swapping x and z
    // undoes itself, which makes the input its own expected inverse, compared exactly.
    swap.Set(0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1);
    Matrix4 inverse = swap;
    MatrixInverse(inverse);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(swap.m[r][c], inverse.m[r][c]);

    const Matrix4 m = Sample();
    // The inverse is computed in place, so m is copied to keep it for the product.
    Matrix4 inv = m, product;
    MatrixInverse(inv);
    ExpectMatrixNear(IdentityMatrix4, MatrixMultiply(product, m, inv));
}

TEST(Matrix, InverseOfASingularMatrixIsNotFiniteAndRaisesNothing)
{
    Matrix4 singular;
    // Row 1 is twice row 0, so elimination ends up with a zero pivot. There is no error result: a
    // caller that may pass such a matrix has to look for values that are not finite.
    singular.Set(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_FALSE(AllFinite(MatrixInverse(singular)));
}

TEST(Matrix, AffineInverseDividesByTheAxisScale)
{
    Matrix4 m;
    // With scale 2 on x, transposing the rotation part alone would leave 2 * 2 = 4 in the product
    // where 1 belongs. Dividing by the squared axis length corrects it.
    MatrixFromScaleRotationTranslation(m, {2, 1, 1}, AboutAxis({0, 0, 1}, 0.7f), {3, -1, 2});
    Matrix4 inv = m, product;
    MatrixInverseAffine(inv);
    ExpectMatrixNear(IdentityMatrix4, MatrixMultiply(product, m, inv));

    // The rows (1, 0, 0) and (1, 1, 0) are not perpendicular, which the affine inverse relies on.
    // The check records that its result is then no inverse; sheared matrices need MatrixInverse.
    Matrix4 shear = IdentityMatrix4;
    shear.m[1][0] = 1;
    Matrix4 notInverse = shear;
    MatrixInverseAffine(notInverse);
    MatrixMultiply(product, shear, notInverse);
    EXPECT_GT(std::fabs(product.m[1][0]) + std::fabs(product.m[0][1]), 0.1f);
}

TEST(Matrix, QuaternionToMatrixNormalisesButTheSrtBuilderDoesNot)
{
    // The squared length is 2. Normalised, this is a quarter turn about z. Used as it stands, 1 -
    // 2 * z * z gives -1 and 2 * z * w gives 2, the numbers expected from the second builder. Its
    // callers must pass a unit quaternion.
    const Quaternion q = {0, 0, 1, 1};
    Matrix4 m, expected;
    expected.Set(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ExpectMatrixNear(expected, QuaternionToMatrix(m, q));

    expected.Set(-1, -2, 0, 0, 2, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ExpectMatrixNear(expected, MatrixFromScaleRotationTranslation(m, {1, 1, 1}, q, {0, 0, 0}));
}

TEST(Matrix, SrtScalesThenRotatesThenMoves)
{
    const Quaternion q = AboutAxis({0, 0, 1}, -kMatrixPi / 2); // takes +x to +y
    Matrix4 m;
    MatrixFromScaleRotationTranslation(m, {3, 1, 1}, q, {0, 0, 5});
    // (1, 0, 0) is scaled to (3, 0, 0), turned to (0, 3, 0) and then moved by 5 in z. Turning
    // before scaling would give (0, 1, 5).
    ExpectVec3Near({0, 3, 5}, TransformPoint({1, 0, 0}, m));
}

TEST(Matrix, EulerTurnsAboutZThenMinusXThenY)
{
    // The components are angles about y, x and z, in that order. Three different values make a
    // mixed-up axis or sign show.
    const tVec3<float> v = {0.4f, 0.3f, -0.9f};
    Matrix4 euler, z, x, y, zx, expected;
    QuaternionToMatrix(z, AboutAxis({0, 0, 1}, -v.z));
    QuaternionToMatrix(x, AboutAxis({1, 0, 0}, v.y));
    QuaternionToMatrix(y, AboutAxis({0, 1, 0}, -v.x));
    // The second operand acts first: z and then x here, with y added last in the next product.
    MatrixMultiply(zx, x, z);
    MatrixMultiply(expected, y, zx);
    ExpectMatrixNear(expected, MatrixFromEuler(euler, v));
}

TEST(Matrix, LookAtMapsTheTargetOntoTheViewZAxis)
{
    // The target lies (3, -4, 0) from the eye, at distance 5, so in view space it must land at z =
    // 5.
    const tVec3<float> eye = {1, 2, 3}, target = {4, -2, 3};
    Matrix4 view;
    MatrixLookAt(view, target, eye);
    ExpectVec3Near({0, 0, 0}, TransformPoint(eye, view));
    ExpectVec3Near({0, 0, 5}, TransformPoint(target, view));
}

TEST(Matrix, LookAtDegenerateCasesStayFiniteAndOrthonormal)
{
    const tVec3<float> eye = {1, 1, 1};
    Matrix4 m;
    // With the eye on the target there is no look direction, and the view z axis falls back to (0,
    // 1, 0).
    MatrixLookAt(m, eye, eye);
    EXPECT_FLOAT_EQ(1.0f, m.m[1][2]); // z = (0, 1, 0): its y component is in row 1, column 2

    // Both targets lie straight along z from the eye, one on each side. A cross product with a
    // vector along z has length zero there, and dividing by it would give NaN.
    for (const tVec3<float>& target : {tVec3<float>{1, 1, 5}, tVec3<float>{1, 1, -4}})
    {
        MatrixLookAt(m, target, eye);
        ASSERT_TRUE(AllFinite(m));
        Matrix4 transposed = m, product;
        // MatrixTranspose3x3 leaves row 3 alone, so the translation is cleared first. The product
        // is then the identity only if the axes are perpendicular and of unit length.
        transposed.m[3][0] = transposed.m[3][1] = transposed.m[3][2] = 0;
        Matrix4 rotation = transposed;
        MatrixTranspose3x3(transposed);
        ExpectMatrixNear(IdentityMatrix4, MatrixMultiply(product, rotation, transposed));
    }
}

TEST(Matrix, PerspectiveValues)
{
    // The cotangent of half of 90 degrees is 1, with x mirrored. Depth is (2z - 2) / z, so z = 1
    // maps to 0 and z = 2 to 1.
    Matrix4 m, expected = {};
    expected.m[0][0] = -1;
    expected.m[1][1] = 1;
    expected.m[2][2] = 2;
    expected.m[2][3] = 1;
    expected.m[3][2] = -2;
    ExpectMatrixNear(expected, MatrixPerspectiveFov(m, kMatrixPi / 2, 1, 1, 2));
}

TEST(Matrix, DoubleProductAndInverse)
{
    Matrix4d m, inv, product, identity;
    // The same numbers as Sample, but checked to 1e-12, which float arithmetic could not reach.
    m.Set(4, -1, 0, 0.5, 1, 5, 1, 0, 0, 1, 4, -1, 1, 2, -3, 7);
    identity.SetIdentity();
    inv = m;
    MatrixInverseD(inv);
    MatrixMultiplyD(product, m, inv);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(identity.m[r][c], product.m[r][c], 1e-12);
}

TEST(Matrix, EulerScaleTranslationAndLookAtScale)
{
    const tVec3<float> v = {0.3f, 0.2f, 0.1f};
    Matrix4 m, euler;
    MatrixFromEulerScaleTranslation(m, v, {2, 3, 4}, {7, 8, 9});
    MatrixFromEuler(euler, v);
    for (int c = 0; c < 3; ++c)
    {
        // Scaling comes before the turn, so a factor multiplies a whole row of the rotation, not a
        // column.
        EXPECT_FLOAT_EQ(2 * euler.m[0][c], m.m[0][c]);
        EXPECT_FLOAT_EQ(4 * euler.m[2][c], m.m[2][c]);
    }
    ExpectVec3Near({7, 8, 9}, TransformPoint({0, 0, 0}, m));

    // With all factors 1 the look direction must cancel out completely.
    ExpectMatrixNear(IdentityMatrix4, MatrixLookAtScale(m, {3, 1, 2}, {0, 0, 0}, {1, 1, 1}));
    // Scale 2 along the look direction only: points along it double, points across it stay.
    MatrixLookAtScale(m, {0, 5, 0}, {0, 0, 0}, {1, 1, 2});
    ExpectVec3Near({0, 2, 0}, TransformPoint({0, 1, 0}, m));
    ExpectVec3Near({1, 0, 0}, TransformPoint({1, 0, 0}, m));
}

TEST(Matrix, ToEulerReadsTheTransposedEulerMatrix)
{
    tVec3<float> e;
    ExpectVec3Near({0, 0, 0}, MatrixToEuler(e, IdentityMatrix4));
    // The angle 2 is beyond a quarter turn, so it comes back only if the signs of both sine and
    // cosine are used.
    const tVec3<float> v = {0.5f, -0.4f, 2.0f};
    Matrix4 m;
    MatrixFromEuler(m, v);
    MatrixTranspose3x3(m);
    // The matrix must be transposed first, and the middle angle returns with its sign changed:
    // -0.4 goes in and 0.4 comes out.
    ExpectVec3Near({v.x, -v.y, v.z}, MatrixToEuler(e, m));
}

TEST(Matrix, DeterminantsAdjugateAndTheirInverse)
{
    // 1 * 4 - 2 * 3 = -2. The next one is 1 * 2 - 2 * (-2) + 3 * (-3) = -3.
    EXPECT_FLOAT_EQ(-2.0f, Determinant2(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(-3.0f, Determinant3(1, 2, 3, 4, 5, 6, 7, 8, 10));
    Matrix4 d;
    d.Set(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5, 0, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(40.0f, MatrixDeterminant(d));
    Matrix4 expected, r;
    expected.Set(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.2f, 0, 0, 0, 0, 1);
    ExpectMatrixNear(expected, MatrixInverseByAdjugate(r, d));

    const Matrix4 m = Sample();
    // Elimination and the adjugate reach the inverse in different ways, so their agreement on a
    // general matrix checks both.
    Matrix4 gauss = m;
    MatrixInverse(gauss);
    ExpectMatrixNear(gauss, MatrixInverseByAdjugate(r, m));
}

TEST(Matrix, RigidInverseAndTransposeKeepRowThree)
{
    Matrix4 m = Translation(1, 2, 3);
    MatrixInverseRigid(m);
    ExpectMatrixNear(Translation(-1, -2, -3), m);

    Matrix4 rigid = QuarterTurnZ(), product;
    // With a rotation, negating the offset is not enough. It must also be turned back: (4, 0, 0)
    // becomes (0, 4, 0) in the inverse, not (-4, 0, 0).
    rigid.m[3][0] = 4;
    Matrix4 inv = rigid;
    MatrixInverseRigid(inv);
    ExpectMatrixNear(IdentityMatrix4, MatrixMultiply(product, rigid, inv));

    Matrix4 t = Sample();
    MatrixTranspose3x3(t);
    const Matrix4 s = Sample();
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(s.m[3][c], t.m[3][c]);
    EXPECT_EQ(s.m[1][0], t.m[0][1]);
}

TEST(Matrix, AffineProductAppliesTheFirstOperandFirst)
{
    Matrix4 r;
    // The operand order is the reverse of MatrixMultiply. Here the origin moves to (1, 0, 0) and
    // is then turned to (0, 1, 0). Below, the turn comes first and leaves the origin in place, so
    // only the move shows.
    MatrixMultiplyAffine(r, Translation(1, 0, 0), QuarterTurnZ());
    ExpectVec3Near({0, 1, 0}, TransformPoint({0, 0, 0}, r));
    MatrixMultiply(r, Translation(1, 0, 0), QuarterTurnZ());
    ExpectVec3Near({1, 0, 0}, TransformPoint({0, 0, 0}, r));
}

TEST(Matrix, ElementwiseOperations)
{
    const Matrix4 m = Sample();
    Matrix4 r;
    MatrixScale(r, m, 2);
    EXPECT_FLOAT_EQ(2 * m.m[0][0], r.m[0][0]);
    // One factor for each column, so element [2][3] is multiplied by the fourth factor and not by
    // that of its row.
    const float columns[4] = {1, 2, 3, 4};
    MatrixScaleColumns(r, m, columns);
    EXPECT_FLOAT_EQ(m.m[2][3] * 4, r.m[2][3]);
    MatrixAdd(r, m, m);
    EXPECT_FLOAT_EQ(2 * m.m[3][2], r.m[3][2]);
}

TEST(Matrix, ThreeByThreeOperations)
{
    const Matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Matrix3 r;
    Matrix3Scale2d(r, identity, {2, 3});
    const Matrix3 scaled = {{{2, 0, 0}, {0, 3, 0}, {0, 0, 1}}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(scaled.m[i][j], r.m[i][j]);

    // The determinant is -2, but the zero at [0][0] again calls for a row exchange. The copy shows
    // that the inverse leaves its input unchanged, unlike the in-place 4x4 version.
    const Matrix3 a = {{{0, 1, 2}, {1, 0, 3}, {4, -3, 8}}};
    const Matrix3 original = a;
    Matrix3 inv, product;
    Matrix3Inverse(a, inv);
    Matrix3Multiply(product, a, inv);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_NEAR(identity.m[i][j], product.m[i][j], kTolerance);
            EXPECT_EQ(original.m[i][j], a.m[i][j]);
        }

    Matrix3 sum, difference;
    // 8 + 1 = 9 in the last corner, and subtracting the same matrix must give a back.
    Matrix3Add(sum, a, scaled);
    Matrix3Subtract(difference, sum, scaled);
    EXPECT_FLOAT_EQ(9.0f, sum.m[2][2]);
    EXPECT_FLOAT_EQ(a.m[1][2], difference.m[1][2]);
}
