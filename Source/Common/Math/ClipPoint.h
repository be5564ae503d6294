// A point carried through a projecting matrix (view x projection), before
// the division by w: what the occlusion points, flares and picks project.
#pragma once

#include "Common/Math/Matrix.h"

struct cClipPoint
{
    float x, y, z, w;
};

// The point as a row vector (w = 1) times m.
cClipPoint TransformToClip(const tVec3<float>& p, const Matrix4& m);
