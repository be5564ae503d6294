/*
 * Turns directions and world headings into mover headings, by swapping the axes or by subtracting
 * from pi/2 and wrapping.
 */
#include "Game/Entities/MoverHeading.h"

#include "Common/Math/Heading.h"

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
    // The remainder keeps its sign and stays within one turn, so a single correction is enough:
    // 3pi/2 becomes -pi/2.
    angle = std::fmod(angle, 2.0f * kMoverHeadingPi);
    if (angle > kMoverHeadingPi)
        angle -= 2.0f * kMoverHeadingPi;
    else if (angle <= -kMoverHeadingPi)
        angle += 2.0f * kMoverHeadingPi;
    return angle;
}

// Mover headings count from the x axis, world headings from the y axis.
float MoverHeadingOf(float x, float y) { return HeadingOf(y, x); }

float MoverHeadingFromWorld(float heading) { return WrapMoverHeading(kMoverHeadingPi / 2.0f - heading); }
