// The one text form of each math value: what object files, levels and the
// editor's property grid store and show for "vec2", "vec3" and "quat"
// properties. Changing it changes every saved file.
//
// Components are joined by "," without spaces; each is printed "%.7f" (never
// an exponent) with trailing zeros and then a bare point removed: 0.5 is
// "0.5", 2 is "2". A quaternion is written as its rotation axis and its angle
// in degrees. Both directions use the C locale whatever the user's is, so a
// file written on one machine reads the same on every other.
//
// Parsing reads each comma-separated field like the C library's decimal
// conversion (leading blanks skipped, the longest numeric prefix taken, 0
// when there is none); a missing or empty field throws cException
// "Cannot read <type> value: <text>" and leaves nothing half-stored.
#pragma once

#include "Common/Math/Quaternion.h"

class CString;

// The quaternion form argument's only value: axis and angle in degrees.
inline constexpr int kQuatFormAxisAngle = 0;

tVec2 ParseVec2(const CString& text);
tVec3<float> ParseVec3(const CString& text);
// The axis is not normalised, so a non-unit axis gives a non-unit quaternion.
// Another form reads nothing and gives the identity.
Quaternion ParseQuat(const CString& text, int form);

CString FormatVec2(const tVec2& v);
CString FormatVec3(const tVec3<float>& v);
// Normalises first; another form gives the empty text.
CString FormatQuat(const Quaternion& q, int form);
