// Vectors read from the values of an .inf item, such as «Pos = 1, 2, 3».
//
// Each reader takes the numbers of the item's first two, three or four
// values, in order; values after them are ignored. Data files are written by
// hand, so an item with too few values is an error of the file, not a silent
// zero: cException "Cannot read vec3 value: item Pos has 2 of 3 values", with the
// result left as it was. A text among the values reads as 0, as the number
// of a text value always does.
#pragma once

#include "Common/Math/Vector.h"

class cIAItem;

tVec2& Vec2FromItem(const cIAItem& item, tVec2& result);
tVec3<float>& Vec3FromItem(const cIAItem& item, tVec3<float>& result);

// Four floats in a row: a colour's channels, a plane, a quaternion's x, y, z, w.
using tFloat4 = float[4];
tFloat4& Vec4FromItem(const cIAItem& item, tFloat4& result);
