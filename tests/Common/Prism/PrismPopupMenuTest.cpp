// The popup menu through the GUI root's frames: opening at the pointer,
// highlighting by the pointer's depth into the list, choosing, closing by
// Escape, the computed width and the list kept on the screen.
#include "PrismTextFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismPopupMenu.h"

#include <gtest/gtest.h>

namespace
{
using tLines = std::vector<std::string>;

constexpr const char* kMenus = R"(
[Menus]
{
    [Menu] { type = "PopupMenu" TwoDArea = 200, 150, 200, 100 ShowPosDelta = 5, 0 Text = "One" Text = "Two" Text = "Three" }
    [Wide] { type = "PopupMenu" TwoDArea = 0, 500, 50, 50 AutoWidth = 1 Image = "w40.tga" Image = "w55.tga" }
    [Empty] { type = "PopupMenu" TwoDArea = 100, 500, 50, 50 AutoWidth = 1 }
    [Edge] { type = "PopupMenu" TwoDArea = 200, 500, 50, 50 AutoWidth = 1 Image = "w99.tga" }
}
)";

const std::initializer_list<int> kMenuEvents = {kGuiButtonPressed, kGuiOpened, kGuiClosed, kGuiFocusTaken,
                                                kGuiFocusLost};

class PrismPopupMenuTest : public cPrismTextFixture
{
protected:
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        for (int width : {40, 55, 99})
            WriteFile("w" + std::to_string(width) + ".tga", Picture(width, 8));
        Build(kMenus);
        Activate({"Menus"});
        WatchControl("Menus", "Menu", kMenuEvents);
        MoveTo(700, 50);
        Frame();
    }

    cPrismPopupMenu& Menu(const char* name = "Menu") { return dynamic_cast<cPrismPopupMenu&>(Control("Menus", name)); }

    tLines Press(int button)
    {
        Down(button);
        tLines lines = Frame();
        Up(button);
        for (const std::string& line : Frame())
            lines.push_back(line);
        for (const std::string& line : Frame())
            lines.push_back(line);
        return lines;
    }

    // Opens the menu with a right press at (300, 200).
    void OpenMenu()
    {
        MoveTo(300, 200);
        Frame();
        Press(kRightButtonKey);
        ASSERT_TRUE(Menu().IsOpen());
    }
};
} // namespace

TEST_F(PrismPopupMenuTest, ARightPressOpensTheListAtThePointerPlusTheOffset)
{
    MoveTo(300, 200);
    Frame();
    const tLines lines = Press(kRightButtonKey);
    EXPECT_EQ(lines, (tLines{"Menu#29", "Menu#21"})) << "the press gives the focus first";
    EXPECT_TRUE(Menu().IsOpen());
    EXPECT_EQ(Menu().GetX(), 305.0f);
    EXPECT_EQ(Menu().GetY(), 200.0f);
    EXPECT_EQ(root->GetModalControl(), &Menu());
}

TEST_F(PrismPopupMenuTest, ThePointersDepthIntoTheListPicksTheItem)
{
    Menu().AddItem("Skipped", true, 0);
    Menu().AddItem("Last", false, 0);
    OpenMenu();
    ASSERT_EQ(Menu().GetItemHeight(0), 16.0f);
    const struct
    {
        float depth;
        int selected;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {40, 2}, {60, 2}, {70, 4}, {200, -1}};
    for (const auto& c : cases)
    {
        MoveTo(310, 200 + c.depth);
        Frame();
        EXPECT_EQ(Menu().selected, c.selected) << "depth " << c.depth << " (a skipped item keeps the highlight)";
    }
}

TEST_F(PrismPopupMenuTest, APressInsideChoosesTheHighlightedItemAndCloses)
{
    OpenMenu();
    MoveTo(310, 220);
    Frame();
    int chosen = -2;
    struct cChooser
    {
        cPrismPopupMenu* menu;
        int* chosen;
        void On(uint32_t) { *chosen = menu->selected; }
    } chooser{&Menu(), &chosen};
    Menu().GetEvents().AddEvent(MakeEvent(kGuiButtonPressed, &chooser, &cChooser::On, 0u));
    Menu().GetEvents().Purge();
    const tLines lines = Press(kLeftButtonKey);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(tLines(lines.begin(), lines.begin() + 3), (tLines{"Menu#5", "Menu#22", "Menu#30"}));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(Menu().GetItemText(chosen), "Two");
    EXPECT_EQ(Menu().selected, -1);
    EXPECT_FALSE(Menu().IsOpen());
    EXPECT_EQ(root->GetModalControl(), nullptr);
}

TEST_F(PrismPopupMenuTest, EscapeClosesAndTheLostFocusClosesOnceMore)
{
    OpenMenu();
    ASSERT_EQ(root->GetFocus(), &Menu());
    Down(27);
    Frame();
    Up(27);
    tLines lines = Frame();
    for (const std::string& line : Frame())
        lines.push_back(line);
    EXPECT_EQ(lines, (tLines{"Menu#22", "Menu#30", "Menu#30"}));
    EXPECT_FALSE(Menu().IsOpen());
}

TEST_F(PrismPopupMenuTest, ItemTextsOutsideTheListAreEmpty)
{
    for (int index : {-1, 3, 1000})
        EXPECT_EQ(Menu().GetItemText(index), "") << index;
    EXPECT_EQ(Menu().GetItemText(2), "Three");
    Menu().ClearItems();
    EXPECT_EQ(Menu().GetItemCount(), 0);
    EXPECT_EQ(Menu().GetItemText(0), "");
}

TEST_F(PrismPopupMenuTest, AutoWidthIsTheWidestItemPlusOne)
{
    Frame();
    EXPECT_EQ(Menu("Wide").GetWidth(), 56.0f);
    EXPECT_EQ(Menu("Empty").GetWidth(), 11.0f);
    Menu("Edge").Open(750, 100);
    Frame();
    EXPECT_EQ(Menu("Edge").GetWidth(), 100.0f);
    EXPECT_EQ(Menu("Edge").GetX(), 690.0f);
}
