// Push, toggle and text buttons driven through the GUI root's frames: the
// events they fire for presses and held buttons, the press image, the
// toggle's state as its release handlers see it, the label's placement.
#include "PrismTextFixture.h"

#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismSoundServer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismTextButton.h"

#include <gtest/gtest.h>

namespace
{
using tLines = std::vector<std::string>;

// Areas are x, y, width and height, and the tests' cursor positions depend on them: (150, 120)
// falls in Push, (350, 120) in Toggle and (150, 320) in Labelled. Moving a button means moving
// those points too.
constexpr const char* kButtons = R"(
[Buttons]
{
    [Push] { type = "Button" TwoDArea = 100, 100, 100, 40 BackgroundImage = "up.tga" PressImage = "down.tga" }
    [Toggle] { type = "ToggleButton" TwoDArea = 300, 100, 100, 40 BackgroundImage = "up.tga" PressImage = "down.tga" }
    [Labelled] { type = "TextButton" TwoDArea = 100, 300, 100, 40 Text = "Go" }
    [Tall] { type = "TextButton" TwoDArea = 300, 300, 100, 41 Text = "Go" }
}
)";

// The order here does not set the order of the logged lines: held comes before pressed in this
// list, yet a press frame logs #5 (pressed) before #4 (held). The middle button's events are left
// out, so they would not show in a test's lines.
const std::initializer_list<int> kClickEvents = {kGuiButtonHeld,     kGuiButtonPressed, kGuiButtonReleased,
                                                 kGuiLeftHeld,       kGuiRightHeld,     kGuiLeftPressed,
                                                 kGuiLeftReleased,   kGuiRightPressed,  kGuiRightReleased};

class PrismButtonTest : public cPrismTextFixture
{
protected:
    // The two pictures are written before the layout that names them is built. The cursor is then
    // parked at (700, 550), outside all four areas, and one frame is run, so that a test's first
    // move onto a button is a real entry.
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        WriteFile("up.tga", Picture(8, 8, 0xFF0000FF));
        WriteFile("down.tga", Picture(8, 8, 0xFFFF0000));
        Build(kButtons);
        Activate({"Buttons"});
        // Tall is not watched, since only its label's position is tested.
        for (const char* name : {"Push", "Toggle", "Labelled"})
            WatchControl("Buttons", name, kClickEvents);
        MoveTo(700, 550);
        Frame();
    }

    // Moves onto the control and clicks it with the button; returns the
    // lines of the press frame and of the release frame.
    std::pair<tLines, tLines> Click(float x, float y, int button = kLeftButtonKey)
    {
        // Entering the control gets a frame of its own, so the press frame's lines hold nothing
        // from the move.
        MoveTo(x, y);
        Frame();
        Down(button);
        tLines pressed = Frame();
        // A release takes two frames to show. The first still logs the held lines #4 and #8, which
        // are dropped here, and the second logs the release lines that the caller gets.
        Up(button);
        Frame(); // the released entry still counts as held
        return {pressed, Frame()};
    }

    // The cast is to a reference, so a control of another kind throws std::bad_cast instead of
    // giving a null pointer.
    cPrismButton& Button(const char* name) { return dynamic_cast<cPrismButton&>(Control("Buttons", name)); }
};
} // namespace

TEST_F(PrismButtonTest, APressAndReleaseFireTheirEventsAndShowThePressImageBetween)
{
    cPrismButton& push = Button("Push");
    ASSERT_GE(push.GetPressIndex(), 0);
    MoveTo(150, 120);
    Frame();
    EXPECT_NE(push.GetCurrentImage(), push.GetPressIndex());
    Down(kLeftButtonKey);
    EXPECT_EQ(Frame(), (tLines{"Push#5", "Push#11", "Push#4", "Push#8"}));
    EXPECT_TRUE(push.IsPressed());
    // The press is handled in one frame, but the new image shows only after the next, so both
    // image checks in this test run an extra frame first.
    Frame();
    EXPECT_EQ(push.GetCurrentImage(), push.GetPressIndex()) << "the image is chosen before drawing";
    Up(kLeftButtonKey);
    Frame();
    EXPECT_EQ(Frame(), (tLines{"Push#6", "Push#12"}));
    EXPECT_FALSE(push.IsPressed());
    Frame();
    EXPECT_EQ(push.GetCurrentImage(), push.GetBackgroundIndex());
    ASSERT_NE(push.GetSounds().FindSound("OnClickSound"), nullptr) << "the click sound is one of the button's";
}

