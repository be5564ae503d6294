// Growing a running box (minimum and maximum corner) point by point, as the
// bounds of models and meshes are gathered.
#pragma once

#include "Common/Math/Vector.h"

#include <algorithm>

inline void WidenBounds(tVec3<float>& min, tVec3<float>& max, const tVec3<float>& point)
{
    min = {std::min(min.x, point.x), std::min(min.y, point.y), std::min(min.z, point.z)};
    max = {std::max(max.x, point.x), std::max(max.y, point.y), std::max(max.z, point.z)};
}

// The box nothing has widened yet: its minimum far above its maximum.
inline void StartBounds(tVec3<float>& min, tVec3<float>& max)
{
    constexpr float kFar = 10000000000.0f;
    min = {kFar, kFar, kFar};
    max = {-kFar, -kFar, -kFar};
}
