/*
 * Independent, stateless conversions between angles, ground directions and quaternions.
 */
#include "Common/Math/Heading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

float WrapHeading(float angle)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    float wrapped = std::fmod(angle + kPi, 2.0f * kPi);
    // The remainder keeps the dividend's sign: for -4 it is about -0.858, raised here to 5.425 and
    // returned as 2.283.
    if (wrapped < 0.0f)
        wrapped += 2.0f * kPi;
    return wrapped - kPi;
}

float HeadingOf(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    // The negated comparison also catches a NaN length.
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    const float heading = std::acos(std::clamp(y / length, -1.0f, 1.0f));
    return x < 0.0f ? -heading : heading;
}

Quaternion HeadingRotation(float heading)
{
    return {0.0f, 0.0f, std::sin(heading / 2.0f), std::cos(heading / 2.0f)};
}
