// Rotation quaternion arithmetic; see Quaternion.h for the convention.
#include "Common/Math/Quaternion.h"

#include "Common/Math/Matrix.h"

#include <cmath>

// Builds rotation quaternions from axis-angles, Euler triples, directions and matrices, combines
// them, and turns them back into angles. QuaternionMultiply chains rotations with the left factor
// turning first. A quaternion here turns points by minus its angle, so code that needs a given
// turn reverses a cross product or negates a sine.
const Quaternion IdentityQuaternion = {0.0f, 0.0f, 0.0f, 1.0f};

namespace
{
// Below this the axis of QuaternionToAxisAngle is meaningless (no rotation).
constexpr float kAxisEpsilon = 1e-10f;
// QuaternionFromEuler falls back to a first-order form when w is this small.
constexpr float kEulerMinW = 1e-10f;
// Keeps QuaternionToEuler's yaw denominator away from 0.
constexpr float kEulerYawBias = 0.001f;
// Turns below this angle are treated as none by QuaternionFromDirection.
constexpr float kDirectionMinAngle = 0.001f;

// The result is unit only for a unit axis: with angle pi, (0, 0, 1) gives about {0, 0, 1, 0}, but
// (0, 0, 2) gives about {0, 0, 2, 0}.
Quaternion FromAxisAndHalfSine(const tVec3<float>& axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f)};
}

// The turn of angle acos(cosine) that takes `from` onto `to` (both unit).
Quaternion TurnOnto(const tVec3<float>& to, const tVec3<float>& from, float cosine)
{
    const float angle = std::acos(cosine);
    // Negated so that NaN also lands here: rounding can push the cosine of near-parallel unit
    // vectors above 1, where acos returns NaN.
    if (!(angle > kDirectionMinAngle))
        return IdentityQuaternion;
    // The axis is to x from because the quaternion turns by minus its angle. From (1, 0, 0) to (0,
    // 1, 0) it is (0, 0, -1), and -90 degrees about that is the wanted turn.
    return FromAxisAndHalfSine(Normalize(Cross(to, from)), angle);
}
} // namespace

Quaternion& QuaternionMultiply(Quaternion& result, const Quaternion& a, const Quaternion& b)
{
    const float x = a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y;
    const float y = a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x;
    const float z = a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w;
    const float w = a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z;
    result = {x, y, z, w};
    return result;
}

Quaternion& QuaternionNormalize(Quaternion& result, const Quaternion& q)
{
    // q must not be all zeros: 0 / 0 would make every component NaN.
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    result = {q.x / length, q.y / length, q.z / length, q.w / length};
    return result;
}

Quaternion& QuaternionFromAxisAngle(Quaternion& result, const AxisAngle& rotation)
{
    result = FromAxisAndHalfSine(rotation.axis, rotation.angle);
    return result;
}

AxisAngle& QuaternionToAxisAngle(AxisAngle& result, const Quaternion& q)
{
    Quaternion n;
    QuaternionNormalize(n, q);
    result.angle = 2.0f * std::acos(n.w);
    // s is the sin(angle/2) factor in the vector part, so dividing by it restores a unit axis.
    // Near no rotation, dividing by 1 instead leaves the axis close to zero.
    float s = std::sqrt(1.0f - n.w * n.w);
    if (std::fabs(s) < kAxisEpsilon)
        s = 1.0f;
    result.axis = {n.x / s, n.y / s, n.z / s};
    return result;
}

Quaternion& QuaternionFromEuler(Quaternion& result, const tVec3<float>& v)
{
    const float a = v.x / 2.0f, b = v.y / 2.0f, c = v.z / 2.0f;
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    // The components are Y·X·Z multiplied out: v = (pi/2, 0, 0) gives about {0, 0.707, 0, 0.707}.
    const float w = cc * cb * ca + sc * sb * sa;
    if (w > kEulerMinW)
    {
        result.x = cc * ca * sb + cb * sc * sa;
        result.y = cc * cb * sa - ca * sc * sb;
        result.z = cb * ca * sc - cc * sb * sa;
        result.w = w;
    }
    else
    {
        result = {v.y / 2.0f, v.x / 2.0f, v.z / 2.0f, 1.0f};
    }
    return result;
}

