// The world's message popups in the in-game screen's "MessagePopupText":
// shown green, faded out, hidden; replaced by a newer one; held while the
// game time stands; a missing time raised, odd ones read as none.
#include "Game/Screens/MessagePopups.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismText.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives the popups by hand against a game clock that is just the gameTime field: a test loads a
// table of times, builds the popups on it, calls Show and then StepAt, and reads the result from
// the real text control. Show alone changes nothing on screen; the following step does. The table
// gives seconds while gameTime counts milliseconds. The last test leaves the hand-made popups
// aside and lets the game's own frame step those of a world.
class MessagePopupsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
        Screen("InGameScreen").Activate();
    }

    // A table of the three times, in seconds.
    std::unique_ptr<cGlobalParameters> Times(float wait, float display, float fade)
    {
        return Table(GlobalParameterRow("popup_message_wait_time", std::to_string(wait)) +
                     GlobalParameterRow("popup_message_display_time", std::to_string(display)) +
                     GlobalParameterRow("popup_message_fade_time", std::to_string(fade)));
    }
    std::unique_ptr<cGlobalParameters> Table(const std::string& rows)
    {
        // Each table goes through the same file, so it is loaded at once, before another call
        // writes over it.
        WriteFile("inf/popups.inf", rows);
        auto table = std::make_unique<cGlobalParameters>();
        table->Load("inf/popups.inf");
        return table;
    }

    std::unique_ptr<cMessagePopups> Popups(const cGlobalParameters* table)
    {
        // The clock is read through this at each call, so the popups must not outlive the fixture.
        // The tests also declare the table before the popups, which destroys it after them.
        return std::make_unique<cMessagePopups>([this] { return gameTime; }, table);
    }

    // The cast to a reference throws if the control is of another type, so a wrong layout fails
    // the test at once.
    cPrismText& Text() { return dynamic_cast<cPrismText&>(Control("InGameScreen", "MessagePopupText")); }
    // Game time moves on, then one step.
    void StepAt(int32_t time, cMessagePopups& popups)
    {
        gameTime = time;
        popups.Step();
    }

    int32_t gameTime = 0;
};
} // namespace

TEST_F(MessagePopupsTest, AMessageIsOpaqueThenFadesThenHides)
{
    // Wait and display add up: the text is opaque up to 1000 + 3000 = 4000 ms, then fades over
    // 1000 ms. At 4500 half is left, 127.5 cut to 127; at 4900 a tenth, 25.5 cut to 25; at 5000 it
    // is hidden.
    const auto table = Times(1, 3, 1);
    const auto popups = Popups(table.get());
    popups->Show("Objective reached");
    const struct
    {
        int32_t time;
        bool visible;
        uint32_t alpha;
    } steps[] = {{0, true, 255}, {2000, true, 255}, {4000, true, 255}, {4500, true, 127}, {4900, true, 25}, {5000, false, 0}};
    for (const auto& step : steps)
    {
        StepAt(step.time, *popups);
        EXPECT_EQ(Text().IsVisible(), step.visible) << step.time;
        if (step.visible)
        {
            EXPECT_EQ(Text().GetColor() >> 24, step.alpha) << step.time;
            EXPECT_EQ(Text().GetColor() & 0xFFFFFF, 0x00FF00u) << "green";
        }
    }
    // Hiding leaves the text in the control.
    EXPECT_EQ(Str(Text().GetText()), "Objective reached");
    EXPECT_FALSE(popups->IsShowing());
}

TEST_F(MessagePopupsTest, ANewerMessageReplacesTheShownOneAtTheNextStep)
{
    const auto table = Times(1, 3, 1);
    const auto popups = Popups(table.get());
    popups->Show("First");
    StepAt(100, *popups);
    StepAt(3000, *popups);
    popups->Show("Second");
    EXPECT_EQ(Str(Text().GetText()), "First");
    StepAt(3100, *popups);
    EXPECT_EQ(Str(Text().GetText()), "Second");
    // This is 3900 ms after the step that put up the second message, still within its 4000 opaque
    // ms. Counted from the first message's start at 100, the 5000 ms would have run out at 5100.
    StepAt(7000, *popups);
    EXPECT_TRUE(Text().IsVisible()) << "its time counts from its own start";
}

TEST_F(MessagePopupsTest, StandingOrBackwardGameTimeHoldsThePopup)
{
    const auto table = Times(1, 3, 1);
    const auto popups = Popups(table.get());
    popups->Show("Paused");
    StepAt(0, *popups);
    StepAt(4500, *popups);
    // Fifty steps without any game time passing must not use up the fade, so it may not count
    // frames.
    for (int frame = 0; frame < 50; ++frame)
        StepAt(4500, *popups);
    EXPECT_EQ(Text().GetColor() >> 24, 127u) << "a paused game holds the fade";
    StepAt(1000, *popups);
    EXPECT_EQ(Text().GetColor() >> 24, 127u) << "time going back counts as none";
    // Time is counted on from the 1000 it fell back to: these 500 ms join the 4500 already spent
    // and reach the end at 5000.
    StepAt(1500, *popups);
    EXPECT_FALSE(Text().IsVisible());
}

TEST_F(MessagePopupsTest, AMissingTimeIsRaisedAndOddTimesAreZero)
{
    const auto withoutDisplay = Table(GlobalParameterRow("popup_message_wait_time", "1") +
                                      GlobalParameterRow("popup_message_fade_time", "1"));
    // The error comes from building the popups, before any message is shown, and names the missing
    // row.
    EXPECT_NE(ThrownMessage([&] { Popups(withoutDisplay.get()); }).find("popup_message_display_time not found"),
              std::string::npos);
    // With no wait and no fade, the 2 seconds of display are the whole life: full alpha at 1999,
    // gone at 2000, with no half-faded step between.
    const auto noFade = Times(0, 2, 0);
    const auto popups = Popups(noFade.get());
    popups->Show("Quick");
    StepAt(0, *popups);
    StepAt(1999, *popups);
    EXPECT_TRUE(Text().IsVisible());
    EXPECT_EQ(Text().GetColor() >> 24, 255u);
    StepAt(2000, *popups);
    EXPECT_FALSE(Text().IsVisible()) << "without a fade the message goes when its time is up";

    const auto negative = Table(GlobalParameterRow("popup_message_wait_time", "-2") +
                                GlobalParameterRow("popup_message_display_time", "1") +
                                GlobalParameterRow("popup_message_fade_time", "1"));
    EXPECT_EQ(Popups(negative.get())->GetWaitTime(), 0) << "a negative time is none";
}

TEST_F(MessagePopupsTest, TheWorldsPopupsStepWithTheInGameScreen)
{
    cNewWorldCreator creator(33, 33);
    game->SetWorld(creator);
    auto* popups = dynamic_cast<cMessagePopups*>(game->GetWorld()->GetMessagePopups());
    ASSERT_NE(popups, nullptr) << "the world's popups are the screens' own";
    game->GetWorld()->ShowPopupText("Hold the bridge");
    // The frame does the stepping here; the fixture's gameTime and StepAt play no part.
    Frame();
    EXPECT_TRUE(Text().IsVisible());
    EXPECT_EQ(Str(Text().GetText()), "Hold the bridge");
    game->DeleteWorld();
    // The control belongs to the screen and outlives the world, so a text left in it could show up
    // in the next game.
    EXPECT_EQ(Str(Text().GetText()), "") << "the world's end empties the text";
}
