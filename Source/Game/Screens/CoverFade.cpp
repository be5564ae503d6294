#include "Game/Screens/CoverFade.h"

#include <algorithm>

float ClampCoverValue(float value)
{
    // The comparison is false for not a number, which then reads as 0.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}

float StepCoverState(float state, float target, float speed)
{
    state = ClampCoverValue(state);
    if (!(speed > 0.0f))
        return state;
    if (target > state)
        state = std::min(state + speed, target);
    else
        state = std::max(state - speed, target);
    return ClampCoverValue(state);
}

uint32_t CoverAlpha(float state) { return uint32_t(ClampCoverValue(state) * 255.0f); }
