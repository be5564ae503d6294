// Small readers of control keys: "Pos" and "Scale" of 3D models are three
// numbers and "Rot" an axis (not normalised) and an angle in radians; flags
// are numbers, non-zero for on; pairs are two numbers.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"

#include <cstdint>

class CString;
class cIAItem;
class cIASection;

tVec3<float> ReadInfVector(const cIAItem& item);
Quaternion ReadInfRotation(const cIAItem& item);
// The fallback without the key.
bool ReadInfFlag(const cIASection& section, const char* key, bool fallback = false);
// Leaves x and y as they are without the key.
void ReadInfPair(const cIASection& section, const char* key, float& x, float& y);
// The first number, text or colour of a key; the value stays as it is
// without the key. Integers are truncated toward zero and saturate.
void ReadInfNumber(const cIASection& section, const char* key, float& value);
void ReadInfInteger(const cIASection& section, const char* key, int& value);
void ReadInfText(const cIASection& section, const char* key, CString& value);
void ReadInfColor(const cIASection& section, const char* key, uint32_t& value);
