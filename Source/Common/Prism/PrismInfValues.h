// Small readers of control keys: "Pos" and "Scale" of 3D models are three
// numbers and "Rot" an axis (not normalised) and an angle in radians; flags
// are numbers, non-zero for on; pairs are two numbers.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"

class cIAItem;
class cIASection;

tVec3<float> ReadInfVector(const cIAItem& item);
Quaternion ReadInfRotation(const cIAItem& item);
// False without the key.
bool ReadInfFlag(const cIASection& section, const char* key);
// Leaves x and y as they are without the key.
void ReadInfPair(const cIASection& section, const char* key, float& x, float& y);
