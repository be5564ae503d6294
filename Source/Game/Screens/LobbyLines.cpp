/*
 * Builds and reads the lobby's squad count and host side lines. Each writer puts the kind byte
 * first, and its reader checks that byte before anything else. The readers report a malformed line
 * by returning false.
 */
#include "Game/Screens/LobbyLines.h"

namespace LobbyLines
{
CString SquadCountsLine(const std::vector<cSquadCount>& counts)
{
    // Without counts only the kind byte remains, which ParseSquadCounts refuses.
    CString line(kSquadCounts);
    CString pair;
    for (const cSquadCount& entry : counts)
    {
        pair.Format("%d|%d|", entry.index, entry.count);
        line += pair;
    }
    // One pair goes without its last separator.
    if (counts.size() == 1)
        line = line.Left(line.GetLength() - 1);
    return line;
}

bool ParseSquadCounts(const CString& line, std::vector<cSquadCount>& counts)
{
    counts.clear();
    if (line.GetLength() < 2 || line[0] != kSquadCounts)
        return false;
    std::vector<int> numbers;
    int digits = 0;
    int value = 0;
    // Runs one place past the end, where a separator is assumed, so "4|1" closes its last number
    // like "4|1|" does. A tenth digit in a row falls through to the refusal below.
    for (int i = 1; i <= line.GetLength(); ++i)
    {
        const bool end = i == line.GetLength();
        const char c = end ? '|' : line[i];
        if (c >= '0' && c <= '9' && digits < kMostDigits)
        {
            value = value * 10 + (c - '0');
            ++digits;
            continue;
        }
        // A separator closes a number; the line may end right after one.
        if (c != '|' || (digits == 0 && !(end && line[i - 1] == '|' && !numbers.empty())))
            return false;
        if (digits > 0)
            numbers.push_back(value);
        digits = 0;
        value = 0;
    }
    if (numbers.empty() || numbers.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < numbers.size(); i += 2)
        counts.push_back({numbers[i], numbers[i + 1]});
    return true;
}

CString HostSideLine(int side)
{
    CString line(kHostSide);
    if (side != 0)
        line += static_cast<char>(side);
    return line;
}

bool ParseHostSide(const CString& line, int& side)
{
    if (line.GetLength() < 1 || line[0] != kHostSide || line.GetLength() > 2)
        return false;
    // A refused byte is still stored in side, so callers must check the result before using it.
    side = line.GetLength() == 2 ? static_cast<unsigned char>(line[1]) : 0;
    return side == 0 || side == 1;
}
} // namespace LobbyLines
