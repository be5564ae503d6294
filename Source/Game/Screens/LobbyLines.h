// The lobby's text lines, which reach every peer (the sender too) in the
// server's order; the first byte is the kind:
//
//   1  squad counts: decimal index and count pairs, each number followed by
//      "|" ("2|3|0|1|"); a single pair leaves the last "|" out ("4|1")
//   2  the host tells a client that the versions differ (nothing follows)
//   3  the host's new side: one byte, 1, or nothing for side 0
//   above 3: a chat line
//
// Lines come from peers: the readers accept only the complete, well-formed
// form and refuse the whole line otherwise.
#pragma once

#include "Platform/Framework/String.h"

#include <vector>

namespace LobbyLines
{
inline constexpr char kSquadCounts = 1;
inline constexpr char kVersionDiffers = 2;
inline constexpr char kHostSide = 3;
// The longest number a "1" line may carry (9 digits, so it fits an int).
inline constexpr int kMostDigits = 9;

struct cSquadCount
{
    int index;
    int count;
    bool operator==(const cSquadCount&) const = default;
};

CString SquadCountsLine(const std::vector<cSquadCount>& counts);
// False (and `counts` empty) for anything but kind 1 followed by complete pairs.
bool ParseSquadCounts(const CString& line, std::vector<cSquadCount>& counts);
CString HostSideLine(int side);
// False for anything but kind 3 with side 0 or 1.
bool ParseHostSide(const CString& line, int& side);
} // namespace LobbyLines
