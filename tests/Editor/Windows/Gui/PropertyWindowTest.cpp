// The "Properties" window of the editor form in the running application:
// cells edited as the grid's own editors commit them, clicks, the drop-down,
// the colour swatch read back from the screen, the context menu (the rows a
// new object or element brings, where they sit in the outline and which one
// opens), Escape, and the keyframe window opened from a keyed row.
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/ObjectFile.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Editor/Windows/PropertyFixtures.h"

#include "Common/Reflection/ArgbText.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WindowMessages.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>

namespace
{
using G = cPropertyGrid;

// Stands in for the choice dialogs: the class offered as root is itself the answer, so &Set and
// &Add go through without a window to wait for. Both path questions are answered with false and
// the path is left as it came.
class cScriptedClasses : public cObjectChoosers
{
public:
    cClass* ChooseClass(cClass* root) override { return root; }
    bool ChooseLoadPath(CString&) override { return false; }
    bool ChooseSavePath(CString&) override { return false; }
};

// A profile of its own, made before the program and put back after it has
// ended: the places other tests' windows left behind do not count here.
class cOwnProfile
{
protected:
    // The old value is copied before setenv, since the pointer from getenv may not survive the
    // change.
    cOwnProfile()
    {
        if (const char* config = std::getenv("XDG_CONFIG_HOME"))
            previousConfig = config;
        setenv("XDG_CONFIG_HOME", (folder.Root() / "config").c_str(), 1);
    }
    // A variable that was unset comes back as an empty one, which the XDG base directory rules
    // treat alike. The body runs before the members go, so the variable no longer names the folder
    // when that is destroyed.
    ~cOwnProfile() { setenv("XDG_CONFIG_HOME", previousConfig.c_str(), 1); }

private:
    cTempTree folder;
    std::string previousConfig;
};

// The order of the bases matters: cOwnProfile is built before the fixture that holds the program
// and destroyed after it, so the program sees the temporary profile for its whole life.
class PropertyWindowTest : private cOwnProfile, public tEditorFormFixture<>
{
protected:
    PropertyWindowTest() { previousChoosers = SetObjectChoosers(&classes); }

    // A test that stops at a failed ASSERT leaves its frame open, and it is closed here. This has
    // to happen in the body, while "thing" and "classes" still live; the base fixture is destroyed
    // only after them.
    ~PropertyWindowTest() override
    {
        SetPopupMenuHandler(nullptr);
        // The windows go before the object they show.
        if (CWnd* frame = app->GetMainWnd())
            frame->DestroyWindow();
        SetObjectChoosers(previousChoosers);
    }

    // Starts the program, shows "thing" in the properties pane and keeps the native grid in
    // "grid", which the helpers below use, so it comes first in each test. It returns a reference,
    // so its checks are EXPECTs: an ASSERT needs a void function.
    CPropertyDialog& ShowThing()
    {
        EXPECT_TRUE(app->InitInstance());
        auto* windows = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
        EXPECT_NE(windows, nullptr);
        CPropertyDialog& dialog = windows->GetProperties();
        Frame()->ShowDockingPane(cEditorWindows::kPropertiesBarId, true);
        dialog.SetObject(&thing);
        grid = static_cast<wxGrid*>(NativeOf(dialog.GetGridControl()));
        // The rows are looked up by name afterwards, so the wait goes on until the grid is both on
        // screen and filled.
        EXPECT_TRUE(PumpUntil([&] { return grid->IsShownOnScreen() && grid->GetNumberRows() > 20; }));
        PumpFor(5);
        return dialog;
    }

    // Goes back from the wxGrid to the control that owns it. Row numbers in the helpers are this
    // model's: its row 5 is row 4 for wx.
    CGridCtrl& Model() const { return *static_cast<CGridCtrl*>(dynamic_cast<cNativeWindow*>(grid)->owner); }

