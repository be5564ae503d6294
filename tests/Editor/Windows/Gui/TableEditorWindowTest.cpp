// The table editor in the running editor under Xvfb: the Tables menu shows
// a game-logic table with its first column fixed at the left, drawn like
// the header and never edited, while the other cells of the current row can
// be edited; the editor refuses an edit of a global parameter's name and
// takes one of its value, and refuses in a box a weapon type's text that its
// file could not hold; Enter in the grid adds no row, the context menu's
// item does; a keyframed cell's button brings the keyframe window it opens
// above the frame.
#include "Common/Reflection/GlobalParameters.h"
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/Gui/ReflectedFixtures.h"
#include "Editor/Windows/ObjectKeyframer.h"
#include "Editor/Windows/TableInterface.h"

#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"

#include <gtest/gtest.h>
#include <wx/grid.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{
// The Tables menu's "Unit XP" command.
constexpr UINT kUnitXPCommand = 32824;
// The Tables menu's "Goals Priority" command: a table that grows by a row.
constexpr UINT kGoalsPriorityCommand = 225;
// The Tables menu's "Global Params" command.
constexpr UINT kGlobalParametersCommand = 185;

class TableEditorWindowTest : public tEditorFormFixture<>
{
protected:
    cEditorWindows* Editor() const { return dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows()); }
};

// The column headed by that name; the column count when none is.
int Column(CGridCtrl& grid, const char* name)
{
    int col = 0;
    while (col < grid.GetCols() && grid.GetCellText(0, col) != name)
        ++col;
    return col;
}

// Types the text into the cell of that table row (the first row below the
// header is 1) as the user does: the cell made current, its editor opened,
// the text put in and the editor closed.
void TypeIntoCell(wxGrid& view, int row, int col, const char* text)
{
    view.SetGridCursor(row - 1, col);
    PumpFor(5);
    ASSERT_TRUE(view.CanEnableCellControl());
    view.EnableCellEditControl();
    ASSERT_TRUE(view.IsCellEditControlShown());
    wxGridCellEditor* cell = view.GetCellEditor(row - 1, col);
    static_cast<wxTextCtrl*>(cell->GetControl())->SetValue(text);
    cell->DecRef();
    view.DisableCellEditControl();
    PumpFor(2);
}

// The colour the screen shows at a point of the cell, in the grid's own coordinates.
wxColour ScreenColourAt(wxGrid& view, int row, int col, const wxPoint& logical)
{
    // Frozen columns have a window of their own left of the main one.
    wxWindow* window = col < view.GetNumberFrozenCols() ? view.GetFrozenColGridWindow() : view.GetGridWindow();
    const wxPoint screen =
        window->ClientToScreen(view.CalcGridWindowScrolledPosition(logical, view.CellToGridWindow(row, col)));
    const wxImage shot = Screenshot(RECT{screen.x, screen.y, screen.x + 1, screen.y + 1});
    return {shot.GetRed(0, 0), shot.GetGreen(0, 0), shot.GetBlue(0, 0)};
}
} // namespace

TEST_F(TableEditorWindowTest, TheFirstColumnIsFixedLikeTheHeaderAndNeverEdited)
{
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(PumpUntil([] { return cGame::Existing() != nullptr; }));
    ASSERT_TRUE(Frame()->RunCommand(kUnitXPCommand));
    cTableEditor& editor = Editor()->GetTableEditor();
    CGridCtrl* grid = editor.GetGrid();
    ASSERT_NE(grid, nullptr);
    auto* view = dynamic_cast<wxGrid*>(NativeOf(grid));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && editor.IsFilled() && view->GetNumberRows() == 1; }));
    ASSERT_GE(grid->GetCols(), 2);
    EXPECT_EQ(grid->GetFixedRows(), 1);
    EXPECT_EQ(grid->GetFixedCols(), 1);
    ASSERT_TRUE(PumpUntil([&] { return view->GetNumberFrozenCols() == 1; })) << "the fixed column stays at the left";

    // The row's cells are set up for editing when it becomes current.
    const int minXP = Column(*grid, "MinXP");
    ASSERT_LT(minXP, grid->GetCols());
    view->SetGridCursor(0, minXP);
    PumpFor(5);
    EXPECT_EQ(grid->GetCellText(0, 0), "Name");
    EXPECT_TRUE(view->IsReadOnly(0, 0)) << "a fixed cell is never edited";
    EXPECT_FALSE(view->IsReadOnly(0, minXP));

    view->ForceRefresh();
    PumpFor(10);
    const wxRect fixed = view->CellToRect(0, 0);
    const wxRect free = view->CellToRect(0, minXP);
    // Points near the cells' right edges, clear of their text.
    const wxPoint inFixed(fixed.GetRight() - 3, fixed.y + 2);
    const wxPoint inFree(free.GetRight() - 3, free.y + 2);
    EXPECT_TRUE(PumpUntil([&] { return ScreenColourAt(*view, 0, 0, inFixed) == view->GetLabelBackgroundColour(); }))
        << "drawn in the header's colour";
    EXPECT_NE(ScreenColourAt(*view, 0, minXP, inFree), view->GetLabelBackgroundColour());
    Frame()->DestroyWindow();
}

