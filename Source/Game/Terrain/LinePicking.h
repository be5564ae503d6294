// Line tests the landscape and the floors share: an infinite line (both
// sides of its origin count) against a box's faces and against a triangle.
#pragma once

#include "Common/Math/Line3.h"
#include "Common/Math/Shapes.h"

// Whether the line crosses one of the box's six faces, edges included.
bool LineCrossesBox(const line3& line, const tVec3<float>& min, const tVec3<float>& max);
// Where the line meets the triangle (inside it, edges included).
bool LineHitsTriangle(const line3& line, const Triangle& triangle, tVec3<float>& point);
