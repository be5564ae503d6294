// The in-game menu on the game object: the buttons a network game greys
// out, the cursor and pause it puts back, the confirmed quit that waits for
// the veil and for the program's own music however long they take, and the
// restart that reads the right campaign state.
#include "Game/Screens/InGameOptions.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Screens/AreYouSure.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/InGameScreen.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismTextButton.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Input/Mouse.h"
#include "TestSupport/SaveFolderGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
class InGameOptionsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        m_Saves = std::make_unique<cSaveFolderGuard>(m_Tree.Root() / "SaveFolder");
        std::filesystem::create_directories(m_Tree.Root() / "SaveFolder");
        WriteLevel("one");
        StartGame();
        game->SetMultiplayer(networkGame);
        Screen("LegalScreen").Deactivate();
        ASSERT_TRUE(StartLevelPlay("levels/one.level"));
        Screen("InGameScreen").Activate();
        music->calls.clear();
    }
    void TearDown() override
    {
        cScreensFixture::TearDown();
        m_Saves.reset();
    }
    cInGameOptions& Menu() { return Dialog<cInGameOptions>(); }
    void Press(const char* control) { Control("InGameOptions", control).GetEvents().Fire(kGuiLeftReleased, -1); }
    cFullScreenCover& Veil() { return Dialog<cScreenCover>().GetFade(); }
    // Once the game view's first frames have lifted the level's veil,
    // Escape opens the menu, and its quit is confirmed.
    void QuitThroughTheMenu()
    {
        for (int frames = 0; frames < 200 && Veil().GetFadeState() > 0.0f; ++frames)
        {
            Frame();
            Advance(25);
        }
        ASSERT_EQ(Veil().GetFadeState(), 0.0f) << "the level's veil lifted";
        Tap(VK_ESCAPE);
        ASSERT_TRUE(Active("InGameOptions"));
        Click("InGameOptions", "QuitToMainMenuButton");
        ASSERT_TRUE(Active("AreYouSure"));
        Click("AreYouSure", "Yes");
        ASSERT_FALSE(Active("AreYouSure"));
    }
    void SaveState(const std::string& file, const char* name)
    {
        cCampaignState state;
        state.SetLoadName(name);
        cCampaignState::Save(file.c_str(), state);
    }

    // Set before SetUp: the level is played as a network game, which the
    // menu does not pause.
    bool networkGame = false;

private:
    std::unique_ptr<cSaveFolderGuard> m_Saves;
};

// The games play the menu's song on the program's own music server, with
// the player's fade length a minute of music steps (one every 33 ms).
class InGameOptionsMusicTest : public InGameOptionsTest
{
protected:
    InGameOptionsMusicTest() { UseProgramMusic(std::to_string(kFadeSteps)); }

    static constexpr int kFadeSteps = 1800;
    static constexpr int kMusicStepMs = 33;
};

// A network game with the menu's song playing on into the level, the
// level's ambient music known to the server, and a fade of 300 steps (ten
// seconds). The world's ambient music is due three seconds into the level.
class InGameOptionsNetworkMusicTest : public InGameOptionsTest
{
protected:
    InGameOptionsNetworkMusicTest()
    {
        UseProgramMusic("300", {"mainmenu", kLevelSet});
        networkGame = true;
    }

    static constexpr const char* kLevelSet = "level1_ambient";
};
} // namespace

TEST_F(InGameOptionsTest, ANetworkGameGreysOutRestartAndTheListScreens)
{
    for (bool multiplayer : {true, false})
    {
        game->SetMultiplayer(multiplayer);
        Screen("InGameOptions").Activate();
        for (const char* name : {"RestartMissionButton", "ConversationsButton", "DetailedObjectivesButton"})
        {
            auto& button = dynamic_cast<cPrismTextButton&>(Control("InGameOptions", name));
            EXPECT_EQ(button.IsEnabled(), !multiplayer) << name;
            EXPECT_EQ(button.GetLabel().GetColor(),
                      multiplayer ? cInGameOptions::kDisabledCaption : cInGameOptions::kEnabledCaption)
                << name;
        }
        EXPECT_TRUE(Control("InGameOptions", "OptionsButton").IsEnabled());
        Screen("InGameOptions").Deactivate();
    }
    game->SetMultiplayer(false);
}

