// The squads of a lobby: every squad the level offers (`allSquads`, in the
// level's order, the same on every peer), the part of them this player's
// side buys (`mySquads`), the counts bought and the credits left.
//
// Counts change only when a "1" line arrives (the buyer's own echo
// included), so that every peer applies the same lines in the server's
// order; a click only makes the line to send. A line is checked whole
// before any count changes: every index inside the list, every count from 0
// to the most squads, and, from a client, only entries of the client's side.
// Credits are the limit less what this player's counts cost.
#pragma once

#include "Game/Screens/LobbyLines.h"
#include "Platform/Framework/String.h"

#include <functional>
#include <vector>

class cLobbySquads
{
public:
    // Lobby side 0 buys the squads of prototype side 2, lobby side 1 those of side 1.
    static constexpr int kAlliedPrototypeSide = 2;
    static constexpr int kInsurgentPrototypeSide = 1;

    struct cSquadType
    {
        CString squadName;
        CString displayName;
        CString icon;
        int price = 0;
        int prototypeSide = 0;
    };
    struct cSquadEntry
    {
        cSquadType type;
        int count = 0;
    };
    // The squad type of a prototype name; false for an unknown name or one without squad data.
    using tFindType = std::function<bool(const CString& name, cSquadType& type)>;

    // The entries of "AvailableSquads" ("A|B|C"), all counts 0.
    void Build(const CString& availableSquads, const tFindType& findType, int side);
    void Clear();

    int GetSide() const { return m_Side; }
    int GetCount() const { return static_cast<int>(m_All.size()); }
    const cSquadEntry& GetEntry(int index) const { return m_All[static_cast<size_t>(index)]; }
    // This player's entries, as indices into the whole list.
    const std::vector<int>& GetMine() const { return m_Mine; }
    int GetMineCount() const;
    bool IsOfSide(int index, int side) const;

    // A line from a peer; false (nothing changed, `why` says why) when refused.
    // `senderSide` is the sender's lobby side, -1 for the host (any entry).
    // Each count set goes to the multiplayer log as "SC: index count", so
    // that the peers' logs show the purchases each applied.
    bool Apply(const LobbyLines::cSquadCount* counts, int pairs, int senderSide, int maxSquads, CString& why);
    bool ApplyLine(const CString& line, int senderSide, int maxSquads, CString& why);

    // The line a left (+1) or right (-1) click on this player's entry `mine`
    // would send, or empty when the purchase is not allowed.
    CString BuyOrSellLine(int mine, int delta, int credits, int maxSquads) const;
    // Every own entry at the counts given, or every entry (the host at start).
    CString OwnCountsLine(bool zeroed) const;
    CString AllCountsLine() const;
    // What this player's counts cost.
    int Spent() const;
    // The prototype names of the squads bought, each as often as its count, in list order.
    std::vector<CString> BoughtSquadNames() const;

private:
    std::vector<cSquadEntry> m_All;
    std::vector<int> m_Mine;
    int m_Side = 0;
};
