// ClampToInt: a float truncated toward zero into an int range, clamped as
// a float first so that a far value (one that does not fit an int) and
// not a number are safe.
#pragma once

#include <algorithm>

// `value` truncated into [low, high]; anything not above `low`, not a
// number included, gives `low`.
inline int ClampToInt(float value, int low, int high)
{
    if (!(value > float(low)))
        return low;
    return int(std::min(value, float(high)));
}
