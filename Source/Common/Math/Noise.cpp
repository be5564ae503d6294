// Value noise: lattice hashing, per-axis interpolation and octave sums.
//
// A d-dimensional value interpolates the lattice values of the surrounding
// points along x first, then the results along y, then z, then w. The
// recursion below does exactly that: the last axis is outermost, so the
// innermost interpolations run along x. Everything is kept in float so that
// results match bit for bit across builds.
#include "Common/Math/Noise.h"

#include <cmath>

namespace
{
// The lattice hash: n' = (n << 13) ^ n, then (n'·(n'²·a + b) - c) masked to 31 bits.
constexpr int kHashShift = 13;
constexpr uint32_t kHashA = 15731u;
constexpr uint32_t kHashB = 789221u;
constexpr uint32_t kHashC = 771171059u;
constexpr uint32_t kHashMask = 0x7FFFFFFFu;
// 2^-30 as a float: maps the 31-bit hash onto (-1, 1].
constexpr float kLatticeScale = 9.313226e-10f;
// Lattice index weights of y, z and w.
constexpr int32_t kAxisWeights[4] = {1, 59, 3469, 205391};
constexpr float kPi = 3.14159265358979f;

enum class eInterpolation
{
    eLinear,
    eCosine,
    eCubic
};

// Cell index and fraction of one coordinate; negative whole numbers fall in
// the cell below with fraction 1.
void Cell(float c, int32_t& index, float& fraction)
{
    index = int32_t(c);
    if (c < 0.0f)
        index -= 1;
    fraction = c - float(index);
}

float Blend(eInterpolation kind, const float* v, float t)
{
    switch (kind)
    {
    case eInterpolation::eLinear:
        return v[0] + (v[1] - v[0]) * t;
    case eInterpolation::eCosine:
    {
        const float f = (1.0f - std::cos(t * kPi)) * 0.5f;
        return v[0] + (v[1] - v[0]) * f;
    }
    default:
    {
        // v[0..3]: the values at i - 1, i, i + 1 and i + 2.
        const float e = v[0], f = v[1], g = v[2], h = v[3];
        const float p = (h - g) - (e - f);
        const float q = (e - f) - p;
        const float r = g - e;
        return p * t * t * t + q * t * t + r * t + f;
    }
    }
}

// Interpolates along `axis` and below it; `base` is the lattice index
// contributed by the axes above.
float Interpolate(eInterpolation kind, int axis, const int32_t* cells, const float* fractions, int32_t base)
{
    const bool cubic = kind == eInterpolation::eCubic;
    const int count = cubic ? 4 : 2;
    const int first = cubic ? -1 : 0;
    float values[4];
    for (int k = 0; k < count; ++k)
    {
        const int32_t index = int32_t(uint32_t(base) + uint32_t(cells[axis] + first + k) * uint32_t(kAxisWeights[axis]));
        values[k] = axis == 0 ? LatticeNoise(index) : Interpolate(kind, axis - 1, cells, fractions, index);
    }
    return Blend(kind, values, fractions[axis]);
}

template <int D>
float Noise(eInterpolation kind, const float (&point)[D])
{
    int32_t cells[D];
    float fractions[D];
    for (int i = 0; i < D; ++i)
        Cell(point[i], cells[i], fractions[i]);
    return Interpolate(kind, D - 1, cells, fractions, 0);
}

template <int D>
float Octaves(eInterpolation kind, const float (&start)[D], const NoiseOctaves& o)
{
    float point[D];
    for (int i = 0; i < D; ++i)
        point[i] = start[i];
    float sum = 0.0f, amplitude = 1.0f;
    for (uint32_t octave = 0; octave < o.octaves; ++octave)
    {
        sum += Noise(kind, point) * amplitude;
        for (float& c : point)
            c *= 2.0f;
        amplitude *= o.persistence;
    }
    return sum;
}
} // namespace

float LatticeNoise(int32_t n)
{
    uint32_t u = uint32_t(n);
    u = (u << kHashShift) ^ u;
    const uint32_t v = (u * (u * u * kHashA + kHashB) - kHashC) & kHashMask;
    return 1.0f - float(v) * kLatticeScale;
}

float ValueNoiseLinear(float x) { return Noise(eInterpolation::eLinear, {x}); }
float ValueNoiseLinear(float x, float y) { return Noise(eInterpolation::eLinear, {x, y}); }
float ValueNoiseLinear(float x, float y, float z) { return Noise(eInterpolation::eLinear, {x, y, z}); }
float ValueNoiseLinear(float x, float y, float z, float w) { return Noise(eInterpolation::eLinear, {x, y, z, w}); }
float ValueNoiseCosine(float x) { return Noise(eInterpolation::eCosine, {x}); }
float ValueNoiseCosine(float x, float y) { return Noise(eInterpolation::eCosine, {x, y}); }
float ValueNoiseCosine(float x, float y, float z) { return Noise(eInterpolation::eCosine, {x, y, z}); }
float ValueNoiseCosine(float x, float y, float z, float w) { return Noise(eInterpolation::eCosine, {x, y, z, w}); }
float ValueNoiseCubic(float x) { return Noise(eInterpolation::eCubic, {x}); }
float ValueNoiseCubic(float x, float y) { return Noise(eInterpolation::eCubic, {x, y}); }
float ValueNoiseCubic(float x, float y, float z) { return Noise(eInterpolation::eCubic, {x, y, z}); }
float ValueNoiseCubic(float x, float y, float z, float w) { return Noise(eInterpolation::eCubic, {x, y, z, w}); }

float ValueNoiseOctavesLinear(float x, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eLinear, {x}, o);
}

float ValueNoiseOctavesLinear(float x, float y, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eLinear, {x, y}, o);
}

float ValueNoiseOctavesLinear(float x, float y, float z, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eLinear, {x, y, z}, o);
}

float ValueNoiseOctavesLinear(float x, float y, float z, float w, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eLinear, {x, y, z, w}, o);
}

float ValueNoiseOctavesCosine(float x, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCosine, {x}, o);
}

float ValueNoiseOctavesCosine(float x, float y, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCosine, {x, y}, o);
}

float ValueNoiseOctavesCosine(float x, float y, float z, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCosine, {x, y, z}, o);
}

float ValueNoiseOctavesCosine(float x, float y, float z, float w, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCosine, {x, y, z, w}, o);
}

float ValueNoiseOctavesCubic(float x, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCubic, {x}, o);
}

float ValueNoiseOctavesCubic(float x, float y, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCubic, {x, y}, o);
}

float ValueNoiseOctavesCubic(float x, float y, float z, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCubic, {x, y, z}, o);
}

float ValueNoiseOctavesCubic(float x, float y, float z, float w, const NoiseOctaves& o)
{
    return Octaves(eInterpolation::eCubic, {x, y, z, w}, o);
}
