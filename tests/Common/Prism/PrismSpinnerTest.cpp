// The spinner: clamping and the shown text, clicks, the held repeat on a
// clock the test drives (also across the 32-bit wrap), and the drag off the
// arrows.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismSpinner.h"
#include "Common/Prism/PrismText.h"
#include "Platform/Win32/SystemClock.h"

#include <gtest/gtest.h>

namespace
{
constexpr const char* kSpin = R"(
[Spin]
{
    [Up] { type = "Button" TwoDArea = 100, 100, 20, 20 }
    [Down] { type = "Button" TwoDArea = 100, 130, 20, 20 }
    [Shown] { type = "Text" TwoDArea = 130, 100, 50, 20 }
    [Spinner] { type = "Spinner" UpButton = "Up" DownButton = "Down" Text = "Shown" MinValue = 0 MaxValue = 100
                ActValue = 5 MouseMoveStep = 0.5 }
    [Tenth] { type = "Spinner" UpButton = "Up" Text = "Shown" MinValue = -5 MaxValue = 10 ActValue = 9.5 }
    [Lonely] { type = "Spinner" MinValue = 5 MaxValue = 2 }
}
)";

class cFakeClock : public cSystemClock
{
public:
    uint32_t GetMilliseconds() const override { return now; }
    uint32_t now = 1000;
};

class PrismSpinnerTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        m_Previous = InstallSystemClock(&clock);
        Build(kSpin);
        Activate({"Spin"});
        Frame(); // the first drawing enters the hit areas
    }

    void TearDown() override
    {
        InstallSystemClock(m_Previous);
        cPrismTextFixture::TearDown();
    }

    cPrismSpinner& Spinner(const char* name = "Spinner") { return dynamic_cast<cPrismSpinner&>(Control("Spin", name)); }
    std::string Shown() { return dynamic_cast<cPrismText&>(Control("Spin", "Shown")).GetText().GetString(); }

    // Presses the left button over the point and keeps it down.
    void PressAt(float x, float y)
    {
        MoveTo(x, y);
        Frame();
        Down(kLeftButtonKey);
        Frame();
    }

    void Release()
    {
        Up(kLeftButtonKey);
        Frame();
    }

    // Frames every 20 ms (50 per second) with the button held.
    void HoldFor(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            clock.now += 20;
            Frame();
        }
    }

    cFakeClock clock;

private:
    const cSystemClock* m_Previous = nullptr;
};
} // namespace

TEST_F(PrismSpinnerTest, UpdatesClampAndShowTheTruncatedValue)
{
    const struct
    {
        const char* spinner;
        float value;
        float expected;
        const char* shown;
    } cases[] = {
        {"Tenth", -0.7f, -0.7f, "0"},
        {"Tenth", 9.99f, 9.99f, "9"},
        {"Tenth", -12.0f, -5.0f, "-5"},
        {"Tenth", 1e30f, 10.0f, "10"},
        {"Spinner", 250.0f, 100.0f, "100"},
    };
    for (const auto& c : cases)
    {
        Spinner(c.spinner).SetValue(c.value);
        Spinner(c.spinner).Update();
        EXPECT_FLOAT_EQ(Spinner(c.spinner).GetValue(), c.expected) << c.value;
        EXPECT_EQ(Shown(), c.shown) << c.value;
    }
    // A minimum above the maximum: every update ends at the maximum. It
    // names no text to show its value in.
    Spinner("Lonely").Update();
    EXPECT_FLOAT_EQ(Spinner("Lonely").GetValue(), 2.0f);
    EXPECT_EQ(Spinner("Lonely").GetText(), nullptr);
}

TEST_F(PrismSpinnerTest, AClickStepsOnceAndStopsAtTheMaximum)
{
    // "Tenth" binds the up arrow last, so its bindings replace "Spinner"'s.
    PressAt(110, 110);
    EXPECT_FLOAT_EQ(Spinner("Tenth").GetValue(), 10.0f);
    EXPECT_EQ(Shown(), "10");
    Release();
    PressAt(110, 110);
    Release();
    EXPECT_FLOAT_EQ(Spinner("Tenth").GetValue(), 10.0f);
}

TEST_F(PrismSpinnerTest, HoldingRepeatsEveryFrameAfterTheDelay)
{
    PressAt(110, 140); // down: 5 -> 4
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 4.0f);
    HoldFor(15); // 0.3 s: still the press's one step
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 4.0f);
    Release();

    Spinner().SetValue(50.0f);
    PressAt(110, 140);
    HoldFor(50); // 1 s at 50 frames a second: one step, then one per frame after 500 ms
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 49.0f - 25.0f);
}

TEST_F(PrismSpinnerTest, TheRepeatDelayIsMeasuredAcrossTheClockWrap)
{
    clock.now = 0xFFFFFF00u;
    PressAt(110, 140);
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 4.0f);
    clock.now = 0x000000F0u; // 496 ms later
    Frame();
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 4.0f);
    clock.now = 0x00000110u; // 528 ms later
    Frame();
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 3.0f);
}

TEST_F(PrismSpinnerTest, DraggingOffTheArrowsRaisesTheValueAsThePointerRises)
{
    PressAt(110, 140); // down: 5 -> 4
    MoveTo(300, 140);  // off the arrows: the drag starts here at 4
    Frame();
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 4.0f);
    MoveTo(300, 120); // 20 units up at 0.5 a unit
    Frame();
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 14.0f);
    EXPECT_EQ(Shown(), "14");
    MoveTo(300, -400); // far up: clamped
    Frame();
    EXPECT_FLOAT_EQ(Spinner().GetValue(), 100.0f);
}