TEST_F(InGameOptionsTest, TheMenuKeyPausesAndBackPutsTheGameAndCursorBack)
{
    cMouse& mouse = cMouse::Instance();
    mouse.SetDrawCursor(false);
    mouse.SetCursorSuppressed(true);
    Tap(VK_ESCAPE);
    ASSERT_TRUE(Active("InGameOptions"));
    EXPECT_TRUE(game->IsPaused());
    EXPECT_TRUE(Dialog<cInGameScreen>().OptionsPausedGameRef());
    EXPECT_TRUE(Screen("InGameScreen").GetHotKeys().GetDisabledRef());
    EXPECT_TRUE(mouse.GetDrawCursor());
    EXPECT_FALSE(mouse.GetCursorSuppressed());

    Press("BackToGameButton");
    EXPECT_FALSE(Active("InGameOptions"));
    EXPECT_FALSE(game->IsPaused());
    EXPECT_FALSE(Screen("InGameScreen").GetHotKeys().GetDisabledRef());
    EXPECT_FALSE(mouse.GetDrawCursor());
    EXPECT_TRUE(mouse.GetCursorSuppressed());

    game->Pause(); // paused before: the menu leaves it paused
    Dialog<cInGameScreen>().OpenInGameOptions();
    EXPECT_FALSE(Dialog<cInGameScreen>().OptionsPausedGameRef());
    Press("BackToGameButton");
    EXPECT_TRUE(game->IsPaused());
}

TEST_F(InGameOptionsTest, NoToQuitOrRestartReturnsToTheMenuUnchanged)
{
    for (const char* button : {"QuitToMainMenuButton", "RestartMissionButton"})
    {
        Screen("InGameOptions").Activate();
        Press(button);
        EXPECT_FALSE(Active("InGameOptions"));
        ASSERT_TRUE(Active("AreYouSure")) << button;
        Control("AreYouSure", "No").GetEvents().Fire(kGuiButtonReleased, -1);
        EXPECT_TRUE(Active("InGameOptions")) << button;
        EXPECT_NE(game->GetWorld(), nullptr);
        EXPECT_FALSE(Menu().IsQuitting());
        Screen("InGameOptions").Deactivate();
    }
}

// The recording music stops at once at the quit's fade-out, as a music
// server with no current song does.
TEST_F(InGameOptionsTest, QuitWithNoSongFadesTheVeilToBlackBeforeTheMenuShows)
{
    ASSERT_NO_FATAL_FAILURE(QuitThroughTheMenu());
    EXPECT_TRUE(Menu().IsQuitting());
    EXPECT_TRUE(Screen("InGameScreen").IsInputBlocked());
    EXPECT_TRUE(Dialog<cInGameScreen>().IsLeaving());
    EXPECT_FLOAT_EQ(Veil().GetFadeSpeed(), cInGameOptions::kQuitFadeSpeed);
    // The veil's step runs every 25 ms; it takes 34 steps to black.
    int steps = 0;
    for (float was = Veil().GetFadeState(); !Active("MainMenu") && steps < 60; was = Veil().GetFadeState())
    {
        Advance(25);
        ++steps;
        EXPECT_NEAR(Veil().GetFadeState(), std::min(was + cInGameOptions::kQuitFadeSpeed, 1.0f), 1e-5f) << steps;
        if (Veil().GetFadeState() < 1.0f)
            EXPECT_FALSE(Active("MainMenu")) << "not yet black at step " << steps;
    }
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_EQ(Veil().GetFadeState(), 1.0f);
    EXPECT_GE(steps, 34);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_FALSE(Active("InGameScreen"));
    EXPECT_FALSE(Active("GameViewport"));
    EXPECT_FALSE(Screen("InGameScreen").IsInputBlocked());
    EXPECT_EQ(game->GetState(), 2);
}

