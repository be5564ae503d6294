// line3: the infinite line origin + t·direction, used by the lightmap
// generator's shadow rays and the scene's model picking.
#pragma once

#include "Common/Math/Vector.h"

class line3
{
public:
    tVec3<float> origin;
    tVec3<float> direction;

    // The point whose x (y, z) equals v; a line parallel to that coordinate
    // plane yields the point a million direction lengths away instead.
    tVec3<float> PointAtX(float v) const;
    tVec3<float> PointAtY(float v) const;
    tVec3<float> PointAtZ(float v) const;
    // Squared distance of p from the line; the direction must be unit length.
    float DistanceSquaredToPoint(float x, float y, float z) const;
    // Line-to-line distance was never written: reports the gap to the error
    // channel and returns 0.
    float Distance(const line3& other) const;
};
