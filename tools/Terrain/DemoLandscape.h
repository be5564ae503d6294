// The demo landscapes' ground, shared by their generators: the height of the
// hills and the winding valley, the slope and terrain type of each cell,
// and where the nature of the valley's marsh is placed (the meadow on the
// slope above it, the pond in it). The level generator writes the maps and
// places the entities; the nature generator paints the meadow's
// distribution map from the same ground.
#pragma once

#include "Common/Math/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace demo_landscape
{
inline constexpr int kSide = 257;            // cells (and world units + 1) a side
inline constexpr float kSeedOffset = 1234.5f; // the fixed seed: where the noise is read
inline constexpr float kSteepSlope = 0.9f;   // height units per unit: impassable above
// Terrain types of inf/Gamelogic/TerrainTable.inf.
enum eTerrainType : uint8_t
{
    eOpen = 0,
    eRoad = 1,
    eBushes = 4,
    eRough = 5,
    eMarsh = 6,
};

// The meadow: a rectangle on the valley's slope (centre, width along x,
// height along y), and the pond's sheet in the marsh of a bay at the
// valley's eastern end, beside the player's squads: on the valley's floor
// it would close the only way vehicles have from one end to the other.
inline constexpr float kMeadowX = 128.0f, kMeadowY = 112.0f;
inline constexpr float kMeadowWidth = 40.0f, kMeadowHeight = 24.0f;
inline constexpr float kPondX = 245.0f, kPondY = 105.0f, kPondZ = 1.0f;
inline constexpr float kPondHalf = 8.0f;

// A landscape of hills cut by a valley winding along x: where the noise is
// read (its seed), the valley's middle line y = middle + amplitude
// sin(x / period), and the column of the road that crosses it.
struct cLandscapeShape
{
    float seedOffset;
    float valleyMiddle, valleyAmplitude, valleyPeriod;
    int roadX;
};
// The demo valley.
inline constexpr cLandscapeShape kDemoShape{kSeedOffset, 128.0f, 40.0f, 45.0f, 40};

// Where the valley (and the stream in it) winds: its middle's y at x.
inline float ValleyLineY(float x, const cLandscapeShape& shape = kDemoShape)
{
    return shape.valleyMiddle + shape.valleyAmplitude * std::sin(x / shape.valleyPeriod);
}

// Ground height in world units: rolling hills cut by the valley.
inline float Height(float x, float y, const cLandscapeShape& shape = kDemoShape)
{
    const NoiseOctaves octaves{5, 0.5f};
    const float hills = 6.0f + 30.0f * (0.5f + 0.5f * ValueNoiseOctavesCosine(x / 48.0f + shape.seedOffset,
                                                                              y / 48.0f + shape.seedOffset, octaves));
    const float valleyLine = ValleyLineY(x, shape);
    const float distance = (y - valleyLine) / 22.0f;
    return std::max(0.5f, hills - 24.0f * std::exp(-distance * distance));
}

// Every cell's height, row by row.
inline std::vector<float> Heights(const cLandscapeShape& shape = kDemoShape)
{
    std::vector<float> h(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            h[size_t(y) * kSide + x] = Height(float(x), float(y), shape);
    return h;
}

inline float Slope(const std::vector<float>& h, int x, int y)
{
    const auto at = [&](int i, int j) {
        return h[size_t(std::clamp(j, 0, kSide - 1)) * kSide + size_t(std::clamp(i, 0, kSide - 1))];
    };
    return std::hypot(at(x + 1, y) - at(x - 1, y), at(x, y + 1) - at(x, y - 1)) / 2.0f;
}

inline uint8_t TerrainTypeAt(const std::vector<float>& h, int x, int y, int roadX = kDemoShape.roadX)
{
    const float height = h[size_t(y) * kSide + size_t(x)];
    if (std::abs(x - roadX) <= 1)
        return eRoad;
    if (height < 4.0f)
        return eMarsh;
    if (Slope(h, x, y) > kSteepSlope)
        return eRough;
    return height > 28.0f ? eBushes : eOpen;
}

// Every cell's terrain type, row by row.
inline std::vector<uint8_t> Types(const std::vector<float>& h, int roadX = kDemoShape.roadX)
{
    std::vector<uint8_t> types(h.size());
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            types[size_t(y) * kSide + x] = TerrainTypeAt(h, x, y, roadX);
    return types;
}
} // namespace demo_landscape
