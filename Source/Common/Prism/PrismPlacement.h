// How GUI data places 3D models: "Pos" and "Scale" are three numbers,
// "Rot" an axis (not normalised) and an angle in radians.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"

class cIAItem;

tVec3<float> ReadInfVector(const cIAItem& item);
Quaternion ReadInfRotation(const cIAItem& item);
