#include "Game/Entities/MoverHeading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr float kMoverHeadingPi = std::numbers::pi_v<float>;
}

float WrapMoverHeading(float angle)
{
    if (!std::isfinite(angle))
        return 0.0f;
    angle = std::fmod(angle, 2.0f * kMoverHeadingPi);
    if (angle > kMoverHeadingPi)
        angle -= 2.0f * kMoverHeadingPi;
    else if (angle <= -kMoverHeadingPi)
        angle += 2.0f * kMoverHeadingPi;
    return angle;
}

float MoverHeadingOf(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    if (!(length > 0.0f) || !std::isfinite(length))
        return 0.0f;
    const float angle = std::acos(std::clamp(x / length, -1.0f, 1.0f));
    return y / length < 0.0f ? -angle : angle;
}

float MoverHeadingFromWorld(float heading) { return WrapMoverHeading(kMoverHeadingPi / 2.0f - heading); }
