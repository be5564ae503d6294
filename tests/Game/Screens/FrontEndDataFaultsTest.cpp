// Data a designer left out, met by the front end's screens on the game
// object: the starting state that a scenario and a mission's restart read,
// a level that the briefing cannot load, the campaign list that the save
// screen reads on its way to the next mission, and credits that cannot be
// rolled as they are written. Played, the error goes
// to whoever clicked, after the screens are put back as they were, so the
// player stays where he can go on; in the editor form the designer is told
// once in a "Vantrel" box and the program goes on with what it has.
#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/SoldierPool.h"
#include "Game/App/World/World.h"
#include "Game/Screens/LevelStart.h"
#include "Platform/Framework/MessageBox.h"
#include "ScreensFixture.h"

#include "Common/System/Exception.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kPlayedProgram = "[Default]\n{\nEditorMode = 0\n}\n";
constexpr const char* kEditorFormProgram = "[Default]\n{\nEditorMode = 1\n}\n";
constexpr const char* kStartingState = "inf/Gamelogic/DefSoldierPool.inf";

class FrontEndDataFaultsTest : public cScreensFixture, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        m_PreviousBoxes = SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        cScreensFixture::TearDown();
        SetMessageBoxHandler(m_PreviousBoxes);
    }

    bool EditorForm() const { return GetParam(); }
    void Start()
    {
        StartGame(EditorForm() ? kEditorFormProgram : kPlayedProgram);
        Screen("LegalScreen").Deactivate();
        boxes.clear();
    }
    void LeaveOut(const std::string& file) { ASSERT_TRUE(std::filesystem::remove(m_Tree.Root() / file)) << file; }

    // What the action raised, "" when nothing.
    static std::string Raised(const std::function<void()>& action)
    {
        try
        {
            action();
        }
        catch (const cException& error)
        {
            return Str(error.GetMessage());
        }
        return "";
    }

    // Played: `raised` names the fault and the designer's box did not show.
    // In the editor form: nothing raised and one "Vantrel" box named it.
    // (The test's small tree lacks pictures and models, which the graphics
    // tell of in boxes of their own.)
    void ExpectMetOnce(const std::string& raised, const char* fault)
    {
        std::vector<std::string> told;
        for (const std::string& box : boxes)
            if (box.rfind("Vantrel: ", 0) == 0)
                told.push_back(box);
        if (!EditorForm())
        {
            EXPECT_NE(raised.find(fault), std::string::npos) << "raised: " << raised;
            EXPECT_TRUE(told.empty()) << told.front();
            return;
        }
        EXPECT_EQ(raised, "");
        ASSERT_EQ(told.size(), 1u) << testing::PrintToString(boxes);
        EXPECT_NE(told[0].find(fault), std::string::npos) << told[0];
    }

    void OfferScenario(const std::string& level)
    {
        WriteFile("inf/scenarios.inf", "[One]\n{\nFilename = \"" + level + "\"\nName = \"First\"\n}\n");
    }
    std::string StartTheScenario()
    {
        Screen("PlayScenario").Activate();
        return Raised([this] { Click("PlayScenario", "Start"); });
    }

    std::vector<std::string> boxes;

private:
    tMessageBoxHandler m_PreviousBoxes;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(BothForms, FrontEndDataFaultsTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& form) { return form.param ? "EditorForm" : "Played"; });

// Played, the scenario screen stays and nothing started; the editor form
// starts the scenario with an empty soldier pool.
TEST_P(FrontEndDataFaultsTest, AScenarioWithoutItsStartingState)
{
    WriteLevel("one");
    OfferScenario("levels/one.level");
    LeaveOut(kStartingState);
    Start();
    cCampaignState::Instance()->MakeSoldierPool().Add("old", "Veteran", 1);
    ExpectMetOnce(StartTheScenario(), "DefSoldierPool.inf");
    const cWorld* world = game->GetWorld();
    if (!EditorForm())
    {
        EXPECT_TRUE(Active("PlayScenario"));
        EXPECT_TRUE(!world || Str(world->GetLevelID()) != "one") << "nothing started";
        return;
    }
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Str(world->GetLevelID()), "one");
    EXPECT_EQ(cCampaignState::Instance()->GetSoldierPool()->GetCount(), 0);
}

// The player is back on the screen the briefing came from, which takes his
// input again.
TEST_P(FrontEndDataFaultsTest, ALevelTheBriefingCannotLoad)
{
    WriteFile("inf/Gamelogic/diaryitems.inf", "[gone]\n{\nText = \"The valley waits.\"\n}\n");
    OfferScenario("levels/gone.level");
    Start();
    ASSERT_EQ(StartTheScenario(), "");
    ASSERT_TRUE(Active("Diary"));
    ASSERT_FALSE(Active("PlayScenario"));
    ExpectMetOnce(Raised([this] { Click("Diary", "Next"); }), "gone.level");
    EXPECT_FALSE(Active("Diary"));
    EXPECT_FALSE(Screen("Diary").IsInputBlocked());
    EXPECT_TRUE(Active("PlayScenario"));
}

