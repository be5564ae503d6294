// Value noise: lattice values, interpolation kinds and octave sums.
#include "Common/Math/Noise.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks value noise from the bottom up: first the hash of whole-number lattice points, then the
// interpolations rebuilt by hand from those hashes, then octave sums rebuilt from single calls.
// LatticeNoise is the reference for the later tests, so read its own failures first.
TEST(Noise, LatticeValueOfZero)
{
    // The quotient is about 1.2818, which makes the value about -0.2818.
    EXPECT_NEAR(1.0 - 1376312589.0 / 1073741824.0, LatticeNoise(0), 1e-6);
    EXPECT_NEAR(-0.2818f, LatticeNoise(0), 1e-4f);
}

TEST(Noise, LatticeValuesStayInRangeAndVary)
{
    // Both start outside the noise range, so the first sample replaces them.
    float lowest = 2, highest = -2;
    for (int n = -1000; n < 1000; ++n)
    {
        const float v = LatticeNoise(n);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        // The range is half open: 1 is allowed, -1 is not.
        EXPECT_GT(v, -1.0f);
        EXPECT_LE(v, 1.0f);
    }
    EXPECT_LT(lowest, -0.9f);
    EXPECT_GT(highest, 0.9f);
}

TEST(Noise, LatticePointsGiveTheLatticeValue)
{
    // Index of (x, y, z, w) is x + 59y + 3469z + 205391w.
    EXPECT_FLOAT_EQ(LatticeNoise(3), ValueNoiseLinear(3.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(3), ValueNoiseCosine(3.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(3 + 59 * 2), ValueNoiseLinear(3.0f, 2.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(1 + 59 * 2 + 3469 * 3), ValueNoiseCosine(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(1 + 59 * 2 + 3469 * 3 + 205391 * 4), ValueNoiseLinear(1.0f, 2.0f, 3.0f, 4.0f));
    // The cubic kind passes through its lattice values too (t = 0 gives f).
    EXPECT_FLOAT_EQ(LatticeNoise(5), ValueNoiseCubic(5.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(5 + 59 * 6), ValueNoiseCubic(5.0f, 6.0f));
}

TEST(Noise, NegativeWholeCoordinateUsesTheCellBelowWithFractionOne)
{
    EXPECT_FLOAT_EQ(LatticeNoise(-2), ValueNoiseLinear(-2.0f));
    EXPECT_FLOAT_EQ(LatticeNoise(-2), ValueNoiseCosine(-2.0f));
}

TEST(Noise, LinearKindIsLinearBetweenLatticePoints)
{
    const float a = LatticeNoise(7), b = LatticeNoise(8);
    for (float t : {0.1f, 0.25f, 0.5f, 0.9f})
        EXPECT_NEAR(a + (b - a) * t, ValueNoiseLinear(7.0f + t), 1e-5f);
    // The cosine kind meets the linear one half way.
    EXPECT_NEAR(ValueNoiseLinear(7.5f), ValueNoiseCosine(7.5f), 1e-5f);
    // Bilinear in 2-D.
    const float c00 = LatticeNoise(0), c10 = LatticeNoise(1), c01 = LatticeNoise(59), c11 = LatticeNoise(60);
    // Interpolates along x at 0.25 on the rows y = 0 and y = 1, then half way between the rows.
    const float x0 = c00 + (c10 - c00) * 0.25f, x1 = c01 + (c11 - c01) * 0.25f;
    EXPECT_NEAR(x0 + (x1 - x0) * 0.5f, ValueNoiseLinear(0.25f, 0.5f), 1e-5f);
}

TEST(Noise, CubicUsesFourNeighbours)
{
    const float e = LatticeNoise(1), f = LatticeNoise(2), g = LatticeNoise(3), h = LatticeNoise(4);
    // At t = 0 the polynomial gives f; at t = 1, p + q + r + f comes to g, so neighbouring cells
    // join.
    const float p = (h - g) - (e - f), q = (e - f) - p, r = g - e;
    const float t = 0.3f;
    EXPECT_NEAR(p * t * t * t + q * t * t + r * t + f, ValueNoiseCubic(2.3f), 1e-5f);
}

TEST(Noise, OctaveSums)
{
    // The braces hold the octave count and the weight factor; no octaves sum to 0.
    EXPECT_EQ(0.0f, ValueNoiseOctavesLinear(1.3f, {0, 0.5f}));
    const float x = 1.3f, y = -0.7f;
    // Each octave doubles the coordinates and halves the weight: 1, 0.5, 0.25.
    const float expected = ValueNoiseCubic(x, y) + 0.5f * ValueNoiseCubic(2 * x, 2 * y) +
                           0.25f * ValueNoiseCubic(4 * x, 4 * y);
    EXPECT_NEAR(expected, ValueNoiseOctavesCubic(x, y, {3, 0.5f}), 1e-5f);
    EXPECT_NEAR(ValueNoiseCosine(0.2f, 0.4f, 0.6f) + ValueNoiseCosine(0.4f, 0.8f, 1.2f) * 2.0f,
                ValueNoiseOctavesCosine(0.2f, 0.4f, 0.6f, {2, 2.0f}), 1e-5f);
    EXPECT_NEAR(ValueNoiseLinear(0.1f, 0.2f, 0.3f, 0.4f), ValueNoiseOctavesLinear(0.1f, 0.2f, 0.3f, 0.4f, {1, 9.0f}),
                1e-6f);
}
