// The briefing diary on the game object: entries found by the level's file
// title, pages that wrap at both ends, entries without pages left out, the
// start that fades the music over 120 steps and waits for it however long
// it takes, and the way back.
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

// The music server's own step on the visual timers (slot 30, every 33 ms)
// over a song whose fade ends at a visual time.
struct cDiaryMusicFade
{
    uint32_t Step(int)
    {
        if (VisualTimerServer.GetSourceTime() < endsAt)
            return 0;
        music->keepPlaying = false;
        music->FadeOutMusic(eChangingStyleEnum::eFadeToStop, 0);
        return kTimerRemove;
    }

    cScreensSubsystems* music;
    int32_t endsAt;
};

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
        Diary().SetVisualClock([this] { return visual += 33; });
    }
    cDiary& Diary() { return Dialog<cDiary>(); }
    std::string Text(const char* control) { return Str(dynamic_cast<cPrismText&>(Control("Diary", control)).GetText()); }
    void Press(const char* control) { Control("Diary", control).GetEvents().Fire(kGuiButtonReleased, -1); }

    uint32_t visual = 0;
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

TEST_F(DiaryTest, StartPlaysTheLevelAndWaitsForTheMusicHoweverLongItsFadeTakes)
{
    music->musicSet.Empty();
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    const uint32_t opened = visual;
    Press("Next");
    EXPECT_FALSE(Active("Diary"));
    EXPECT_TRUE(Active("GameViewport"));
    EXPECT_LT(visual - opened, 100u) << "no music: no wait";
    EXPECT_FALSE(Screen("Diary").IsInputBlocked());

    // A fade that ends a minute after the level has started.
    Screen("GameViewport").Deactivate();
    music->keepPlaying = true;
    ASSERT_TRUE(Diary().Open("levels/single.level", "PlayCampaign"));
    const uint32_t before = visual;
    cDiaryMusicFade fade{music, int32_t(before) + 60000};
    VisualTimerServer.AddTimer(30, &fade, &cDiaryMusicFade::Step);
    Press("Next");
    EXPECT_TRUE(Active("GameViewport"));
    // 120 music steps, whatever fade length the player's settings hold (the
    // music server keeps that setting as it is for a fade of a given length).
    EXPECT_EQ(std::count(music->calls.begin(), music->calls.end(), "fade-out:4:120"), 2) << "at both starts";
    EXPECT_GE(visual - before, 60000u) << "the whole fade";
    EXPECT_LT(visual - before, 60200u) << "and not longer";
    EXPECT_FALSE(Screen("Diary").IsInputBlocked());
    VisualTimerServer.RemoveCallbacks(&fade);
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
