// What the two screen covers share: a state in [0, 1] that a 25 ms tick of
// the visual timer moves towards a target by a speed, without overshooting.
//
// Values come from scripts, the editor's property grid and the screens, so
// a state or target is kept in [0, 1] (not a number counts as 0), and a
// speed that is not above 0 moves nothing.
#pragma once

#include <cstdint>

// The visual timer slot of the covers' step (every 25 ms).
inline constexpr int kCoverStepSlot = 19;

// The value in [0, 1]; not a number gives 0.
float ClampCoverValue(float value);

// One step of `state` towards `target` by `speed`.
float StepCoverState(float state, float target, float speed);

// The opacity byte of a state; the state is clamped first.
uint32_t CoverAlpha(float state);
