// Scripted frames through the GUI root's input dispatch: keys, buttons and
// the cursor go in; the input records controls receive and the events
// screens fire come out, in order.
#include "PrismFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHotKeys.h"

#include <gtest/gtest.h>

// The layouts below create their controls under this name, and the focus test casts one to
// cProbeControl to change its answer to a focus offer.
PRISM_CONTROL_KIND("Probe", cProbeControl);

namespace
{
using tLines = std::vector<std::string>;

// Two screens; Upper lies above Lower. Button overlaps Panel.
constexpr const char* kTwoScreens = R"(
[Lower]
{
    shortcut = "Enter", 13
    [Panel] { type = "Probe" TwoDArea = 0, 0, 400, 300 }
}
[Upper]
{
    shortcut = "Escape", 27
    [Button] { type = "Probe" TwoDArea = 100, 100, 100, 50 }
    [Sticky] { type = "Probe" TwoDArea = 300, 100, 50, 50 }
    [Loose] { type = "Probe" TwoDArea = 300, 200, 50, 50 CapturesMouse = 0 }
    [Field] { type = "Probe" TwoDArea = 500, 500, 50, 50 }
}
)";

// The button events a screen fires.
const std::initializer_list<int> kButtonEvents = {kGuiButtonHeld,     kGuiButtonPressed, kGuiButtonReleased,
                                                  kGuiLeftHeld,       kGuiLeftPressed,   kGuiLeftReleased,
                                                  kGuiRightPressed,   kGuiMouseMoved,    kGuiWheel,
                                                  kGuiKeyHeld,        kGuiKeyReleased};

// Expected lines read as follows. "Button:9" is a record a control received: 7 enter, 8 leave, 6
// move, 9 press, 5 held, 10 release, 12 focus offered, 11 focus lost. Keys carry their code after
// a slash: "Field:2/65" is pressed, 1 held and 3 released. "Upper#5" is an event fired by a
// screen, with its event number.
class PrismDispatchTest : public cPrismFixture
{
protected:
    // Both screens are watched before the first frame. That frame is run with the cursor off every
    // control, so each test begins with nothing under the mouse, and its first move onto a control
    // logs an entry.
    void SetUp() override
    {
        cPrismFixture::SetUp();
        Build(kTwoScreens);
        Activate({"Lower", "Upper"});
        Watch("Upper", kButtonEvents);
        Watch("Lower", kButtonEvents);
        MoveTo(700, 50); // over no control
        Frame();         // builds the hit areas
    }

    // A frame in which nothing changes: no lines beyond the screens' key-pressed events.
    tLines QuietFrame() { return Frame(); }
};
} // namespace

TEST_F(PrismDispatchTest, APressOnAControlFollowsTheDispatchOrder)
{
    // The point lies in both Button and Panel. Button gets the input because its screen is on top,
    // and Panel hears nothing.
    MoveTo(150, 120);
    EXPECT_EQ(Frame(), (tLines{"Button:7", "Button:6"})) << "entering: no move event for the screen";
    Down(kLeftButtonKey);
    EXPECT_EQ(Frame(), (tLines{// keyboard without a focus: every active screen, topmost first
                               // (key pressed, event 20, is not watched)
                               // the button: focus, press to control then screen, held likewise
                               "Button:12", "Button:9", "Upper#5", "Upper#11", "Button:5", "Upper#4", "Upper#8",
                               // the focus takes the list's entries: the button's code as a key
                               "Button:2/1", "Button:1/1", "Upper#18"}));
    EXPECT_EQ(root->GetFocus(), &Control("Upper", "Button"));
    // In the second frame the press records are gone and only the held ones repeat, for the mouse
    // button and for its code as a key.
    EXPECT_EQ(Frame(), (tLines{"Button:5", "Upper#4", "Upper#8", "Button:1/1", "Upper#18"}));
    // The two kinds of release arrive a frame apart: the key release (3/1 and #19) in the frame of
    // the release itself, the mouse release (10, #6 and #12) in the one after. The capture must
    // last until then, or the control would miss its release.
    Up(kLeftButtonKey);
    EXPECT_EQ(Frame(), (tLines{"Button:5", "Upper#4", "Upper#8", "Button:1/1", "Upper#18", "Button:3/1", "Upper#19"}))
        << "a released entry is still listed in its last frame: the button still counts as held";
    EXPECT_EQ(root->GetCapture(), &Control("Upper", "Button"));
    EXPECT_EQ(Frame(), (tLines{"Button:10", "Upper#6", "Upper#12"}));
    EXPECT_EQ(QuietFrame(), tLines{});
}

