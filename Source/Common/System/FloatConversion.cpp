#include "Common/System/FloatConversion.h"

int32_t TruncateToInt32(float value)
{
    // 2^31 as a float; everything from it up (and NaN) is out of range.
    constexpr float kLimit = 2147483648.0f;
    if (!(value >= -kLimit && value < kLimit))
        return INT32_MIN;
    return int32_t(value);
}
