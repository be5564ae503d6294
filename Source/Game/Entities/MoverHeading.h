// Headings as the unit kinds' movers count them: the angle of a horizontal
// direction from the x axis (acos of x, negated for y below 0), kept in
// (-pi, pi]. The world's headings (Common/Math/Heading.h) are measured from
// the y axis instead; pi/2 minus one gives the other.
#pragma once

// The angle brought into (-pi, pi] by whole turns; 0 when it is not finite
// (a turn count from infinity would never end).
float WrapMoverHeading(float angle);
// The mover heading of the horizontal direction (x, y), its acos argument
// held to [-1, 1]; a zero or not finite direction counts as (1, 0).
float MoverHeadingOf(float x, float y);
// The world heading turned into a mover heading: pi/2 - heading, wrapped.
float MoverHeadingFromWorld(float heading);
