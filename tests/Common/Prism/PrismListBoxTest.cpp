// The list box and the long text with their scroll bars: steps and
// auto-hide for the items or lines that do not fit, selection by press,
// the viewport around the drawn lines, and items out of range.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismLongText.h"
#include "Common/Prism/PrismScrollBar.h"

#include <gtest/gtest.h>

namespace
{
// Font "sima" is 16 high: the list shows 64 / 16 = 4 lines, the long text 48 / 16 = 3.
constexpr const char* kLists = R"(
[Lists]
{
    [ListBar] { type = "ScrollBar" TwoDArea = 320, 100, 20, 64 }
    [List] { type = "ListBox" TwoDArea = 100, 100, 200, 64 ScrollBar = "ListBar"
             Text = "One" Text = "Two" Text = "Three" }
    [Plain] { type = "ListBox" TwoDArea = 100, 300, 200, 64 HasCursor = 0 Text = "A" Text = "B" }
    [TextBar] { type = "ScrollBar" TwoDArea = 320, 200, 20, 48 }
    [Long] { type = "LongText" TwoDArea = 100, 200, 200, 48 ScrollBar = "TextBar" Text = "a#b#b#b#c#b#d#b#e#b#f" }
    [Unknown] { type = "ListBox" TwoDArea = 100, 480, 200, 64 Font = "nosuchfont" }
    [Low] { type = "ListBox" TwoDArea = 500, 100, 200, 15 Text = "A" }
    [One] { type = "ListBox" TwoDArea = 500, 150, 200, 16 }
    [Spaced] { type = "ListBox" TwoDArea = 500, 200, 200, 36 LineSpaceAfter = 4 }
}
)";

// Each test starts with the screen built, activated and drawn for one frame, and with the three
// items of kLists in List.
class PrismListBoxTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        Build(kLists);
        Activate({"Lists"});
        Frame();
    }

    // The casts are to references, so a control of another type throws std::bad_cast instead of
    // being read as the wrong class.
    cPrismListBox& List(const char* name = "List") { return dynamic_cast<cPrismListBox&>(Control("Lists", name)); }
    cPrismScrollBar& Bar(const char* name) { return dynamic_cast<cPrismScrollBar&>(Control("Lists", name)); }
    cPrismLongText& Long() { return dynamic_cast<cPrismLongText&>(Control("Lists", "Long")); }

    void Fill(int count)
    {
        List().Clear();
        for (int i = 0; i < count; ++i)
            List().AddItem(CString("Item ") + char('a' + i), i);
    }

    // The move, the press and the release each get a frame of their own, so the press is handled
    // with the pointer already in place.
    void ClickAt(float x, float y)
    {
        MoveTo(x, y);
        Frame();
        Down(kLeftButtonKey);
        Frame();
        Up(kLeftButtonKey);
        Frame();
        Frame();
    }
};
} // namespace

// The steps are items - visible lines + 1, but at least 1: 10 - 4 + 1 = 7, while 3 items would
// give 0 and are raised to 1. The bar goes only when there are fewer items than lines; 4 items on
// 4 lines still show it with a single step.
TEST_F(PrismListBoxTest, TheBarGetsAStepPerHiddenItemAndHidesWhenAllFit)
{
    EXPECT_EQ(List().GetVisibleLines(), 4);
    EXPECT_EQ(List().GetItemCount(), 3);
    EXPECT_EQ(List().GetItemText(2), "Three");
    const struct
    {
        int items;
        int steps;
        bool shown;
    } cases[] = {{10, 7, true}, {4, 1, true}, {3, 1, false}, {0, 1, false}};
    for (const auto& c : cases)
    {
        Fill(c.items);
        EXPECT_EQ(Bar("ListBar").GetSteps(), c.steps) << c.items;
        EXPECT_EQ(Bar("ListBar").IsVisible(), c.shown) << c.items;
    }
}

TEST_F(PrismListBoxTest, ScrollingMovesTheFirstLineAndClearingMovesItBack)
{
    Fill(10);
    // Seven steps are the positions 0 to 6, so 6 is the last one and shows items 6 to 9.
    Bar("ListBar").SetPosition(6.0f);
    EXPECT_EQ(List().GetFirstLine(), 6);
    Bar("ListBar").Step(-1); // from the whole line 6 to 4.5, shown from line 5
    EXPECT_EQ(List().GetFirstLine(), 5);
    // Clearing has to reset the bar along with the items, or the next items would be shown from an
    // old position. A selection of -1 means none.
    List().Clear();
    EXPECT_EQ(Bar("ListBar").GetSteps(), 1);
    EXPECT_FLOAT_EQ(Bar("ListBar").GetPosition(), 0.0f);
    EXPECT_EQ(List().GetFirstLine(), 0);
    EXPECT_EQ(List().GetSelected(), -1);
}

TEST_F(PrismListBoxTest, APressSelectsTheLineUnderThePointer)
{
    Fill(10);
    Bar("ListBar").SetPosition(3.0f);
    WatchControl("Lists", "List", {kGuiValueChanged, kGuiButtonPressed});
    MoveTo(150, 100 + 20); // the second shown line: item 3 + 1
    Frame();
    // The first press moves the selection from none to item 4 and reports two events. The second
    // press finds item 4 already selected, so only the press itself is reported.
    for (const auto& expected : {std::vector<std::string>{"List#32", "List#5"}, std::vector<std::string>{"List#5"}})
    {
        Down(kLeftButtonKey);
        EXPECT_EQ(Frame(), expected);
        Up(kLeftButtonKey);
        Frame();
        Frame();
    }
    EXPECT_EQ(List().GetSelected(), 4);
    EXPECT_EQ(List().GetSelectedText(), "Item e");

    Fill(2); // a press below the last item selects the last
    ClickAt(150, 160);
    EXPECT_EQ(List().GetSelected(), 1);
    List().Clear();
    // With no items there is no last one to fall back on, so the selection stays at -1.
    ClickAt(150, 110);
    EXPECT_EQ(List().GetSelected(), -1);
}

