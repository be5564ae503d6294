// The mission's result screen on the game object: which buttons each result
// shows, the lines it writes, the fade to the main menu with the music, and
// the ways on in a campaign (restart, next mission, credits).
#include "Game/Screens/MissionFinished.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Screens/CampaignFiles.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/MessageBox.h"
#include "Game/Screens/ScreenCover.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismText.h"
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/MissionStats.h"
#include "TestSupport/SaveFolderGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
// Takes the result screen through its whole course: Show is called with a result, the buttons are
// fired as events, and the screens that are active afterwards tell where the way led. Most tests
// read the music from a recorder that notes calls as strings, while one runs the program's own
// music server to follow a real fade. The campaign has two missions, so load levels 0 and 1 can be
// played and 1 is the last. Tests that go round in a loop close the screens they opened, so that
// each round's checks stand on their own.
constexpr const char* kTwoMissions = "[One]\n{\nNAME = \"One\"\nFILENAME = \"levels/one.level\"\n}\n"
                                     "[Two]\n{\nNAME = \"Two\"\nFILENAME = \"levels/two.level\"\n}\n";

class MissionFinishedTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        // The guard is set up before the game starts and let go after the base teardown, so it
        // covers everything the game may save, even while shutting down.
        m_Saves = std::make_unique<cSaveFolderGuard>(m_Tree.Root() / "SaveFolder");
        std::filesystem::create_directories(m_Tree.Root() / "SaveFolder");
        WriteFile("inf/Campaigns.inf", kTwoMissions);
        StartGame();
        Screen("LegalScreen").Deactivate();
        // Drops the calls made while starting up, so that Calls counts from zero in each test.
        music->calls.clear();
    }
    void TearDown() override
    {
        // The game goes first, while the save folder is still guarded.
        cScreensFixture::TearDown();
        m_Saves.reset();
    }
    cMissionFinished& Finished() { return Dialog<cMissionFinished>(); }
    bool Visible(const char* control) { return Control("MissionFinished", control).IsVisible(); }
    // Fires the event straight at the control, with no mouse and no check that the button can be
    // seen; Visible has to be asked separately.
    void Press(const char* control) { Control("MissionFinished", control).GetEvents().Fire(kGuiButtonReleased, -1); }
    void SaveRestartPoint(int level)
    {
        cCampaignState state;
        state.SetLoadLevel(level);
        cCampaignState::Save(CampaignFiles::kRestartFile, state);
    }
    // Compares the whole recorded string, arguments included.
    int Calls(const std::string& call) const { return int(std::count(music->calls.begin(), music->calls.end(), call)); }

private:
    std::unique_ptr<cSaveFolderGuard> m_Saves;
};

// The games play the menu's song on the program's own music server, with
// the player's fade length of 30 music steps (one every 33 ms).
class MissionFinishedMusicTest : public MissionFinishedTest
{
protected:
    // Done in the constructor because the test framework runs it before SetUp, which starts the
    // game.
    MissionFinishedMusicTest() { UseProgramMusic("30"); }
};
} // namespace

TEST_F(MissionFinishedTest, EachResultShowsItsButtonsPictureTextAndMusic)
{
    // Result 1 alone counts as completed. The campaign flag matters in single player only: in a
    // network game the main menu is the one way on, as in a scenario.
    struct
    {
        int result;
        int campaignFlag;
        bool multiplayer;
        bool next, restart, mainMenu;
    } const cases[] = {
        {1, 1, false, true, false, false},  // completed campaign mission
        {1, 0, false, false, false, true},  // completed scenario
        {0, 1, false, false, true, true},   // failed campaign mission
        {0, 0, false, false, false, true},  // failed scenario
        {0, 1, true, false, false, true},   // failed network game
        {1, 1, true, false, false, true},   // completed network game
        {7, 1, false, false, true, true},   // any other result is a failure
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.result << " " << c.campaignFlag << " " << c.multiplayer);
        game->SetCampaignFlag(c.campaignFlag);
        game->SetMultiplayer(c.multiplayer);
        Finished().Show(c.result);
        const bool completed = c.result == 1;
        EXPECT_EQ(Visible("NextButton"), c.next);
        EXPECT_EQ(Visible("RestartButton"), c.restart);
        EXPECT_EQ(Visible("MainMenuButton"), c.mainMenu);
        EXPECT_EQ(Visible("BackImageSuccess"), completed);
        EXPECT_EQ(Visible("BackImageFailure"), !completed);
        // The fixture has no texts: the control shows the id it could not resolve.
        EXPECT_NE(Str(dynamic_cast<cPrismText&>(Control("MissionFinished", "WinLooseText")).GetText())
                      .find(completed ? "mission_completed" : "mission_failed"),
                  std::string::npos);
        EXPECT_EQ(Str(music->musicSet), completed ? "MissionCompleted" : "MissionFailed");
        EXPECT_TRUE(Active("MissionFinished"));
        // Closed again so that the next round's check sees the screen opened by its own Show.
        Screen("MissionFinished").Deactivate();
    }
}

