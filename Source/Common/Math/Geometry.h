// Intersection and area routines of the math library: line-plane and
// ray-box intersection for ground heights, shadows, bounding boxes and line
// of sight; projected and spatial triangle areas for the scene's
// point-in-triangle test and the lightmap generator. Nothing allocates.
#pragma once

#include "Common/Math/Shapes.h"

// Where the infinite line through p and q meets the triangle's plane. False
// (result untouched) when the line is parallel to the plane, p equals q or
// the triangle is degenerate. Neither the segment nor the triangle bounds
// the point: callers test that themselves.
bool IntersectLinePlane(const tVec3<float>& p, const Triangle& triangle, const tVec3<float>& q,
                        tVec3<float>& result);
bool IntersectLinePlane2(const tVec3<float>& p, const tVec3<float>& q, const Triangle& triangle,
                         tVec3<float>& result);
// Double-precision forms of the same point and the same failures.
bool IntersectLinePlaneD(const TriangleD& triangle, const tVec3<double>& p, const tVec3<double>& q,
                         tVec3<double>& result);
bool IntersectLinePlaneDF(const Triangle& triangle, const tVec3<double>& p, const tVec3<double>& q,
                          tVec3<double>& result);

// The first point of the box the ray reaches (the origin itself when it lies
// inside). On failure `hit` may be partly written.
bool IntersectRayBox(const Box3& box, const Ray3& ray, tVec3<float>& hit);

// The eight corners of the box: corner i has the maximum x when bit 0 of i
// is set, the maximum z for bit 1 and the maximum y for bit 2 (the order in
// which the box outlines of the debug drawing name their edges).
void GetBoxCorners(const Box3& box, tVec3<float> (&corners)[8]);

// Heron's formula; degenerate triangles give 0, never a NaN.
float TriangleAreaXY(const Triangle& triangle);
float TriangleAreaXZ(const Triangle& triangle);
float TriangleAreaYZ(const Triangle& triangle);
float TriangleArea3d(const Triangle& triangle);
double TriangleAreaXYD(const TriangleD& triangle);
double TriangleAreaXZD(const TriangleD& triangle);
double TriangleAreaYZD(const TriangleD& triangle);
double TriangleArea3dD(const TriangleD& triangle);
