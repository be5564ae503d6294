// The join rules over a network of test peers: the address check, the
// state table (ready, joining, failed), picking a found game, the address
// remembered after a success, and the way back that stops the finder.
#include "Game/Screens/MultiplayerJoin.h"
#include "Game/Screens/MultiplayerMenu.h"
#include "Game/Screens/MultiplayerService.h"
#include "Game/Screens/PlayerSettings.h"
#include "ScreensFixture.h"

#include "../Multiplayer/FakeGame.h"
#include "Common/Network/ClientInfo.h"
#include "Common/Prism/PrismEditField.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismText.h"
#include "Common/Win32/ScreenQuad.h"
#include "Game/Multiplayer/MPApi.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
// Runs the join rules first against a recording view and then through the real screens, in both
// cases over a small network of test peers. The rules take the typed address from the view, ask
// the peer's service to join, and report back by status, enabled state and lobby count. A join is
// answered later, so tests step the network until the status leaves "joining". The address and the
// player's name come from the settings file written in the set-up, which must exist before
// activation reads it. The screen tests install a peer's service and then press controls on the
// game object.
class cJoinViewDouble : public cJoinView
{
public:
    CString GetAddress() override { return address; }
    // The rules write to the same field that a test fills as typed text, so one member shows both
    // what was entered and what the rules put in its place.
    void SetAddress(const CString& text) override { address = text; }
    void SetStatus(const CString& text) override { status = Str(text); }
    void EnableAddress(bool on) override { enabled = on; }
    void ClearGames() override { games.clear(); }
    void AddGame(const CString& text, int value) override { games.push_back(Str(text) + "=" + std::to_string(value)); }
    // Index 0 is a valid pick and only a negative value means none, so the result has to be judged
    // by the return value; the output is written either way.
    bool GetPickedGame(int& value) override
    {
        value = picked;
        return picked >= 0;
    }
    void OpenLobby() override { ++lobbies; }
    void ShowMenu() override { ++menus; }

    // The starting values are deliberately not what activation should leave: an old address, a
    // disabled field and a stale game. A rule that forgot to set one of them would be noticed.
    CString address = "left over";
    std::string status;
    bool enabled = false;
    std::vector<std::string> games = {"stale=9"};
    int picked = -1;
    // Counted rather than flagged, so that a lobby opened twice for one join would fail the
    // comparison with 1.
    int lobbies = 0;
    int menus = 0;
};

class MultiplayerJoinTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        // The item OTHER has nothing to do with joining. It is there to show that storing a new
        // address keeps the rest of the file.
        WritePlayerSettings("PLAYERNAME = \"Red\"\nLASTJOINIP = \"10.0.0.9\"\nOTHER = 5\n");
    }
    cFakeGame net{2};
    cJoinViewDouble view;
    // The rules work on this fixture's view and on a peer's service, both of which outlive a rules
    // object local to a test. Peer 1 is the joining side unless a test asks for another.
    cMultiplayerJoinRules Rules(int peer = 1) { return {view, *net.peers[peer]->api, PlayerSettings::kFileName}; }
};
} // namespace

TEST_F(MultiplayerJoinTest, OnlyATextOfSevenToFifteenCharactersIsTried)
{
    cMultiplayerJoinRules rules = Rules();
    rules.OnActivate();
    // Six and sixteen characters, one step outside the accepted range at either end.
    for (const char* tooShortOrLong : {"1.2.3.", "1.2.3.4.5.6.7.89"})
    {
        view.address = tooShortOrLong;
        rules.Join();
        EXPECT_EQ(view.status, cMultiplayerJoinRules::kReady) << tooShortOrLong << ": nothing happens";
        EXPECT_TRUE(view.enabled);
    }
    // The refused texts must not have reached the service, which would show as a client.
    EXPECT_FALSE(net.peers[1]->api->HasClient());

    // The form is the service's to judge: a text that is no address is tried and fails there.
    view.address = "abc.def";
    // Seven characters, the shortest length accepted, so the length check passes and the service
    // gets the text.
    rules.Join();
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kJoining);
    EXPECT_FALSE(view.enabled);
    // The failure arrives only while the network is stepped. The limit keeps a join that is never
    // answered from hanging the test.
    net.RunUntil([&] { return view.status != cMultiplayerJoinRules::kJoining; }, 3000);
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kFailed);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.lobbies, 0);
}

TEST_F(MultiplayerJoinTest, ActivationEmptiesTheListAndShowsTheRememberedAddress)
{
    cMultiplayerJoinRules rules = Rules();
    rules.OnActivate();
    EXPECT_TRUE(view.games.empty());
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(Str(view.address), "10.0.0.9");
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kReady);

    // Each call with a text adds one entry with its index; the null text with -1 further down
    // empties the list instead.
    rules.OnGameListChanged("Blue's game", 0);
    rules.OnGameListChanged("Green's game", 1);
    EXPECT_EQ(view.games, (std::vector<std::string>{"Blue's game=0", "Green's game=1"}));
    rules.OnGameListChanged(nullptr, -1);
    EXPECT_TRUE(view.games.empty());

    WritePlayerSettings("OTHER = 1\n");
    rules.OnActivate();
    EXPECT_EQ(Str(view.address), "") << "a missing item reads as no address";
}