    // The object's own row (not the embedded object's), in the model.
    int OwnRow(const char* name) const
    {
        // Level 2 holds the object's own properties; a deeper row of the same name is passed over.
        // A row number is good only until rows are added above it, so look it up again after &Set
        // or &Add.
        for (int row = G::kRootRow; row < Model().GetRows(); ++row)
            if (Model().GetCellText(row, G::kNameCol) == name && Model().GetRowOutlineLevel(row) == 2)
                return row;
        // The failure does not stop the test, which goes on with -1.
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    // A cell as the user picks it: the grid's cursor moves there.
    void Select(int row, int col)
    {
        grid->SetGridCursor(row - 1, col);
        PumpFor(2);
    }

    // Hands the event straight to the grid's handlers, with no real mouse. The position lies 3
    // pixels inside the cell's upper right corner: a cell at x 100 and 80 wide gets x 177.
    void SendGridEvent(wxEventType type, int row, int col)
    {
        const wxRect cell = grid->CellToRect(row - 1, col);
        wxGridEvent event(grid->GetId(), type, grid, row - 1, col, cell.x + cell.width - 3, cell.y + 3);
        grid->ProcessWindowEvent(event);
        PumpFor(2);
    }

    // Types the text into the cell's editor and commits it.
    void Type(int row, const char* text)
    {
        // EnableCellEditControl opens the editor of the cell under the cursor, so the cursor has
        // to move first.
        Select(row, G::kValueCol);
        ASSERT_TRUE(grid->CanEnableCellControl());
        grid->EnableCellEditControl();
        ASSERT_TRUE(grid->IsCellEditControlShown());
        // GetCellEditor returns a counted reference, which DecRef gives back; the grid holds its
        // own. The text is committed only when DisableCellEditControl closes the editor.
        wxGridCellEditor* editor = grid->GetCellEditor(row - 1, G::kValueCol);
        static_cast<wxTextCtrl*>(editor->GetControl())->SetValue(text);
        editor->DecRef();
        grid->DisableCellEditControl();
        PumpFor(2);
    }

    // A right click on the row's name, answered with the menu's item of that command.
    void Choose(int row, UINT command)
    {
        // The handler answers 0, no choice, when the menu lacks the command, so a missing item
        // shows up as an unchanged object. It is taken away again after this one click.
        SetPopupMenuHandler([command](const CMenu& menu) { return menu.FindItem(command) ? command : 0u; });
        SendGridEvent(wxEVT_GRID_CELL_RIGHT_CLICK, row, G::kNameCol);
        SetPopupMenuHandler(nullptr);
        PumpFor(3);
    }

    // The first row after the row's branch.
    int BranchEnd(int row) const
    {
        // Stops at the first row that is not deeper than the given one. With levels 2, 3, 3, 3, 2
        // from row 10 the result is 14, and 14 - 10 - 1 = 3 rows lie in the branch. A jump of two
        // levels counts as deeper too.
        int end = row + 1;
        while (end < Model().GetRows() && Model().GetRowOutlineLevel(end) > Model().GetRowOutlineLevel(row))
            ++end;
        return end;
    }

    // The value cell on the screen.
    RECT CellOnScreen(int row) const
    {
        // CellToRect ignores scrolling, so the position is corrected for it before it is turned
        // into screen coordinates. Right and bottom lie just outside the cell.
        const wxRect cell = grid->CellToRect(row - 1, G::kValueCol);
        const wxPoint corner = grid->GetGridWindow()->ClientToScreen(grid->CalcScrolledPosition(cell.GetPosition()));
        return {corner.x, corner.y, corner.x + cell.width, corner.y + cell.height};
    }

    cScriptedClasses classes;
    cObjectChoosers* previousChoosers;
    cTestThing thing;
    wxGrid* grid = nullptr;
};

// Paints the window and its children now.
void Repaint(wxWindow* window)
{
    // A wxGrid paints its cells in a child window, so the children are updated as well, direct
    // ones only.
    window->Refresh();
    window->Update();
    for (wxWindow* child : window->GetChildren())
        child->Update();
    PumpFor(10);
}

// Each channel may be off by up to 24, limits included: for a green of 160 that is 136 to 184. The
// point must lie inside the image.
bool NearSwatch(const wxImage& image, int x, int y, int r, int g, int b)
{
    const int tolerance = 24;
    return std::abs(image.GetRed(x, y) - r) <= tolerance && std::abs(image.GetGreen(x, y) - g) <= tolerance &&
           std::abs(image.GetBlue(x, y) - b) <= tolerance;
}
// Red pixels within 4 pixels of the point.
int RedAround(const wxImage& image, POINT point)
{
    // Looks at 9 by 9 = 81 pixels, so the point must be at least 4 pixels away from the image's
    // edges.
    int red = 0;
    for (int y = point.y - 4; y <= point.y + 4; ++y)
        for (int x = point.x - 4; x <= point.x + 4; ++x)
            red += NearSwatch(image, x, y, 255, 0, 0) ? 1 : 0;
    return red;
}
} // namespace

TEST_F(PropertyWindowTest, CellsAreEditedInPlace)
{
    CPropertyDialog& dialog = ShowThing();
    EXPECT_EQ(dialog.GetWindowText(), "Properties - (cTestThing)");

    Type(OwnRow("Speed"), "2.5");
    EXPECT_FLOAT_EQ(thing.GetSpeed(), 2.5f);
    EXPECT_EQ(grid->GetCellValue(OwnRow("Count") - 1, G::kValueCol), "25") << "the other rows follow";

    // Set on the object behind the grid's back. The text with two numbers for three must leave all
    // of them alone, and the cell must then show the object's 1,2,3 instead of the rejected text.
    thing.SetPosition({1.0f, 2.0f, 3.0f});
    Type(OwnRow("Position"), "1,2");
    EXPECT_FLOAT_EQ(thing.GetPosition().z, 3.0f);
    EXPECT_EQ(Frame()->GetStatusText(0), "Cannot read vec3 value: 1,2");
    EXPECT_EQ(grid->GetCellValue(OwnRow("Position") - 1, G::kValueCol), "1,2,3");

    // Value edits add no rows, so this row number serves for both clicks. The second click proves
    // that the box flips both ways.
    const int visible = OwnRow("Visible");
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, visible, G::kValueCol);
    EXPECT_TRUE(thing.GetVisible()) << "a click flips the check box";
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, visible, G::kValueCol);
    EXPECT_FALSE(thing.GetVisible());

    const int mode = OwnRow("Mode");
    Select(mode, G::kValueCol);
    grid->EnableCellEditControl();
    ASSERT_TRUE(grid->IsCellEditControlShown());
    wxGridCellEditor* editor = grid->GetCellEditor(mode - 1, G::kValueCol);
    auto* list = dynamic_cast<wxComboBox*>(editor->GetControl());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 3u);
    EXPECT_EQ(list->GetString(0), "One");
    EXPECT_EQ(list->GetString(1), "Two");
    EXPECT_EQ(list->GetString(2), "Three");
    // Index 2 is the third entry, "Three", whose value is 3: a commit that stored the index would
    // leave 2 in the object.
    list->SetSelection(2);
    editor->DecRef();
    grid->DisableCellEditControl();
    PumpFor(2);
    EXPECT_EQ(thing.GetMode(), 3) << "the chosen entry's value";

    Frame()->DestroyWindow();
}

