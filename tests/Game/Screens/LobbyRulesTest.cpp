// The lobby's rules on a host and a client over a network of test peers:
// they meet on the host's level and opposite sides, buy squads that both
// peers count alike, refuse hostile lines whole, and start one game.
#include "Game/Screens/LobbyRules.h"
#include "Game/Screens/PlayerSettings.h"
#include "LobbyDoubles.h"
#include "ScreensFixture.h"

#include "../Multiplayer/FakeGame.h"
#include "Common/Network/ClientInfo.h"
#include "Common/System/LogChannel.h"
#include "Game/Multiplayer/MPApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Runs two complete lobbies in one process, each with its own view and game, joined by a simulated
// network that moves only when a test steps it. Clicks travel as lines and take effect when they
// come back, so a test acts, runs rounds until both peers agree, and then compares them. Where
// nothing should change there is no condition to wait for, and Settle runs a fixed number of
// rounds instead. Peer 0 is the host and peer 1 the client.
class LobbyRulesTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        // Both lobbies are given this one file, so both players are called Red.
        WritePlayerSettings("PLAYERNAME = \"Red\"\nLASTJOINIP = \"127.0.0.1\"\n");
        host = std::make_unique<cLobbyRules>(views[0], games[0], *net.Host().api, PlayerSettings::kFileName);
        client = std::make_unique<cLobbyRules>(views[1], games[1], *net.peers[1]->api, PlayerSettings::kFileName);
    }
    void TearDown() override
    {
        // Both lobbies go before the base class takes its surroundings down.
        client.reset();
        host.reset();
        cScreensFixture::TearDown();
    }

    // The host opens the lobby, the client joins and opens it as well.
    void Meet()
    {
        host->Open(true);
        host->OnActivate();
        net.peers[1]->api->Join(cMPApi::kLoopback, 1000, 3);
        net.RunUntil([&] { return net.peers[1]->api->IsConnected(); });
        client->Open(false);
        client->OnActivate();
        // Waits for both directions: the client has the host's level, and the host's view of its
        // opponent has left state 2.
        Run([&] { return client->HasLevel() && host->GetOpponentReadyState() != 2; });
    }
    template <class Condition>
    void Run(Condition condition)
    {
        // Both lobbies are updated in each round before the condition is read, so it sees what
        // that round delivered.
        net.RunUntil([&] {
            host->Update();
            client->Update();
            return condition();
        });
    }
    // A few rounds for lines that should change nothing.
    void Settle()
    {
        for (int i = 0; i < 20; ++i)
        {
            net.Step();
            host->Update();
            client->Update();
        }
    }
    std::vector<int> Counts(const cLobbyRules& rules) const
    {
        // In the order of the level's entries, A1, A2, I1, on either peer.
        std::vector<int> counts;
        for (int i = 0; i < rules.GetSquads().GetCount(); ++i)
            counts.push_back(rules.GetSquads().GetEntry(i).count);
        return counts;
    }
    // Goes straight to the network, past the checks of the client's own lobby. The explicit length
    // keeps bytes a terminator would cut off.
    void SendFromClient(const std::string& bytes) { net.peers[1]->api->SendText(CString(bytes.data(), static_cast<int>(bytes.size()))); }

    cFakeGame net{2};
    cLobbyViewDouble views[2];
    cLobbyGameDouble games[2];
    std::unique_ptr<cLobbyRules> host;
    std::unique_ptr<cLobbyRules> client;
};
} // namespace

