// Facts about the pixel formats of textures and image files: how many bytes
// a level takes and how long a mip chain can be.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

// Bytes of a w x h level of a DXT format: 8 (DXT1) or 16 bytes per 4 x 4
// block, a side below 4 taking a whole block, as the device stores them.
int64_t DxtLevelSize(D3DFORMAT format, uint32_t width, uint32_t height);

// The levels of a full chain down to 1 x 1: log2 of the larger side + 1.
int FullMipChainLength(uint32_t width, uint32_t height);

// Bits per pixel of the formats a texture converts and sizes by: 24 for
// R8G8B8, 32 for A8R8G8B8 and X8L8V8U8, 16 for R5G6B5, A1R5G5B5, A4R4G4B4,
// V8U8 and L6V5U5, 0 for every other format (X8R8G8B8, X1R5G5B5 and the DXT
// formats included).
int FormatBitsPerPixel(D3DFORMAT format);

// The mip levels a texture of one side's size gets: log2 + 1 for the powers
// of two from 2 to 4096, 1 for every other size.
int MipLevelCount(uint32_t size);
// MipLevelCount of the smaller side.
int MipLevelCountOf(uint32_t width, uint32_t height);
