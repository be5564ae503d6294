// The tool tip beside the cursor: flipped at the right and bottom edges,
// kept right when it fits on neither side, offset by the cursor picture,
// nothing for an empty text.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismToolTip.h"

#include <gtest/gtest.h>

namespace
{
// The button fills the whole 800 x 600 back buffer, so every cursor position used below is over
// it.
constexpr const char* kTips = R"(
[Tips]
{
    [Tipped] { type = "Button" TwoDArea = 0, 0, 800, 600 ToolTip = "Hello" }
}
)";

// The 12 is the sideways offset the flip test expects: 100 + 12 = 112. The hidden picture differs
// in its first flag alone.
cPrismCursorPicture ArrowPicture() { return {false, 12, 20, true}; }
cPrismCursorPicture HiddenPicture() { return {true, 12, 20, true}; }

class PrismToolTipTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        Build(kTips);
    }
    void TearDown() override
    {
        // The reader is static and would outlive this test; the too-wide test counts on there
        // being none.
        cPrismToolTip::SetCursorPictureReader(nullptr);
        cPrismTextFixture::TearDown();
    }

    cPrismToolTip& Tip() { return Control("Tips", "Tipped").GetToolTip(); }

    // Draws at the cursor; the first glyph's position, or (-1, -1) when nothing was drawn.
    std::pair<float, float> DrawAt(float x, float y)
    {
        MoveTo(x, y);
        // Cleared after the move, so the first run can come from the tip's own Draw only.
        cTextRuns::Runs().clear();
        Tip().Draw();
        const auto& runs = cTextRuns::Runs();
        if (runs.empty() || runs.front().empty())
            return {-1.0f, -1.0f};
        return {runs.front().front().x, runs.front().front().y};
    }
};
} // namespace


TEST_F(PrismToolTipTest, TheTipFlipsAtTheRightAndBottomEdges)
{
    cPrismToolTip::SetCursorPictureReader(&ArrowPicture);
    const auto [x, y] = DrawAt(100, 100);
    EXPECT_EQ(x, 112.0f) << "beside the cursor picture";
    EXPECT_EQ(y, 100.0f) << "level with the cursor point, not below the picture";
    EXPECT_FALSE(Tip().IsFlippedHorizontally());
    EXPECT_FALSE(Tip().IsFlippedVertically());

    // 790 + 12 = 802 is already past the right edge at 800, so the tip has to go left of the
    // cursor while its height stays the same.
    const auto [rightX, rightY] = DrawAt(790, 100);
    EXPECT_TRUE(Tip().IsFlippedHorizontally());
    EXPECT_LT(rightX, 790.0f);
    EXPECT_EQ(rightY, y);

    // Five units remain below 595, less than the 16 of the smaller font, so the tip goes up.
    const auto [bottomX, bottomY] = DrawAt(100, 595);
    EXPECT_TRUE(Tip().IsFlippedVertically());
    EXPECT_LT(bottomY, 595.0f) << "above the cursor point";
    EXPECT_GT(bottomY, 595.0f - 40.0f);
    EXPECT_FALSE(Tip().IsFlippedHorizontally());
}

TEST_F(PrismToolTipTest, ATipTooWideForBothSidesStaysRight)
{
    // Ninety glyphs of at least 10 units make 900, wider than the whole screen, so flipping would
    // not help.
    Tip().SetText(CString(std::string(90, 'w').c_str()), true);
    const auto [x, y] = DrawAt(400, 100);
    EXPECT_FALSE(Tip().IsFlippedHorizontally());
    EXPECT_EQ(x, 400.0f) << "no cursor picture: offset 0";
}

TEST_F(PrismToolTipTest, AnEmptyTextOrAHiddenCursorDrawsNothing)
{
    // Forgets earlier draws, so the check for the border sees this tip alone.
    Device().ClearUserDraws();
    Tip().SetText("", true);
    EXPECT_EQ(DrawAt(100, 100).first, -1.0f);
    EXPECT_TRUE(UserDraws().empty()) << "not even the border";
    // With a text set again, only the hidden cursor can be what stops the drawing.
    Tip().SetText("Back", true);
    cPrismToolTip::SetCursorPictureReader(&HiddenPicture);
    EXPECT_EQ(DrawAt(100, 100).first, -1.0f);
}

TEST_F(PrismToolTipTest, TheSameTextKeepsTheHideFlag)
{
    Tip().SetText("Other", false);
    EXPECT_FALSE(Tip().GetHideWhilePressedRef());
    // The text is unchanged, so the new flag is ignored and the false from the first call stays.
    Tip().SetText("Other", true);
    EXPECT_FALSE(Tip().GetHideWhilePressedRef());
}