// A global parameter's name is the key the game finds it by: the editor
// refuses to start an edit of it, while the row's value is typed in as usual.
// A weapon type's text that its file could not hold and give back is
// refused in a box, and the cell keeps its value; one it can hold is
// stored and written back when the editor closes.
TEST_F(TableEditorWindowTest, ANamesCellIsNeverEditedItsValuesAreUnlessTheFileCannotHoldThem)
{
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(PumpUntil([] { return cGame::Existing() != nullptr; }));
    ASSERT_TRUE(Frame()->RunCommand(kGlobalParametersCommand));
    cTableEditor& editor = Editor()->GetTableEditor();
    CGridCtrl* grid = editor.GetGrid();
    ASSERT_NE(grid, nullptr);
    auto* view = dynamic_cast<wxGrid*>(NativeOf(grid));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && editor.IsFilled(); }));
    const int name = Column(*grid, "Name");
    const int value = Column(*grid, "Value");
    ASSERT_LT(name, grid->GetCols());
    ASSERT_LT(value, grid->GetCols());
    const int row = 1;
    const CString parameter = grid->GetCellText(row, name);
    ASSERT_FALSE(parameter.IsEmpty());

    // The edit start the grid sends for each cell of the row made current.
    bool cancel = false;
    grid->GetEvents()->OnBeforeEdit(row, name, cancel);
    EXPECT_TRUE(cancel) << "the name is never edited";
    cancel = true;
    grid->GetEvents()->OnBeforeEdit(row, value, cancel);
    EXPECT_FALSE(cancel);

    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(*view, row, value, "7"));
    EXPECT_EQ(grid->GetCellText(row, name), parameter);
    EXPECT_EQ(cGlobalParameters::GetValue(cGame::Existing()->GetGlobalParameters(), parameter), 7.0f)
        << "found by its name with the value typed";

    ASSERT_TRUE(Frame()->RunCommand(kWeaponTypesCommand));
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && editor.IsFilled(); }));
    ASSERT_EQ(grid->GetCellText(row, Column(*grid, "Name")), "Rifle");
    cancel = false;
    grid->GetEvents()->OnBeforeEdit(row, Column(*grid, "Name"), cancel);
    EXPECT_TRUE(cancel) << "a weapon type's name is never edited either";
    const int description = Column(*grid, "Description");
    ASSERT_LT(description, grid->GetCols());
    std::vector<std::string> boxes;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDYES;
    });
    // Quoted for its digit and blank, the text could not hold the quote.
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(*view, row, description, "12\" gun"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error: The text cannot be saved: it holds a double quote, which the text form holds only in a "
                        "word that reads back without quotes");
    EXPECT_EQ(grid->GetCellText(row, description), "") << "the cell keeps its value";
    const char* const carbine = "Carbine \"M1\"";
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(*view, row, description, carbine));
    EXPECT_EQ(grid->GetCellText(row, description), carbine) << "a quote the file can hold";
    EXPECT_EQ(cGame::Existing()->GetWeaponTypes()->Find("Rifle")->GetDescription(), carbine);

    Frame()->SendMessage(WM_CLOSE);
    SetMessageBoxHandler(previous);
    EXPECT_EQ(boxes.size(), 2u) << "only the question to quit: " << testing::PrintToString(boxes);
    EXPECT_NE(tree.Read("inf/Gamelogic/WeaponTypes.inf").find("Description = Carbine \"M1\"\r\n"), std::string::npos)
        << tree.Read("inf/Gamelogic/WeaponTypes.inf");
}

