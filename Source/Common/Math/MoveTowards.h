// MoveTowards: steps a value towards a target without passing it, the
// smoothing of values that must not jump (the volume and pan of a moving 3D
// sound).
#pragma once

#include <cmath>

// Moves `value` by |step| towards `target`, stopping at the target; a value
// at the target stays.
inline void MoveTowards(float& value, float target, float step)
{
    const float s = std::fabs(step);
    if (value < target)
        value = value + s > target ? target : value + s;
    else if (value > target)
        value = value - s < target ? target : value - s;
}
