/*
 * Drives the list of active mission objectives against a small table of known ones and checks
 * their states, the popup text, the results kept for the end of the mission and the mission-end
 * events. The table is written before the game is made, and the game supplies the known
 * objectives, takes the finished ones and decides whether a text is shown at all. Popup texts end
 * up in the test world, where LastText reads the newest. Blinking follows a manual clock, while
 * the mission-end check follows the game-logic timer server.
 */
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"

#include "Common/System/ManualClock.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/RegistryTestSupport.h"
#include "Game/App/StartupData.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Columns are separated by tabs and named by the first row. The hill row stops before its long
// text, and radio belongs to another level than the one the fixture sets.
constexpr const char* kTable = "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\n"
                               "bridge\tL1\tTake the bridge\tTake the bridge before dawn.\n"
                               "hill\tL1\tHold the hill\n"
                               "radio\tL2\tFind the radio\tIt is in the church.\n";
constexpr const char* kHeading = "#aleft##b##c255,255,255,255##iOBJECTIVES#:#b#";
constexpr const char* kWhite = "#c255,255,255,255#";
// Differs from kWhite only in its fourth number, 64 instead of 255; a blinking line switches
// between the two.
constexpr const char* kDim = "#c255,255,255,64#";
constexpr const char* kRed = "#c255,0,0,255#";

std::string Line(const char* colour, const char* text) { return std::string(colour) + "- " + text + "#b#"; }

class MissionObjectivesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Has to come before the game is made, since the game's objective list comes from this
        // file.
        data.tree.Write("inf/missionobjectives.txt", kTable);
        game = std::make_unique<cGame>(RecordingServices(trace));
        world.levelId = "L1";
    }

    // Gives an empty text when nothing has been shown, so a test that expects one clears the texts
    // beforehand.
    std::string LastText() const { return world.popupTexts.empty() ? "" : world.popupTexts.back(); }

    // Each pair holds the short description, not the identifier, with 1 for completed and 0 for
    // failed.
    std::vector<std::pair<std::string, int>> Finished() const
    {
        std::vector<std::pair<std::string, int>> finished;
        for (const cNameValuePair& pair : game->GetFinishedObjectives())
            finished.emplace_back(Str(pair.name), pair.value);
        return finished;
    }

    cStartupDataTree data;
    cManualClock clock;
    cTestWorld world;
    cTrace trace;
    // Declared after the trace, so it is destroyed before it.
    std::unique_ptr<cGame> game;
    cActiveMissionObjectives objectives;
};

// Counts the mission-end events.
struct cObjectivesEnd
{
    void OnCompleted() { ++completed; }
    void OnFailed() { ++failed; }
    int completed = 0;
    int failed = 0;
};
} // namespace

TEST_F(MissionObjectivesTest, TheListIsLoadedInTheCurrentLanguage)
{
    const cMissionObjectiveList& list = *game->GetMissionObjectives();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Str(list.Get("radio")->GetLongDescription()), "It is in the church.");
    EXPECT_EQ(Str(list.Get("hill")->GetLongDescription()), "") << "a short row gives empty texts";
    EXPECT_THROW(list.Get("tower"), cItemNotFoundException);

    cMissionObjectiveListDescriptor descriptor;
    descriptor.Refresh(nullptr);
    // The list has three objectives, but radio belongs to L2 while the world is at L1.
    ASSERT_EQ(descriptor.GetEntries().count, 2) << "only the objectives of the world's level";
    EXPECT_EQ(Str(*descriptor.GetEntries()[1]), "hill");
}

// An identifier the list lacks is the level's fault, which goes to the
// script that named it.
TEST_F(MissionObjectivesTest, AddingTwiceLeavesOneAndAnUnknownIdentifierThrowsTheListsError)
{
    objectives.Add("bridge");
    objectives.Add("bridge");
    EXPECT_EQ(objectives.GetCount(), 1);
    EXPECT_EQ(LastText(), kHeading + Line(kWhite, "Take the bridge"));
    cPostedLines posted;
    EXPECT_THROW(objectives.Add("tower"), cItemNotFoundException);
    EXPECT_THROW(objectives.Complete("tower"), cItemNotFoundException);
    EXPECT_THROW(objectives.Reactivate("tower"), cItemNotFoundException);
    // The streamed part runs only when the check fails, and then there is at least one message for
    // front() to return.
    EXPECT_TRUE(posted.messages.empty()) << posted.messages.front();
    EXPECT_EQ(objectives.GetCount(), 1);
    EXPECT_TRUE(Finished().empty());
}