// The menu's song plays on through the level on the program's own music
// server; the quit fades it over the player's fade length of 1800 steps,
// one every 33 ms of the game's clock: a minute. The veil darkens with it
// step by step, half-way while the song is half faded, and the main menu
// waits for the song to stop, however long that takes.
TEST_F(InGameOptionsMusicTest, QuitWhileMusicPlaysDarkensWithItAndWaitsForItHoweverLong)
{
    const cMusicServer& server = *cMusicServer::Existing();
    ASSERT_TRUE(server.IsSetActive("mainmenu")) << "the menu's song plays on in the level";
    ASSERT_NO_FATAL_FAILURE(QuitThroughTheMenu());
    ASSERT_EQ(server.GetServerState(), eServerStateEnum::eChanging);
    EXPECT_EQ(server.GetFadeLength(), float(kFadeSteps)) << "the player's fade length";
    EXPECT_EQ(Veil().GetFadeState(), 0.0f) << "the song still sounds at its full volume";
    int waited = 0;
    bool halfWay = false;
    while (server.GetServerState() == eServerStateEnum::eChanging && waited < 2 * kFadeSteps * kMusicStepMs)
    {
        Advance(25);
        waited += 25;
        if (server.GetServerState() != eServerStateEnum::eChanging)
            break;
        const float faded = 1.0f - server.GetFadeCounter() / server.GetFadeLength();
        ASSERT_FLOAT_EQ(Veil().GetFadeState(), faded) << "as dark as the song has faded, after " << waited << " ms";
        ASSERT_EQ(Veil().GetTarget(), Veil().GetFadeState()) << waited;
        ASSERT_FALSE(Active("MainMenu")) << "the song still sounds after " << waited << " ms";
        if (server.GetFadeCounter() == float(kFadeSteps / 2))
        {
            halfWay = true;
            EXPECT_FLOAT_EQ(Veil().GetFadeState(), 0.5f) << "half-way with the song half faded";
            EXPECT_NE(game->GetWorld(), nullptr);
            EXPECT_TRUE(Active("InGameScreen"));
        }
    }
    EXPECT_TRUE(halfWay);
    EXPECT_LE(server.GetFadeCounter(), 0.0f) << "the fade ran its course and stopped the song";
    EXPECT_GE(waited, (kFadeSteps - 1) * kMusicStepMs) << "the whole fade, on the game's clock";
    // The song's last step left the veil one step short of black, where its
    // target stands: the check that finds the song stopped shows the menu,
    // which starts its song anew.
    EXPECT_NEAR(Veil().GetFadeState(), 1.0f, 1.0f / kFadeSteps + 1e-6f);
    EXPECT_TRUE(Active("MainMenu")) << "shown once the song has stopped";
    EXPECT_EQ(server.GetServerState(), eServerStateEnum::ePlaying);
    EXPECT_TRUE(server.IsSetActive("mainmenu"));
    EXPECT_FALSE(Menu().IsQuitting());
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_FALSE(Active("InGameScreen"));
    EXPECT_FALSE(Screen("InGameScreen").IsInputBlocked());
}

// The network game plays on behind the quit: music the world started while
// the song fades would take over from it and hold the main menu back for as
// long as it played.
TEST_F(InGameOptionsNetworkMusicTest, TheWorldStartsNoMusicWhileThePlayerLeavesAndTheMainMenuComes)
{
    const cMusicServer& server = *cMusicServer::Existing();
    ASSERT_TRUE(server.IsSetActive("mainmenu"));
    ASSERT_FALSE(server.IsSetActive(kLevelSet)) << "not yet due";
    ASSERT_NO_FATAL_FAILURE(QuitThroughTheMenu());
    EXPECT_FALSE(game->IsPaused());
    ASSERT_EQ(server.GetServerState(), eServerStateEnum::eChanging);
    int waited = 0;
    while (!Active("MainMenu") && waited < 60000)
    {
        Advance(25);
        waited += 25;
        if (!Active("MainMenu"))
            ASSERT_FALSE(server.IsSetActive(kLevelSet)) << "started " << waited << " ms into the quit";
    }
    EXPECT_TRUE(Active("MainMenu")) << "after " << waited << " ms";
    EXPECT_GE(waited, 299 * 33) << "the whole fade, past the three seconds";
    EXPECT_EQ(game->GetWorld(), nullptr);
}

TEST_F(InGameOptionsTest, RestartReadsTheRestartPointInACampaignAndTheDefaultPoolOtherwise)
{
    SaveState("Save\\restart", "from restart");
    std::filesystem::create_directories(m_Tree.Root() / "inf" / "Gamelogic");
    SaveState("Inf\\Gamelogic\\DefSoldierPool.inf", "from default");
    for (int campaign : {1, 0})
    {
        game->SetCampaignFlag(campaign);
        Menu().RestartMission(cInGameOptions::kYes);
        EXPECT_EQ(Str(cCampaignState::Instance()->GetLoadNameRef()), campaign ? "from restart" : "from default");
        EXPECT_NE(game->GetWorld(), nullptr);
        EXPECT_TRUE(Active("GameViewport"));
        EXPECT_FALSE(Active("InGameOptions"));
    }
}
