// Line-plane and ray-box intersection and triangle areas; see Geometry.h.
#include "Common/Math/Geometry.h"

#include <cmath>

namespace
{
// Solves n · (q + k·d - v0) = 0 for k, so k = 0 is q and k = 1 is p. With the triangle in the
// plane z = 0, p at z = 10 and q at z = -5, k is 5 / 15 and z comes out as -5 + 15 / 3 = 0.
template <class T, class P>
bool LinePlanePoint(const tTriangle<T>& triangle, const tVec3<P>& p, const tVec3<P>& q, tVec3<P>& result)
{
    // Corners are converted before the cross product, so a float triangle with double points is
    // computed in double throughout.
    const tVec3<P> v0 = {P(triangle.v0.x), P(triangle.v0.y), P(triangle.v0.z)};
    const tVec3<P> v1 = {P(triangle.v1.x), P(triangle.v1.y), P(triangle.v1.z)};
    const tVec3<P> v2 = {P(triangle.v2.x), P(triangle.v2.y), P(triangle.v2.z)};
    const tVec3<P> n = Cross(v1 - v0, v2 - v0);
    const tVec3<P> d = p - q;
    const P den = Dot(n, d);
    // The test is exact: a nearly parallel line still succeeds and can give a very distant point.
    if (den == P(0))
        return false;
    result = q + d * (Dot(n, v0 - q) / den);
    return true;
}

// Which coordinates a triangle area uses.
enum class eProjection
{
    eXY,
    eXZ,
    eYZ,
    eSpace
};

// Zeroing the dropped coordinate lets HeronArea measure the flattened triangle with the same
// three-dimensional lengths.
template <class T>
tVec3<T> Project(const tVec3<T>& v, eProjection projection)
{
    switch (projection)
    {
    case eProjection::eXY:
        return {v.x, v.y, T(0)};
    case eProjection::eXZ:
        return {v.x, T(0), v.z};
    case eProjection::eYZ:
        return {T(0), v.y, v.z};
    default:
        return v;
    }
}

template <class T>
T HeronArea(const tTriangle<T>& triangle, eProjection projection)
{
    const tVec3<T> v0 = Project(triangle.v0, projection);
    const tVec3<T> v1 = Project(triangle.v1, projection);
    const tVec3<T> v2 = Project(triangle.v2, projection);
    const T a = Length(v1 - v0), b = Length(v2 - v0), c = Length(v2 - v1);
    const T s = (a + b + c) / T(2);
    // Sides 3, 4 and 5 give s = 6 and h = 6 · 3 · 2 · 1 = 36, so the area is 6. For collinear
    // corners rounding can push h slightly below zero, hence the clamp before the root.
    const T h = s * (s - a) * (s - b) * (s - c);
    return h <= T(0) ? T(0) : std::sqrt(h);
}
} // namespace

bool IntersectLinePlane(const tVec3<float>& p, const Triangle& triangle, const tVec3<float>& q,
                        tVec3<float>& result)
{
    return LinePlanePoint(triangle, p, q, result);
}

bool IntersectLinePlane2(const tVec3<float>& p, const tVec3<float>& q, const Triangle& triangle,
                         tVec3<float>& result)
{
    return LinePlanePoint(triangle, p, q, result);
}

bool IntersectLinePlaneD(const TriangleD& triangle, const tVec3<double>& p, const tVec3<double>& q,
                         tVec3<double>& result)
{
    return LinePlanePoint(triangle, p, q, result);
}

bool IntersectLinePlaneDF(const Triangle& triangle, const tVec3<double>& p, const tVec3<double>& q,
                          tVec3<double>& result)
{
    return LinePlanePoint(triangle, p, q, result);
}

bool IntersectRayBox(const Box3& box, const Ray3& ray, tVec3<float>& hit)
{
    const tVec3<float> d = Normalize(ray.direction);
    bool inside = true;
    // -1 marks an axis without a reachable plane: the origin is within the box's range there, or
    // the ray runs parallel to the faces.
    float maxT[3] = {-1.0f, -1.0f, -1.0f};
    // Candidate planes: the near face on every axis where the origin is outside.
    for (int i = 0; i < 3; ++i)
    {
        const float origin = Component(ray.origin, i);
        const float di = Component(d, i);
        float face;
        if (origin < Component(box.min, i))
            face = Component(box.min, i);
        else if (origin > Component(box.max, i))
            face = Component(box.max, i);
        else
            continue;
        // Stored now because the final loop skips the entry axis, which keeps this exact face
        // coordinate.
        Component(hit, i) = face;
        inside = false;
        if (di != 0.0f)
            maxT[i] = (face - origin) / di;
    }
    if (inside)
    {
        hit = ray.origin;
        return true;
    }
    // The farthest candidate plane is the face the ray enters through.
    int w = 0;
    // The ray is inside the box only after crossing every candidate plane, so the largest distance
    // decides. For a box from 0 to 4 on each axis, origin (-3, -1, 0.5) and direction (0.6, 0.8,
    // 0), the distances are 5 for x and 1.25 for y; x wins and the hit is (0, 3, 0.5).
    for (int i = 1; i < 3; ++i)
        if (maxT[i] > maxT[w])
            w = i;
    // Still negative when the candidate planes lie behind the origin or are parallel to the ray.
    if (maxT[w] < 0.0f)
        return false;
    for (int i = 0; i < 3; ++i)
    {
        if (i == w)
            continue;
        float& h = Component(hit, i);
        h = Component(ray.origin, i) + maxT[w] * Component(d, i);
        // This also rejects a ray that starts outside on an axis it never moves along, since h
        // stays at the origin's coordinate.
        if (h < Component(box.min, i) || h > Component(box.max, i))
            return false;
    }
    return true;
}

float TriangleAreaXY(const Triangle& triangle)
{
    return HeronArea(triangle, eProjection::eXY);
}

float TriangleAreaXZ(const Triangle& triangle)
{
    return HeronArea(triangle, eProjection::eXZ);
}

float TriangleAreaYZ(const Triangle& triangle)
{
    return HeronArea(triangle, eProjection::eYZ);
}

float TriangleArea3d(const Triangle& triangle)
{
    return HeronArea(triangle, eProjection::eSpace);
}

double TriangleAreaXYD(const TriangleD& triangle)
{
    return HeronArea(triangle, eProjection::eXY);
}

double TriangleAreaXZD(const TriangleD& triangle)
{
    return HeronArea(triangle, eProjection::eXZ);
}

double TriangleAreaYZD(const TriangleD& triangle)
{
    return HeronArea(triangle, eProjection::eYZ);
}

double TriangleArea3dD(const TriangleD& triangle)
{
    return HeronArea(triangle, eProjection::eSpace);
}

void GetBoxCorners(const Box3& box, tVec3<float> (&corners)[8])
{
    // Corner 5 has bits 0 and 2 set: maximum x, maximum y, minimum z.
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 1) ? box.max.x : box.min.x, (i & 4) ? box.max.y : box.min.y,
                      (i & 2) ? box.max.z : box.min.z};
}
