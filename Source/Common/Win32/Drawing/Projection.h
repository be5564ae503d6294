// Where a clip-space point lands on the screen, as the ribbons and
// cGfxApi::ProjectPoint measure it.
#pragma once

#include "Common/Math/Matrix.h"

// Outcodes: the point lies beyond the right, left, lower or upper edge
// (with a margin of a tenth of the screen), or behind the camera (1).
inline constexpr int kBeyondRight = 1;
inline constexpr int kBeyondLeft = 2;
inline constexpr int kBeyondBottom = 4;
inline constexpr int kBeyondTop = 8;

// out = (x / w, -y / w, 0, 0) and the outcode; a point with w at or below
// 0.0001 is behind the camera: out = (x * 10000, -y * 10000, 0, 0), outcode 1.
int ProjectClipPoint(const Vec4& clip, float out[4]);
