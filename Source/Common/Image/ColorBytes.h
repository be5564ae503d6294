// ColorToArgbBytes: a colour of four float components as the bytes of an
// Argb (Argb.h), for vertices filled from colours the program computes.
//
//     uint8_t bytes[4];
//     ColorToArgbBytes(bytes, {red, green, blue, alpha});
#pragma once

#include <cstdint>

// Components red, green, blue, alpha nominally in 0 .. 1 become the bytes
// in memory order B, G, R, A: each component times 255, truncated toward
// zero and held to 0 .. 255 (NaN gives 0), so a component out of range
// gives its nearest colour, never a wrapped byte. Returns out.
uint8_t* ColorToArgbBytes(uint8_t (&out)[4], const float (&colour)[4]);
