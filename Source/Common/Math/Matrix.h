// 4x4 and 3x3 matrices and the transforms every node, model and camera goes
// through.
//
// Layout: m[r][c] is row r, column c, stored row by row, and handed unchanged
// to the graphics device. Points are row vectors multiplied on the left, so
// rows 0-2 are the images of the x, y and z axes and row 3 is the
// translation. A chain of transforms multiplies in the order they apply:
// a node's world matrix is local x parent world, obtained as
//     MatrixMultiply(world, parentWorld, local);   // computes local x parent
// The rotation convention is Quaternion.h's. Every operation writes a
// caller-supplied record and returns it, unless it works in place.
#pragma once

#include "Common/Math/Vector.h"

struct Quaternion;

struct Matrix4
{
    float m[4][4];

    // Fills the matrix from 16 values given row by row.
    void Set(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
             float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33);
};

// The identity, copied by callers as their starting matrix.
extern const Matrix4 IdentityMatrix4;

// 4x4 of doubles, for the few computations that need the precision.
struct Matrix4d
{
    double m[4][4];

    void Set(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
             double m13, double m20, double m21, double m22, double m23, double m30, double m31,
             double m32, double m33);
    void SetIdentity();
};

// 3x3 of floats, row by row (2-D homogeneous transforms).
struct Matrix3
{
    float m[3][3];
};

// result = b x a: transforming by the result transforms by b, then by a.
// result must be a third record, never a or b.
Matrix4& MatrixMultiply(Matrix4& result, const Matrix4& a, const Matrix4& b);
// Gauss-Jordan with partial pivoting, in place; no singularity check.
Matrix4& MatrixInverse(Matrix4& m);
// In place, for rows 0-2 mutually orthogonal (rotation with per-axis scale)
// and last column (0, 0, 0, 1); other matrices give a wrong result unchecked.
Matrix4& MatrixInverseAffine(Matrix4& m);
// Normalises a copy of q first.
Matrix4& QuaternionToMatrix(Matrix4& result, const Quaternion& q);
// Scale along the local axes, then rotate by q (not normalised), then move.
Matrix4& MatrixFromScaleRotationTranslation(Matrix4& result, const tVec3<float>& scale,
                                            const Quaternion& rotation, const tVec3<float>& translation);
// Turns about z by v.z, then about x by -v.y, then about y by v.x.
Matrix4& MatrixFromEuler(Matrix4& result, const tVec3<float>& angles);
// View matrix with up (0, 0, 1); the view z axis points from eye to target.
Matrix4& MatrixLookAt(Matrix4& result, const tVec3<float>& target, const tVec3<float>& eye);
// Projection with a mirrored x axis and m[2][3] = 1.
Matrix4& MatrixPerspectiveFov(Matrix4& result, float fov, float aspect, float nearPlane, float farPlane);

Matrix4d& MatrixMultiplyD(Matrix4d& result, const Matrix4d& a, const Matrix4d& b);
Matrix4d& MatrixInverseD(Matrix4d& m);
Matrix4& MatrixFromEulerScaleTranslation(Matrix4& result, const tVec3<float>& angles,
                                         const tVec3<float>& scale, const tVec3<float>& translation);
// Scales along the axes of the look frame of MatrixLookAt; no translation.
Matrix4& MatrixLookAtScale(Matrix4& result, const tVec3<float>& target, const tVec3<float>& eye,
                           const tVec3<float>& scale);
// Euler angles of a matrix, the transposed sense of MatrixFromEuler.
tVec3<float>& MatrixToEuler(tVec3<float>& result, const Matrix4& m);

float Determinant2(float a, float b, float c, float d);
float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float k);
float MatrixDeterminant(const Matrix4& m);
Matrix4& MatrixAdjugate(Matrix4& result, const Matrix4& m);
Matrix4& MatrixInverseByAdjugate(Matrix4& result, const Matrix4& m);
Matrix4& MatrixTranspose3x3(Matrix4& m);
// In place, for a rotation with unit axes plus translation.
Matrix4& MatrixInverseRigid(Matrix4& m);
// a x b on the affine parts: transforms by a, then by b (the operand order
// opposite to MatrixMultiply).
Matrix4& MatrixMultiplyAffine(Matrix4& result, const Matrix4& a, const Matrix4& b);
Matrix4& MatrixScale(Matrix4& result, const Matrix4& m, float s);
Matrix4& MatrixScaleColumns(Matrix4& result, const Matrix4& m, const float v[4]);
Matrix4& MatrixAdd(Matrix4& result, const Matrix4& a, const Matrix4& b);

// b x a, in the order of MatrixMultiply; result a third record.
Matrix3& Matrix3Multiply(Matrix3& result, const Matrix3& a, const Matrix3& b);
Matrix3& Matrix3Add(Matrix3& result, const Matrix3& a, const Matrix3& b);
Matrix3& Matrix3Subtract(Matrix3& result, const Matrix3& a, const Matrix3& b);
// Scales the 2-D part of a 2-D homogeneous matrix.
Matrix3& Matrix3Scale2d(Matrix3& result, const Matrix3& m, const tVec2& v);
// m is not changed.
Matrix3& Matrix3Inverse(const Matrix3& m, Matrix3& result);

// A point row vector times m (translation applied).
tVec3<float> TransformPoint(const tVec3<float>& p, const Matrix4& m);

// A homogeneous point, as a projection leaves it before the division by w.
struct Vec4
{
    float x, y, z, w;
};

// The row vector (p, 1) times m, w kept. Inline: batches of thousands of
// sprites project their centres through it each frame.
inline Vec4 TransformHomogeneous(const tVec3<float>& p, const Matrix4& m)
{
    return {p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0],
            p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1],
            p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2],
            p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3]};
}