TEST_F(MultiplayerJoinTest, AJoinThatFailsSaysSoAndPickingAGameMakesItReadyAgain)
{
    cMultiplayerJoinRules rules = Rules();
    rules.OnActivate();
    view.address = "127.0.0.1"; // nobody hosts
    rules.Join();
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kJoining);
    EXPECT_FALSE(view.enabled);
    net.RunUntil([&] { return view.status != cMultiplayerJoinRules::kJoining; }, 3000);
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kFailed);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.lobbies, 0);

    // The status is still "failed" from the join above, so this pick also shows that choosing a
    // game leads back to "ready".
    view.picked = 0; // the finder knows no such game: the address is emptied
    rules.PickGame();
    EXPECT_EQ(view.status, cMultiplayerJoinRules::kReady);
    EXPECT_EQ(Str(view.address), "");
    // A fresh address is set along with the empty pick, since the previous one was already emptied
    // and could not show an unwanted change.
    view.picked = -1;
    view.address = "1.1.1.1";
    rules.PickGame();
    EXPECT_EQ(Str(view.address), "1.1.1.1") << "nothing picked: nothing changes";
}

TEST_F(MultiplayerJoinTest, ASuccessfulJoinRemembersTheAddressAndOpensTheLobbyWithThePlayersRecord)
{
    // The host has to be up before the join starts; the test above shows that the same address
    // fails when nobody hosts.
    ASSERT_TRUE(net.Host().api->Host(false, 2));
    cMultiplayerJoinRules rules = Rules();
    rules.OnActivate();
    view.address = "127.0.0.1";
    rules.Join();
    // Waiting for either outcome ends a failed join at once instead of at the limit; the lobby
    // count then tells which one it was.
    net.RunUntil([&] { return view.lobbies > 0 || view.status == cMultiplayerJoinRules::kFailed; }, 3000);
    EXPECT_EQ(view.lobbies, 1);
    EXPECT_EQ(Str(PlayerSettings::ReadLastJoinAddress()), "127.0.0.1");
    EXPECT_NE(ReadPlayerSettings().find("OTHER"), std::string::npos) << "the other items stay";

    net.RunUntil([&] {
        cVantrelClientInfo info;
        return net.Host().api->GetClientInfoById(1, info) || net.Host().api->GetClientInfoById(0, info);
    });
    cVantrelClientInfo info;
    // The name comes from the settings file and the version from the game, while the ready and
    // set-up marks start at 0 for a player who has just come in.
    ASSERT_TRUE(net.peers[1]->api->GetLocalClientInfo(info));
    EXPECT_EQ(Str(info.Name), "Red");
    EXPECT_EQ(info.Ready, 0);
    EXPECT_EQ(info.HasSetup, 0);
    EXPECT_EQ(Str(info.Version), cGame::GetVersion());
}

TEST_F(MultiplayerJoinTest, BackStopsTheFinderAndTheClientAndDeactivationDropsTheCallbacks)
{
    cMultiplayerJoinRules rules = Rules();
    net.peers[1]->api->StartFinder(true);
    rules.OnActivate();
    rules.Back();
    EXPECT_EQ(view.menus, 1);
    EXPECT_FALSE(net.peers[1]->api->HasClient());
    rules.OnDeactivate();
    // A known entry is put in after deactivation and the finder is started again. A callback still
    // connected could clear this list or add to it.
    view.games = {"kept=1"};
    net.peers[1]->api->StartFinder(true);
    net.Step();
    EXPECT_EQ(view.games, std::vector<std::string>{"kept=1"}) << "no callback reaches a screen that is gone";
    net.peers[1]->api->StopClient();
}

namespace
{
// The menu and the join screen on the game object, over a test peer's service.
class MultiplayerScreensTest : public MultiplayerJoinTest
{
protected:
    void SetUp() override
    {
        MultiplayerJoinTest::SetUp();
        MultiplayerScreens::InstallService(net.peers[1]->api.get());
        StartGame();
        Screen("LegalScreen").Deactivate();
    }
    // The game goes first, while the service its screens use is still installed. The installed
    // pointer belongs to the peer, so it is taken back before the fixture's network is destroyed.
    void TearDown() override
    {
        MultiplayerJoinTest::TearDown();
        MultiplayerScreens::InstallService(nullptr);
    }
    void Press(const char* screen, const char* control)
    {
        Control(screen, control).GetEvents().Fire(kGuiButtonReleased, -1);
    }
};
} // namespace