TEST_F(PrismDispatchTest, TwoQuickClicksAreTwoPressesAndTwoReleases)
{
    MoveTo(150, 120);
    Frame();
    int presses = 0, releases = 0;
    for (int i = 0; i < 2; ++i)
    {
        Down(kLeftButtonKey);
        // A comparison adds 0 or 1, so each matching line is counted once. Only the press frame is
        // searched for presses.
        for (const std::string& line : Frame())
            presses += line == "Button:9";
        Up(kLeftButtonKey);
        Frame(); // the release's own frame still lists the button
        for (const std::string& line : Frame())
            releases += line == "Button:10";
    }
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
}

TEST_F(PrismDispatchTest, ClickingEmptySpaceDropsTheFocus)
{
    MoveTo(150, 120);
    Frame();
    Down(kLeftButtonKey);
    Frame();
    Up(kLeftButtonKey);
    Frame();
    ASSERT_NE(root->GetFocus(), nullptr);
    MoveTo(700, 50);
    Frame();
    Down(kLeftButtonKey);
    // The whole list is the loss of the focus. With no hit screen there is no press event #5, and
    // with the focus gone no control receives the button as a key.
    const tLines lines = Frame();
    EXPECT_EQ(lines, (tLines{"Button:11"})) << "no control under the cursor takes the press";
    EXPECT_EQ(root->GetFocus(), nullptr);
}

TEST_F(PrismDispatchTest, ACapturingControlKeepsTheMouseUntilTheRelease)
{
    // This is inside Sticky, whose area starts at (300, 100) and which, unlike Loose, does not
    // switch capturing off.
    MoveTo(310, 110);
    Frame();
    Down(kLeftButtonKey);
    Frame();
    MoveTo(150, 120); // over Button now
    // Sticky still gets the move although the cursor is over Button. Since the control under the
    // mouse did not change, the screen also hears the move (#2), which it does not on an entry.
    EXPECT_EQ(Frame(), (tLines{"Sticky:6", "Upper#2", "Sticky:5", "Upper#4", "Upper#8", "Sticky:1/1", "Upper#18"}))
        << "Sticky stays the control under the mouse while the button is held";
    Up(kLeftButtonKey);
    // This frame's lines are not checked: the released button still counts as held in it, so the
    // capture is let go only in the next one.
    Frame();
    EXPECT_EQ(Frame(), (tLines{"Sticky:8", "Button:7", "Sticky:10", "Upper#6", "Upper#12"}))
        << "the mouse moves on to Button, the release goes to the capture control and the screen under the cursor";
    EXPECT_EQ(root->GetCapture(), nullptr);
}

