// The player's multiplayer settings file when its items cannot be read: a
// join that succeeds still opens the lobby, but the address it would
// remember is not written over the file, whose other items would be lost.
#include "Game/Screens/MultiplayerJoin.h"
#include "Game/Screens/PlayerSettings.h"
#include "ScreensFixture.h"

#include "../Multiplayer/FakeGame.h"
#include "Game/Multiplayer/MPApi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class cJoinedView : public cJoinView
{
public:
    CString GetAddress() override { return "127.0.0.1"; }
    void SetAddress(const CString&) override {}
    void SetStatus(const CString& text) override { status = Str(text); }
    void EnableAddress(bool) override {}
    void ClearGames() override {}
    void AddGame(const CString&, int) override {}
    bool GetPickedGame(int&) override { return false; }
    void OpenLobby() override { ++lobbies; }
    void ShowMenu() override {}

    std::string status;
    int lobbies = 0;
};

class PlayerSettingsFileTest : public cScreensFixture
{
};
} // namespace

TEST_F(PlayerSettingsFileTest, ABrokenSettingsFileIsNotReplacedByTheAddressAJoinRemembers)
{
    const std::string broken = "PLAYERNAME = \"Red\"\n}\nLASTJOINIP = \"10.0.0.9\"\n}\n";
    WritePlayerSettings(broken);
    cFakeGame net{2};
    ASSERT_TRUE(net.Host().api->Host(false, 2));
    cJoinedView view;
    cMultiplayerJoinRules rules{view, *net.peers[1]->api, PlayerSettings::kFileName};
    rules.OnActivate();
    rules.Join();
    net.RunUntil([&] { return view.lobbies > 0 || view.status == cMultiplayerJoinRules::kFailed; }, 3000);
    EXPECT_EQ(view.lobbies, 1) << "the join goes on";
    EXPECT_EQ(ReadPlayerSettings(), broken);
}