// Played, the mission goes on where the player was; the editor form
// restarts it with an empty soldier pool.
TEST_P(FrontEndDataFaultsTest, ARestartWithoutItsStartingState)
{
    WriteLevel("one");
    Start();
    cCampaignState::Instance()->MakeSoldierPool().Add("old", "Veteran", 1);
    ASSERT_TRUE(StartLevelPlay("levels/one.level"));
    Screen("InGameScreen").Activate();
    const cWorld* mission = game->GetWorld();
    LeaveOut(kStartingState);
    game->SetCampaignFlag(0);
    Screen("InGameOptions").Activate();
    Click("InGameOptions", "RestartMissionButton");
    ASSERT_TRUE(Active("AreYouSure"));
    ExpectMetOnce(Raised([this] { Click("AreYouSure", "Yes"); }), "DefSoldierPool.inf");
    EXPECT_TRUE(Active("GameViewport"));
    ASSERT_NE(game->GetWorld(), nullptr);
    if (!EditorForm())
    {
        EXPECT_EQ(game->GetWorld(), mission) << "the mission stays";
        EXPECT_TRUE(Active("InGameScreen"));
        return;
    }
    EXPECT_EQ(cCampaignState::Instance()->GetSoldierPool()->GetCount(), 0) << "restarted with an empty pool";
}

// Played, the save screen stays; the editor form goes back to the main menu
// without a mission to play.
TEST_P(FrontEndDataFaultsTest, TheCampaignListOnTheWayToTheNextMission)
{
    ASSERT_FALSE(std::filesystem::exists(m_Tree.Root() / "inf/Campaigns.inf")) << "the test's tree has none";
    Start();
    std::string raised = Raised([] { cDialog::ActivateGuiScreen("SaveScreen"); });
    const std::string onSkip = Raised([this] { Click("SaveScreen", "CancelButton"); });
    if (raised.empty())
        raised = onSkip;
    ExpectMetOnce(raised, "Campaigns.inf");
    if (!EditorForm())
    {
        EXPECT_NE(onSkip.find("Campaigns.inf"), std::string::npos) << "raised: " << onSkip;
        EXPECT_TRUE(Active("SaveScreen"));
        EXPECT_FALSE(Active("Diary"));
        return;
    }
    EXPECT_FALSE(Active("SaveScreen"));
    EXPECT_TRUE(Active("MainMenu"));
}

namespace
{
// A credits file that says what follows it.
std::string CreditsFollowedBy(const std::string& screenInfo)
{
    return "[Credits]\n{\n[ScreenInfo]\n{\n" + screenInfo + "ScrollSpeed = 50\n}\n}\n";
}

struct cUnrollableCredits
{
    const char* what;
    std::string file;
    const char* fault; // a part of the error's message
    bool rollsInTheEditorForm;
};
} // namespace

// The credits the main menu's button rolls. Played, they end at the main
// menu; the editor form rolls them without a track it cannot play.
TEST_P(FrontEndDataFaultsTest, CreditsThatCannotBeRolledAsTheyAreWritten)
{
    const cUnrollableCredits cases[] = {
        {"a syntax error", CreditsFollowedBy("Screen = \"Options\"\nOpen = 1\n") + "}\n", "Credits.inf", false},
        {"a spoken track that is missing",
         CreditsFollowedBy("Screen = \"Options\"\nOpen = 1\nSound = \"sounds/gone.wav\"\n"), "gone.wav", true},
        {"the diary of a level that is missing",
         CreditsFollowedBy("Screen = \"Diary\", \"levels/gone.level\", \"PlayCampaign\"\nOpen = 0\n"), "gone.level",
         false},
        {"a chained file outside the data tree",
         CreditsFollowedBy("Screen = \"CreditsScreen\", \"../../outside.inf\"\nOpen = 0\n"), "outside.inf", false},
        {"a follow-up that names no screen", CreditsFollowedBy("Screen = \"Nowhere\"\nOpen = 0\n"), "\"Nowhere\"",
         false},
        {"the diary of a level outside the data tree",
         CreditsFollowedBy("Screen = \"Diary\", \"../outside.level\", \"Options\"\nOpen = 0\n"), "outside.level",
         false},
    };
    for (const cUnrollableCredits& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFile("inf/Credits.inf", c.file);
        Start();
        Screen("MainMenu").Activate();
        ExpectMetOnce(Raised([this] { Click("MainMenu", "Credits"); }), c.fault);
        const bool rolls = EditorForm() && c.rollsInTheEditorForm;
        EXPECT_EQ(Active("Credits"), rolls);
        EXPECT_EQ(Active("MainMenu"), !rolls);
        EXPECT_FALSE(Active("Diary"));
    }
}
