// Matrix products, inverses and builders; see Matrix.h for the layout.
#include "Common/Math/Matrix.h"

#include "Common/Math/Quaternion.h"

#include <cmath>
#include <utility>

// Builds, combines, inverts and takes apart row-vector transforms. The templates in the anonymous
// namespace hold the arithmetic shared by the float, double, 3x3 and 4x4 entry points, while the
// row helpers let builders work in stages: rotation, then scale on rows 0-2, then translation in
// row 3. That order matters, because the rotation stage writes the whole matrix. Both look-at
// builders share one set of axes. The inverses range from general elimination and the adjugate to
// shortcuts that rely on orthogonal or unit rows.
const Matrix4 IdentityMatrix4 = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

namespace
{
// Nudges a view direction that is exactly up or down off the up axis, so the
// look-at's cross products stay finite.
constexpr float kLookAtNudge = 1e-10f;
// MatrixToEuler treats a pitch whose cosine is this small as straight up/down.
constexpr float kEulerGimbalEpsilon = 1e-10f;

const tVec3<float> kUp = {0.0f, 0.0f, 1.0f};

// result = b x a for N x N arrays of T.
template <int N, class T>
void MultiplyRows(T (&result)[N][N], const T (&a)[N][N], const T (&b)[N][N])
{
    // result is written while a and b are still being read, so it must not alias either: with
    // result == a, row 1 would already read the new a[0][c].
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
        {
            T sum = 0;
            for (int k = 0; k < N; ++k)
                sum += b[r][k] * a[k][c];
            result[r][c] = sum;
        }
}

// Gauss-Jordan elimination with partial pivoting: `inverse` receives the
// inverse of `w` (which is consumed). Equal pivot magnitudes keep the earlier
// row; a zero pivot is not tested for.
template <int N, class T>
void GaussJordan(T (&w)[N][N], T (&inverse)[N][N])
{
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            inverse[r][c] = r == c ? T(1) : T(0);
    // After pass i, columns 0 to i of w match the identity, and `inverse` has undergone the same
    // row operations. Once w is the identity, `inverse` is complete.
    for (int i = 0; i < N; ++i)
    {
        // The search starts at row i because the rows above already hold the pivots of earlier
        // columns.
        int pivot = i;
        for (int r = i + 1; r < N; ++r)
            if (std::fabs(w[r][i]) > std::fabs(w[pivot][i]))
                pivot = r;
        std::swap(w[pivot], w[i]);
        std::swap(inverse[pivot], inverse[i]);
        // Taken before the loop, which turns w[i][i] itself into 1.
        const T f = T(1) / w[i][i];
        for (int c = 0; c < N; ++c)
        {
            w[i][c] *= f;
            inverse[i][c] *= f;
        }
        for (int r = 0; r < N; ++r)
        {
            if (r == i)
                continue;
            // Copied because the loop clears w[r][i] at c == i, while later columns still need the
            // old factor.
            const T g = w[r][i];
            for (int c = 0; c < N; ++c)
            {
                w[r][c] -= g * w[i][c];
                inverse[r][c] -= g * inverse[i][c];
            }
        }
    }
}

template <int N, class T>
void InvertInPlace(T (&m)[N][N])
{
    // GaussJordan starts by overwriting its output with the identity, so the source values have to
    // be moved out of m first.
    T w[N][N];
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            w[r][c] = m[r][c];
    GaussJordan(w, m);
}

void SetRow(Matrix4& result, int row, const tVec3<float>& v, float last)
{
    result.m[row][0] = v.x;
    result.m[row][1] = v.y;
    result.m[row][2] = v.z;
    result.m[row][3] = last;
}

// The rotation rows of a quaternion taken as it is (not normalised).
void RotationRows(Matrix4& result, const Quaternion& q)
{
    // Example: q = (0, 0, 0.7071, 0.7071) gives row 0 = (0, -1, 0) and row 1 = (1, 0, 0), so the x
    // axis goes to -y. The formulas assume unit length; any other length distorts the rows.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    SetRow(result, 0, {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)}, 0);
    SetRow(result, 1, {2 * (x * y + w * z), 1 - 2 * (z * z + x * x), 2 * (y * z - w * x)}, 0);
    SetRow(result, 2, {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (y * y + x * x)}, 0);
    SetRow(result, 3, {0, 0, 0}, 1);
}

void ScaleRows(Matrix4& result, const tVec3<float>& scale)
{
    // Multiplying rows scales a row vector before it is rotated, that is, along the local axes.
    // Row 3 and the last column are left alone.
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] *= factors[r];
}