TEST_F(MissionFinishedTest, StatisticsAndObjectivesAreWrittenByKindAndState)
{
    struct
    {
        int kind, value;
        // Kind 0 is a time in hundredths of a second: 12345 is 123 whole seconds, so 02:03, with
        // the rest dropped. An unknown kind such as 9 is written as a plain number.
        const char* text;
    } const stats[] = {{0, 12345, "02:03"}, {0, 0, "00:00"}, {1, 17, "17"}, {2, 42, "42%"}, {9, 5, "5"}};
    for (const auto& s : stats)
        EXPECT_EQ(Str(cMissionFinished::FormatStat(s.kind, s.value)), s.text) << s.kind << " " << s.value;
    EXPECT_EQ(Str(cMissionFinished::FormatObjective("Hold", 0)), "Hold#t400##iFAILED#");
    EXPECT_EQ(Str(cMissionFinished::FormatObjective("Hold", 1)), "Hold#t400##iCOMPLETED#");
    EXPECT_EQ(Str(cMissionFinished::FormatObjective("Hold", 2)), "Hold#t400##iIN_PROGRESS#");
    // A state outside 0 to 2 adds no word after the objective.
    EXPECT_EQ(Str(cMissionFinished::FormatObjective("Hold", 3)), "Hold#t400#");

    ASSERT_NE(game->GetMissionStats(), nullptr);
    game->GetMissionStats()->GetStat(eStatMissionTime).SetKind(cMissionStat::eTime);
    game->GetMissionStats()->GetStat(eStatMissionTime).SetValue(12345);
    Finished().Show(1);
    auto& list = dynamic_cast<cPrismListBox&>(Control("MissionFinished", "StatList"));
    // The mission time is the one statistic given a value here, and it makes the one row.
    ASSERT_EQ(list.GetItemCount(), 1);
    EXPECT_NE(Str(list.GetItemText(0)).find("02:03"), std::string::npos) << Str(list.GetItemText(0));
    Finished().Show(1);
    EXPECT_EQ(list.GetItemCount(), 1) << "each showing empties the list first";
}

TEST_F(MissionFinishedTest, WithoutMusicTheMainMenuComesOnTheFirstTick)
{
    Finished().Show(0);
    // Show has just set the failure music; emptying the name leaves none playing, so there is no
    // fade to wait for.
    music->musicSet.Empty();
    Press("MainMenuButton");
    EXPECT_EQ(Calls("fade-out:4:0"), 1);
    EXPECT_TRUE(Active("Covers"));
    // The press itself just starts the fade and brings up the covers; the menu has to wait for the
    // next tick.
    EXPECT_FALSE(Active("MainMenu"));
    Advance(33);
    EXPECT_TRUE(Active("MainMenu"));
    EXPECT_FALSE(Active("MissionFinished"));
    // Ten more ticks' worth of time, in which a callback still registered would run again.
    Advance(330);
    EXPECT_TRUE(Active("MainMenu")) << "the fade's callback is gone";
}