TEST_F(PrismDispatchTest, ANonCapturingControlIsLeftAsSoonAsTheCursorLeaves)
{
    MoveTo(310, 210);
    Frame();
    Down(kLeftButtonKey);
    Frame();
    MoveTo(150, 120);
    const tLines lines = Frame();
    // The size is checked first because an iterator moved beyond the end of a vector is undefined.
    ASSERT_GE(lines.size(), 4u);
    // Loose gets one last move before it is left, and Button is entered in the same frame although
    // the button is still down.
    EXPECT_EQ(tLines(lines.begin(), lines.begin() + 4), (tLines{"Loose:6", "Loose:8", "Button:7", "Button:6"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Button:5"), lines.end()) << "the new control gets the held button";
}

TEST_F(PrismDispatchTest, AModalControlTakesEveryMouseInput)
{
    cPrismControl& field = Control("Upper", "Field");
    root->SetModalControl(&field);
    // The cursor is far from Field, whose area starts at (500, 500), yet Field is entered: a modal
    // control counts as under the mouse wherever the cursor is.
    MoveTo(150, 120);
    EXPECT_EQ(Frame(), (tLines{"Field:7", "Field:6"}));
    Down(kRightButtonKey);
    const tLines press = Frame();
    ASSERT_GE(press.size(), 4u);
    EXPECT_EQ(tLines(press.begin(), press.begin() + 4), (tLines{"Field:12", "Field:9", "Upper#5", "Upper#15"}))
        << "the screen under the cursor still hears the press";
    Up(kRightButtonKey);
    Frame();
    EXPECT_EQ(root->GetCapture(), &field) << "the capture outlives the release while the control is modal";
    root->SetModalControl(nullptr);
    // Clearing the modal control is not enough by itself; a frame must run to look up what lies
    // under the cursor, which is still at (150, 120).
    Frame();
    EXPECT_EQ(root->GetMouseOver(), &Control("Upper", "Button"));
}

TEST_F(PrismDispatchTest, FocusIsOfferedAndTakenAway)
{
    cPrismControl& button = Control("Upper", "Button");
    cPrismControl& field = Control("Upper", "Field");
    // Focus changes log their lines inside the call, so this test clears and reads the log
    // directly and runs no frames.
    cPrismLog::Lines().clear();
    root->SetFocus(&button);
    root->SetFocus(&field);
    // Setting the focus to the control that already has it logs nothing.
    root->SetFocus(&field);
    EXPECT_EQ(cPrismLog::Lines(), (tLines{"Button:12", "Button:11", "Field:12"}));

    // The old focus is taken away before the new control is asked. A refusal therefore leaves no
    // focus at all; Field does not get it back.
    static_cast<cProbeControl&>(button).takesFocus = false;
    cPrismLog::Lines().clear();
    root->SetFocus(&button);
    EXPECT_EQ(cPrismLog::Lines(), (tLines{"Field:11", "Button:12"}));
    EXPECT_EQ(root->GetFocus(), nullptr) << "a control that does not take the focus leaves it empty";

    root->SetFocus(&field);
    cPrismLog::Lines().clear();
    field.Hide();
    EXPECT_EQ(cPrismLog::Lines(), (tLines{"Field:11"}));
    field.Show();
    root->SetFocus(&field);
    cPrismLog::Lines().clear();
    Screen("Upper").Deactivate();
    // Only the first line is compared, so the test does not depend on what else deactivation may
    // log.
    EXPECT_EQ(cPrismLog::Lines().front(), "Field:11");
    EXPECT_EQ(root->GetFocus(), nullptr);

    cPrismLog::Lines().clear();
    root->SetFocus(&field);
    EXPECT_EQ(cPrismLog::Lines(), tLines{}) << "a control of an inactive screen is offered nothing";
}

TEST_F(PrismDispatchTest, TheFocusReceivesEveryListedKeyInListOrder)
{
    root->SetFocus(&Control("Upper", "Field"));
    Down('A');
    Frame();
    Down('B');                  // pressed this frame
    Up('A');                    // released this frame
    Down('C'), Up('C');         // pressed and released before one update
    PressKeyOnce('D');          // a release whose press was never seen
    // Keys come in the order A, B, C, D, and each one's records as pressed, held, released. A was
    // pressed a frame earlier, so it has only held and released; C has all three; D has no pressed
    // record.
    EXPECT_EQ(Frame(), (tLines{"Field:1/65", "Field:3/65", "Field:2/66", "Field:1/66", "Field:2/67",
                               "Field:1/67", "Field:3/67", "Field:1/68", "Field:3/68"}))
        << "the cursor is over no control: there is no hit screen to hear the keys";
    // B is the only key still down; the other three left the list after the frame that reported
    // their release.
    EXPECT_EQ(Frame(), (tLines{"Field:1/66"}));
}

TEST_F(PrismDispatchTest, HotKeysAreCheckedTopmostFirstAndNeverWhileAControlHasTheFocus)
{
    struct cCounter
    {
        int pressed = 0;
        void On() { ++pressed; }
    } upper, lower;
    // The name must be one the screen's layout declares as a shortcut; the key code, here 27,
    // comes from there.
    Screen("Upper").BindHotKey("Escape", MakeEvent(kGuiKeyPressed, &upper, &cCounter::On));
    Screen("Lower").BindHotKey("Enter", MakeEvent(kGuiKeyPressed, &lower, &cCounter::On));
    Down(27);
    Frame();
    EXPECT_EQ(upper.pressed, 1);
    // Two frames after the release clear the key from the list, so the next Down is a new press.
    Up(27);
    Frame();
    Frame();

    root->SetFocus(&Control("Upper", "Field"));
    Down(27);
    Frame();
    EXPECT_EQ(upper.pressed, 1) << "the focus takes the keys";
    Up(27);
    Frame();
    Frame();
    root->SetFocus(nullptr);

    Screen("Lower").SetInputBlocked(true);
    Down(13);
    Frame();
    EXPECT_EQ(lower.pressed, 0) << "an input-blocked screen checks no hot keys";
    Screen("Lower").SetInputBlocked(false);
    // Key 13 is still down from the blocked frame. Unblocking is enough for the hot key to fire,
    // without a new press.
    Frame();
    EXPECT_EQ(lower.pressed, 1);
}

TEST_F(PrismDispatchTest, ScreensHearKeysWhileNoControlHasTheFocus)
{
    // Key pressed is watched only here. It fires in each frame without a focus, so in the common
    // list it would add lines to nearly every expectation.
    Watch("Upper", {kGuiKeyPressed});
    Watch("Lower", {kGuiKeyPressed});
    Screen("Lower").SetInputBlocked(true);
    EXPECT_EQ(Frame(), (tLines{"Upper#20", "Lower#20"})) << "every active screen, input-blocked or not, every frame";
    root->SetFocus(&Control("Upper", "Field"));
    // With a focus set, and the cursor over no control, neither screen hears the key event.
    EXPECT_EQ(Frame(), tLines{});
}

TEST_F(PrismDispatchTest, TheWheelGoesToTheHitScreenElseToTheTopmostUnblockedThatListens)
{
    MoveTo(150, 120);
    Frame();
    // The amount does not appear in the log line, so a turn either way gives the same #3.
    root->AddWheel(120);
    EXPECT_EQ(Frame(), (tLines{"Upper#3"}));
    EXPECT_EQ(QuietFrame(), tLines{}) << "the wheel moved once";

    // Over no control there is no hit screen, and the wheel falls to the topmost screen that
    // qualifies.
    MoveTo(700, 50);
    Frame();
    root->AddWheel(-120);
    EXPECT_EQ(Frame(), (tLines{"Upper#3"}));

    Screen("Upper").SetInputBlocked(true);
    root->AddWheel(120);
    EXPECT_EQ(Frame(), (tLines{"Lower#3"})) << "an input-blocked screen takes no wheel";
    Screen("Upper").SetInputBlocked(false);

    // The wheel event was added by the fixture's Watch. Without it Upper has no handler for the
    // wheel and is passed over, although it is on top and not blocked.
    Screen("Upper").GetEvents().RemoveEventsOfKey(kGuiWheel);
    root->AddWheel(-120);
    EXPECT_EQ(Frame(), (tLines{"Lower#3"})) << "Upper no longer listens to the wheel";
}

TEST_F(PrismDispatchTest, InputBlockedScreensAreNoHitScreens)
{
    Screen("Upper").SetInputBlocked(true);
    // Button and Panel both cover this point, so Panel can be reached only because the blocked
    // screen is skipped.
    MoveTo(150, 120);
    EXPECT_EQ(Frame(), (tLines{"Panel:7", "Panel:6"})) << "the cursor reaches the screen below";
    EXPECT_EQ(Screen("Upper").GetControlAt(150, 120), nullptr);
}

TEST_F(PrismDispatchTest, HandlersMayHideTheFocusOrSwitchScreensInTheMiddleOfAnUpdate)
{
    cPrismControl& field = Control("Upper", "Field");
    root->SetFocus(&field);
    // An action runs when its line is logged, in the middle of the update. Hiding the field logs
    // the lost focus at once, and the rest of A's records and all of B's are dropped.
    cPrismLog::Actions()["Field:2/65"] = [&field] { field.Hide(); };
    Down('A');
    Down('B');
    EXPECT_EQ(Frame(), (tLines{"Field:2/65", "Field:11"})) << "no delivery reaches the hidden focus";

    MoveTo(150, 120);
    Frame();
    // Both screens go away while the press is still being dispatched. The dispatcher must then
    // hold no control of theirs as focus or as the one under the mouse.
    cPrismLog::Actions()["Button:9"] = [this] {
        Screen("Upper").Deactivate();
        Screen("Lower").Deactivate();
    };
    Down(kLeftButtonKey);
    const tLines lines = Frame();
    // The focus is offered before the press is delivered, so this line comes out before the action
    // runs.
    EXPECT_EQ(lines.front(), "Button:12");
    EXPECT_EQ(root->GetMouseOver(), nullptr);
    EXPECT_EQ(root->GetFocus(), nullptr);
    // The button is still down, but with both screens inactive not even held records are
    // delivered.
    EXPECT_EQ(Frame(), tLines{}) << "nothing is active any more";
}
