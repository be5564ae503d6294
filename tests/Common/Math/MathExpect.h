// Comparison helpers shared by the math tests.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"

#include <gtest/gtest.h>

// An absolute tolerance, meant for values around 1. Near 1000, neighbouring floats are already
// about 6e-5 apart, so there only an equal value passes.
constexpr float kTolerance = 1e-5f;

inline void ExpectVec3Near(const tVec3<float>& expected, const tVec3<float>& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Compares component by component, so q and -q count as different although they describe the same
// rotation.
inline void ExpectQuatNear(const Quaternion& expected, const Quaternion& actual, float tolerance = kTolerance)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

inline void ExpectMatrixNear(const Matrix4& expected, const Matrix4& actual, float tolerance = kTolerance)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tolerance) << "element [" << r << "][" << c << "]";
}

// conj(q)·p·q: the rotation the whole library agrees on.
inline tVec3<float> RotateByQuaternion(const Quaternion& q, const tVec3<float>& p)
{
    // The conjugate is the inverse only for a unit quaternion. A q of length 2 would give a point
    // scaled by 4, so callers should pass a unit q.
    const Quaternion conj = {-q.x, -q.y, -q.z, q.w};
    const Quaternion point = {p.x, p.y, p.z, 0.0f};
    Quaternion t, r;
    QuaternionMultiply(t, conj, point);
    QuaternionMultiply(r, t, q);
    return {r.x, r.y, r.z};
}
