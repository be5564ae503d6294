// The lobby of a game created on a copy of the bundled tree that holds no
// level for network play, in the real program: with no level there is
// nothing to buy, so the "ReadyButton" stays hidden; released all the
// same, it shows no box of its own and the lobby stays.
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/ScreenNames.h"
#include "TestSupport/FreePorts.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <string>
#include <vector>

namespace
{
constexpr const char* kLobbyGameForm = "[Default]\n{\nEditorMode = 0\nFmvOn = 0\nDebugMode = 0\n}\n[Screen]\n{\n"
                                       "FullScreen = 0\n}\n";

class LobbyWithoutLevelGuiTest : public BundledAppTest
{
protected:
    // The bundled tree's one level for network play, made a level for one player.
    void TakeAwayTheNetworkLevel()
    {
        const std::string file = "levels/valley.world";
        const std::string marked = "IsMultiplayer = 1";
        std::string world = tree.Read(file);
        const size_t at = world.find(marked);
        ASSERT_NE(at, std::string::npos) << "the bundled valley is played over the network";
        world.replace(at, marked.size(), "IsMultiplayer = 0");
        tree.Write(file, world);
    }
};
} // namespace

TEST_F(LobbyWithoutLevelGuiTest, ReadyWithoutALevelIsNoButtonAndShowsNoBox)
{
    MakeReadBackApp("", true);
    CopyTheBundledTree(kLobbyGameForm);
    const std::vector<int> ports = FreeUdpPorts(2);
    tree.Write("game_inf/mplayer.dat", LoopbackMultiplayerSettings(ports[0], ports[1]));
    ASSERT_NO_FATAL_FAILURE(TakeAwayTheNetworkLevel());
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(FramesUntil([] { return cGame::Existing() != nullptr; }));
    cDialog::DeactivateGuiScreen(ScreenNames::kLegalScreen);
    cDialog::ActivateGuiScreen(ScreenNames::kMultiplayerMenu);
    ASSERT_TRUE(RunFrames(2));
    Click(ScreenNames::kMultiplayerMenu, "CreateServer");
    ASSERT_TRUE(Reaches(cMultiplayerOptions::kName)) << "the game is created";
    ASSERT_TRUE(RunFrames(3));
    const cLobbyRules& lobby = Dialog<cMultiplayerOptions>().Rules();
    ASSERT_FALSE(lobby.HasLevel());
    EXPECT_FALSE(Control(cMultiplayerOptions::kName, "ReadyButton").IsVisible()) << "nothing bought";

    Press(cMultiplayerOptions::kName, "ReadyButton");
    EXPECT_FALSE(Active(ScreenNames::kMessageBox));
    EXPECT_TRUE(Active(cMultiplayerOptions::kName));

    Click(cMultiplayerOptions::kName, "BackServer");
    EXPECT_TRUE(Reaches(ScreenNames::kMultiplayerMenu));
    EXPECT_TRUE(boxes.empty()) << testing::PrintToString(boxes);
}
