// The in-game menu's list screens: the world's objectives in progress in
// its order (or "N/A"), the conversation lines newest first, and the
// ways back to the menu.
#include "Game/Screens/MissionLists.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"

#include <gtest/gtest.h>

namespace
{
// Compares the text of the two list screens with exact strings, markup included, and follows their
// ways back to the in-game menu. The fixture starts a game and closes the legal screen, so a test
// activates just the screens it is about. Objectives text comes from a static function that joins
// a list of ids with the loaded table, so it can be checked without a screen; conversation text
// goes through the game's GUI and is read from the dialog.
class MissionListsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
        Screen("LegalScreen").Deactivate();
    }
};
} // namespace

TEST_F(MissionListsTest, OnlyTheWorldsObjectivesInProgressAreListedInItsOrder)
{
    // A null list gives the same text as a list with nothing in progress, which the end of this
    // test reaches by finishing all three objectives.
    EXPECT_EQ(Str(cDetailedObjectives::ObjectivesText(nullptr)), "#c241,211,38,255#N/A");
    WriteFile("inf/objectives.txt", "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\n"
                                    "a\tl\tTake\tTake the hill\n"
                                    "b\tl\tHold\tHold the bridge\n"
                                    "c\tl\tSave\tSave the pilot\n"
                                    "d\tm\tCross\tCross the river\n");
    // The list below holds ids only. Their short and long texts come from this table, so it has to
    // be loaded before a text is built.
    game->GetMissionObjectives()->LoadMissionObjectives("inf/objectives.txt");
    // The world's objectives, in an order of its own; the table's "d" is another level's.
    cActiveMissionObjectives objectives;
    // The order differs from the table's a, b, c, so a text that followed the table would fail
    // here.
    for (const char* id : {"c", "a", "b"})
        objectives.Add(id);
    ASSERT_EQ(objectives.GetCount(), 3);
    EXPECT_EQ(Str(cDetailedObjectives::ObjectivesText(&objectives)),
              "#c241,211,38,255#Save: #c183,166,70,255##b##b#Save the pilot#b##b##b#"
              "#c241,211,38,255#Take: #c183,166,70,255##b##b#Take the hill#b##b##b#"
              "#c241,211,38,255#Hold: #c183,166,70,255##b##b#Hold the bridge#b##b##b#");
    // A completed and a failed objective both drop out, which leaves "a" alone.
    objectives.Complete("c");
    objectives.Fail("b");
    EXPECT_EQ(Str(cDetailedObjectives::ObjectivesText(&objectives)),
              "#c241,211,38,255#Take: #c183,166,70,255##b##b#Take the hill#b##b##b#");
    objectives.Complete("a");
    EXPECT_EQ(Str(cDetailedObjectives::ObjectivesText(&objectives)), "#c241,211,38,255#N/A");

    Screen("DetailedObjectives").Activate();
    EXPECT_FALSE(Str(Dialog<cDetailedObjectives>().GetListText()).empty()) << "filled on activation";
}

TEST_F(MissionListsTest, ConversationLinesComeNewestFirstAndAMissionStartsEmpty)
{
    game->GetGui().AddConversationLine("first");
    game->GetGui().AddConversationLine("second");
    // The separator follows every line, the last one included, so two lines give two separators.
    EXPECT_EQ(Str(Dialog<cConversationHistory>().GetListText()), "second#b##b#first#b##b#");
    game->GetGui().ClearConversationHistory();
    EXPECT_EQ(Str(Dialog<cConversationHistory>().GetListText()), "");
}

TEST_F(MissionListsTest, BothListsGoBackToTheMenuByButtonAndKey)
{
    for (const char* screen : {"DetailedObjectives", "ConversationHistory"})
    {
        Screen(screen).Activate();
        Control(screen, "BackButton").GetEvents().Fire(kGuiLeftReleased, -1);
        EXPECT_TRUE(Active("InGameOptions")) << screen;
        EXPECT_FALSE(Active(screen));
        // The menu has to be closed before the second way back is tried; left open, it would
        // satisfy the next check even if the key did nothing.
        Screen("InGameOptions").Deactivate();
        Screen(screen).Activate();
        Tap(VK_ESCAPE);
        EXPECT_TRUE(Active("InGameOptions")) << screen;
        EXPECT_FALSE(Active(screen));
        Screen("InGameOptions").Deactivate();
    }
}
