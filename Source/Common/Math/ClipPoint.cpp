/*
 * Carries a point through a matrix and leaves the result undivided, so a caller has to look at w
 * before dividing by it.
 */
#include "Common/Math/ClipPoint.h"

cClipPoint TransformToClip(const tVec3<float>& p, const Matrix4& m)
{
    cClipPoint c;
    c.x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    c.y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    c.z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    c.w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return c;
}
