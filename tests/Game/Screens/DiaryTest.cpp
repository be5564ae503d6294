// The briefing diary on the game object: entries found by the level's file
// title, pages that wrap at both ends, entries without pages left out, the
// start that fades the program's own music over 120 steps and waits for it
// however long it takes on the clock, and the way back.
#include "Game/Screens/Diary.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Screens/LevelStart.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismText.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "TestSupport/ShownBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDiaries = "[MISSION02]\n{\nText = \"one\", \"two\", \"three\"\n}\n"
                                 "[mission02]\n{\nText = \"second of the name\"\n}\n"
                                 "[single]\n{\nText = \"only\"\n}\n";

class DiaryTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        WriteFile("inf/Gamelogic/diaryitems.inf", kDiaries);
        for (const char* level : {"Mission02", "single", "empty"})
            WriteLevel(level);
        StartGame();
        Screen("LegalScreen").Deactivate();
        // The diary's clock goes on from the visual timers' own time.
        visual = uint32_t(VisualTimerServer.GetSourceTime());
        Diary().SetVisualClock([this] { return visual += clockStep; });
    }
    cDiary& Diary() { return Dialog<cDiary>(); }
    std::string Text(const char* control) { return Str(dynamic_cast<cPrismText&>(Control("Diary", control)).GetText()); }
    void Press(const char* control) { Control("Diary", control).GetEvents().Fire(kGuiButtonReleased, -1); }

    uint32_t visual = 0;
    // How far the diary's clock has gone at each reading.
    uint32_t clockStep = 33;
};

// The menu's song on the program's own music server.
class DiaryMusicTest : public DiaryTest
{
protected:
    DiaryMusicTest() { UseProgramMusic("30"); }
};
} // namespace

TEST_F(DiaryTest, EntriesAreFoundByTheLevelsFileTitleCaseIgnoredTheFirstOfANameWinning)
{
    EXPECT_EQ(Diary().GetEntryCount(), 3);
    EXPECT_EQ(Diary().FindEntry("levels/sub\\Mission02.level"), 0);
    EXPECT_EQ(Diary().FindEntry("MISSION02.LEVEL"), 0);
    EXPECT_EQ(Diary().FindEntry("mission02"), 0);
    EXPECT_EQ(Diary().FindEntry("levels/single.level"), 2);
    EXPECT_EQ(Diary().FindEntry("levels/empty.level"), -1);
    EXPECT_EQ(Diary().FindEntry("levels/mission.02.level"), -1);
}

TEST_F(DiaryTest, PagesWrapAtBothEndsAndOnePageHidesTheTurnButtons)
{
    ASSERT_TRUE(Diary().Open("levels/Mission02.level", "PlayCampaign"));
    EXPECT_TRUE(Active("Diary"));
    EXPECT_EQ(Text("DiaryText"), "one");
    EXPECT_EQ(Text("PageNumber"), "1 / 3");
    EXPECT_TRUE(Control("Diary", "NextPage").IsVisible());
    Press("PrevPage");
    EXPECT_EQ(Text("DiaryText"), "three");
    EXPECT_EQ(Text("PageNumber"), "3 / 3");
    Press("NextPage");
    EXPECT_EQ(Text("DiaryText"), "one");
    Press("NextPage");
    Press("NextPage");
    EXPECT_EQ(Text("PageNumber"), "3 / 3");

    Screen("Diary").Deactivate();
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    EXPECT_EQ(Text("PageNumber"), "1 / 1");
    EXPECT_FALSE(Control("Diary", "NextPage").IsVisible());
    EXPECT_FALSE(Control("Diary", "PrevPage").IsVisible());
}

TEST_F(DiaryTest, ALevelWithoutAnEntryStartsAtOnce)
{
    ASSERT_TRUE(OpenBriefing("PlayScenario", "levels/empty.level"));
    EXPECT_FALSE(Active("Diary"));
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_THROW(OpenBriefing("PlayScenario", "levels/missing.level"), cFileException)
        << "a level that is not there is the data's fault";
    EXPECT_FALSE(Active("Diary"));
}

// A machine so loaded that each pass of the diary's wait finds 3 s gone:
// the visual timers step at most 2 s at a time, so the music's fade of 120
// steps spans more than one pass, longer than its 4 s on the clock. The
// level starts, and the start returns once the music has stopped. With the
// music stopped, the next start has nothing to wait for.
TEST_F(DiaryMusicTest, StartPlaysTheLevelAndWaitsForTheMusicHoweverLongItsFadeTakes)
{
    const cMusicServer& server = *cMusicServer::Existing();
    ASSERT_TRUE(server.IsSetActive("mainmenu")) << "the menu's song plays";
    clockStep = 3000;
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    const uint32_t before = visual;
    Press("Next");
    EXPECT_FALSE(Active("Diary"));
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_EQ(server.GetServerState(), eServerStateEnum::eStopped);
    // 120 music steps, whatever fade length the player's settings hold.
    EXPECT_EQ(server.GetFadeLength(), 120.0f);
    EXPECT_GE(visual - before, 3 * clockStep) << "the step before the fade and two passes of the wait at the least";
    EXPECT_FALSE(Screen("Diary").IsInputBlocked());

    Screen("GameViewport").Deactivate();
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    const uint32_t again = visual;
    Press("Next");
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_EQ(visual - again, clockStep) << "no music: the one step before the fade, and no wait";
    EXPECT_FALSE(Screen("Diary").IsInputBlocked());
}

// The pages' text control missing from the GUI file: the diary opens and
// turns its pages without it, and the warning names it once, with one box.
TEST_F(DiaryTest, APageControlTheGuiLacksIsToldOnceAndTheRestOfThePageShows)
{
    std::string gui = kScreensGuiFile;
    const size_t line = gui.find("    [DiaryText]");
    ASSERT_NE(line, std::string::npos);
    gui.erase(line, gui.find('\n', line) + 1 - line);
    WriteFile("inf/prism/prism.inf", gui);
    cShownBoxes shown;
    std::vector<std::string> logged;
    WarningLog.SetLineTap([&](const CString& text) { logged.push_back(Str(text)); });
    StartGame();
    Screen("LegalScreen").Deactivate();
    ASSERT_TRUE(Diary().Open("levels/Mission02.level", "PlayCampaign"));
    Press("NextPage");
    Press("NextPage");
    Screen("Diary").Deactivate();
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    WarningLog.SetLineTap(nullptr);

    EXPECT_EQ(Text("PageNumber"), "1 / 1");
    const std::string told = "Diary: the GUI screen has no control DiaryText";
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(), [&](const std::string& l) { return l.find(told) == 0; }), 1);
    EXPECT_EQ(std::count_if(shown.boxes.begin(), shown.boxes.end(),
                            [&](const std::string& box) { return box.find(told) != std::string::npos; }),
              1);
}

TEST_F(DiaryTest, BackReturnsToTheOpeningScreenInTheMenus)
{
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    Tap(VK_ESCAPE);
    EXPECT_FALSE(Active("Diary"));
    EXPECT_TRUE(Active("PlayCampaign"));
    EXPECT_EQ(game->GetState(), 2);
}
