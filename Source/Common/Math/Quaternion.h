// Rotation quaternions and axis-angle records, and the arithmetic that builds,
// combines and takes rotations apart.
//
// The one rotation convention every subsystem relies on:
//  - a unit quaternion q turns a point p into conj(q)·p·q, the same rotation
//    as the row vector p times QuaternionToMatrix(q) (Matrix.h);
//  - QuaternionMultiply(a, b) = a·b rotates by a, then by b;
//  - QuaternionFromAxisAngle builds {axis·sin(angle/2), cos(angle/2)}, which
//    under that rule turns points by -angle about the axis (clockwise seen
//    from the axis' tip). Nothing conjugates to compensate.
// Angles are radians. Each operation writes a caller-supplied record and
// returns it; nothing allocates.
#pragma once

#include "Common/Math/Vector.h"

struct Matrix4;

struct Quaternion
{
    float x, y, z, w; // vector part first, scalar last
};

struct AxisAngle
{
    tVec3<float> axis; // need not be unit length
    float angle;       // radians
};

extern const Quaternion IdentityQuaternion;

// The Hamilton product a·b; result may be a or b.
Quaternion& QuaternionMultiply(Quaternion& result, const Quaternion& a, const Quaternion& b);
// q divided by its length; result may be q.
Quaternion& QuaternionNormalize(Quaternion& result, const Quaternion& q);
// {axis·sin(angle/2), cos(angle/2)} with the axis as given (not normalised).
Quaternion& QuaternionFromAxisAngle(Quaternion& result, const AxisAngle& rotation);
// Normalises a copy first; the identity gives axis (0, 0, 0), angle 0.
AxisAngle& QuaternionToAxisAngle(AxisAngle& result, const Quaternion& q);
// v.x about y, v.y about x, v.z about z: Y(v.x)·X(v.y)·Z(v.z).
Quaternion& QuaternionFromEuler(Quaternion& result, const tVec3<float>& angles);
// The inverse of QuaternionFromEuler for small angles; the outer two angles
// come back folded into (-pi/2, pi/2).
tVec3<float>& QuaternionToEuler(tVec3<float>& result, const Quaternion& q);
// X(-v.x)·Y(-v.y)·Z(-v.z).
Quaternion& QuaternionFromAnglesXYZ(Quaternion& result, const tVec3<float>& angles);
// Turns the (unit) reference vector onto the direction, then rolls about it.
Quaternion& QuaternionFromDirection(Quaternion& result, const tVec3<float>& direction,
                                    const tVec3<float>& reference, float roll);
// The rotation of the matrix' upper 3x3 part (q or -q; not normalised).
Quaternion& QuaternionFromMatrix(Quaternion& result, const Matrix4& m);

// Moves value toward target by |step|, never past it.
void ApproachValue(float& value, float target, float step);