TEST_F(LobbyRulesTest, HostAndClientMeetOnTheHostsLevelAndOppositeSidesAndCountPurchasesAlike)
{
    Meet();
    EXPECT_TRUE(views[0].hostControls);
    EXPECT_FALSE(views[1].hostControls);
    EXPECT_EQ(views[0].ownAddress, "IP: 10.0.0.7") << "the host announces where it is";
    EXPECT_EQ(views[1].ownAddress, "");
    EXPECT_EQ(client->GetLevel().levelName, "Hill");
    EXPECT_EQ(views[1].image, "hill.tga");
    EXPECT_EQ(host->GetSide(), 0);
    EXPECT_EQ(client->GetSide(), 1);
    EXPECT_EQ(views[1].opponent, "Red");
    EXPECT_EQ(host->GetSquads().GetCount(), 3) << "an unknown prototype is left out";

    // The index counts only the squads of the buyer's own side: the client's squad 0 is I1, entry
    // 2 of the whole list.
    client->BuyOrSell(0, +1);
    EXPECT_EQ(Counts(*client), (std::vector<int>{0, 0, 0})) << "a click only sends";
    Run([&] { return Counts(*host)[2] == 1 && Counts(*client)[2] == 1; });
    // I1 costs 30 of the 100 credits.
    EXPECT_EQ(client->GetCredits(), 70);
    EXPECT_EQ(views[1].money, "#iCredit_points#: 70 / 100");
    // Three clicks with no round between them, so the host's count has not moved when the second
    // and third are made.
    host->BuyOrSell(1, +1);
    host->BuyOrSell(1, +1);
    host->BuyOrSell(1, +1);
    Run([&] { return Counts(*host)[1] == 1 && Counts(*client)[1] == 1; });
    EXPECT_EQ(Counts(*host), Counts(*client));

    host->SwitchSide();
    Run([&] { return host->GetSide() == 1 && client->GetSide() == 0; });
    // More rounds make sure that no late record or line switches the sides back.
    Settle();
    EXPECT_EQ(host->GetSide(), 1);
    EXPECT_EQ(client->GetSide(), 0);
    EXPECT_EQ(Counts(*host), (std::vector<int>{0, 0, 0})) << "a side switch starts the purchases afresh";
    EXPECT_EQ(Counts(*client), Counts(*host));
}

