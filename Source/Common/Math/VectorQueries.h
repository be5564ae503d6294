// Small vector predicates and helpers of the math library: bounds and
// near-equality tests, component-wise approach, perpendiculars, triangle
// normals and the ray-ball intersection. Allocation-free.
#pragma once

#include "Common/Math/Shapes.h"

class line3;

// bound > |v.c| for every component (strict).
bool Vec3WithinBound(const tVec3<float>& v, float bound);
// bound > |b.c - a.c| for every component (strict).
bool Vec3NearlyEqual(const tVec3<float>& a, const tVec3<float>& b, float bound);
// ApproachValue per component, each with its own step.
void ApproachVec3(tVec3<float>& value, const tVec3<float>& target, const tVec3<float>& step);
// ApproachValue per component with one step.
void ApproachVec3Uniform(tVec3<float>& value, const tVec3<float>& target, float step);
// The ball's centre lies within its radius of the infinite line (the line's
// direction need not be unit length).
bool PointNearLine(const line3& line, const Ball& ball);
// A vector perpendicular to u, preferring u x v; not normalised.
tVec3<float> PerpendicularVec3(const tVec3<float>& u, const tVec3<float>& v);
// a and b parallel (every component of a x b below bound) and not opposed.
bool SameDirection(const tVec3<float>& a, const tVec3<float>& b, float bound);
// Unit normal of (v1 - v0) x (v2 - v0); (0, 0, 0) for a degenerate triangle.
tVec3<float> TriangleNormal(const Triangle& triangle);
// Where the ray enters and leaves the ball: count is 0, 1 (tangent, or the
// origin inside) or 2 (entry first); only `count` points are written.
bool IntersectRayBall(const Ray3& ray, const Ball& ball, int& count, tVec3<float> points[2]);