// Steps 1-3 of the look-at: the unit axes of the look frame.
void LookAxes(const tVec3<float>& target, const tVec3<float>& eye, tVec3<float>& x, tVec3<float>& y,
              tVec3<float>& z)
{
    const tVec3<float> d = target - eye;
    // With eye and target at the same point there is no direction to normalise, so the view looks
    // along +y.
    z = d == tVec3<float>{0, 0, 0} ? tVec3<float>{0, 1, 0} : Normalize(d);
    // Comparing magnitudes catches both up and down. For z = (0, 0, 1) the nudge leaves z.z at 1
    // in float but makes x and y 1e-10, so the cross product below is (-1e-10, 1e-10, 0) instead
    // of zero.
    if (std::fabs(z.x) == std::fabs(kUp.x) && std::fabs(z.y) == std::fabs(kUp.y) &&
        std::fabs(z.z) == std::fabs(kUp.z))
        z = Normalize(z + tVec3<float>{kLookAtNudge, kLookAtNudge, kLookAtNudge});
    // x is perpendicular to up and therefore horizontal; y needs the finished x to complete the
    // frame.
    x = Normalize(Cross(kUp, z));
    y = Normalize(Cross(z, x));
}

float Minor3(const Matrix4& m, int skipRow, int skipColumn)
{
    // The nine entries left are gathered row by row, the order Determinant3 expects.
    float e[9];
    int n = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (r != skipRow && c != skipColumn)
                e[n++] = m.m[r][c];
    return Determinant3(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

template <int N, class T, class Op>
void Elementwise(T (&result)[N][N], const T (&a)[N][N], const T (&b)[N][N], Op op)
{
    // Each cell depends only on the same cell of a and b, so result may be either of them.
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            result[r][c] = op(a[r][c], b[r][c]);
}
} // namespace

void Matrix4::Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                  float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
{
    *this = {{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

void Matrix4d::Set(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
                   double m13, double m20, double m21, double m22, double m23, double m30, double m31,
                   double m32, double m33)
{
    *this = {{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}};
}

void Matrix4d::SetIdentity()
{
    Set(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

Matrix4& MatrixMultiply(Matrix4& result, const Matrix4& a, const Matrix4& b)
{
    MultiplyRows(result.m, a.m, b.m);
    return result;
}

Matrix4& MatrixInverse(Matrix4& m)
{
    InvertInPlace(m.m);
    return m;
}

Matrix4& MatrixInverseAffine(Matrix4& m)
{
    // The loop writes columns from rows, so it would overwrite entries it has yet to read without
    // this copy.
    const Matrix4 old = m;
    const tVec3<float> t = {old.m[3][0], old.m[3][1], old.m[3][2]};
    for (int i = 0; i < 3; ++i)
    {
        const tVec3<float> row = {old.m[i][0], old.m[i][1], old.m[i][2]};
        // Transposing a row of length s leaves a factor s, and the inverse needs 1/s, hence the
        // division by s squared. Example: row 0 = (2, 0, 0) with t = (6, 0, 0) gives k = 0.25,
        // m[0][0] = 0.5 and m[3][0] = -3. No row may have zero length.
        const float k = 1.0f / LengthSquared(row);
        for (int j = 0; j < 3; ++j)
            m.m[j][i] = old.m[i][j] * k;
        m.m[3][i] = -Dot(t, row) * k;
    }
    return m;
}

Matrix4& QuaternionToMatrix(Matrix4& result, const Quaternion& q)
{
    Quaternion n;
    QuaternionNormalize(n, q);
    RotationRows(result, n);
    return result;
}

Matrix4& MatrixFromScaleRotationTranslation(Matrix4& result, const tVec3<float>& scale,
                                            const Quaternion& rotation, const tVec3<float>& translation)
{
    // RotationRows has to run first since it sets all four rows. The translation goes in last and
    // is therefore neither rotated nor scaled.
    RotationRows(result, rotation);
    ScaleRows(result, scale);
    SetRow(result, 3, translation, 1);
    return result;
}

Matrix4& MatrixFromEuler(Matrix4& result, const tVec3<float>& v)
{
    // The suffixes name components of v, not the axes turned about: v.x turns about y and v.y
    // about x. Example: v = (0, 0, pi/2) gives row 0 = (0, 1, 0), taking the x axis to +y.
    const float sx = std::sin(v.x), cx = std::cos(v.x);
    const float sy = std::sin(v.y), cy = std::cos(v.y);
    const float sz = std::sin(v.z), cz = std::cos(v.z);
    SetRow(result, 0, {cz * cx - sy * sx * sz, sz * cy, -sy * cx * sz - sx * cz}, 0);
    SetRow(result, 1, {-sy * sx * cz - cx * sz, cz * cy, sx * sz - sy * cz * cx}, 0);
    SetRow(result, 2, {sx * cy, sy, cx * cy}, 0);
    SetRow(result, 3, {0, 0, 0}, 1);
    return result;
}

Matrix4& MatrixLookAt(Matrix4& result, const tVec3<float>& target, const tVec3<float>& eye)
{
    tVec3<float> x, y, z;
    LookAxes(target, eye, x, y, z);
    // The axes are stored as columns, so a point's dot products with them become its view
    // coordinates. Row 3 moves the eye to the origin. Example: eye (0, -5, 0) and target (0, 0, 0)
    // give row 3 = (0, 0, 5), placing the target at depth 5.
    SetRow(result, 0, {x.x, y.x, z.x}, 0);
    SetRow(result, 1, {x.y, y.y, z.y}, 0);
    SetRow(result, 2, {x.z, y.z, z.z}, 0);
    SetRow(result, 3, {-Dot(eye, x), -Dot(eye, y), -Dot(eye, z)}, 1);
    return result;
}

Matrix4& MatrixPerspectiveFov(Matrix4& result, float fov, float aspect, float nearPlane, float farPlane)
{
    // fov is the full vertical angle in radians; aspect widens the horizontal extent.
    const float t = std::tan(fov / 2.0f);
    // Depth after the division by w runs from 0 at the near plane to 1 at the far plane. With
    // planes 1 and 101, q = 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives 101 / 101 = 1.
    // The planes must differ.
    const float q = farPlane / (farPlane - nearPlane);
    result = {};
    result.m[0][0] = -1.0f / (aspect * t);
    result.m[1][1] = 1.0f / t;
    result.m[2][2] = q;
    // Copies view z into w, which makes the later division by w shrink distant points.
    result.m[2][3] = 1.0f;
    result.m[3][2] = -q * nearPlane;
    return result;
}

Matrix4d& MatrixMultiplyD(Matrix4d& result, const Matrix4d& a, const Matrix4d& b)
{
    MultiplyRows(result.m, a.m, b.m);
    return result;
}

Matrix4d& MatrixInverseD(Matrix4d& m)
{
    InvertInPlace(m.m);
    return m;
}

Matrix4& MatrixFromEulerScaleTranslation(Matrix4& result, const tVec3<float>& angles,
                                         const tVec3<float>& scale, const tVec3<float>& translation)
{
    // MatrixFromEuler fills the whole matrix, so scale and translation have to follow it.
    MatrixFromEuler(result, angles);
    ScaleRows(result, scale);
    SetRow(result, 3, translation, 1);
    return result;
}

Matrix4& MatrixLookAtScale(Matrix4& result, const tVec3<float>& target, const tVec3<float>& eye,
                           const tVec3<float>& scale)
{
    tVec3<float> x, y, z;
    LookAxes(target, eye, x, y, z);
    // The rows are the look axes, so the product below resolves a vector into the look frame,
    // scales it there and turns it back. Looking along +y with scale (1, 1, 3) stretches world y
    // by 3.
    const float a[3][3] = {{x.x, x.y, x.z}, {y.x, y.y, y.z}, {z.x, z.y, z.z}};
    const float s[3] = {scale.x, scale.y, scale.z};
    // Supplies row 3 and the last column, which the loop does not write.
    result = IdentityMatrix4;
    // (A^T S A)[r][c] = sum over k of A[k][r]·s[k]·A[k][c].
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = a[0][r] * s[0] * a[0][c] + a[1][r] * s[1] * a[1][c] + a[2][r] * s[2] * a[2][c];
    return result;
}

tVec3<float>& MatrixToEuler(tVec3<float>& result, const Matrix4& matrix)
{
    const auto& m = matrix.m;
    // Reciprocal column lengths take any per-column scale out of the entries read below; a zero
    // column gets 0 instead of a division by zero.
    float k[3];
    for (int c = 0; c < 3; ++c)
    {
        const float length = Length(tVec3<float>{m[0][c], m[1][c], m[2][c]});
        k[c] = length == 0.0f ? 0.0f : 1.0f / length;
    }
    // asin limits y to a quarter turn either way, whereas x and z come from atan2 and cover the
    // full circle. Example: the matrix with rows (0, -1, 0), (1, 0, 0), (0, 0, 1) gives (0, 0,
    // pi/2).
    result.y = -std::asin(m[1][2] * k[2]);
    const float cosine = std::cos(result.y);
    if (std::fabs(cosine) > kEulerGimbalEpsilon)
    {
        const float f = 1.0f / cosine;
        result.x = std::atan2(f * m[0][2] * k[2], f * m[2][2] * k[2]);
        result.z = std::atan2(f * m[1][0] * k[0], f * m[1][1] * k[1]);
    }
    else
    {
        result.z = 0.0f;
        result.x = std::atan2(m[0][1] * k[1], m[0][0] * k[0]);
    }
    return result;
}

float Determinant2(float a, float b, float c, float d)
{
    return a * d - b * c;
}

float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float k)
{
    // Expansion down the first column (a, d, g) of a matrix given row by row.
    return a * (e * k - f * h) - d * (b * k - c * h) + g * (b * f - c * e);
}

float MatrixDeterminant(const Matrix4& m)
{
    // Expands along row 0, with signs alternating from plus.
    float sum = 0.0f;
    for (int c = 0; c < 4; ++c)
    {
        const float sign = (c % 2 == 0) ? 1.0f : -1.0f;
        sum += sign * m.m[0][c] * Minor3(m, 0, c);
    }
    return sum;
}

Matrix4& MatrixAdjugate(Matrix4& result, const Matrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            const float sign = ((r + c) % 2 == 0) ? 1.0f : -1.0f;
            // The indices are swapped because the adjugate is the transposed cofactor matrix:
            // entry [0][1] is the negated minor without row 1 and column 0. m is read throughout,
            // so result must be another record.
            result.m[r][c] = sign * Minor3(m, c, r);
        }
    return result;
}

Matrix4& MatrixInverseByAdjugate(Matrix4& result, const Matrix4& m)
{
    MatrixAdjugate(result, m);
    // m is read again here after result was filled, so the two must be distinct; its determinant
    // must not be zero. Scaling result onto itself is fine, as MatrixScale works cell by cell.
    return MatrixScale(result, result, 1.0f / MatrixDeterminant(m));
}

Matrix4& MatrixTranspose3x3(Matrix4& m)
{
    std::swap(m.m[0][1], m.m[1][0]);
    std::swap(m.m[0][2], m.m[2][0]);
    std::swap(m.m[1][2], m.m[2][1]);
    return m;
}

Matrix4& MatrixInverseRigid(Matrix4& m)
{
    // Saved because the loop replaces row 3 one entry at a time, while each dot product needs the
    // whole old translation.
    const tVec3<float> t = {m.m[3][0], m.m[3][1], m.m[3][2]};
    // The original rows, kept from before the transpose. With rows (0, 1, 0), (-1, 0, 0), (0, 0,
    // 1) and t = (3, 0, 0), the new translation is (0, 3, 0).
    const tVec3<float> rows[3] = {
        {m.m[0][0], m.m[0][1], m.m[0][2]}, {m.m[1][0], m.m[1][1], m.m[1][2]}, {m.m[2][0], m.m[2][1], m.m[2][2]}};
    MatrixTranspose3x3(m);
    for (int i = 0; i < 3; ++i)
        m.m[3][i] = -Dot(t, rows[i]);
    return m;
}

Matrix4& MatrixMultiplyAffine(Matrix4& result, const Matrix4& a, const Matrix4& b)
{
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The last column of a is taken as (0, 0, 0, 1), so b's translation enters only row 3.
            // result must be neither a nor b, since both are read after writing begins.
            float sum = r == 3 ? b.m[3][c] : 0.0f;
            for (int k = 0; k < 3; ++k)
                sum += a.m[r][k] * b.m[k][c];
            result.m[r][c] = sum;
        }
        result.m[r][3] = r == 3 ? 1.0f : 0.0f;
    }
    return result;
}

Matrix4& MatrixScale(Matrix4& result, const Matrix4& m, float s)
{
    // Scales all 16 entries, m[3][3] included, so homogeneous points keep the same position after
    // division by w.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = m.m[r][c] * s;
    return result;
}

Matrix4& MatrixScaleColumns(Matrix4& result, const Matrix4& m, const float v[4])
{
    // Equals m followed by a diagonal matrix of v: it scales the transformed coordinates, w by
    // v[3].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[r][c] = m.m[r][c] * v[c];
    return result;
}

Matrix4& MatrixAdd(Matrix4& result, const Matrix4& a, const Matrix4& b)
{
    Elementwise(result.m, a.m, b.m, [](float x, float y) { return x + y; });
    return result;
}

Matrix3& Matrix3Multiply(Matrix3& result, const Matrix3& a, const Matrix3& b)
{
    MultiplyRows(result.m, a.m, b.m);
    return result;
}

Matrix3& Matrix3Add(Matrix3& result, const Matrix3& a, const Matrix3& b)
{
    Elementwise(result.m, a.m, b.m, [](float x, float y) { return x + y; });
    return result;
}

Matrix3& Matrix3Subtract(Matrix3& result, const Matrix3& a, const Matrix3& b)
{
    Elementwise(result.m, a.m, b.m, [](float x, float y) { return x - y; });
    return result;
}

Matrix3& Matrix3Scale2d(Matrix3& result, const Matrix3& m, const tVec2& v)
{
    // Scaling rows 0 and 1 applies v before m, so the translation in row 2 keeps its size.
    result = m;
    result.m[0][0] *= v.x;
    result.m[0][1] *= v.x;
    result.m[1][0] *= v.y;
    result.m[1][1] *= v.y;
    return result;
}

Matrix3& Matrix3Inverse(const Matrix3& m, Matrix3& result)
{
    // Elimination consumes its input; the copy keeps m intact and also lets result be m itself.
    Matrix3 w = m;
    GaussJordan(w.m, result.m);
    return result;
}

tVec3<float> TransformPoint(const tVec3<float>& p, const Matrix4& m)
{
    // Ignores the last column and does not divide by w, so it suits affine matrices; projections
    // need TransformHomogeneous.
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]};
}

