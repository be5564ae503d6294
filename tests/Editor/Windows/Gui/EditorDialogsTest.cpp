// The editor's modal dialogs in real windows, driven by the events the
// platform's controls send when the user acts on them.
#include "Editor/Windows/ClassBrowserDialog.h"
#include "Editor/Windows/MultiStringEditorDlg.h"
#include "Editor/Windows/MultilineEditDlg.h"

#include "Platform/Framework/GridCtrl.h"

#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "Editor/Windows/Gui/ReflectedFixtures.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

namespace
{
using Dlg = CMultiStringEditorDlg;

} // namespace

TEST(EditorDialogs, TheMultiStringEditorMovesNamesAndFollowsItsWidth)
{
    Dlg dialog;
    dialog.SetAvailable("delta|alpha|echo|charlie|bravo");
    // The name is in the available set as well; once selected it is no longer offered there, which
    // leaves the four names listed below.
    dialog.SetSelected("echo");
    // The shifts are measured inside the script, while the dialog's controls exist, and checked
    // after it has closed.
    int addShift = 0;
    int selectedListShift = 0;
    const int result = RunScripted(dialog, [&] {
        // Available: alpha, bravo, charlie, delta.
        PickEntries(dialog, Dlg::kAvailableListId, {3}, true);
        // Entry 3 above was delta, so 0 and 2 add alpha and charlie. Bravo is never picked and
        // must be missing from the result.
        PickEntries(dialog, Dlg::kAvailableListId, {0, 2}, false);
        Click(dialog, Dlg::kAddId);

        wxWindow* window = NativeOf(&dialog);
        const wxPoint add = NativeItem(dialog, Dlg::kAddId)->GetPosition();
        const wxPoint list = NativeItem(dialog, Dlg::kSelectedListId)->GetPosition();
        const wxSize size = window->GetSize();
        window->SetSize(size.x + 40, size.y);
        // The layout may follow the resize only when events are handled, so the positions are read
        // after the button has left its old place. Both are compared with the positions taken
        // before the widening.
        YieldUntil([&] { return NativeItem(dialog, Dlg::kAddId)->GetPosition().x != add.x; });
        addShift = NativeItem(dialog, Dlg::kAddId)->GetPosition().x - add.x;
        selectedListShift = NativeItem(dialog, Dlg::kSelectedListId)->GetPosition().x - list.x;
        Click(dialog, Dlg::kOkId);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.GetResult(), "alpha|charlie|delta|echo") << "sorted, as the list shows them";
    EXPECT_EQ(addShift, 20) << "widening by 40 moves \"--->\" by half";
    EXPECT_EQ(selectedListShift, 20);
}

TEST(EditorDialogs, TheMultiLineEditorTakesCtrlEnterAsANewLineAndEnterAsOk)
{
    cMultilineEditDlg dialog;
    dialog.SetText("first");
    const int result = RunScripted(dialog, [&] {
        auto* edit = static_cast<wxTextCtrl*>(NativeItem(dialog, cMultilineEditDlg::kEditId));
        // Puts the caret behind "first"; at the start of the text the new line and "second" would
        // land in front of it.
        edit->SetInsertionPointEnd();
        // The last argument holds Ctrl down. The same key without it, two lines on, closes the
        // dialog as OK.
        PressKey(edit, WXK_RETURN, true);
        edit->WriteText("second");
        PressKey(edit, WXK_RETURN, false);
    });
    EXPECT_EQ(result, IDOK);
    // The control holds a line break as a lone \n, while the dialog hands the text back with \r\n.
    EXPECT_EQ(dialog.GetText(), "first\r\nsecond");
}

TEST(EditorDialogs, TheMultiLineEditorShowsStoredLinesAsLinesAndEscapeCancels)
{
    cMultilineEditDlg dialog;
    dialog.SetText("a\r\nb");
    wxString shown;
    const int result = RunScripted(dialog, [&] {
        wxWindow* edit = NativeItem(dialog, cMultilineEditDlg::kEditId);
        // Read before Escape is pressed, since the control is only there for the script while the
        // dialog runs.
        shown = static_cast<wxTextCtrl*>(edit)->GetValue();
        PressKey(edit, WXK_ESCAPE, false);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shown, "a\nb");
}

TEST(EditorDialogs, ADoubleClickedClassRowReturnsItsClass)
{
    CClassBrowserDialog browser;
    browser.SetRootClass(GuiBrowserRootClass());
    int rows = 0;
    const int result = RunScripted(browser, [&] {
        const CGridCtrl* grid = GetDialogItem<CGridCtrl>(browser, CClassBrowserDialog::kGridId);
        auto* view = static_cast<wxGrid*>(NativeOf(grid));
        // The tree is built at the first paint; the view shows it a pass later.
        YieldUntil([&] { return view->GetNumberRows() == 3; });
        // Kept for the check after the dialog closes, so a tree that never filled shows up as a
        // wrong count.
        rows = view->GetNumberRows();
        // Rows of the view start under the header: view row 1 is the child class.
        view->SetGridCursor(1, 0);
        // The event carries the row and column itself. The cursor is moved to the same cell first,
        // as a real click would have done, so the current row and the clicked row agree.
        wxGridEvent event(view->GetId(), wxEVT_GRID_CELL_LEFT_DCLICK, view, 1, 0);
        view->ProcessWindowEvent(event);
    });
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(browser.GetChosenClass(), GuiBrowserChildClass());
}

TEST(EditorDialogs, TheClassTreeFoldsAtItsBoxesAndEnterChoosesTheCurrentClass)
{
    CClassBrowserDialog browser;
    browser.SetRootClass(GuiBrowserRootClass());
    // Both counts start at values the checks reject, 0 against 2 and -1 against 0, so a script
    // that stopped early could not pass.
    int hiddenWhileFolded = 0;
    int hiddenAfterwards = -1;
    const int result = RunScripted(browser, [&] {
        auto* view = static_cast<wxGrid*>(NativeOf(GetDialogItem<CGridCtrl>(browser, CClassBrowserDialog::kGridId)));
        YieldUntil([&] { return view->GetNumberRows() == 3; });
        const auto clickBox = [&] {
            // The root's box sits at the start of its cell, centred in its height.
            const wxRect cell = view->CellToRect(0, 0);
            // CellToRect answers in the grid's unscrolled coordinates, while a mouse event carries
            // window ones, hence the conversion. For a cell at (0, 0) that is 20 high in an
            // unscrolled grid, the point is (7, 10).
            const wxPoint box = view->CalcScrolledPosition(wxPoint(cell.x + 7, cell.y + cell.height / 2));
            wxGridEvent event(view->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, view, 0, 0, box.x, box.y);
            view->ProcessWindowEvent(event);
        };
        // A folded row stays in the grid with height 0, so GetNumberRows would not change. Rows 1
        // and 2 are the root's branch; the sum is 2 when folded and 0 when open.
        const auto hiddenRows = [&] { return int(view->GetRowSize(1) == 0) + int(view->GetRowSize(2) == 0); };
        clickBox();
        YieldUntil([&] { return hiddenRows() == 2; });
        hiddenWhileFolded = hiddenRows();
        clickBox();
        YieldUntil([&] { return hiddenRows() == 0; });
        hiddenAfterwards = hiddenRows();
        // The key goes to the grid's inner window, the child of a wxGrid that holds the cells and
        // takes their keyboard input.
        PressKey(view->GetGridWindow(), WXK_RETURN, false);
    });
    EXPECT_EQ(hiddenWhileFolded, 2) << "collapsing the root hides its branch";
    EXPECT_EQ(hiddenAfterwards, 0) << "expanding shows it again";
    EXPECT_EQ(result, IDOK) << "Enter in the tree is OK";
    EXPECT_EQ(browser.GetChosenClass(), GuiBrowserRootClass()) << "the root is current when the tree opens";
}
