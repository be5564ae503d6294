// The text form of an argb colour, shared by the object files and the
// editor's colour cells: the channels in decimal, red, green, blue, opacity,
// separated by commas ("255,0,0,128" is pure red at half opacity).
#pragma once

#include "Common/Reflection/Property.h"

CString ArgbToText(Argb colour);

// Reads four comma-separated decimal numbers (atoi-style), each kept to its
// low 8 bits; pieces after the fourth are ignored. Throws cException
// "Cannot read argb value: <text>" when a piece is missing.
Argb ArgbFromText(const CString& text);

// The channels of a packed colour and the colour of four channels.
inline int ArgbAlpha(Argb c) { return int(c >> 24); }
inline int ArgbRed(Argb c) { return int((c >> 16) & 0xFF); }
inline int ArgbGreen(Argb c) { return int((c >> 8) & 0xFF); }
inline int ArgbBlue(Argb c) { return int(c & 0xFF); }
inline Argb MakeArgb(int alpha, int red, int green, int blue)
{
    return (Argb(alpha & 0xFF) << 24) | (Argb(red & 0xFF) << 16) | (Argb(green & 0xFF) << 8) | Argb(blue & 0xFF);
}
