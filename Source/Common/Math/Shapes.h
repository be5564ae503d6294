// The plain geometric records the intersection and distance queries take:
// balls, rays, segments, triangles and axis-aligned boxes. All are value
// records of `tVec3` components, copied bytewise; `line3` (Line3.h) is the
// infinite line.
#pragma once

#include "Common/Math/Vector.h"

struct Ball
{
    tVec3<float> centre;
    float radius;
};

// The half-line origin + r·direction, r >= 0; direction need not be unit.
struct Ray3
{
    tVec3<float> origin;
    tVec3<float> direction;
};

// The points origin + t·direction, 0 <= t <= 1 (direction is end - start).
struct Segment3
{
    tVec3<float> origin;
    tVec3<float> direction;
};

// Three corners (nine floats); the plane normal is (v1 - v0) x (v2 - v0).
template <class T>
struct tTriangle
{
    tVec3<T> v0, v1, v2;
};

using Triangle = tTriangle<float>;
using TriangleD = tTriangle<double>;

// Axis-aligned, min <= max on every axis.
struct Box3
{
    tVec3<float> min;
    tVec3<float> max;
};

// The points p with normal . p = distance; the normal is unit length where
// the plane is built from a triangle.
struct Plane
{
    tVec3<float> normal;
    float distance;
};