TEST_F(MultiplayerScreensTest, TheMenuReadsTheNameOnEachVisitAndLeavesTheServiceAloneOnTheWayBack)
{
    Screen("MultiplayerMenu").Activate();
    EXPECT_EQ(Str(Dialog<cMultiplayerMenu>().GetPlayerName()), "Red");
    // The new file has no PLAYERNAME. Only leaving and entering the menu again makes it read the
    // file, hence the two calls that follow.
    WritePlayerSettings("LASTJOINIP = \"1.2.3.4\"\n");
    Screen("MultiplayerMenu").Deactivate();
    Screen("MultiplayerMenu").Activate();
    EXPECT_EQ(Str(Dialog<cMultiplayerMenu>().GetPlayerName()), "Player") << "a missing name reads as the default";

    Press("MultiplayerMenu", "Back");
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_FALSE(Active("MultiplayerMenu"));
    // The main menu is closed so that the Escape key has to open it anew; otherwise the button's
    // result would pass for the key's.
    Screen("MainMenu").Deactivate();
    Screen("MultiplayerMenu").Activate();
    Tap(VK_ESCAPE);
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_FALSE(net.peers[1]->api->HasClient());
}

TEST_F(MultiplayerScreensTest, JoinFromTheMenuShowsTheJoinScreenReadyWithTheRememberedAddress)
{
    Screen("MultiplayerMenu").Activate();
    Press("MultiplayerMenu", "Join");
    EXPECT_TRUE(Active("MultiplayerJoin"));
    EXPECT_FALSE(Active("MultiplayerMenu"));
    // The fixture has no texts: the control shows the id it could not resolve.
    EXPECT_NE(Str(dynamic_cast<cPrismText&>(Control("MultiplayerJoin", "Status")).GetText()).find("ready"),
              std::string::npos);
    // This is the address from the set-up's settings file, read by the real screen when it is
    // activated.
    EXPECT_EQ(Str(dynamic_cast<cPrismEditField&>(Control("MultiplayerJoin", "IPAddress")).GetText()), "10.0.0.9");
    EXPECT_TRUE(Control("MultiplayerJoin", "IPAddress").IsEnabled());

    Press("MultiplayerJoin", "Back");
    EXPECT_TRUE(Active("MultiplayerMenu"));
    EXPECT_FALSE(Active("MultiplayerJoin"));
}

TEST_F(MultiplayerScreensTest, CreateServerOpensTheLobbyAsTheHostAndBackEndsTheGame)
{
    Screen("MultiplayerMenu").Activate();
    Press("MultiplayerMenu", "CreateServer");
    EXPECT_TRUE(Active("MultiplayerOptions"));
    EXPECT_FALSE(Active("MultiplayerMenu"));
    EXPECT_TRUE(net.peers[1]->api->IsHosting());
    // Escape leaves the lobby for the multiplayer menu and must also end the hosting that the
    // button began.
    Tap(VK_ESCAPE);
    EXPECT_FALSE(Active("MultiplayerOptions"));
    EXPECT_TRUE(Active("MultiplayerMenu"));
    EXPECT_FALSE(net.peers[1]->api->IsHosting());
}

TEST_F(MultiplayerScreensTest, TheHostsLobbyDrawsItsLevelPictureAtItsPlace)
{
    WriteFile("levels/hill.world", "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = 1\nLevelName = \"Hill\"\n"
                                   "ImageName = \"gfx/hill.tga\"\n}\n");
    WriteFile("gfx/hill.tga", Picture(128, 128));
    // The set-up's game was started before the level and its picture existed, so a new one is
    // started with both in place, and its legal screen has to be closed again.
    StartGame();
    Screen("LegalScreen").Deactivate();
    Screen("MultiplayerMenu").Activate();
    Press("MultiplayerMenu", "CreateServer");
    ASSERT_TRUE(Active("MultiplayerOptions"));
    // Network steps and waits alternate to give the lobby time to take up its level before the
    // frame is examined.
    for (int i = 0; i < 20; ++i)
    {
        net.Step();
        Wait(25);
    }
    // Earlier draws are dropped so that the corners below come from a single frame.
    Device().ClearUserDraws();
    Frame();
    // The top left corners of the pictures drawn, in the 800 x 600 space.
    std::set<std::pair<int, int>> corners;
    for (const cRecordedUserDraw& draw : UserDraws())
        if (draw.stride == sizeof(ScreenQuadVertex) && draw.primitiveCount == 2)
        {
            // Adding a half before the cut to int rounds to the nearest whole unit: a corner at
            // 16.5, 44.5 is recorded as 17, 45.
            const ScreenQuadVertex corner = VertexOf<ScreenQuadVertex>(draw, 0);
            corners.emplace(int(corner.x + 0.5f), int(corner.y + 0.5f));
        }
    EXPECT_TRUE(corners.count({17, 45})) << "the level's picture";
    Tap(VK_ESCAPE);
}
