// What the layer knows of the pixel formats its surfaces and textures hold:
// how their bytes are laid out in memory, and single pixels of the colour
// formats read and written as 32-bit ARGB.
//
// Memory keeps every format in its own bytes, in Direct3D's order: a 32-bit
// pixel is the bytes B, G, R, A, a 24-bit one B, G, R, a 16-bit one a
// little-endian word. The block-compressed DXT formats are stored as rows
// of 4 x 4 blocks, one row of blocks for every four rows of pixels; a level
// smaller than a block still takes a whole one.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

// Bytes of one pixel of an uncompressed format; 0 for the DXT formats and
// for formats the layer does not hold.
unsigned D3DFormatBytesPerPixel(D3DFORMAT format);
bool D3DIsDxtFormat(D3DFORMAT format);
bool D3DIsDepthFormat(D3DFORMAT format);
// The signed formats of bump maps: V8U8, L6V5U5, X8L8V8U8.
bool D3DIsBumpFormat(D3DFORMAT format);
// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT2 to DXT5, 0 otherwise.
unsigned D3DDxtBlockBytes(D3DFORMAT format);
// Bytes of one row of storage of a level `width` pixels wide: a row of
// pixels, or a row of blocks.
uint32_t D3DRowPitch(D3DFORMAT format, uint32_t width);
// Rows of storage of a level `height` pixels high.
uint32_t D3DStorageRows(D3DFORMAT format, uint32_t height);

// A channel of 4 to 8 bits widened to 8 by repeating its bits from the top
// (5 bits abcde become abcdeabc).
constexpr uint32_t D3DWidenChannel(uint32_t value, int bits) { return value << (8 - bits) | value >> (2 * bits - 8); }

// The colour formats D3DReadArgb and D3DWriteArgb take: R8G8B8,
// A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5 and A4R4G4B4.
bool D3DIsColourFormat(D3DFORMAT format);
// A pixel as ARGB, narrow channels widened by D3DWidenChannel; a format
// without alpha reads as opaque.
D3DCOLOR D3DReadArgb(D3DFORMAT format, const uint8_t* pixel);
// Stores ARGB in a pixel, each channel cut to its width by dropping its low
// bits. The X bit of X1R5G5B5 is set; X8R8G8B8 keeps the alpha byte.
void D3DWriteArgb(D3DFORMAT format, uint8_t* pixel, D3DCOLOR colour);