TEST_F(PropertyWindowTest, TheColourSwatchFillsTheRightEndOfItsCell)
{
    // Set before the window opens, so the row's first fill already has the colour.
    thing.SetColour(MakeArgb(255, 0, 160, 0));
    ShowThing();
    // Narrow enough for the whole cell to fit in the pane, whatever width the layout gave it.
    Model().SetColWidth(G::kNameCol, 600);
    Model().SetColWidth(G::kValueCol, 1500);
    PumpFor(3);
    const RECT cell = CellOnScreen(OwnRow("Colour"));
    const int width = cell.right - cell.left;
    // The picture covers just the cell, so x counts from the cell's left edge. The last function
    // accepts a picture only once the fill is visible in it.
    const wxImage shot = ScreenshotOfWindow(
        wxGetTopLevelParent(grid), cell, [&] { Repaint(grid); },
        [&](const wxImage& image) { return NearSwatch(image, width - 15, (cell.bottom - cell.top) / 2, 0, 160, 0); });
    // In a cell 100 pixels wide the border columns checked are 70 and 99, the fill is read at 85
    // and 96, and column 66 must not be green.
    const int middle = (cell.bottom - cell.top) / 2;
    EXPECT_TRUE(NearSwatch(shot, width - 15, middle, 0, 160, 0)) << "the fill";
    EXPECT_TRUE(NearSwatch(shot, width - 4, middle, 0, 160, 0));
    EXPECT_TRUE(NearSwatch(shot, width - 30, middle, 0, 0, 0)) << "the border 30 pixels from the right";
    EXPECT_TRUE(NearSwatch(shot, width - 1, middle, 0, 0, 0));
    EXPECT_FALSE(NearSwatch(shot, width - 34, middle, 0, 160, 0)) << "the rest of the cell keeps its text";
    Frame()->DestroyWindow();
}

