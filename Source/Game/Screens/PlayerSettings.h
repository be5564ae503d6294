// The player's multiplayer settings, "Inf\mplayer.inf": the name the player
// is known by in the lobby ("PLAYERNAME") and the last address a join
// succeeded with ("LASTJOINIP"). The file is the player's own; a missing
// file or item reads as the default, and a write keeps the other items and
// replaces the file in one step.
#pragma once

#include "Platform/Framework/String.h"

namespace PlayerSettings
{
inline constexpr const char* kFileName = "Inf\\mplayer.inf";
inline constexpr const char* kPlayerNameItem = "PLAYERNAME";
inline constexpr const char* kLastJoinItem = "LASTJOINIP";
inline constexpr const char* kDefaultPlayerName = "Player";

// The first value of the root item, or `fallback` when the file or the item is missing.
CString ReadItem(const CString& file, const char* item, const CString& fallback);
CString ReadPlayerName(const CString& file = kFileName);
CString ReadLastJoinAddress(const CString& file = kFileName);
// Every value of the root item replaced by `value`; false (logged) when the
// file cannot be written, or is there but broken: its other items would be lost.
bool WriteItem(const CString& file, const char* item, const CString& value);
} // namespace PlayerSettings
