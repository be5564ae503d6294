// Scroll bars, the slider and the progress bar: half steps of the vertical
// bar from arrows and wheel, integer positions and track fractions of the
// horizontal bars, held buttons on tracks that cannot move, the progress
// fill and the screen's opacity in what they draw; links of the value
// controls that name no control or one of another kind.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismHorizontalScrollBar.h"
#include "Common/Prism/PrismLinks.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Prism/PrismSlider.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBars = R"(
[Bars]
{
    [Up] { type = "Button" TwoDArea = 10, 10, 20, 20 }
    [Down] { type = "Button" TwoDArea = 10, 200, 20, 20 }
    [Bar] { type = "ScrollBar" TwoDArea = 10, 30, 20, 170 UpButton = "Up" DownButton = "Down" UsesWheel = 1 }
    [Left] { type = "Button" TwoDArea = 100, 60, 20, 20 }
    [Right] { type = "Button" TwoDArea = 400, 60, 20, 20 }
    [Across] { type = "HorizontalScrollBar" TwoDArea = 120, 60, 280, 20 LeftButton = "Left" RightButton = "Right" }
    [Single] { type = "HorizontalScrollBar" TwoDArea = 120, 100, 280, 20 Steps = 1 }
    [Slider] { type = "Slider" TwoDArea = 100, 300, 200, 20 Steps = 10 MinValue = 0 MaxValue = 100 }
    [Flat] { type = "Slider" TwoDArea = 100, 400, 200, 20 Steps = 1 }
    [Fill] { type = "ProgressBar" TwoDArea = 100, 500, 200, 20 Steps = 100 Color = 255, 0, 0, 200 }
    [Zero] { type = "ProgressBar" TwoDArea = 100, 540, 200, 20 Steps = 0 }
}
)";

class PrismBarsTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        Build(kBars);
        Activate({"Bars"});
        Frame();
    }

    template <class T>
    T& Get(const char* name)
    {
        return dynamic_cast<T&>(Control("Bars", name));
    }
    cPrismScrollBar& Bar() { return Get<cPrismScrollBar>("Bar"); }

    // The button held for `frames` frames; a click of one frame goes down
    // and up within it (a button is still listed in the frame it comes up).
    void Click(float x, float y, int frames = 1)
    {
        MoveTo(x, y);
        Frame();
        Down(kLeftButtonKey);
        for (int i = 1; i < frames; ++i)
            Frame();
        Up(kLeftButtonKey);
        Frame();
        Frame();
    }

    // Presses on a control, moves the pointer with the button held (the
    // control keeps the mouse) and releases there.
    void Drag(float x0, float y0, float x1, float y1)
    {
        MoveTo(x0, y0);
        Frame();
        Down(kLeftButtonKey);
        Frame();
        MoveTo(x1, y1);
        Frame();
        Up(kLeftButtonKey);
        Frame();
        Frame();
    }

    // The x of the quads drawn by one control's Render: left and right edge
    // of its first quad, and the alpha of its colour.
    struct cQuad
    {
        float left, right;
        unsigned alpha;
    };
    cQuad DrawnQuad(cPrismControl& control)
    {
        Device().ClearUserDraws();
        control.Render();
        cQuad quad{-1, -1, 0};
        for (const cRecordedUserDraw& draw : Device().GetUserDraws())
        {
            if (draw.stride != sizeof(ScreenQuadVertex) || draw.vertices.size() < 4 * sizeof(ScreenQuadVertex))
                continue;
            ScreenQuadVertex v[4];
            std::memcpy(v, draw.vertices.data(), sizeof v);
            quad = {v[0].x, v[1].x, v[0].colour >> 24};
            break;
        }
        return quad;
    }
};
} // namespace

TEST_F(PrismBarsTest, ArrowsAndStepsLandHalfAStepBelowTheLine)
{
    Click(20, 210); // down arrow: 0 -> 0.5, shown as line 1
    EXPECT_FLOAT_EQ(Bar().GetPosition(), 0.5f);
    EXPECT_EQ(Bar().GetLine(), 1);
    Click(20, 210);
    EXPECT_FLOAT_EQ(Bar().GetPosition(), 1.5f);
    Click(20, 20, 3); // up arrow held three frames: one step each, clamped at 0
    EXPECT_FLOAT_EQ(Bar().GetPosition(), 0.0f);

    const struct
    {
        float from;
        int lines;
        float expected;
    } steps[] = {{0.5f, -1, 0.0f}, {8.5f, 1, 9.0f}, {9.0f, 1, 9.0f}, {4.0f, 0, 3.5f}, {4.5f, 0, 4.5f}};
    for (const auto& c : steps)
    {
        Bar().SetPosition(c.from);
        Bar().Step(c.lines);
        EXPECT_FLOAT_EQ(Bar().GetPosition(), c.expected) << c.from << " by " << c.lines;
    }
}

