// Squared-distance queries between points, rays, segments and triangles that
// also report where the closest points lie, and the hit tests built on them.
//
// Reported parameters locate the closest points: origin + r·direction on a
// ray, origin + t·direction on a segment, v0 + s·(v1 - v0) + t·(v2 - v0) on
// a triangle. Every out-parameter may be null and is written only after the
// computation. Degenerate triangles and zero directions are outside the
// domain (they divide by zero).
#pragma once

#include "Common/Math/Shapes.h"

float PointRayDistanceSquared(const tVec3<float>& point, const Ray3& ray, float* r = nullptr);
float PointTriangleDistanceSquared(const Triangle& triangle, const tVec3<float>& point, float* s = nullptr,
                                   float* t = nullptr);
float RaySegmentDistanceSquared(const Ray3& ray, const Segment3& segment, float* r = nullptr, float* t = nullptr);
float RayTriangleDistanceSquared(const Triangle& triangle, const Ray3& ray, float* r = nullptr, float* s = nullptr,
                                 float* t = nullptr);

// The ray passes within the ball's radius of its centre (equality counts).
bool RayNearBall(const Ball& ball, const Ray3& ray);
// The ray meets the triangle: hit is where it meets the plane, normal the
// triangle's unit normal; neither is written on a miss.
bool RayHitsTriangle(const Triangle& triangle, const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal);
bool RayTouchesTriangle(const Triangle& triangle, const Ray3& ray);
bool RayHitsBox(const Box3& box, const Ray3& ray);
