// Integer-lattice value noise in one to four dimensions with linear, cosine
// and cubic interpolation, and sums of octaves of it.
//
// The lattice values lie in (-1, 1]; the linear and cosine kinds stay in
// that range, the cubic kind can overshoot it. Each function is pure: the
// same point always gives the same value on every machine.
#pragma once

#include <cstdint>

struct NoiseOctaves
{
    uint32_t octaves;  // how many octaves are summed
    float persistence; // amplitude factor from one octave to the next
};

// The lattice value of index n.
float LatticeNoise(int32_t n);

float ValueNoiseLinear(float x);
float ValueNoiseLinear(float x, float y);
float ValueNoiseLinear(float x, float y, float z);
float ValueNoiseLinear(float x, float y, float z, float w);
float ValueNoiseCosine(float x);
float ValueNoiseCosine(float x, float y);
float ValueNoiseCosine(float x, float y, float z);
float ValueNoiseCosine(float x, float y, float z, float w);
float ValueNoiseCubic(float x);
float ValueNoiseCubic(float x, float y);
float ValueNoiseCubic(float x, float y, float z);
float ValueNoiseCubic(float x, float y, float z, float w);

// Sum over the octaves of noise(point·2^k)·persistence^k; not normalised.
float ValueNoiseOctavesLinear(float x, const NoiseOctaves& o);
float ValueNoiseOctavesLinear(float x, float y, const NoiseOctaves& o);
float ValueNoiseOctavesLinear(float x, float y, float z, const NoiseOctaves& o);
float ValueNoiseOctavesLinear(float x, float y, float z, float w, const NoiseOctaves& o);
float ValueNoiseOctavesCosine(float x, const NoiseOctaves& o);
float ValueNoiseOctavesCosine(float x, float y, const NoiseOctaves& o);
float ValueNoiseOctavesCosine(float x, float y, float z, const NoiseOctaves& o);
float ValueNoiseOctavesCosine(float x, float y, float z, float w, const NoiseOctaves& o);
float ValueNoiseOctavesCubic(float x, const NoiseOctaves& o);
float ValueNoiseOctavesCubic(float x, float y, const NoiseOctaves& o);
float ValueNoiseOctavesCubic(float x, float y, float z, const NoiseOctaves& o);
float ValueNoiseOctavesCubic(float x, float y, float z, float w, const NoiseOctaves& o);
