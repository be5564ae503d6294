// The in-game menu on the game object: the buttons a network game greys
// out, the cursor and pause it puts back, the confirmed quit that waits for
// the music and the veil (at most 5 s for the music), and the restart that
// reads the right campaign state.
#include "Game/Screens/InGameOptions.h"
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

#include <filesystem>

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
    void SaveState(const std::string& file, const char* name)
    {
        cCampaignState state;
        state.SetLoadName(name);
        cCampaignState::Save(file.c_str(), state);
    }

private:
    std::unique_ptr<cSaveFolderGuard> m_Saves;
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

TEST_F(InGameOptionsTest, QuitWithoutMusicFadesTheVeilAndShowsTheMenuOnceItIsDark)
{
    music->musicSet.Empty();
    Veil().SetFadeState(0.0f);
    Veil().SetTarget(1.0f);
    Screen("InGameOptions").Activate();
    Menu().QuitToMainMenu(cInGameOptions::kYes);
    EXPECT_TRUE(Screen("InGameScreen").IsInputBlocked());
    EXPECT_FLOAT_EQ(Veil().GetFadeSpeed(), cInGameOptions::kQuitFadeSpeed);
    EXPECT_TRUE(Dialog<cInGameScreen>().IsLeaving());
    Advance(33);
    EXPECT_FALSE(Active("MainMenu")) << "the veil is still lifting";
    for (int i = 0; i < 60 && !Active("MainMenu"); ++i)
        Advance(33);
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_EQ(Veil().GetFadeState(), 1.0f);
    EXPECT_EQ(game->GetWorld(), nullptr);
    EXPECT_FALSE(Active("InGameScreen"));
    EXPECT_FALSE(Active("GameViewport"));
    EXPECT_FALSE(Screen("InGameScreen").IsInputBlocked());
    EXPECT_EQ(game->GetState(), 2);
}

TEST_F(InGameOptionsTest, QuitWhileMusicPlaysDarkensWithItAndGivesUpWaitingAfterFiveSeconds)
{
    music->keepPlaying = true;
    Veil().SetFadeState(0.0f);
    Veil().SetTarget(0.0f);
    Menu().QuitToMainMenu(cInGameOptions::kYes);
    Advance(33);
    EXPECT_EQ(Veil().GetFadeState(), Veil().GetTarget());
    EXPECT_FALSE(Active("MainMenu"));
    for (int i = 0; i < 200 && !Active("MainMenu"); ++i)
        Advance(33);
    EXPECT_TRUE(Active("MainMenu")) << "music that never stops holds the quit for 5 s at most";
    music->keepPlaying = false;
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
