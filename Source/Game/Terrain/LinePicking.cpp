/*
 * Both tests reduce to finding where the infinite line meets a plane, then checking whether that
 * point lies within the face or triangle.
 */
#include "Game/Terrain/LinePicking.h"

#include "Common/Math/Geometry.h"
#include "Common/Scene/Picking.h"

#include <initializer_list>

bool LineCrossesBox(const line3& line, const tVec3<float>& min, const tVec3<float>& max)
{
    for (float z : {min.z, max.z})
    {
        // With a box from (0, 0, 0) to (2, 2, 2), a line through (-1, 1, 0) along (1, 0, 1) misses
        // at z = 0 but hits z = 2 at (1, 1).
        const tVec3<float> p = line.PointAtZ(z);
        if (PointInRect2d(p.x, p.y, min.x, min.y, max.x, max.y))
            return true;
    }
    for (float x : {min.x, max.x})
    {
        const tVec3<float> p = line.PointAtX(x);
        if (PointInRect2d(p.y, p.z, min.y, min.z, max.y, max.z))
            return true;
    }
    for (float y : {min.y, max.y})
    {
        const tVec3<float> p = line.PointAtY(y);
        if (PointInRect2d(p.x, p.z, min.x, min.z, max.x, max.z))
            return true;
    }
    return false;
}

bool LineHitsTriangle(const line3& line, const Triangle& triangle, tVec3<float>& point)
{
    tVec3<float> meet;
    if (!IntersectLinePlane(line.origin, triangle, line.origin + line.direction, meet) ||
        !PointInTriangle3d(triangle, meet))
        return false;
    // Written only on a hit; after a miss the caller's point keeps its old value.
    point = meet;
    return true;
}
