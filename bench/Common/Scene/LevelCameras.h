// The level the scene benchmarks fill: 2,000 seeded models on the 64 x 64
// sector grid of a 513 x 513 level, and the two cameras they look through:
// the game camera (60 units up, looking 60 degrees down at the middle) and
// one that sees the whole level.
#pragma once

#include "Common/Scene/Camera.h"

#include <cmath>

constexpr int kModels = 2000;
constexpr int kCells = 64;
constexpr float kLevel = 512;
constexpr float kGameHeight = 60;
constexpr float kGameLookDown = 1.0471976f; // 60 degrees
// High enough that the 60 degree view holds the whole level, low enough
// that the farthest box is still drawn (not dropped as too small).
constexpr float kWholeLevelHeight = 470;

inline void Aim(cCamera& camera, bool wholeLevel)
{
    const float middle = kLevel / 2;
    if (wholeLevel)
    {
        camera.SetEye({middle, middle - 1, kWholeLevelHeight});
        camera.SetFar(2000);
    }
    else
    {
        camera.SetEye({middle, middle - kGameHeight / std::tan(kGameLookDown), kGameHeight});
    }
    camera.SetTarget({middle, middle, 0});
    camera.Invalidate();
    camera.MakePlanesValid();
}
