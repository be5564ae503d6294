// Argb: the program's packed 32-bit colour, alpha in the high byte, then red,
// green and blue (in memory the bytes B, G, R, A, as the device takes them),
// and the small functions on it: reading a colour from a data file's item and
// adding or subtracting two colours channel by channel with saturation.
//
//     Argb colour = 0xFFFFFFFF;
//     ArgbFromInfItem(*section.GetItem("Color"), colour);   // red, green, blue, alpha
//     const Argb low = ArgbSubtractSaturated(expected, tolerance);
#pragma once

#include <cstdint>

class cIAItem;

using Argb = uint32_t;

// Reads the item's four values as red, green, blue and alpha, each truncated
// toward zero and kept to its low byte (numbers no int can hold give 0). An
// item with another count of values is reported on the error channel (in the
// editor form once, as a warning); when values are missing the colour is
// left as it was.
void ArgbFromInfItem(const cIAItem& item, Argb& colour);
// The colour of four numbers by the same rule, without a report.
Argb ArgbFromNumbers(float red, float green, float blue, float alpha);
// Per channel colour - amount, at least 0.
Argb ArgbSubtractSaturated(Argb colour, Argb amount);
// Per channel colour + amount, at most 255.
Argb ArgbAddSaturated(Argb colour, Argb amount);