// The first line must be added before the cut to a whole number. Cutting -0.3125 by itself would
// give 0 and select item 3. The input goes straight to the list, so no hit test decides whether it
// arrives.
TEST_F(PrismListBoxTest, APressJustAboveTheAreaCountsBackFromTheFirstLine)
{
    Fill(10);
    Bar("ListBar").SetPosition(3.0f);
    ASSERT_EQ(List().GetFirstLine(), 3);
    // 5 units above the top with 16-unit lines: 3 - 0.3125 truncates to 2.
    List().OnInput(cPrismUserInput(cPrismUserInput::eButtonPressed, 0, 150, 95, 1));
    EXPECT_EQ(List().GetSelected(), 2);
}

TEST_F(PrismListBoxTest, AListWithoutCursorNeverSelects)
{
    EXPECT_EQ(List("Plain").GetSelected(), -1);
    // The point lies on the first line, 300 to 316, so only HasCursor = 0 keeps item "A" from
    // being selected.
    ClickAt(150, 305);
    EXPECT_EQ(List("Plain").GetSelected(), -1);
    EXPECT_EQ(List("Plain").GetSelectedText(), "");
}

TEST_F(PrismListBoxTest, ItemsOutOfRangeReadEmpty)
{
    // The three items of kLists come first, so this one gets index 3, and 4 is the first index
    // past the end.
    List().AddItemWithData("Four", "data-4");
    EXPECT_EQ(List().GetItemData(3), "data-4");
    for (int index : {-1, 4, 1 << 30})
    {
        EXPECT_EQ(List().GetItemText(index), "") << index;
        EXPECT_EQ(List().GetItemData(index), "") << index;
    }
}

TEST_F(PrismListBoxTest, OnlyVisibleLinesAreDrawnInsideTheAreasViewport)
{
    Fill(10);
    Bar("ListBar").SetPosition(2.0f);
    // Both records are emptied because the fixture has already drawn a frame, whose calls would be
    // counted here too. The second viewport expected below gives the whole back buffer back to
    // whatever is drawn next.
    log->clear();
    cTextRuns::Runs().clear();
    List().Render();
    const tCallLog viewports = Calls("SetViewport");
    ASSERT_EQ(viewports.size(), 2u);
    EXPECT_EQ(viewports[0], "SetViewport 100 100 200 64 0 1");
    EXPECT_EQ(viewports[1], "SetViewport 0 0 800 600 0 1");
    // Items 2 .. 5, one line step apart.
    const auto& runs = cTextRuns::Runs();
    ASSERT_EQ(runs.size(), 4u);
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_FLOAT_EQ(runs[i].front().y - runs[i - 1].front().y, 16.0f) << i;
}

// The spacing is added to the height because the last line needs none after it: two lines of
// Spaced take 16 + 4 + 16 = 36 units. A plain 36 / 20 would give only 1.
TEST_F(PrismListBoxTest, TheLinesThatFitWholeShowTheLastOnesSpacingLeftOut)
{
    const struct
    {
        const char* list;
        int lines;
    } cases[] = {
        {"List", 4},    // 64 / 16
        {"Low", 0},     // 15 / 16: lower than one line
        {"One", 1},     // 16 / 16
        {"Spaced", 2},  // (36 + 4) / (16 + 4)
        {"Unknown", 1}, // a font without height and no spacing: the lines would not advance
    };
    for (const auto& c : cases)
        EXPECT_EQ(List(c.list).GetVisibleLines(), c.lines) << c.list;
}

TEST_F(PrismListBoxTest, ALongTextShowsItsBarWhileItsLinesFillTheArea)
{
    EXPECT_EQ(Long().GetVisibleLines(), 3);
    // The steps follow the list's rule, so 4 steps over 3 visible lines mean 6 lines of text.
    EXPECT_EQ(Bar("TextBar").GetSteps(), 4);
    Bar("TextBar").SetPosition(3.0f);
    EXPECT_EQ(Long().GetFirstLine(), 3);

    const struct
    {
        const char* text;
        int steps;
        bool shown;
        int firstLine;
    } cases[] = {
        {"a\rb\rc\rd", 2, true, 1}, // shorter: bar and first line move back
        {"a\rb\rc", 1, true, 0},    // exactly filled: shown with one step
        {"a\rb", 1, false, 0},      // one line fewer: hidden
    };
    // The cases build on each other: the first starts at position 3, and its 2 steps allow 1 at
    // most, so the first line falls from 3 to 1. In another order that move back would not be
    // seen.
    for (const auto& c : cases)
    {
        Long().SetText(c.text);
        EXPECT_EQ(Bar("TextBar").GetSteps(), c.steps) << c.text;
        EXPECT_EQ(Bar("TextBar").IsVisible(), c.shown) << c.text;
        EXPECT_EQ(Long().GetFirstLine(), c.firstLine) << c.text;
    }
}
