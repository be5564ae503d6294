/*
 * Keeps one list of the level's squads and, beside it, the indices of those this side buys, so
 * each count is stored in a single place. Build fills both. A click passes through BuyOrSellLine,
 * which yields text and alters nothing; when that text comes back, ApplyLine parses it and Apply
 * writes the counts. The totals, and the names of what was bought, are worked out afresh from the
 * entries on each call.
 */
#include "Game/Screens/LobbySquads.h"

#include "Common/System/LogChannel.h"

void cLobbySquads::Clear()
{
    m_All.clear();
    m_Mine.clear();
}

bool cLobbySquads::IsOfSide(int index, int side) const
{
    const int prototypeSide = GetEntry(index).type.prototypeSide;
    // A side other than 0 or 1 matches no squad, which is why Apply tests for -1 before it asks.
    return (side == 0 && prototypeSide == kAlliedPrototypeSide) ||
           (side == 1 && prototypeSide == kInsurgentPrototypeSide);
}

void cLobbySquads::Build(const CString& availableSquads, const tFindType& findType, int side)
{
    Clear();
    m_Side = side;
    int start = 0;
    // The bound is inclusive so that the last name, which no bar follows, is handled like the
    // others. "A|B" has length 3 and gives names at 0 and 2, then start becomes 4 and the loop
    // ends. Empty names, as after a closing bar, are skipped.
    while (start <= availableSquads.GetLength())
    {
        int end = availableSquads.Find('|', start);
        if (end < 0)
            end = availableSquads.GetLength();
        const CString name = availableSquads.Mid(start, end - start);
        cSquadType type;
        // A name that is not found takes no index: if X is unknown, "A|X|B" puts B at index 1.
        if (!name.IsEmpty() && findType(name, type))
        {
            m_All.push_back({type, 0});
            if (IsOfSide(GetCount() - 1, side))
                m_Mine.push_back(GetCount() - 1);
        }
        start = end + 1;
    }
}

int cLobbySquads::GetMineCount() const
{
    int total = 0;
    for (int index : m_Mine)
        total += GetEntry(index).count;
    return total;
}

int cLobbySquads::Spent() const
{
    int spent = 0;
    for (int index : m_Mine)
        spent += GetEntry(index).count * GetEntry(index).type.price;
    return spent;
}

bool cLobbySquads::Apply(const LobbyLines::cSquadCount* counts, int pairs, int senderSide, int maxSquads,
                         CString& why)
{
    for (int i = 0; i < pairs; ++i)
    {
        const LobbyLines::cSquadCount& pair = counts[i];
        // The range test must come first, since IsOfSide reads the entry without checking the
        // index.
        if (pair.index < 0 || pair.index >= GetCount())
            why.Format("squad index %d outside the %d squads", pair.index, GetCount());
        else if (pair.count < 0 || pair.count > maxSquads)
            why.Format("squad count %d outside 0 to %d", pair.count, maxSquads);
        else if (senderSide >= 0 && !IsOfSide(pair.index, senderSide))
            why.Format("squad %d is not of the sender's side", pair.index);
        else
            continue;
        return false;
    }
    // Reached once all pairs have passed. If an index occurs twice, the later pair wins.
    for (int i = 0; i < pairs; ++i)
    {
        m_All[static_cast<size_t>(counts[i].index)].count = counts[i].count;
        MultiLog.Printf("SC: %d %d", counts[i].index, counts[i].count);
    }
    return true;
}

bool cLobbySquads::ApplyLine(const CString& line, int senderSide, int maxSquads, CString& why)
{
    std::vector<LobbyLines::cSquadCount> counts;
    if (!LobbyLines::ParseSquadCounts(line, counts))
    {
        why = "a malformed squad line";
        return false;
    }
    return Apply(counts.data(), static_cast<int>(counts.size()), senderSide, maxSquads, why);
}

CString cLobbySquads::BuyOrSellLine(int mine, int delta, int credits, int maxSquads) const
{
    if (mine < 0 || mine >= static_cast<int>(m_Mine.size()))
        return CString();
    const int index = m_Mine[static_cast<size_t>(mine)];
    const cSquadEntry& entry = GetEntry(index);
    // The squad cap is held against the total of all own entries. The price may use up the credits
    // exactly: with 25 credits a squad at 25 is allowed, one at 30 is not.
    const bool buys = delta > 0 && GetMineCount() < maxSquads && credits - entry.type.price >= 0;
    const bool sells = delta < 0 && entry.count > 0;
    if (!buys && !sells)
        return CString();
    // The line carries the new count, not the change: buying on entry 3 with count 2 sends the
    // pair 3, 3.
    return LobbyLines::SquadCountsLine({{index, entry.count + (buys ? 1 : -1)}});
}

CString cLobbySquads::OwnCountsLine(bool zeroed) const
{
    std::vector<LobbyLines::cSquadCount> counts;
    for (int index : m_Mine)
        counts.push_back({index, zeroed ? 0 : GetEntry(index).count});
    return counts.empty() ? CString() : LobbyLines::SquadCountsLine(counts);
}

CString cLobbySquads::AllCountsLine() const
{
    std::vector<LobbyLines::cSquadCount> counts;
    for (int i = 0; i < GetCount(); ++i)
        counts.push_back({i, GetEntry(i).count});
    return counts.empty() ? CString() : LobbyLines::SquadCountsLine(counts);
}

std::vector<CString> cLobbySquads::BoughtSquadNames() const
{
    std::vector<CString> names;
    for (const cSquadEntry& entry : m_All)
        names.insert(names.end(), static_cast<size_t>(entry.count), entry.type.squadName);
    return names;
}
