// Text controls: the teletype string, the fade-in steps and the screen's
// opacity in the drawn alpha, the typing tick, a long text's visible lines.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismLongText.h"
#include "Common/Prism/PrismText.h"
#include "Common/System/TimerServer.h"

#include <gtest/gtest.h>

namespace
{
// TeletypeText puts these codes into the text it returns: kGrey before the newest typed character,
// kWhite before the one after it. kHidden is the cursor bar plus a colour with alpha 0, so the
// untyped rest is still in the string but cannot be seen.
constexpr const char* kGrey = "#c192,192,192,255#";
constexpr const char* kWhite = "#c255,255,255,255#";
constexpr const char* kHidden = "|#c0,0,0,0#";

// Each control sets up one case: Fading has an alpha of 128 that is no multiple of the fade step,
// Later starts hidden, Unknown names a font that fonts.inf lacks, and Nowhere has no TwoDArea.
constexpr const char* kTexts = R"(
[Texts]
{
    [Fading] { type = "Text" TwoDArea = 10, 10, 300, 20 Text = "Hello" Color = 255, 255, 255, 128 Fade = 1 }
    [Plain] { type = "Text" TwoDArea = 10, 40, 300, 20 Text = "Hello" }
    [Typed] { type = "Text" TwoDArea = 10, 70, 300, 20 Text = "Hi" Fade = 3 }
    [Later] { type = "Text" TwoDArea = 10, 100, 300, 20 Text = "Typing" Fade = 3 Visible = 0 }
    [Long] { type = "LongText" TwoDArea = 10, 130, 300, 50 Text = "Lines" }
    [Unknown] { type = "LongText" TwoDArea = 10, 200, 300, 50 Font = "nosuchfont" }
    [Nowhere] { type = "Text" Text = "No area" }
}
)";

class PrismTextTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp installs the recording font and g_Text, so it has to run before the
        // controls are built.
        cPrismTextFixture::SetUp();
        Build(kTexts);
    }

    // A cast to a reference throws std::bad_cast when the control is of another kind, so a wrong
    // name ends the test at once.
    cPrismText& Text(const char* name) { return dynamic_cast<cPrismText&>(Control("Texts", name)); }

    // Draws only the named text and returns the alpha it was drawn in.
    int DrawAlpha(const char* name)
    {
        // DrawnAlpha reads the oldest run, so runs left by earlier drawing must go first.
        cTextRuns::Runs().clear();
        Text(name).Render();
        return DrawnAlpha();
    }

    static void TickTyping(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // Time moves on in steps of 10 with an update after each, so TickTyping(10) is ten
            // separate ticks and not one long jump.
            VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 10);
            VisualTimerServer.Update();
        }
    }
};
} // namespace

TEST_F(PrismTextTest, TheTeletypeStringRevealsCountedCharacters)
{
    const std::string eleven = "abcdefghijk";
    // At 5.3 "abcd" is plain, "e" grey, "f" white, then come the bar and the hidden "ghijk". At 11
    // nothing is left to hide, so the bar goes too. At 40 both colour codes stand after the whole
    // text.
    const struct
    {
        const char* text;
        float typed;
        std::string expected;
    } cases[] = {
        {"abcdefghijk", 5.3f, "abcd" + std::string(kGrey) + "e" + kWhite + "f" + kHidden + "ghijk"},
        {"abcdefghijk", 0.0f, std::string(kGrey) + kWhite + kHidden + eleven},
        {"abcdefghijk", 11.0f, "abcdefghi" + std::string(kGrey) + "j" + kWhite + "k"},
        {"abcdefghijk", 40.0f, eleven + kGrey + kWhite},
        // An inline code is copied whole and counts as one character, its closing "#".
        {"ab#c255,0,0,255#cd", 3.0f, "a" + std::string(kGrey) + "b" + kWhite + "#c255,0,0,255#" + kHidden + "cd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(cPrismText::TeletypeText(c.text, c.typed).GetString()), c.expected)
            << c.text << " at " << c.typed;
}

TEST_F(PrismTextTest, AShortTeletypeTextIsDrawnWhole)
{
    Activate({"Texts"});
    cTextRuns::Runs().clear();
    Text("Typed").Render();
    // Stops here when nothing was drawn, since the next line indexes the first run.
    ASSERT_EQ(cTextRuns::Runs().size(), 1u);
    EXPECT_EQ(cTextRuns::Runs()[0].size(), 2u) << "no cursor bar, no hidden rest";
    // Must come last: DrawnAlpha empties the runs.
    EXPECT_EQ(DrawnAlpha(), 255);
}

TEST_F(PrismTextTest, AFadeStepsTenPerFrameUpToTheColoursAlpha)
{
    Activate({"Texts"});
    std::vector<int> alphas;
    // No time passes in this loop, so the fade goes by draws. Twelve draws reach 120, the
    // thirteenth would give 130 and is held at 128, and the fourteenth stays there.
    for (int frame = 0; frame < 14; ++frame)
        alphas.push_back(DrawAlpha("Fading"));
    EXPECT_EQ(alphas, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 128, 128}));
    Screen("Texts").Deactivate();
    Screen("Texts").Activate();
    EXPECT_EQ(DrawAlpha("Fading"), 10) << "activation starts the fade again";
}

TEST_F(PrismTextTest, TheScreensOpacityScalesTheAlpha)
{
    Activate({"Texts"});
    Screen("Texts").SetOpacity(0.5f);
    // 255 * 0.5 is 127.5, cut down to 127.
    EXPECT_EQ(DrawAlpha("Plain"), 127);
    EXPECT_EQ(DrawAlpha("Typed"), 127);
}

TEST_F(PrismTextTest, TheTypingTickRunsOnceEvenWhenShownBeforeItsScreenIsActive)
{
    TickTyping(3); // the slot runs once per tick from here on
    cPrismText& later = Text("Later");
    // Show and Activate could each start the typing tick. If both did, the ten ticks below would
    // count as twenty typing steps.
    later.Show();
    Activate({"Texts"});
    TickTyping(10);
    EXPECT_NEAR(later.GetTyped(), 10 * cPrismText::kDefaultTypingSpeed, 1e-4f);
    later.SetText("Again");
    EXPECT_EQ(later.GetTyped(), 0.0f) << "a new text is typed from the start";
    Screen("Texts").Deactivate();
    TickTyping(5);
    EXPECT_EQ(later.GetTyped(), 0.0f) << "an inactive text does not type";
}

TEST_F(PrismTextTest, TextsEnterNoHitAreasAndTextsWithoutAreaDrawNothing)
{
    Activate({"Texts"});
    // The point is inside the area of Fading, which begins at 10, 10, so a null result means that
    // texts take no part in the mouse search.
    MoveTo(20, 15);
    Frame();
    EXPECT_EQ(root->GetMouseOver(), nullptr);
    EXPECT_EQ(DrawAlpha("Nowhere"), -1);
}

TEST_F(PrismTextTest, ALongTextShowsTheWholeLinesThatFit)
{
    auto& known = dynamic_cast<cPrismLongText&>(Control("Texts", "Long"));
    auto& unknown = dynamic_cast<cPrismLongText&>(Control("Texts", "Unknown"));
    EXPECT_EQ(known.GetVisibleLines(), 3) << "50 / 16";
    // A height of 0 cannot divide the 50 units, so one line is the fallback.
    EXPECT_EQ(unknown.GetVisibleLines(), 1) << "a font without height";
}
