// Conversions and filters of the pixel blocks of texture levels, in system
// memory: rows packed top-down, pixels in Direct3D's byte order (B, G, R,
// A; 16-bit pixels as little-endian words).
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

// What converting from `source` to `target` does.
enum class ePixelConversion
{
    eNone,        // the texture stays as it is
    eConvert,     // the pixels are converted; the result's format is given
    eUnsupported, // a conversion the program never learnt (32-bit colour to bump formats)
};

// Sources R8G8B8, A8R8G8B8 and X8R8G8B8 convert to R5G6B5, A1R5G5B5 and
// A4R4G4B4; R8G8B8 also to A8R8G8B8 (asked as A8R8G8B8 or X8R8G8B8), to
// A1R5G5B5 (asked as X1R5G5B5 too) and to the V8U8 bump map of its red
// channel. Every other pair converts nothing.
ePixelConversion PixelConversionOf(D3DFORMAT source, D3DFORMAT target, D3DFORMAT& result);

// Bytes per pixel of the conversion sources: 3 for R8G8B8, 4 for the 32-bit
// formats, 0 for others.
int ConversionSourceBytes(D3DFORMAT source);

// Converts a width x height block of `source` pixels into `result` pixels
// (a pair PixelConversionOf accepted).
void ConvertPixels(D3DFORMAT source, D3DFORMAT result, const uint8_t* from, uint8_t* to, uint32_t width,
                   uint32_t height);

// Halves a level of 3- or 4-byte pixels into (width / 2) x (height / 2):
// filter 0 takes the top-left pixel of each 2 x 2 block, filter 1 the sum
// of the four shifted right by 2 in every channel; other filters write
// nothing.
void HalveLevel(int bytesPerPixel, int filter, const uint8_t* from, uint32_t width, uint32_t height, uint8_t* to);

// Shrinks a level by 2^shift on both sides by point sampling: target
// (x, y) is source (x * 2^shift + shift, y * 2^shift + shift).
void SampleReduced(int bytesPerPixel, const uint8_t* from, uint32_t width, int shift, uint8_t* to,
                   uint32_t targetWidth, uint32_t targetHeight);