// The host buys just as the client's record reaches it, before the buy line
// has come back: the counts the host then sends the newcomer follow the buy
// line in the server's order, and must not set the purchase back to nothing.
TEST_F(LobbyRulesTest, APurchaseOnItsWayWhenTheClientArrivesIsKeptByTheCountsTheNewcomerIsSent)
{
    host->Open(true);
    host->OnActivate();
    Run([&] { return host->HasLevel(); });
    net.peers[1]->api->Join(cMPApi::kLoopback, 1000, 3);
    net.RunUntil([&] { return net.peers[1]->api->IsConnected(); });
    client->Open(false);
    client->OnActivate();
    // Only the network runs here, without Update, so the newcomer's record has arrived but the
    // host's lobby has not yet answered it.
    net.RunUntil([&] {
        cVantrelClientInfo newcomer;
        return net.Host().api->GetClientInfoByIndex(1, newcomer);
    });
    host->BuyOrSell(0, +1);
    Run([&] { return Counts(*host)[0] == 1 && Counts(*client)[0] == 1; });
    Settle();
    EXPECT_EQ(Counts(*host), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(Counts(*client), Counts(*host));
}

TEST_F(LobbyRulesTest, TheGridsToolTipNamesTheOwnSquadUnderThePointerAndTheChatIsOfferedTheFocus)
{
    Meet();
    views[0].hoveredSquad = 1;
    views[1].hoveredSquad = 0;
    host->Update();
    client->Update();
    EXPECT_EQ(views[0].squadToolTip, "A2") << "the host's second squad of its side";
    EXPECT_EQ(views[1].squadToolTip, "I1");
    // Index 1 is past the end of the client's list, which holds I1 alone.
    views[1].hoveredSquad = 1;
    client->Update();
    EXPECT_EQ(views[1].squadToolTip, "") << "the client's side has one squad";
    views[0].hoveredSquad = -1;
    host->Update();
    EXPECT_EQ(views[0].squadToolTip, "") << "off the grid";
    EXPECT_GT(views[0].focusOffers, 0);
    EXPECT_GT(views[1].focusOffers, 0);
}

TEST_F(LobbyRulesTest, HostileLinesFromAClientAreRefusedWholeOnEveryPeer)
{
    Meet();
    client->BuyOrSell(0, +1);
    Run([&] { return Counts(*host)[2] == 1 && Counts(*client)[2] == 1; });
    const std::vector<int> before = Counts(*host);
    // In order: a negative entry, an entry past the three known ones, a count above the limit of
    // 4, a squad of the host's side, an allowed pair followed by a forbidden one, letters, a
    // missing count, and the two kinds of line that only a host may send.
    for (const std::string& line : {std::string("\x01-1|1"), std::string("\x01" "3|1"), std::string("\x01" "2|99"),
                                    std::string("\x01" "0|1"), std::string("\x01" "2|0|0|1|"), std::string("\x01" "a|b"),
                                    std::string("\x01" "2|"), std::string("\x03\x01"), std::string("\x02")})
    {
        SendFromClient(line);
        Settle();
        EXPECT_EQ(Counts(*host), before) << "host, line " << line.substr(1);
        EXPECT_EQ(Counts(*client), before) << "client, line " << line.substr(1);
        EXPECT_EQ(host->GetSide(), 0);
        EXPECT_EQ(client->GetSide(), 1);
        EXPECT_EQ(views[1].menus, 0) << "a version line from a client is no host's";
    }
    SendFromClient("#iREADY# hi\x05");
    Run([&] { return views[0].messages.size() == 1 && views[1].messages.size() == 1; });
    // Each # and the control byte became a blank, so the text cannot pass for a key such as
    // #iCredit_points#.
    EXPECT_EQ(views[0].messages[0], "<Red>  iREADY  hi ");
    EXPECT_EQ(views[1].messages, views[0].messages);
}

TEST_F(LobbyRulesTest, AStartWithABuyLineInFlightGivesBothPeersTheSameGame)
{
    Meet();
    EXPECT_EQ(host->GetOwnReadyState(), 1);
    client->BuyOrSell(0, +1);
    host->BuyOrSell(0, +1);
    Run([&] { return client->GetSquads().GetMineCount() == 1 && host->GetSquads().GetMineCount() == 1; });
    host->ToggleReady();
    client->ToggleReady();
    // Ready state 0 means ready; both peers began at 1.
    Run([&] { return host->GetOwnReadyState() == 0 && host->GetOpponentReadyState() == 0; });
    host->StartGame();
    // Sent after the start was asked for, so it is still under way when the game begins.
    client->BuyOrSell(0, +1);
    Run([&] { return !games[0].started.empty() && !games[1].started.empty(); });
    // The same seed, level and squads; each player on his own side.
    const std::string& hostStart = games[0].started;
    const std::string& clientStart = games[1].started;
    // The first four characters hold the seed and the player's own side, the only part in which
    // the two peers may differ.
    EXPECT_EQ(hostStart.substr(0, 4), "0 2 ");
    EXPECT_EQ(clientStart.substr(0, 4), "0 1 ");
    EXPECT_EQ(hostStart.substr(4), clientStart.substr(4));
    // Only the beginning is compared, because the client's second I1 may or may not have made it
    // into the game.
    EXPECT_EQ(hostStart.substr(4).rfind("levels/hill.world A1 I1", 0), 0u) << hostStart;
    EXPECT_EQ(Counts(*host), Counts(*client));
}

TEST_F(LobbyRulesTest, OnlyDebugModeStartsWithTheHostAlone)
{
    host->Open(true);
    host->OnActivate();
    net.RunUntil([&] {
        host->Update();
        return host->HasLevel();
    });
    host->StartGame();
    Settle();
    EXPECT_TRUE(games[0].started.empty());
    games[0].debug = true;
    host->StartGame();
    // The lobby needs no further Update for the start to go through.
    net.RunUntil([&] { return !games[0].started.empty(); });
    EXPECT_EQ(games[0].started, "0 2 levels/hill.world");
}

TEST_F(LobbyRulesTest, ACreditCutBelowWhatWasSpentReturnsEveryPurchase)
{
    Meet();
    // Each change moves the limit by 25, from 100 to 150.
    host->ChangeCreditLimit(+1);
    host->ChangeCreditLimit(+1);
    Run([&] { return client->GetCreditLimit() == 150 && host->GetCreditLimit() == 150; });
    // Waits for each purchase to reach both peers before the next click. Two I1 cost 60 and leave
    // 90.
    for (int bought = 1; bought <= 2; ++bought)
    {
        client->BuyOrSell(0, +1);
        Run([&] { return Counts(*client)[2] == bought && Counts(*host)[2] == bought; });
    }
    EXPECT_EQ(client->GetCredits(), 90);
    // Five cuts lead from 150 to 25. At 50 the limit is already below the 60 spent, so both squads
    // are returned and the whole limit is free again.
    for (int i = 0; i < 5; ++i)
        host->ChangeCreditLimit(-1);
    Run([&] { return client->GetCreditLimit() == 25 && Counts(*host)[2] == 0 && Counts(*client)[2] == 0; });
    EXPECT_EQ(client->GetCredits(), 25);
}

TEST_F(LobbyRulesTest, AnOlderClientIsToldOfTheVersionAndLeaves)
{
    // Must differ before the peers meet, since the versions are compared in the course of that.
    games[1].version = "0.9";
    Meet();
    Run([&] { return views[1].menus > 0; });
    // Rounds after the first return to the menu show that it is not repeated.
    Settle();
    EXPECT_EQ(views[1].menus, 1);
    EXPECT_EQ(views[1].message, cLobbyRules::kVersionDiffers);
    EXPECT_FALSE(net.peers[1]->api->HasClient());
}

TEST_F(LobbyRulesTest, AClientsRecordClaimingTheSetupChangesNothingOnTheHost)
{
    Meet();
    const int creditLimit = host->GetCreditLimit();
    cVantrelClientInfo forged;
    // Starting from the client's real record changes only the fields that claim the setup.
    net.peers[1]->api->GetLocalClientInfo(forged);
    forged.HasSetup = 1;
    forged.LevelName = "Vale";
    forged.Side = 1;
    forged.LobbyValue = creditLimit + 500;
    net.peers[1]->api->SetLocalClientInfo(forged);
    Settle();
    EXPECT_EQ(host->GetLevel().levelName, "Hill");
    EXPECT_EQ(host->GetSide(), 0);
    EXPECT_EQ(host->GetCreditLimit(), creditLimit);
    EXPECT_EQ(client->GetLevel().levelName, "Hill") << "the client keeps the host's setup too";
}

// Every count a peer takes from a "1" line goes to the multiplayer log as
// "SC: index count", on each peer (both run in this process); a refused
// line writes none.
TEST_F(LobbyRulesTest, EachSquadCountAPeerTakesIsWrittenToTheMultiplayerLog)
{
    Meet();
    Settle(); // the host's own counts, sent when the client came
    std::vector<std::string> counts;
    // Set after the rounds above, so the counts sent at the meeting are not collected.
    MultiLog.SetLineTap([&](const CString& line) {
        if (std::string(line.GetString()).starts_with("SC: "))
            counts.emplace_back(line.GetString());
    });
    client->BuyOrSell(0, +1);
    Run([&] { return Counts(*host)[2] == 1 && Counts(*client)[2] == 1; });
    Settle();
    // One purchase gives two equal lines, one from each peer: entry 2, count 1.
    EXPECT_EQ(counts, (std::vector<std::string>{"SC: 2 1", "SC: 2 1"}));
    counts.clear();
    // The first pair only repeats the count both peers hold, yet it is not logged either: the line
    // is judged as a whole before any count is taken.
    SendFromClient("\x01" "2|1|0|1");
    Settle();
    EXPECT_EQ(counts, std::vector<std::string>{}) << "entry 0 is not the client's side";
    // The tap refers to the local list and must not outlive it.
    MultiLog.SetLineTap(nullptr);
}
