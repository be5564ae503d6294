// Headings: angles in radians about the vertical axis, kept in [-pi, pi].
// The heading a faces the ground direction (sin a, cos a) and is the
// rotation quaternion (0, 0, sin(a/2), cos(a/2)).
#pragma once

#include "Common/Math/Quaternion.h"

// Degrees as the data and scripts give angles, to radians.
inline constexpr double kDegreesToRadians = 0.017453292519943295;

// The angle brought into [-pi, pi] (exactly, by the float remainder; not a
// number stays one).
float WrapHeading(float angle);
// The heading turning the unit's facing onto the ground direction (x, y):
// the arc cosine of y over the direction's length (its argument held to
// [-1, 1]), negated for x below 0. 0 for a zero or not finite direction.
float HeadingOf(float x, float y);
// The rotation by the heading about the vertical axis.
Quaternion HeadingRotation(float heading);
