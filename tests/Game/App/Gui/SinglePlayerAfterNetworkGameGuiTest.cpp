// A game of one player after a network game in the same run of the
// program: the player hosts a network game on the insurgents' side (1),
// quits it through the in-game menu, then starts a new campaign or the
// tutorial. There he plays his own side (2) again, in no network game: a
// click on one of his riflemen selects their squad.
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/InGameOptions.h"
#include "Game/Screens/InGameScreen.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/MultiplayerOptions.h"
#include "Game/Screens/PlayCampaign.h"
#include "TestSupport/FreePorts.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/SaveFolderGuard.h"

// Last: the window tests' support brings wx, whose macros would clash with the reflection's.
#include "Game/App/Gui/BundledAppTest.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// The debug switches let a host start a network game on his own.
constexpr const char* kAfterNetworkProgramInf =
    "[Default]\n{\nEditorMode = 0\nLevel = \"levels/demo.level\"\nDebugMode = 1\nFmvOn = 0\n}\n"
    "[Screen]\n{\nFullScreen = 0\nXResolution = 800\nYResolution = 600\n}\n";
constexpr int kAfterNetworkHostSide = 1;
constexpr int kAfterNetworkOwnSide = 2;

class SinglePlayerAfterNetworkGameGuiTest : public BundledAppTest
{
protected:
    // The program on the bundled tree (with `prepareTree`'s changes), its
    // network games on free loopback ports, past the legal screen to the
    // main menu. The demo level plays without its mission script, whose
    // opening takes the camera for a while.
    void StartOnTheMainMenu(const std::function<void()>& prepareTree = {})
    {
        MakeReadBackApp(kAfterNetworkProgramInf, true);
        CopyTheBundledTree(kAfterNetworkProgramInf);
        const std::vector<int> ports = FreeUdpPorts(2);
        tree.Write("game_inf/mplayer.dat", LoopbackMultiplayerSettings(ports[0], ports[1]));
        tree.Write("levels/demo.events", "");
        if (prepareTree)
            prepareTree();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(RunFrames(1));
        cDialog::DeactivateGuiScreen("LegalScreen");
        Dialog<cBackgroundScreen>().Show(cLegalScreen::kMenuBackground);
        cDialog::ActivateGuiScreen("MainMenu");
        RunFrames(2);
    }

    // A network game hosted from the lobby on side 1, played a little and
    // left through the in-game menu's quit.
    void PlayANetworkGameOnSideOneAndQuit()
    {
        Click("MainMenu", "Multiplayer");
        ASSERT_TRUE(Reaches("MultiplayerMenu"));
        Click("MultiplayerMenu", "CreateServer");
        ASSERT_TRUE(Reaches(cMultiplayerOptions::kName)) << "the game is created";
        const cLobbyRules& lobby = Dialog<cMultiplayerOptions>().Rules();
        ASSERT_TRUE(FramesUntil([&] { return lobby.HasLevel(); })) << "the lobby offers its level";
        Click(cMultiplayerOptions::kName, "SideButton");
        // The lobby's second side, the insurgents'.
        ASSERT_TRUE(FramesUntil([&] { return lobby.GetSide() == 1; })) << "the host takes the other side";
        Click(cMultiplayerOptions::kName, "StartGame");
        ASSERT_TRUE(Reaches(cInGameScreen::kName)) << "the network game starts";
        ASSERT_EQ(Game().GetLocalSide(), kAfterNetworkHostSide);
        ASSERT_TRUE(Game().GetMultiplayer());
        RunFrames(5);

        Key(VK_ESCAPE);
        ASSERT_TRUE(Reaches(cInGameOptions::kName)) << "Escape opens the in-game menu";
        Click(cInGameOptions::kName, "QuitToMainMenuButton");
        ASSERT_TRUE(Reaches("AreYouSure"));
        Click("AreYouSure", "Yes");
        ASSERT_TRUE(Reaches("MainMenu")) << "the quit reaches the main menu";
        EXPECT_EQ(Game().GetWorld(), nullptr);
    }

    // Once the veil over the level's start has lifted: the player plays his
    // own side in no network game, and a left click on one of his riflemen
    // selects their squad.
    void ExpectTheRiflemenSelectedByAClick()
    {
        cWorld& world = *Game().GetWorld();
        const cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
        ASSERT_TRUE(FramesUntil([&] { return veil.GetFadeState() == 0.0f; })) << "the veil lifts";
        EXPECT_EQ(Game().GetLocalSide(), kAfterNetworkOwnSide);
        EXPECT_FALSE(Game().GetMultiplayer());
        auto& squad = Find<cSquad>(world, kPlayersRiflemen);
        ASSERT_GT(squad.GetMemberCount(), 1);
        ASSERT_TRUE(LookAt(world, squad.GetPos()));
        const cUnit& clicked = *squad.GetMember(1);
        ASSERT_TRUE(PointTheMouseAt(world, clicked.GetPos() + tVec3<float>{0, 0, kBodyHeight})) << "in view";
        ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
        EXPECT_TRUE(world.GetSelector()->IsSelected(&squad)) << "the player's own squad is selected by the click";
        Dialog<cMainMenu>().Quit();
        EXPECT_EQ(app->Run(), 0);
    }

    cLogFolderGuard logs{tree.Root() / "log"};
    cSaveFolderGuard saves{tree.Root() / "Save"};
};
} // namespace

TEST_F(SinglePlayerAfterNetworkGameGuiTest, ANewCampaignIsPlayedOnThePlayersOwnSide)
{
    ASSERT_NO_FATAL_FAILURE(StartOnTheMainMenu());
    ASSERT_NO_FATAL_FAILURE(PlayANetworkGameOnSideOneAndQuit());

    Click("MainMenu", "Campaign");
    ASSERT_TRUE(Reaches(cPlayCampaign::kName));
    Click(cPlayCampaign::kName, "Start");
    ASSERT_TRUE(Reaches(cCreditsScreen::kName)) << "the campaign opens on its intro";
    Dialog<cCreditsScreen>().RequestEnd();
    ASSERT_TRUE(Reaches(cDiary::kName)) << "the intro hands over to the briefing";
    Press(cDiary::kName, "Next");
    ASSERT_TRUE(Reaches(cInGameScreen::kName)) << "the briefing starts the mission";
    ExpectTheRiflemenSelectedByAClick();
}

TEST_F(SinglePlayerAfterNetworkGameGuiTest, TheTutorialIsPlayedOnThePlayersOwnSide)
{
    // The demo level stands in for the tutorial's.
    ASSERT_NO_FATAL_FAILURE(StartOnTheMainMenu([this] {
        for (const char* side : {".level", ".world", ".entity", ".events", ".prevariables", ".shade"})
            std::filesystem::copy_file(tree.Root() / "levels" / (std::string("demo") + side),
                                       tree.Root() / "levels" / (std::string("tutorial") + side),
                                       std::filesystem::copy_options::overwrite_existing);
    }));
    ASSERT_NO_FATAL_FAILURE(PlayANetworkGameOnSideOneAndQuit());

    Click("MainMenu", "Tutorial");
    ASSERT_TRUE(Reaches(cInGameScreen::kName)) << "the tutorial starts";
    ExpectTheRiflemenSelectedByAClick();
}
