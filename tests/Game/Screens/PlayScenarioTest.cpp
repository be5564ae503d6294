// The scenario screen: how many scenarios the saved campaigns unlock, the
// list built from inf/scenarios.inf on each visit, and the start of the
// chosen one with the default soldier pool.
#include "Game/Screens/PlayScenario.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismListBox.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/App/World/World.h"
#include "TestSupport/SaveFolderGuard.h"

#include <gtest/gtest.h>

namespace
{
// Five scenarios.
constexpr const char* kScenarios = "[One]\n{\nFilename = \"levels/one.level\"\nName = \"First\"\n}\n"
                                   "[Two]\n{\nFilename = \"levels/two.level\"\nName = \"Second\"\n}\n"
                                   "[Three]\n{\nFilename = \"levels/three.level\"\nName = \"Third\"\n}\n"
                                   "[Four]\n{\nFilename = \"levels/four.level\"\nName = \"#iOpen#\"\n}\n"
                                   "[Five]\n{\nFilename = \"levels/five.level\"\nName = \"Fifth\"\n}\n";

// The tests vary two inputs, the saved campaigns and inf/scenarios.inf, and read the outcome from
// the scenario list. SaveCampaign adds a save at a given level. Listed closes and reopens the
// screen, since the list is built on activation, and returns the lines with the level files behind
// them. SetUp already starts a game; a test that needs other program settings starts a second one
// in its place.
class PlayScenarioTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        // The number of unlocked scenarios depends on the saves found, so the test needs a folder
        // without foreign ones.
        m_Saves = std::make_unique<cSaveFolderGuard>(m_Tree.Root() / "SaveFolder");
        WriteFile("inf/scenarios.inf", kScenarios);
        StartGame();
    }
    void TearDown() override
    {
        // The game goes first, while the save folder still points into the test's tree.
        cScreensFixture::TearDown();
        m_Saves.reset();
    }

    void SaveCampaign(const std::string& file, int level)
    {
        cCampaignState state;
        // The name only has to tell the saves apart; progress is taken from the level.
        state.SetLoadName(file.c_str());
        state.SetLoadLevel(level);
        std::filesystem::create_directories(m_Tree.Root() / "SaveFolder");
        cCampaignState::Save(("Save\\" + file).c_str(), state);
    }

    cPrismListBox& List() { return dynamic_cast<cPrismListBox&>(Control("PlayScenario", "AvailableScenariosList")); }
    std::vector<std::string> Listed()
    {
        // Closing the screen first makes the activation a fresh visit even if it was already open.
        Screen("PlayScenario").Deactivate();
        Screen("PlayScenario").Activate();
        std::vector<std::string> items;
        // The item's data is the level file that Start will play, so a wrong pairing of name and
        // file shows up here.
        for (int i = 0; i < List().GetItemCount(); ++i)
            items.push_back(Str(List().GetItemText(i)) + "=" + Str(List().GetItemData(i)));
        return items;
    }

private:
    std::unique_ptr<cSaveFolderGuard> m_Saves;
};
} // namespace

TEST_F(PlayScenarioTest, TheSavedCampaignsUnlockOneScenarioPerLevelReached)
{
    // Progress counts from 0 and one more scenario is open than its value: 0 opens the first, 3
    // opens four.
    EXPECT_EQ(cPlayScenario::GetCampaignProgress(), 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"First=levels/one.level"})) << "no saves: the first only";
    EXPECT_EQ(List().GetSelected(), 0);

    SaveCampaign("a.dat", 0);
    // The highest level counts, not the last one read or the sum: levels 0, 3, 1 and -5 give 3.
    SaveCampaign("b.dat", 3);
    SaveCampaign("c.dat", 1);
    WriteFile("SaveFolder/broken.dat", "[not closed\n{\n");
    SaveCampaign("low.dat", -5);
    EXPECT_EQ(cPlayScenario::GetCampaignProgress(), 3) << "an unreadable save is skipped";
    EXPECT_EQ(Listed(), (std::vector<std::string>{"First=levels/one.level", "Second=levels/two.level",
                                                  "Third=levels/three.level", "Open ground=levels/four.level"}))
        << "four unlocked; text ids are expanded";
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 0) << "the scan leaves the shared campaign alone";
}

TEST_F(PlayScenarioTest, DebugModeOffersEveryScenario)
{
    // There are no saves here, so without debug mode only one of the five would be listed.
    StartGame("[Default]\n{\nEditorMode = 0\nDebugMode = 1\n}\n");
    EXPECT_EQ(Listed().size(), 5u);
}

TEST_F(PlayScenarioTest, EachVisitRebuildsTheListAndSelectsTheFirstItem)
{
    Listed();
    // The selection is cleared so that finding 0 after the next visit shows that the visit set it.
    List().SetSelected(-1);
    WriteFile("inf/scenarios.inf", "[Only]\n{\nFilename = \"levels/only.level\"\nName = \"Only\"\n}\n");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Only=levels/only.level"}));
    EXPECT_EQ(List().GetSelected(), 0);
    // A file holding only a comment gives an empty list. The selection is still 0, but no item
    // stands there, so Start must check for the item itself.
    WriteFile("inf/scenarios.inf", "; no scenario yet\n");
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(List().GetSelected(), 0);
    Click("PlayScenario", "Start");
    EXPECT_TRUE(Active("PlayScenario")) << "nothing selected: Start does nothing";
    EXPECT_EQ(game->GetWorld(), nullptr);
}

TEST_F(PlayScenarioTest, StartPlaysTheChosenLevelAsASinglePlayerScenario)
{
    // Without saves only the first scenario is open, so its level is the only one needed.
    WriteLevel("one");
    WriteFile("inf/Gamelogic/DefSoldierPool.inf", "LoadLevel = 0\n[SoldierPool]\n{\n[S1]\n{\nName = \"Kovacs\"\nStatus = 1\n}\n}\n");
    // These three values are the opposite of what a scenario needs, so the checks below prove that
    // Start sets them and does not rely on what an earlier game left.
    game->SetLocalSide(1);
    game->SetMultiplayer(true);
    game->SetCampaignFlag(1);
    Listed();
    Screen("BackgroundScreen").Activate();
    Click("PlayScenario", "Start");
    EXPECT_EQ(game->GetLocalSide(), 2);
    EXPECT_FALSE(game->GetMultiplayer());
    EXPECT_EQ(game->CampaignFlagRef(), 0);
    ASSERT_NE(cCampaignState::Instance()->GetSoldierPool(), nullptr);
    // The pool file above lists one soldier, so a count of 1 shows that it was read.
    EXPECT_EQ(cCampaignState::Instance()->GetSoldierPool()->GetCount(), 1);
    ASSERT_NE(game->GetWorld(), nullptr);
    EXPECT_STREQ(game->GetWorld()->GetLevelID(), "one");
    EXPECT_EQ(game->GetState(), cGame::ePlay);
    EXPECT_FALSE(Active("PlayScenario"));
    EXPECT_FALSE(Active("BackgroundScreen"));
}

TEST_F(PlayScenarioTest, BackAndEscapeReturnToTheMainMenu)
{
    // Both ways out are run in one test: the key first in the frame loop, the button by a mouse
    // click.
    for (bool escape : {false, true})
    {
        Listed();
        if (escape)
            Tap(VK_ESCAPE);
        else
            Click("PlayScenario", "Back");
        EXPECT_FALSE(Active("PlayScenario"));
        EXPECT_TRUE(Active("MainMenu"));
        // The main menu is closed again, otherwise the second pass would find it open from the
        // first.
        Screen("MainMenu").Deactivate();
    }
}
