// The lobby's squads: the level's list split by side, purchase lines within
// credits and the most squads, and the hostile-line table: a refused line
// changes nothing, and two peers applying the same lines agree.
#include "Game/Screens/LobbySquads.h"

#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

namespace
{
// Prototypes: Rifles and Mortar are allied (side 2), Cell insurgent (side 1); Ghost has no squad data.
bool FindTestSquad(const CString& name, cLobbySquads::cSquadType& type)
{
    // Test data in place of the game's prototypes; the test's expected indices and sums rest on
    // these prices and sides.
    const struct
    {
        const char* name;
        int price, side;
    } known[] = {{"Rifles", 15, 2}, {"Mortar", 40, 2}, {"Cell", 10, 1}};
    for (const auto& k : known)
        if (name == k.name)
        {
            type.squadName = k.name;
            type.displayName = k.name;
            type.price = k.price;
            type.prototypeSide = k.side;
            return true;
        }
    // An unknown name leaves type untouched, and that false is what makes Build drop Ghost.
    return false;
}

cLobbySquads Lobby(int side)
{
    cLobbySquads squads;
    // Ghost drops out, so the entries are Rifles 0, Cell 1 and Mortar 2. The lines in these tests
    // use those indices.
    squads.Build("Rifles|Ghost|Cell|Mortar", &FindTestSquad, side);
    return squads;
}
} // namespace

TEST(LobbySquads, TheLevelsListIsSplitBySide)
{
    const cLobbySquads allied = Lobby(0);
    EXPECT_EQ(allied.GetCount(), 3) << "a prototype without squad data is left out";
    // Lobby side 0 owns the prototypes of side 2, lobby side 1 those of side 1.
    EXPECT_EQ(allied.GetMine(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Lobby(1).GetMine(), std::vector<int>{1});
}

TEST(LobbySquads, APurchaseStaysWithinTheCreditsAndTheMostSquads)
{
    cLobbySquads squads = Lobby(0);
    EXPECT_EQ(Str(squads.BuyOrSellLine(0, 1, 10, 5)), "") << "10 credits buy no squad of 15";
    // The line carries the entry's index and its new count. Building it buys nothing yet, so the
    // next call still finds nothing to sell. The literal is split because \x01 would otherwise
    // swallow the digit after it.
    EXPECT_EQ(Str(squads.BuyOrSellLine(0, 1, 15, 5)), "\x01" "0|1");
    EXPECT_EQ(Str(squads.BuyOrSellLine(0, -1, 100, 5)), "") << "nothing to sell";
    CString why;
    ASSERT_TRUE(squads.ApplyLine("\x01" "0|2|2|1|", 0, 5, why)) << Str(why);
    // 2 Rifles at 15 and 1 Mortar at 40.
    EXPECT_EQ(squads.Spent(), 70);
    // The first argument counts within the own squads: 1 is Mortar, entry 2.
    EXPECT_EQ(Str(squads.BuyOrSellLine(1, -1, 30, 5)), "\x01" "2|0");
    // The sale was never applied, so three squads are still held; 70 + 15 would fit into 100
    // credits.
    EXPECT_EQ(Str(squads.BuyOrSellLine(0, 1, 100, 3)), "") << "three squads are the most";
    EXPECT_EQ(Str(squads.OwnCountsLine(true)), "\x01" "0|0|2|0|");
    EXPECT_EQ(squads.BoughtSquadNames(), (std::vector<CString>{"Rifles", "Rifles", "Mortar"}));
}

TEST(LobbySquads, HostileLinesAreRefusedWholeAndPeersStayEqual)
{
    const struct
    {
        const char* line;
        int senderSide;
    } hostile[] = {
        {"\x01" "-1|1", -1}, {"\x01" "3|1", -1},  {"\x01" "0|99", -1}, {"\x01" "3|", -1},
        {"\x01" "a|b", -1},  {"\x01" "1|1", 0},  {"\x01" "0|1|1|1|", 0}, {"\x01" "0|1|9|1|", -1},
    };
    cLobbySquads host = Lobby(0);
    cLobbySquads client = Lobby(1);
    for (const auto& h : hostile)
    {
        CString why;
        EXPECT_FALSE(host.ApplyLine(h.line, h.senderSide, 5, why)) << Str(CString(h.line).Mid(1));
        EXPECT_FALSE(why.IsEmpty());
        EXPECT_FALSE(client.ApplyLine(h.line, h.senderSide, 5, why));
        // Two of the lines open with a valid pair, 0|1, before the bad one; a count of 1 here
        // would show a line applied by half.
        for (int i = 0; i < host.GetCount(); ++i)
            EXPECT_EQ(host.GetEntry(i).count, 0) << Str(CString(h.line).Mid(1));
    }
    CString why;
    for (const char* line : {"\x01" "0|1", "\x01" "1|2", "\x01" "0|3|2|1|"})
    {
        // line[1] is the first digit of the index, so only the Cell line comes from side 1.
        const int sender = line[1] == '1' ? 1 : -1;
        host.ApplyLine(line, sender, 5, why);
        client.ApplyLine(line, sender, 5, why);
    }
    for (int i = 0; i < host.GetCount(); ++i)
        EXPECT_EQ(host.GetEntry(i).count, client.GetEntry(i).count) << i;
    // Peers that refused everything would agree too, so one count is checked by value.
    EXPECT_EQ(host.GetEntry(1).count, 2);
}
