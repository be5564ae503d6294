// Vector predicates and the ray-ball intersection; see VectorQueries.h.
#include "Common/Math/VectorQueries.h"

#include "Common/Math/Line3.h"
#include "Common/Math/Quaternion.h"

#include <cmath>

// Tests vectors against bounds, moves them toward targets and answers simple line, triangle and
// ball queries. The approach functions rest on ApproachValue, and the near-equality and direction
// tests on this bound check. Its comparisons are strict, so a bound of 0 rejects even the zero
// vector, and a NaN component fails.
bool Vec3WithinBound(const tVec3<float>& v, float bound)
{
    return bound > std::fabs(v.x) && bound > std::fabs(v.y) && bound > std::fabs(v.z);
}

bool Vec3NearlyEqual(const tVec3<float>& a, const tVec3<float>& b, float bound)
{
    return Vec3WithinBound(b - a, bound);
}

void ApproachVec3(tVec3<float>& value, const tVec3<float>& target, const tVec3<float>& step)
{
    // Components arrive independently, so the path need not be straight: (0, 0, 0) toward (1, 4,
    // 0) with steps of 1 passes (1, 1, 0).
    ApproachValue(value.x, target.x, step.x);
    ApproachValue(value.y, target.y, step.y);
    ApproachValue(value.z, target.z, step.z);
}

void ApproachVec3Uniform(tVec3<float>& value, const tVec3<float>& target, float step)
{
    ApproachVec3(value, target, {step, step, step});
}

bool PointNearLine(const line3& line, const Ball& ball)
{
    const tVec3<float> w = ball.centre - line.origin;
    const tVec3<float>& d = line.direction;
    // Dividing by Dot(d, d) allows any non-zero direction length. For w = (3, 1, 0) and d = (2, 0,
    // 0), m is 1.5 and the offset left over is (0, 1, 0).
    const float m = Dot(w, d) / Dot(d, d);
    return ball.radius * ball.radius >= LengthSquared(w - d * m);
}

tVec3<float> PerpendicularVec3(const tVec3<float>& u, const tVec3<float>& v)
{
    static const tVec3<float> kZero = {0, 0, 0};
    tVec3<float> result = Cross(u, v);
    if (result != kZero)
        return result;
    // u and v are parallel, so v is nudged along x, then along x and y in case u itself lies on x.
    // A zero u still gives (0, 0, 0).
    result = Cross(u, v + tVec3<float>{1, 0, 0});
    if (result != kZero)
        return result;
    return Cross(u, v + tVec3<float>{1, 1, 0});
}

bool SameDirection(const tVec3<float>& a, const tVec3<float>& b, float bound)
{
    // The cross product grows with both lengths, so bound approximates an angle in radians only
    // for unit vectors.
    return Vec3WithinBound(Cross(a, b), bound) && Dot(a, b) > 0.0f;
}

tVec3<float> TriangleNormal(const Triangle& triangle)
{
    return Normalize(Cross(triangle.v1 - triangle.v0, triangle.v2 - triangle.v0));
}

bool IntersectRayBall(const Ray3& ray, const Ball& ball, int& count, tVec3<float> points[2])
{
    const tVec3<float>& d = ray.direction;
    const tVec3<float> w = ray.origin - ball.centre;
    const float a = Dot(d, d);
    const float b = Dot(w, d);
    // A quarter of the usual discriminant, as b is half the linear term. From (-3, 0, 0) along (1,
    // 0, 0) at a unit ball on the origin, b = -3 and disc = 1, so t is 2 and 4.
    const float disc = b * b - (Dot(w, w) - ball.radius * ball.radius) * a;
    count = 0;
    if (disc == 0.0f)
    {
        const float t = -b / a;
        if (t >= 0.0f)
            points[count++] = ray.origin + d * t;
    }
    else if (disc > 0.0f)
    {
        const float root = std::sqrt(disc);
        const float t0 = (-b - root) / a;
        const float t1 = (root - b) / a;
        // A negative t lies behind the origin. When the ray starts inside the ball, the exit point
        // therefore lands in points[0].
        if (t0 >= 0.0f)
            points[count++] = ray.origin + d * t0;
        if (t1 >= 0.0f)
            points[count++] = ray.origin + d * t1;
    }
    return count > 0;
}
