// Our decoder of the block-compressed formats DXT1 to DXT5.
//
// Every block is 4 x 4 pixels. Its colour part holds two R5G6B5 end colours
// c0 and c1 and a 2-bit index per pixel, row by row from the lowest bits;
// the end colours are widened by repeating their bits, and with integers
// divided by truncation the two colours between are (2a + b) / 3 and
// (a + 2b) / 3 when c0 > c1 as 16-bit numbers or the format is DXT2 to DXT5;
// otherwise (DXT1's three-colour mode) they are (a + b) / 2 and transparent
// black. DXT3 (and DXT2) put 4-bit alphas (times 17) before the colour part;
// DXT5 (and DXT4) two alpha bytes a0, a1 and a 3-bit code per pixel: codes 0
// and 1 pick a0 and a1; when a0 > a1, code k of 2 to 7 gives
// ((8 - k) a0 + (k - 1) a1) / 7, otherwise codes 2 to 5 give
// ((6 - k) a0 + (k - 1) a1) / 5, 6 gives 0 and 7 gives 255. The premultiplied
// DXT2 and DXT4 are decoded like DXT3 and DXT5.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

// The 16 pixels of one block as ARGB, row by row.
void DecodeDxtBlock(D3DFORMAT format, const uint8_t* block, D3DCOLOR pixels[16]);

// Decodes a level stored as rows of blocks (`blockPitch` bytes apart) into
// 32-bit pixels (bytes B, G, R, A), `width` x `height` of them with rows
// `pitch` bytes apart. Pixels of the last blocks beyond the level's size are
// not written.
void DecodeDxtLevel(D3DFORMAT format, const uint8_t* blocks, uint32_t blockPitch, uint32_t width, uint32_t height,
                    uint8_t* pixels, uint32_t pitch);
