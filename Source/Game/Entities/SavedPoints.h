// The text a save game keeps a unit's list of points in (the path it follows,
// the waypoints it was given): each point three numbers "x y z" in the
// shortest form that reads back to the very same floats, points separated
// by ";". A loaded game then walks exactly the way the saved one would have.
//
// Save games are shared files: a point that does not hold three finite
// numbers, or a list longer than any path the game lays, is refused with
// the fault, never half read.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <deque>
#include <optional>

// More points than any search or script gives a unit.
inline constexpr int kMaxSavedPoints = 4096;

CString FormatSavedPoints(const std::deque<tVec3<float>>& points);
// The points of the text (none for the empty text); nothing, with `fault`
// telling why, when the text is not such a list.
std::optional<std::deque<tVec3<float>>> ParseSavedPoints(const CString& text, CString& fault);
