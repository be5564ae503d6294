// The popup menu through the GUI root's frames: opening at the pointer,
// highlighting by the pointer's depth into the list, choosing, closing by
// Escape, the computed width and the list kept on the screen.
#include "PrismModelFiles.h"
#include "PrismTextFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/3dNode.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

namespace
{
using tLines = std::vector<std::string>;

// Drives popup menus built from the sections below by feeding pointer and key input to the GUI
// root and stepping it frame by frame. The fixture logs the events of "Menu", and the tests
// compare those lines and the menu's own state after each step. Most tests open "Menu" first,
// whose area spans x 200 to 400 and y 150 to 250. The three AutoWidth menus start at y 500, clear
// of the presses made at (300, 200).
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
    // The base fixture goes first, since the file, build and input helpers belong to it. The
    // pictures must exist before Build, because the sections name them.
    void SetUp() override
    {
        cPrismTextFixture::SetUp();
        // The widths feed the AutoWidth checks: 40 and 55 are the items of "Wide", 99 is the
        // single item of "Edge".
        for (int width : {40, 55, 99})
            WriteFile("w" + std::to_string(width) + ".tga", Picture(width, 8));
        Build(kMenus);
        Activate({"Menus"});
        WatchControl("Menus", "Menu", kMenuEvents);
        // Parks the pointer outside all four menu areas, so each test decides for itself when it
        // enters one.
        MoveTo(700, 50);
        Frame();
    }

    // The cast to a reference throws std::bad_cast if the named control is of another type, so a
    // wrong name in a test can't go on with a null menu.
    cPrismPopupMenu& Menu(const char* name = "Menu") { return dynamic_cast<cPrismPopupMenu&>(Control("Menus", name)); }

    // Returns the lines of three frames in order: one with the button down and two after its
    // release. Events that follow a frame later are therefore still part of the compared sequence.
    tLines Press(int button)
    {
        Down(button);
        // The frame between Down and Up lets the GUI see the button held; without it press and
        // release would fall into the same frame.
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
        // A failed ASSERT leaves just this helper, not the calling test, which then goes on with a
        // closed menu.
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
    // The pointer's 300 plus the ShowPosDelta of 5 gives 305; the vertical offset is 0, so y stays
    // at 200. The section's own corner (200, 150) plays no part in it.
    EXPECT_EQ(Menu().GetX(), 305.0f);
    EXPECT_EQ(Menu().GetY(), 200.0f);
    EXPECT_EQ(root->GetModalControl(), &Menu());
}

TEST_F(PrismPopupMenuTest, ThePointersDepthIntoTheListPicksTheItem)
{
    // The two additions follow the section's three texts, so "Skipped" gets index 3 and "Last"
    // index 4.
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
    // The list starts at y 200, so 220 is depth 20, inside item 1, "Two".
    MoveTo(310, 220);
    Frame();
    // Starts at -2, which is neither an index nor the -1 of no highlight, so a handler that didn't
    // run can't pass for one that did.
    int chosen = -2;
    struct cChooser
    {
        cPrismPopupMenu* menu;
        int* chosen;
        // Reads the highlight during the event, because closing resets it to -1 before Press
        // returns.
        void On(uint32_t) { *chosen = menu->selected; }
    } chooser{&Menu(), &chosen};
    Menu().GetEvents().AddEvent(MakeEvent(kGuiButtonPressed, &chooser, &cChooser::On, 0u));
    Menu().GetEvents().Purge();
    const tLines lines = Press(kLeftButtonKey);
    // Must hold before the next check builds a range of three lines, which would otherwise run
    // past the end. Lines after the third are not compared.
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
    // The menu has to hold the focus here, or there would be none to lose on closing.
    ASSERT_EQ(root->GetFocus(), &Menu());
    Down(27);
    // What this frame logs is not collected. The three expected lines come from the frame after
    // the key's release and the one following it.
    Frame();
    Up(27);
    tLines lines = Frame();
    for (const std::string& line : Frame())
        lines.push_back(line);
    EXPECT_EQ(lines, (tLines{"Menu#22", "Menu#30", "Menu#30"}));
    EXPECT_FALSE(Menu().IsOpen());
}

TEST_F(PrismPopupMenuTest, CloseHandlersSeeTheMenuShutAndTheModalHoldOver)
{
    // Copies the menu's state at the moment a close event arrives. The starting values differ from
    // what both cases expect, so a handler that was not called fails the checks. Each call
    // overwrites the last, so with several close events the final one counts.
    struct cSeen
    {
        cPrismPopupMenu* menu;
        cPrism* root;
        bool open = true;
        int selected = -2;
        bool modal = true;
        void On(uint32_t)
        {
            open = menu->IsOpen();
            selected = menu->selected;
            modal = root->GetModalControl() == menu;
        }
    };
    // The two ways of closing differ in what the handler sees: after Escape the highlight is
    // already -1, after a press the chosen index 1 can still be read.
    struct cCase
    {
        const char* how;
        bool byEscape;
        bool open;
        int selected;
    } cases[] = {{"Escape", true, false, -1}, {"a press on an item", false, true, 1}};
    for (const cCase& c : cases)
    {
        OpenMenu();
        MoveTo(310, 220);
        Frame();
        ASSERT_EQ(Menu().selected, 1);
        cSeen seen{&Menu(), root.get()};
        Menu().GetEvents().SetEvent(MakeEvent(kGuiClosed, &seen, &cSeen::On, 0u), kGuiEventParameter);
        if (c.byEscape)
        {
            Down(27);
            Frame();
            Up(27);
            Frame();
        }
        else
        {
            Press(kLeftButtonKey);
        }
        EXPECT_EQ(seen.open, c.open) << c.how;
        EXPECT_EQ(seen.selected, c.selected) << c.how;
        EXPECT_FALSE(seen.modal) << c.how;
        EXPECT_FALSE(Menu().IsOpen()) << c.how;
        // The binding points at "seen", which ends with this pass of the loop, so it has to go
        // before the next pass opens the menu again.
        Menu().GetEvents().RemoveEvent(kGuiClosed, &seen);
    }
}

TEST_F(PrismPopupMenuTest, ItemTextsOutsideTheListAreEmpty)
{
    // Three items have the indices 0 to 2, so -1 and 3 lie directly outside either end.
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
    // The wider picture decides: 55 + 1 = 56, in place of the 50 in the section. A list without
    // items comes to 11.
    EXPECT_EQ(Menu("Wide").GetWidth(), 56.0f);
    EXPECT_EQ(Menu("Empty").GetWidth(), 11.0f);
    Menu("Edge").Open(750, 100);
    Frame();
    EXPECT_EQ(Menu("Edge").GetWidth(), 100.0f);
    // Opened at 750, a list 100 wide would reach 850 on a screen 800 wide. It is moved left to
    // 690, so its right edge ends at 790.
    EXPECT_EQ(Menu("Edge").GetX(), 690.0f);
}

TEST_F(PrismPopupMenuTest, TheBackgroundObjectIsSeenAtTheListsCornerAtItsOwnDepth)
{
    WriteFile("models/menu.bmod", BoxesFile({{"PANEL", {50, 0, 30}}}));
    // A name the model lacks fails the GUI; in the editor form the designer
    // is told once and the menu has no background object.
    const std::string stray = R"(
[Stage]
{
    model = "models/menu.bmod"
    [Stray] { type = "PopupMenu" TwoDArea = 0, 0, 10, 10 BackgroundObject = "Nowhere" }
}
)";
    const std::string raised = ThrownMessage([&] { Build(stray); });
    EXPECT_EQ(raised, "GUI screen Stage: popup menu Stray has no background object Nowhere in the screen's model");
    EXPECT_EQ(BuildInTheEditorForm(stray), std::vector<std::string>{"Vantrel: " + raised});
    EXPECT_EQ(dynamic_cast<cPrismPopupMenu&>(Control("Stage", "Stray")).GetBackgroundObject(), nullptr);

