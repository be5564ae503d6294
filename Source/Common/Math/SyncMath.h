// The transcendental functions of the simulation steps that every peer of a
// network game runs (movers, animators, turrets, body dynamics). They go
// through here so that all of them share one implementation: peers that
// differ in one of these results drift apart for good.
#pragma once

#include <cmath>

inline float SyncAcos(float x) { return std::acos(x); }
inline float SyncAtan2(float y, float x) { return std::atan2(y, x); }
inline float SyncSin(float x) { return std::sin(x); }
inline float SyncCos(float x) { return std::cos(x); }
inline float SyncFmod(float x, float y) { return std::fmod(x, y); }
