// ClampToInt: a float truncated toward zero into an int range, clamped as
// a float first so that a far value (one that does not fit an int) and
// not a number are safe.
#pragma once

#include <algorithm>
#include <climits>

// `value` truncated into [low, high]; anything not above `low`, not a
// number included, gives `low`.
inline int ClampToInt(float value, int low, int high)
{
    if (!(value > float(low)))
        return low;
    return int(std::min(value, float(high)));
}

// `value` truncated toward zero over the whole int range: beyond it the
// nearest end, not a number 0 (counts, hit points and damage from data).
inline int SaturateToInt(float value)
{
    // float(INT_MAX) rounds up to 2^31, which no int holds.
    constexpr float kBelowTwoTo31 = 2147483520.0f;
    constexpr float kMinusTwoTo31 = -2147483648.0f;
    if (value != value)
        return 0;
    if (value > kBelowTwoTo31)
        return INT_MAX;
    return value <= kMinusTwoTo31 ? INT_MIN : int(value);
}