TEST_F(PrismBarsTest, TheWheelStepsThreeLinesANotch)
{
    const struct
    {
        float from;
        int delta;
        float expected;
    } cases[] = {{4.5f, 120, 1.5f}, {4.0f, 39, 3.5f}, {4.5f, 39, 4.5f}, {1.5f, -120, 4.5f}};
    for (const auto& c : cases)
    {
        Bar().SetPosition(c.from);
        root->AddWheel(c.delta);
        Frame();
        EXPECT_FLOAT_EQ(Bar().GetPosition(), c.expected) << c.from << " by " << c.delta;
    }
    Bar().Hide(); // a hidden bar ignores the wheel, and hides its arrows
    EXPECT_FALSE(Control("Bars", "Up").IsVisible());
    root->AddWheel(120);
    Frame();
    EXPECT_FLOAT_EQ(Bar().GetPosition(), 4.5f);
}

TEST_F(PrismBarsTest, HoldingOnTheBarCentresItOnThePointer)
{
    // No bar image: the whole height of 170 is the track of 9 steps.
    Click(20, 143);
    EXPECT_NEAR(Bar().GetPosition(), (143.0f - 30.0f) / (170.0f / 9.0f), 1e-4f);
    Drag(20, 100, 20, 450); // below the track: clamped
    EXPECT_FLOAT_EQ(Bar().GetPosition(), 9.0f);
}

TEST_F(PrismBarsTest, SetPositionClampsAndFiresOnlyOnAChange)
{
    WatchControl("Bars", "Across", {kGuiValueChanged});
    auto& across = Get<cPrismHorizontalScrollBar>("Across");
    const struct
    {
        int set;
        int expected;
        bool fires;
    } cases[] = {{12, 9, true}, {9, 9, false}, {-3, 0, true}, {0, 0, false}, {4, 4, true}};
    for (const auto& c : cases)
    {
        cPrismLog::Lines().clear();
        across.SetPosition(c.set);
        EXPECT_EQ(across.GetPosition(), c.expected) << c.set;
        EXPECT_EQ(cPrismLog::Lines().size(), c.fires ? 1u : 0u) << c.set;
    }
    auto& bar = Bar();
    bar.SetPosition(3.0f);
    WatchControl("Bars", "Bar", {kGuiValueChanged});
    cPrismLog::Lines().clear();
    bar.SetPosition(3.0f);
    bar.SetPosition(std::numeric_limits<float>::quiet_NaN()); // taken as 0
    EXPECT_EQ(cPrismLog::Lines(), std::vector<std::string>{"Bar#32"});
    EXPECT_FLOAT_EQ(bar.GetPosition(), 0.0f);
}

TEST_F(PrismBarsTest, TrackFractionsAndPositionsUnderTheCursor)
{
    const struct
    {
        float position;
        int steps;
        float fraction;
    } fractions[] = {{1, 2, 1.5f}, {9, 10, 1.1f}, {4, 10, 0.48888889f}, {0, 10, 0.0f}, {0, 1, 0.0f}, {3, 0, 0.0f}};
    for (const auto& c : fractions)
        EXPECT_NEAR(ValueTrackFraction(c.position, c.steps), c.fraction, 1e-5f) << c.position << "/" << c.steps;

    const struct
    {
        float x;
        int barWidth;
        int steps;
        int expected;
    } positions[] = {
        {100 + 50, 20, 10, 2},  // (150 - 100 - 10) / (180 / 9)
        {50, 20, 10, -3},       // left of the track: negative, clamped by SetPosition
        {100 + 50, 0, 1, 0},    // one step: nothing to choose
        {100 + 50, 200, 10, 0}, // a thumb as wide as the track
    };
    for (const auto& c : positions)
        EXPECT_EQ(TrackPositionAt(c.x, 100, 200, c.barWidth, c.steps), c.expected) << c.x;
}

TEST_F(PrismBarsTest, ArrowButtonsScrollTheHorizontalBarEveryHeldFrame)
{
    auto& across = Get<cPrismHorizontalScrollBar>("Across");
    across.SetPosition(7);
    Click(410, 70, 5); // right arrow held five frames: 7 -> 9 (clamped)
    EXPECT_EQ(across.GetPosition(), 9);
    Click(110, 70, 5);
    EXPECT_EQ(across.GetPosition(), 4);
}