// The tree holds no music for the results, so the menu's song plays on
// until the way to the main menu fades it over the player's 30 steps. The
// veil, held half dark as a mission's closing text screen leaves it, stays
// so until the song has faded past half, then darkens with it; the menu
// shows once the song has stopped.
TEST_F(MissionFinishedMusicTest, TheVeilDarkensWhileTheMusicFadesAndNeverLightens)
{
    const cMusicServer& server = *cMusicServer::Existing();
    Finished().Show(0);
    ASSERT_TRUE(server.IsSetActive("mainmenu")) << "the menu's song plays on";
    cFullScreenCover& veil = Dialog<cScreenCover>().GetFade();
    // State and target are set alike so that the veil stands still by itself; any change seen
    // below then comes from the music's fade.
    veil.SetFadeState(0.5f);
    veil.SetTarget(0.5f);
    Press("MainMenuButton");
    ASSERT_EQ(server.GetServerState(), eServerStateEnum::eChanging);
    EXPECT_EQ(server.GetFadeLength(), 30.0f) << "the player's fade length";
    int ticks = 0;
    // The limit of 60, twice the fade's length, keeps a fade that doesn't end from hanging the
    // test.
    for (; server.GetServerState() == eServerStateEnum::eChanging && ticks < 60; ++ticks)
    {
        Advance(33);
        // The tick that ends the fade leaves before the checks, as the menu may be up by then, and
        // before ticks is raised.
        if (server.GetServerState() != eServerStateEnum::eChanging)
            break;
        const float faded = 1.0f - server.GetFadeCounter() / server.GetFadeLength();
        // With 20 of the 30 steps left a third has faded, so the veil stays at 0.5; with 6 left it
        // is at 0.8.
        EXPECT_FLOAT_EQ(veil.GetFadeState(), std::max(faded, 0.5f)) << "tick " << ticks;
        // The target moves along with the state, or the cover would start drifting towards an
        // older target.
        EXPECT_EQ(veil.GetTarget(), veil.GetFadeState()) << "tick " << ticks;
        ASSERT_FALSE(Active("MainMenu")) << "the song still sounds at tick " << ticks;
    }
    EXPECT_LE(server.GetFadeCounter(), 0.0f) << "the fade ran its course and stopped the song";
    // Of the 30 steps the last one breaks out uncounted, which leaves 29.
    EXPECT_GE(ticks, 29);
    EXPECT_TRUE(Active("MainMenu")) << "shown by the check that finds the song stopped";
    EXPECT_FALSE(Active("MissionFinished"));
}

TEST_F(MissionFinishedTest, NextLeadsToTheSaveScreenOrAfterTheLastMissionToTheCredits)
{
    WriteFile("inf/Credits.inf", "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"MainMenu\"\nOpen = 1\nScrollSpeed = 30\n}\n}\n");
    game->SetCampaignFlag(1);
    // Level 0 has a mission after it, so Next offers to save first; level 1, set further down, is
    // the last of the two and leads to the credits.
    cCampaignState::Instance()->SetLoadLevel(0);
    Finished().Show(1);
    Press("NextButton");
    EXPECT_TRUE(Active("SaveScreen"));
    EXPECT_FALSE(Active("MissionFinished"));
    // Closed here so that the last check shows that the second press didn't open it.
    Screen("SaveScreen").Deactivate();

    cCampaignState::Instance()->SetLoadLevel(1);
    Finished().Show(1);
    Press("NextButton");
    EXPECT_TRUE(Active("Credits"));
    EXPECT_FALSE(Active("SaveScreen"));
}

TEST_F(MissionFinishedTest, ARestartPointThatCannotBePlayedSaysSoAndGoesToTheMainMenu)
{
    game->SetCampaignFlag(1);
    // -1 stands for no restart file at all, 2 is the first level past the end of the two missions,
    // and 5 lies well past it.
    for (int level : {-1, 2, 5})
    {
        SCOPED_TRACE(level);
        // Removing a file that isn't there is no error, so this round needs no file to begin with.
        if (level == -1)
            std::filesystem::remove(m_Tree.Root() / "SaveFolder" / "restart");
        else
            SaveRestartPoint(level);
        Finished().Show(0);
        Press("RestartButton");
        EXPECT_TRUE(Active("MessageBox"));
        EXPECT_TRUE(Active("MainMenu"));
        EXPECT_FALSE(Active("MissionFinished"));
        // Both are closed so that the next round has to open them anew.
        Screen("MessageBox").Deactivate();
        Screen("MainMenu").Deactivate();
    }
}

TEST_F(MissionFinishedTest, RestartPlaysTheSavedMissionAgainAndCutsTheMusic)
{
    game->SetCampaignFlag(1);
    // The restart point's level 1 is the second mission, whose file is levels/two.level, so that
    // level has to exist for the game to start.
    WriteLevel("two");
    SaveRestartPoint(1);
    Finished().Show(0);
    Press("RestartButton");
    EXPECT_FALSE(Active("MissionFinished"));
    EXPECT_FALSE(Active("MessageBox"));
    EXPECT_TRUE(Active("GameViewport"));
    // The level comes from the saved restart point, as the test doesn't set it on the campaign
    // state itself.
    EXPECT_EQ(cCampaignState::Instance()->GetLoadLevelRef(), 1);
    // The first number is 0 here, against 4 on the way to the main menu.
    EXPECT_EQ(Calls("fade-out:0:0"), 1);
}