    Build(R"(
[Stage]
{
    model = "models/menu.bmod"
    [Menu] { type = "PopupMenu" TwoDArea = 0, 0, 800, 600 ShowPosDelta = 5, 0 BackgroundObject = "Panel" Text = "One" }
}
)");
    // Menu() looks in the screen "Menus", so this test fetches its control from "Stage" itself.
    // The name "Panel" finds the node stored as "PANEL".
    auto& menu = dynamic_cast<cPrismPopupMenu&>(Control("Stage", "Menu"));
    c3dNode* panel = menu.GetBackgroundObject();
    ASSERT_NE(panel, nullptr);
    Activate({"Stage"});
    // Projects the panel's world position through the screen's camera and expects it at the given
    // GUI point. World y is the distance from the camera here and must keep the 0 it has in the
    // model file.
    const auto seenAt = [&](float x, float y) {
        const tVec3<float> world = panel->GetWorldPosition();
        EXPECT_NEAR(world.y, 0.0f, 1e-2f) << "the depth before the camera is kept";
        tVec2 seen;
        ASSERT_TRUE(cCamera::ProjectToScreen(world, Screen("Stage").GetCamera(), seen, true));
        EXPECT_NEAR(seen.x, x, 0.05f);
        EXPECT_NEAR(seen.y, y, 0.05f);
    };

    MoveTo(300, 200);
    Frame();
    Down(kRightButtonKey);
    Frame();
    Up(kRightButtonKey);
    Frame();
    ASSERT_TRUE(menu.IsOpen());
    seenAt(305, 200);

    MoveTo(600, 500);
    Frame();
    Down(kLeftButtonKey);
    Frame();
    Up(kLeftButtonKey);
    Frame();
    EXPECT_FALSE(menu.IsOpen());
    // Once closed, the panel stands at the pointer itself, without the offset of 5 that was added
    // on opening.
    seenAt(600, 500);
}