// A control relies on the controls its links name: played, a name that
// finds no control of the screen, or one of another kind, fails the GUI; in
// the editor form the designer is told once of each and the link is absent.
TEST_F(PrismBarsTest, ALinkToNoControlOrToAnotherKindFailsTheGuiOrInTheEditorFormIsAbsent)
{
    const std::string partners = "[Up] { type = \"Button\" TwoDArea = 10, 10, 20, 20 }\n"
                                 "[Slider] { type = \"Slider\" TwoDArea = 100, 300, 200, 20 Steps = 10 }\n";
    const struct
    {
        const char* control;
        const char* message;
    } cases[] = {
        {"[Wrong] { type = \"HorizontalScrollBar\" TwoDArea = 500, 60, 100, 20 LeftButton = \"Nothing\" }",
         "GUI control Wrong: LeftButton names no control Nothing"},
        {"[Wrong] { type = \"HorizontalScrollBar\" TwoDArea = 500, 60, 100, 20 RightButton = \"Slider\" }",
         "GUI control Wrong: RightButton names Slider, a control of another kind"},
        {"[Wrong] { type = \"ScrollBar\" TwoDArea = 10, 30, 20, 170 DownButton = \"Nothing\" }",
         "GUI control Wrong: DownButton names no control Nothing"},
        {"[Wrong] { type = \"ListBox\" TwoDArea = 100, 400, 200, 64 ScrollBar = \"Slider\" }",
         "GUI control Wrong: ScrollBar names Slider, a control of another kind"},
        {"[Wrong] { type = \"LongText\" TwoDArea = 100, 200, 200, 48 ScrollBar = \"Nothing\" }",
         "GUI control Wrong: ScrollBar names no control Nothing"},
        {"[Wrong] { type = \"Spinner\" Text = \"Up\" }", "GUI control Wrong: Text names Up, a control of another kind"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ThrownMessage([&] { Build("[Faults]\n{\n" + partners + c.control + "\n}\n"); }), c.message);

    const std::vector<std::string> boxes =
        BuildInTheEditorForm("[Faults]\n{\n" + partners + "[Wrong] { type = \"HorizontalScrollBar\" TwoDArea = " +
                             "500, 60, 100, 20 LeftButton = \"Nothing\" RightButton = \"Slider\" }\n}\n");
    EXPECT_EQ(boxes, (std::vector<std::string>{"Vantrel: " + std::string(cases[0].message),
                                               "Vantrel: " + std::string(cases[1].message)}));
    // Holding the slider, which fires event 4 as a button does, scrolls nothing.
    Activate({"Faults"});
    Frame();
    Click(150, 310, 3);
    EXPECT_EQ(dynamic_cast<cPrismHorizontalScrollBar&>(Control("Faults", "Wrong")).GetPosition(), 0);
}

TEST_F(PrismBarsTest, HeldButtonsOnOneStepTracksFireButNeverMove)
{
    WatchControl("Bars", "Single", {kGuiButtonHeld, kGuiLeftHeld, kGuiValueChanged});
    WatchControl("Bars", "Flat", {kGuiButtonHeld, kGuiLeftHeld, kGuiValueChanged});
    MoveTo(390, 110);
    Frame();
    Down(kLeftButtonKey);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"Single#4", "Single#8"}));
    Up(kLeftButtonKey);
    Frame();
    EXPECT_EQ(Get<cPrismHorizontalScrollBar>("Single").GetPosition(), 0);
    Click(290, 410);
    EXPECT_EQ(Get<cPrismSlider>("Flat").GetPosition(), 0);
}

TEST_F(PrismBarsTest, TheSliderFollowsAHeldButtonAlongItsTrack)
{
    auto& slider = Get<cPrismSlider>("Slider");
    const struct
    {
        float x;
        int expected;
    } cases[] = {{150, 2}, {20, 0}, {780, 9}, {200, 4}}; // (x - 100) / (200 / 9), truncated
    for (const auto& c : cases)
    {
        Drag(250, 310, c.x, 310);
        EXPECT_EQ(slider.GetPosition(), c.expected) << c.x;
    }
    EXPECT_FLOAT_EQ(slider.GetMaxValue(), 100.0f);
    slider.SetPosition(15);
    EXPECT_EQ(slider.GetPosition(), 9);
}

TEST_F(PrismBarsTest, TheProgressBarFillsPositionOverSteps)
{
    auto& fill = Get<cPrismProgressBar>("Fill");
    const struct
    {
        int set;
        int position;
        float right;
    } cases[] = {{50, 50, 200}, {100, 100, 300}, {150, 100, 300}, {-5, 0, 100}};
    for (const auto& c : cases)
    {
        fill.SetPosition(c.set);
        EXPECT_EQ(fill.GetPosition(), c.position) << c.set;
        const cQuad quad = DrawnQuad(fill);
        EXPECT_FLOAT_EQ(quad.left, 100.0f) << c.set;
        EXPECT_FLOAT_EQ(quad.right, c.right) << c.set;
        EXPECT_EQ(quad.alpha, 200u) << c.set;
    }
    // "Steps" 0 is taken as 1 at the first draw: position 1 fills the bar.
    auto& zero = Get<cPrismProgressBar>("Zero");
    DrawnQuad(zero);
    EXPECT_EQ(zero.GetSteps(), 1);
    zero.SetPosition(1);
    EXPECT_FLOAT_EQ(DrawnQuad(zero).right, 300.0f);

    Screen("Bars").SetOpacity(0.0f);
    EXPECT_EQ(DrawnQuad(fill).alpha, 0u);
}