TEST_F(PropertyWindowTest, TheContextMenuAddsAnElementAndEscapeHidesTheWindow)
{
    CPropertyDialog& dialog = ShowThing();
    // Checks the item's text besides its command; an item with another text gets 0, and the item
    // count below stays 0. The handler stays set until the fixture's destructor.
    SetPopupMenuHandler([](const CMenu& menu) {
        const CMenu::cItem* add = menu.FindItem(kCommandAdd);
        return add && add->text == "&Add" ? kCommandAdd : 0u;
    });
    // The number in the name is the element count, so after the addition the same row is found as
    // "Items(1)".
    SendGridEvent(wxEVT_GRID_CELL_RIGHT_CLICK, OwnRow("Items(0)"), G::kNameCol);
    ASSERT_EQ(thing.GetItemCount(), 1);
    PumpFor(3);
    // The wx row of a model row is one less (the header is wx's column labels).
    const int element = OwnRow("Items(1)") + 1;
    EXPECT_EQ(grid->GetCellValue(element - 1, G::kNameCol), "<cTestA>") << "the new element's row";

    PressKey(grid->GetGridWindow(), WXK_ESCAPE, false);
    PumpFor(2);
    EXPECT_FALSE(dialog.IsWindowVisible());
    Frame()->DestroyWindow();
}

TEST_F(PropertyWindowTest, AKeyedRowOpensItsKeyframeWindow)
{
    CPropertyDialog& dialog = ShowThing();
    const int size = OwnRow("Size");
    Select(size, G::kButtonCol);
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, size, G::kButtonCol);
    // The cast is unchecked: it relies on the Size row having a keyed value editor.
    auto* row = static_cast<cKeyedValuePropertyEditor*>(dialog.GetGrid()->GetRowEditor(size));
    cObjectKeyframer* keyframer = row->GetKeyframer();
    ASSERT_NE(keyframer, nullptr);
    CTrackEdit& view = keyframer->GetTrackEdit();
    wxWindow* plot = NativeOf(&view);
    ASSERT_TRUE(PumpUntil([&] { return plot->IsShownOnScreen(); }));
    PumpFor(5);

    // Frame 40, value 25 of the plot's 100 by 100.
    const RECT area = [&] {
        RECT client;
        view.GetClientRect(&client);
        return client;
    }();
    // The view's own mapping gives the expected time, so the check holds for whatever size and
    // scale the plot has.
    float t = 0.0f;
    float v = 0.0f;
    const POINT click{area.right / 2, area.bottom / 2};
    view.MapPoint(click, true, t, v);
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(wxPoint(click.x, click.y));
    down.SetEventObject(plot);
    plot->ProcessWindowEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(wxPoint(click.x, click.y));
    up.SetEventObject(plot);
    plot->ProcessWindowEvent(up);
    ASSERT_EQ(thing.GetSize()->keys.count, 1) << "written back at once";
    EXPECT_FLOAT_EQ(thing.GetSize()->keys[0].time, t);

    RECT screen;
    view.GetWindowRect(&screen);
    // The keyframe window is a window of its own, which the frame may cover: the frame steps aside.
    Frame()->ShowWindow(SW_HIDE);
    // The click is in client coordinates and is used as a point of the picture, which fits as long
    // as the client area starts at the view's corner. A one-pixel outline of a 6 by 6 square has 4
    // * 6 - 4 = 20 pixels, hence the limit.
    const wxImage shot = ScreenshotOfWindow(
        wxGetTopLevelParent(plot), screen, [&] { Repaint(plot); },
        [&](const wxImage& image) { return RedAround(image, click) >= 20; });
    EXPECT_GE(RedAround(shot, click), 20) << "the selected key's marker, a 6-pixel square, at the clicked point";
    EXPECT_FALSE(NearSwatch(shot, click.x, click.y, 255, 0, 0)) << "hollow";

    Frame()->ShowWindow(SW_SHOW);
    // The focus is set after the frame is shown again, since showing a window can take it away.
    keyframer->SetFocus();
    CEdit* value = GetDialogItem<CEdit>(*keyframer, CTrackeditorDlg::kFirstValueId);
    wxWindow* box = NativeOf(value);
    box->SetFocus();
    PumpFor(2);
    // SetValue only changes the text in the box; the key gets the 12 with the Return that follows.
    static_cast<wxTextCtrl*>(box)->SetValue("12");
    PressKey(box, WXK_RETURN, false);
    PumpFor(2);
    EXPECT_FLOAT_EQ(thing.GetSize()->keys[0].value, 12.0f) << "Enter applies the box";
    int from = 0;
    int to = 0;
    value->GetSel(from, to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, value->GetWindowText().GetLength()) << "and selects its whole text again";

    keyframer->SendMessage(WM_COMMAND, MAKEWPARAM(CTrackeditorDlg::kCloseId, BN_CLICKED), 0);
    EXPECT_FALSE(keyframer->IsWindowVisible());
    // Close only hides the window, as the old pointer is still asked for its visibility. After the
    // second click the keyframer is read from the row again, and its list must still hold the one
    // key.
    SendGridEvent(wxEVT_GRID_CELL_LEFT_CLICK, size, G::kButtonCol);
    ASSERT_NE(row->GetKeyframer(), nullptr);
    EXPECT_TRUE(row->GetKeyframer()->IsWindowVisible()) << "Close, then the button shows it again";
    EXPECT_EQ(row->GetKeyframer()->GetKeyList()->Count(), 1);
    Frame()->DestroyWindow();
}