TEST_F(MissionObjectivesTest, EachObjectiveIsFinishedOnceAndNotedForTheResults)
{
    objectives.Add("hill");
    // This adds bridge behind hill, which makes the order hill, bridge.
    objectives.Complete("bridge");
    ASSERT_NE(objectives.Find("bridge"), nullptr) << "completing an objective never added adds it first";
    EXPECT_EQ(objectives.Find("bridge")->GetState(), eObjectiveCompleted);

    objectives.Fail("bridge");
    EXPECT_EQ(objectives.Find("bridge")->GetState(), eObjectiveCompleted) << "a completed objective cannot fail";
    objectives.Fail("hill");
    // In the order of finishing, not of adding. The refused failure of bridge left no entry.
    EXPECT_EQ(Finished(), (std::vector<std::pair<std::string, int>>{{"Take the bridge", 1}, {"Hold the hill", 0}}));

    objectives.Reactivate("hill");
    EXPECT_EQ(objectives.Find("hill")->GetState(), eObjectiveInProgress);
    EXPECT_EQ(Finished().size(), 2u) << "reactivating notes nothing";

    // The order is now hill, bridge, radio; removing hill from slot 0 gives radio, bridge.
    // Anything that keeps an index across a removal would point at another objective. Adding does
    // not look at the level, since radio is from L2.
    objectives.Add("radio");
    objectives.Remove("hill");
    ASSERT_EQ(objectives.GetCount(), 2);
    EXPECT_EQ(Str(objectives.GetAt(0)->GetID()), "radio") << "the last objective takes the removed one's place";
    // An unknown identifier is ignored here, whereas Add, Complete and Reactivate throw for one.
    objectives.Remove("tower");
    EXPECT_EQ(objectives.GetCount(), 2);
}

TEST_F(MissionObjectivesTest, ACompletedObjectiveBlinksForThreeSecondsThenLeavesTheText)
{
    objectives.Add("hill");
    objectives.Fail("hill");
    objectives.Complete("bridge");
    // The line changes every 300 ms, white first: 299 is still in the first span, 300 starts the
    // dim second one, and 2999 lies in the tenth, which is dim again. The failed objective stays
    // red throughout. At 3001 the blinking is over, so the update brings no text.
    const struct
    {
        uint32_t age;
        std::string text;
    } cases[] = {
        {0, kHeading + Line(kRed, "Hold the hill") + Line(kWhite, "Take the bridge")},
        {299, kHeading + Line(kRed, "Hold the hill") + Line(kWhite, "Take the bridge")},
        {300, kHeading + Line(kRed, "Hold the hill") + Line(kDim, "Take the bridge")},
        {2999, kHeading + Line(kRed, "Hold the hill") + Line(kDim, "Take the bridge")},
        {3001, ""},
    };
    // The manual clock has not moved since Complete, so this is the moment the blinking began.
    const uint32_t completed = clock.milliseconds;
    for (const auto& c : cases)
    {
        clock.milliseconds = completed + c.age;
        // Without this, a step that draws nothing would be compared with the text of the step
        // before.
        world.popupTexts.clear();
        objectives.UpdateText();
        EXPECT_EQ(LastText(), c.text) << "at " << c.age << " ms: while it blinks the text is redrawn every time";
    }
    // Asks for a redraw now that no blinking does so; the completed objective is then missing from
    // the text.
    objectives.SetChanged(true);
    objectives.UpdateText();
    EXPECT_EQ(LastText(), kHeading + Line(kRed, "Hold the hill")) << "the rest of the list stays";
}

TEST_F(MissionObjectivesTest, ANetworkGameShowsNoObjectivesText)
{
    // Set before the first Add, which in a single-player game would already show a text.
    game->SetMultiplayer(true);
    objectives.Add("bridge");
    objectives.Complete("bridge");
    EXPECT_TRUE(world.popupTexts.empty());
}

TEST_F(MissionObjectivesTest, TheMissionEndsOnceDuringPlayAndCompletionWins)
{
    cObjectivesEnd end;
    objectives.GetEvents().AddEvent(MakeEvent(cActiveMissionObjectives::kMissionCompletedEvent, &end,
                                              &cObjectivesEnd::OnCompleted));
    objectives.GetEvents().AddEvent(MakeEvent(cActiveMissionObjectives::kMissionFailedEvent, &end,
                                              &cObjectivesEnd::OnFailed));
    // Both ends are asked for at once, so the counts show which one wins and that the other does
    // not follow later.
    objectives.SetForceCompleted(true);
    objectives.SetForceFailed(true);
    int32_t source = GameLogicTimerServer.GetSourceTime();
    // One second of game logic in ten steps, going on from the shared server's present time.
    auto second = [&] {
        for (int step = 0; step < 10; ++step)
        {
            GameLogicTimerServer.SetSourceTime(source += 100);
            GameLogicTimerServer.Update();
        }
    };
    game->SetState(cGame::eEditing);
    second();
    EXPECT_EQ(end.completed, 0) << "only while a level is played";
    game->SetState(cGame::ePlay);
    second();
    // A second round shows that the event is not raised again while both flags are still set.
    second();
    EXPECT_EQ(end.completed, 1);
    EXPECT_EQ(end.failed, 0);
    // The receiver is a local that ends before the fixture's objectives do, so they must not keep
    // a pointer to it. The same address that was registered finds the entry.
    objectives.GetEvents().RemoveEvent(cActiveMissionObjectives::kMissionCompletedEvent, &end);
    objectives.GetEvents().RemoveEvent(cActiveMissionObjectives::kMissionFailedEvent, &end);
}