tVec3<float>& QuaternionToEuler(tVec3<float>& result, const Quaternion& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    // q should be unit: a common scale cancels in this ratio, but not in the asin argument or the
    // biased yaw ratio. An outer angle of 3pi/4 has tangent -1 and comes back as -pi/4.
    const float pitchTerm = 2.0f * (w * y + x * z) / (w * w - x * x - y * y + z * z);
    const float yawTerm = 2.0f * (w * z + x * y) / (w * w - x * x + y * y - z * z + kEulerYawBias);
    result.x = std::atan(pitchTerm);
    result.y = std::asin(-2.0f * (z * y - w * x));
    result.z = std::atan(yawTerm);
    return result;
}

Quaternion& QuaternionFromAnglesXYZ(Quaternion& result, const tVec3<float>& v)
{
    // The negated sines cancel the convention's minus sign: v.z = pi/2 takes (1, 0, 0) to (0, 1,
    // 0).
    const Quaternion qx = {-std::sin(v.x / 2.0f), 0.0f, 0.0f, std::cos(v.x / 2.0f)};
    const Quaternion qy = {0.0f, -std::sin(v.y / 2.0f), 0.0f, std::cos(v.y / 2.0f)};
    const Quaternion qz = {0.0f, 0.0f, -std::sin(v.z / 2.0f), std::cos(v.z / 2.0f)};
    Quaternion xy;
    QuaternionMultiply(xy, qx, qy);
    return QuaternionMultiply(result, xy, qz);
}

Quaternion& QuaternionFromDirection(Quaternion& result, const tVec3<float>& direction,
                                    const tVec3<float>& reference, float roll)
{
    // A half turn about z: flips a horizontal reference onto its negative.
    static const Quaternion kHalfTurnZ = {0.0f, 0.0f, 1.0f, 0.0f};
    const tVec3<float> d = Normalize(direction);
    const float c = Dot(reference, d);
    Quaternion base;
    if (c > 0.0f)
    {
        base = TurnOnto(d, reference, c);
    }
    else
    {
        // Splits a turn of 90 degrees or more into a half turn onto -reference and a remainder of
        // at most 90, because near 180 degrees the cross product is too short to give an axis.
        // From (1, 0, 0) to (-1, 0, 0) the half turn alone remains.
        const tVec3<float> flipped = -reference;
        const float angle = std::acos(Dot(flipped, d));
        base = kHalfTurnZ;
        if (angle > kDirectionMinAngle)
            QuaternionMultiply(base, kHalfTurnZ, FromAxisAndHalfSine(Normalize(Cross(d, flipped)), angle));
    }
    return QuaternionMultiply(result, base, FromAxisAndHalfSine(d, roll));
}

Quaternion& QuaternionFromMatrix(Quaternion& result, const Matrix4& matrix)
{
    const auto& m = matrix.m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    if (trace > 0.0f)
    {
        // s is 2w and greater than 1 here. The identity has trace 3, so s = 2 and w = 1.
        const float s = std::sqrt(trace + 1.0f);
        result.x = (m[2][1] - m[1][2]) / (2.0f * s);
        result.y = (m[0][2] - m[2][0]) / (2.0f * s);
        result.z = (m[1][0] - m[0][1]) / (2.0f * s);
        result.w = s / 2.0f;
        return result;
    }
    static const int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m[1][1] > m[0][0])
        i = 1;
    if (m[2][2] > m[i][i])
        i = 2;
    // Solving first for the component with the largest diagonal entry keeps s well above 0 for a
    // rotation. A half turn about z has diagonal (-1, -1, 1): i = 2, s = 2, f = 0.25, result {0,
    // 0, 1, 0}.
    const int j = kNext[i], k = kNext[j];
    const float s = std::sqrt(m[i][i] - (m[k][k] + m[j][j]) + 1.0f);
    const float f = s == 0.0f ? 0.0f : 0.5f / s;
    float q[3];
    q[i] = s / 2.0f;
    q[j] = (m[j][i] + m[i][j]) * f;
    q[k] = (m[k][i] + m[i][k]) * f;
    result = {q[0], q[1], q[2], (m[k][j] - m[j][k]) * f};
    return result;
}

void ApproachValue(float& value, float target, float step)
{
    // The comparison picks the direction, so the step's sign is dropped. From 0.9 toward 1 by 0.3
    // the value passes to 1.2 and is set back to 1.
    step = std::fabs(step);
    if (value < target)
    {
        value += step;
        if (value > target)
            value = target;
    }
    else if (value > target)
    {
        value -= step;
        if (value < target)
            value = target;
    }
}