TEST_F(PropertyWindowTest, SetAndAddShowTheNewRowsAtTheirLevelsWithTheLastRowOpen)
{
    ShowThing();
    // &Set on a pointer: the new object's properties one level below it.
    Choose(OwnRow("Part"), kCommandSet);
    ASSERT_NE(thing.GetPart(), nullptr);
    // Looked up again, as the new rows may have moved it. With the pointer at row p, its three
    // properties are p + 1 to p + 3 and the branch ends at p + 4.
    const int part = OwnRow("Part");
    const int partEnd = BranchEnd(part);
    ASSERT_EQ(partEnd - part - 1, 3) << "Inner, Label and Weight";
    for (int row = part + 1; row < partEnd; ++row)
        EXPECT_EQ(Model().GetRowOutlineLevel(row), 3) << Model().GetCellText(row, G::kNameCol).GetString();
    EXPECT_EQ(Model().GetCellText(partEnd - 1, G::kNameCol), "Weight");
    EXPECT_EQ(Model().GetIsCollapsed(partEnd - 1), kGridExpanded) << "the last row added is opened";
    EXPECT_EQ(Model().GetIsCollapsed(part), kGridCollapsed) << "the pointer keeps the state its rows gave it";

    // &Add on an array: the element two levels below the array, its properties three.
    Choose(OwnRow("Items(0)"), kCommandAdd);
    ASSERT_EQ(thing.GetItemCount(), 1);
    // The array is at level 2, its element at 4 and the element's properties at 5; no row has
    // level 3.
    const int array = OwnRow("Items(1)");
    const int element = array + 1;
    EXPECT_EQ(Model().GetCellText(element, G::kNameCol), "<cTestA>");
    EXPECT_EQ(Model().GetRowOutlineLevel(element), 4);
    const int arrayEnd = BranchEnd(array);
    ASSERT_EQ(arrayEnd - element - 1, 3);
    for (int row = element + 1; row < arrayEnd; ++row)
        EXPECT_EQ(Model().GetRowOutlineLevel(row), 5) << Model().GetCellText(row, G::kNameCol).GetString();
    // A row's own state and its visibility are separate: the last row counts as expanded, yet
    // stays hidden while the element above it is collapsed.
    EXPECT_EQ(Model().GetIsCollapsed(arrayEnd - 1), kGridExpanded) << "the last row added is opened";
    EXPECT_EQ(Model().GetIsCollapsed(element), kGridCollapsed);
    EXPECT_TRUE(Model().IsRowHidden(arrayEnd - 1)) << "inside the folded element";
    Frame()->DestroyWindow();
}
