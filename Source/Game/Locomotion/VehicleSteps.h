// The steps the vehicle movers share: the length of path still to go, the
// heading arithmetic, the braking speed and the slow-down for a waypoint
// that lies inside the circle the vehicle turns on at its speed.
#pragma once

#include "Common/Math/Vector.h"

#include <deque>

class cUnit;

// Distance across the ground (x, y).
float GroundDistance(const tVec3<float>& a, const tVec3<float>& b);
// The lengths of the path's segments from its front to its back, slopes
// included, plus the ground distance from `position` to the front; 0 for an
// empty path.
float RemainingPathLength(const tVec3<float>& position, const std::deque<tVec3<float>>& path);
// A difference of two headings into (-pi, pi]: 2 pi added when it is below
// pi, then taken off when it exceeds pi (right for differences of two
// wrapped headings).
float WrapHeadingDifference(float difference);
// `value`, or `limit` with its sign when it is larger.
float ClampMagnitude(float value, float limit);
// The speed from which the vehicle stops in `distance` braking by
// `deceleration` a tick; no limit (infinity) without a deceleration, and 0
// for no distance left.
float BrakingSpeed(float distance, float deceleration);
// The most speed a vehicle at `position` heading `heading` with `speed` may
// keep so that it can still turn onto `target`: the circles it turns on at
// `turnRate` radians a tick have the radius speed / turnRate; for a target
// strictly inside one (the right circle first), the speed that makes the
// circle through the target, less by at most `deceleration` a tick.
// `ceiling` when no circle holds the target, for no turn rate, or when the
// radius is below `minRadius`.
float TurnRadiusSpeedCap(const tVec3<float>& position, float heading, const tVec3<float>& target, float speed,
                         float turnRate, float deceleration, float ceiling, float minRadius);
// Whether `target` lies strictly inside one of the two circles of `radius`
// touching the heading at `position`.
bool InsideTurningCircle(const tVec3<float>& position, float heading, const tVec3<float>& target, float radius);
// The position moved by `speed` along the heading, its height from the ground.
tVec3<float> MoveOnGround(const tVec3<float>& position, float heading, float speed);