TEST_F(PrismButtonTest, AHeldRightButtonFiresItsHeldEventsEveryFrame)
{
    MoveTo(150, 120);
    Frame();
    Down(kRightButtonKey);
    // The press pair #5 and #15 comes in the first frame only; the held pair #4 and #9 repeats for
    // as long as the button stays down.
    EXPECT_EQ(Frame(), (tLines{"Push#5", "Push#15", "Push#4", "Push#9"}));
    EXPECT_EQ(Frame(), (tLines{"Push#4", "Push#9"}));
    EXPECT_EQ(Frame(), (tLines{"Push#4", "Push#9"}));
}

TEST_F(PrismButtonTest, ADisabledButtonIgnoresEveryInput)
{
    Button("Push").Disable();
    const auto [pressed, released] = Click(150, 120);
    EXPECT_TRUE(pressed.empty());
    EXPECT_TRUE(released.empty());
    EXPECT_FALSE(Button("Push").IsPressed());
}

TEST_F(PrismButtonTest, AToggleFlipsAfterItsReleaseHandlers)
{
    auto& toggle = dynamic_cast<cPrismToggleButton&>(Button("Toggle"));
    std::vector<bool> seenOnRelease;
    struct cReader
    {
        cPrismToggleButton* toggle;
        std::vector<bool>* seen;
        // Reads the state at the moment the release event fires. It writes through pointers to
        // this test's locals, so the clicks must happen before the test body ends.
        void On(uint32_t) { seen->push_back(toggle->on); }
    } reader{&toggle, &seenOnRelease};
    toggle.GetEvents().AddEvent(MakeEvent(kGuiLeftReleased, &reader, &cReader::On, 0u));
    toggle.GetEvents().Purge();

    Click(350, 120);
    EXPECT_TRUE(toggle.on);
    Frame();
    EXPECT_EQ(toggle.GetCurrentImage(), toggle.GetPressIndex()) << "a toggle that is on shows its press image";
    Click(350, 120);
    EXPECT_FALSE(toggle.on);
    // The first release sees false and then the toggle turns on; the second sees true and then it
    // turns off. A flip before the handlers would give true, false.
    EXPECT_EQ(seenOnRelease, (std::vector<bool>{false, true}));
}

TEST_F(PrismButtonTest, ActivationShowsAPressedButtonNormalAgain)
{
    MoveTo(150, 120);
    Frame();
    Down(kLeftButtonKey);
    Frame();
    ASSERT_TRUE(Button("Push").IsPressed());
    // No release is sent and no frame runs between the two calls, so the pressed state is cleared
    // by the screen switch itself and not by input.
    Screen("Buttons").Deactivate();
    Screen("Buttons").Activate();
    EXPECT_FALSE(Button("Push").IsPressed());
}

TEST_F(PrismButtonTest, TheLabelSitsInTheMiddleByIntegerHalving)
{
    // Areas 40 and 41 high, font height 16: (40 - 16) / 2 and (41 - 16) / 2 are both 12.
    for (const char* name : {"Labelled", "Tall"})
    {
        auto& button = dynamic_cast<cPrismTextButton&>(Control("Buttons", name));
        // The label is at 300 + 12 = 312 in both cases; dividing as floats would put Tall's label
        // at 312.5.
        EXPECT_EQ(button.GetLabel().GetAreas().GetArea(0).y, 312.0f) << name;
        EXPECT_EQ(button.GetAreas().GetArea(0).y, 300.0f) << name;
    }
}

TEST_F(PrismButtonTest, ATextButtonFiresTheButtonEventsOnceAndDrawsItsLabel)
{
    const auto [pressed, released] = Click(150, 320);
    // Comparing the whole list also proves that the label adds no second set of events.
    EXPECT_EQ(pressed, (tLines{"Labelled#5", "Labelled#11", "Labelled#4", "Labelled#8"}));
    EXPECT_EQ(released, (tLines{"Labelled#6", "Labelled#12"}));
    // Runs left from earlier frames are cleared, so whatever is found below was drawn by the next
    // frame.
    cTextRuns::Runs().clear();
    Frame();
    EXPECT_FALSE(cTextRuns::Runs().empty()) << "the label is drawn with the button";
}