TEST_F(TableEditorWindowTest, EnterInTheGridAddsNoRowTheContextMenusItemDoes)
{
    tree.Write("inf/Gamelogic/GoalsPriorityTable.inf",
               "[Goal.Attack : cGoalsPriority]\n{\nName = Goal.Attack\nAgressive = 8\n}\n");
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(PumpUntil([] { return cGame::Existing() != nullptr; }));
    ASSERT_TRUE(Frame()->RunCommand(kGoalsPriorityCommand));
    cTableEditor& editor = Editor()->GetTableEditor();
    auto* view = dynamic_cast<wxGrid*>(NativeOf(editor.GetGrid()));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && editor.IsFilled(); }));
    const int rows = editor.GetSource()->GetRowCount();

    // A cell finished, then Enter again in the grid.
    PressKey(view->GetGridWindow(), WXK_RETURN, false);
    PumpFor(5);
    EXPECT_EQ(editor.GetSource()->GetRowCount(), rows) << "Enter is not the menu's item";
    EXPECT_TRUE(editor.IsWindowVisible()) << "nor does it close the window";

    const tPopupMenuHandler previous = SetPopupMenuHandler([](const CMenu& menu) {
        EXPECT_EQ(menu.GetItems().front().text, cTableEditor::kAddNewItem);
        return menu.GetItems().front().id;
    });
    editor.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    SetPopupMenuHandler(previous);
    EXPECT_EQ(editor.GetSource()->GetRowCount(), rows + 1);
    EXPECT_TRUE(PumpUntil([&] { return editor.IsFilled() && editor.GetGrid()->GetRows() == rows + 1; }))
        << "the new row shows";
    Frame()->DestroyWindow();
}

// The keyframe window the user left behind the frame comes back above it
// when a keyframed cell's button is clicked again.
TEST_F(TableEditorWindowTest, TheKeyframeWindowLeftBehindTheFrameComesAboveItAtTheNextCellButton)
{
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(PumpUntil([] { return cGame::Existing() != nullptr; }));
    const std::unique_ptr<cObjectRowInterface> table = NewKeyframedTable(2);
    cObjectTableInterface source;
    source.SetTable(KeyframedRowClass(), table.get());
    source.CollectColumns();
    cTableEditor& editor = Editor()->GetTableEditor();
    editor.SetSource(&source);
    editor.SetTitle("Keyframed");
    editor.ShowWindow(SW_SHOW);
    auto* view = dynamic_cast<wxGrid*>(NativeOf(editor.GetGrid()));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen() && editor.IsFilled() && view->GetNumberRows() == 2; }));
    const int size = Column(*editor.GetGrid(), "Size");
    ASSERT_LT(size, editor.GetGrid()->GetCols());
    // The row's cell button, clicked as the user clicks it.
    const auto clickSize = [&](int row) {
        view->SetGridCursor(row, size);
        PumpFor(3);
        wxGridEvent click(view->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, view, row, size);
        view->ProcessWindowEvent(click);
    };

    clickSize(0);
    cObjectKeyframer* keyframer = source.GetKeyframer();
    ASSERT_NE(keyframer, nullptr) << "the button opens the keyframe window";
    ASSERT_TRUE(PumpUntil([&] { return keyframer->IsWindowVisible() && IsStackedAbove(*keyframer, *Frame()); }));
    Frame()->BringWindowToTop();
    ASSERT_TRUE(PumpUntil([&] { return IsStackedAbove(*Frame(), *keyframer); })) << "the user went back to the frame";
    ASSERT_TRUE(keyframer->IsWindowVisible());

    clickSize(1);
    EXPECT_EQ(keyframer->GetEditedObject(), table->GetRow(1));
    EXPECT_TRUE(PumpUntil([&] { return IsStackedAbove(*keyframer, *Frame()); })) << "brought to the top";
    editor.SetSource(nullptr);
    Frame()->DestroyWindow();
}
