/*
 * Shows a grid model in a wxGrid and carries what the user does back into the model and on to the
 * owner's cGridEvents. Model changes arrive through OnModelChanged, which queues one Sync, and
 * OnCellsChanged, which normally just repaints cells. In the other direction a wx event handler
 * updates the model and then calls the owner. Model rows and wx rows differ by HeaderRows(), so
 * row numbers are converted wherever they cross. For editing, the owner is asked in advance about
 * the cells of the current row; the answers in m_SetUp steer editors, clicks and drawing until the
 * row is set up again.
 */
#include "Platform/Framework/GridCtrl.h"

#include "Platform/Framework/DC.h"
#include "Platform/Framework/KeyMap.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/grid.h>
#include <wx/renderer.h>

#include <algorithm>
#include <vector>

namespace
{
// Pixels per outline level, and the side of the box that opens and closes a branch.
constexpr int kOutlineIndent = 14;
constexpr int kGlyphSize = 9;
constexpr int kTextMargin = 3;
// Shift-state bits of OnKeyDown.
constexpr int kShiftBit = 1;
constexpr int kControlBit = 2;
constexpr int kAltBit = 4;

// The division drops fractions of a pixel, and a negative width becomes 0.
int TwipsToPixels(int twips) { return std::max(twips / CGridCtrl::kTwipsPerPixel, 0); }

class cGridView;

// What wx reads of the model: the header row becomes wx's column labels,
// the other rows wx's rows.
class cGridTable : public wxGridTableBase
{
public:
    explicit cGridTable(cGridView* view) : m_View(view) {}

    // These are the counts last announced to wx, not the model's present ones. They may change
    // only in Tell, together with the message that informs wx.
    int GetNumberRows() override { return m_Rows; }
    int GetNumberCols() override { return m_Cols; }
    wxString GetValue(int row, int col) override;
    // The user's committed edit.
    void SetValue(int row, int col, const wxString& value) override;
    wxString GetColLabelValue(int col) override;
    // Attributes come from GetAttr below, so no attribute provider is needed.
    bool CanHaveAttributes() override { return true; }
    wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;

    // Tells wx of rows and columns that came or went.
    void Resize(int rows, int cols);

private:
    void Tell(int& known, int count, int appended, int deleted);

    cGridView* m_View;
    int m_Rows = 0;
    int m_Cols = 0;
};

// How a cell of the current row of an editable grid is edited.
enum class eCellEdit
{
    // Also the answer for a cell outside the row that is set up.
    eNone,
    eText,
    // Check boxes and buttons have no wx editor; ClickSetUpCell handles them.
    eCheck,
    eChoice,
    eButton,
};

// Holds one reference to attr, which ClearSetUp releases. Copying the struct copies the pointer
// without adding a reference, so only one copy may be released.
struct cCellSetUp
{
    eCellEdit kind = eCellEdit::eNone;
    // The drop-down list's item texts.
    wxArrayString choices;
    // Null when the cell may not be edited; AttrOf then falls back to m_ReadOnly.
    wxGridCellAttr* attr = nullptr;
};

class cGridView : public wxGrid, public cNativeWindow
{
public:
    cGridView(CWnd* owner, wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
        : wxGrid(parent, id, position, size, wxWANTS_CHARS | wxBORDER_SUNKEN), cNativeWindow(owner),
          m_Table(new cGridTable(this))
    {
        // The true hands the table to wxGrid, which deletes it, so the destructor must not.
        // Selection works by whole rows, which OnRangeSelected relies on.
        SetTable(m_Table, true, wxGridSelectRows);
        SetRowLabelSize(0);
        DisableDragRowSize();
        // Zero widths remove the frame wx draws around the current cell.
        SetCellHighlightPenWidth(0);
        SetCellHighlightROPenWidth(0);
        // The attributes made in SetUpCell set no renderer, so their cells are drawn by this one
        // too.
        SetDefaultRenderer(new cOutlineRenderer);
        m_ReadOnly = new wxGridCellAttr;
        m_ReadOnly->SetReadOnly(true);
        BindNativeInput(GetGridWindow(), this);
        Bind(wxEVT_GRID_SELECT_CELL, &cGridView::OnSelectCell, this);
        Bind(wxEVT_GRID_RANGE_SELECTED, &cGridView::OnRangeSelected, this);
        Bind(wxEVT_GRID_CELL_LEFT_CLICK, &cGridView::OnLeftClick, this);
        Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &cGridView::OnDoubleClick, this);
        Bind(wxEVT_GRID_COL_SIZE, &cGridView::OnColSize, this);
        Bind(wxEVT_GRID_CELL_RIGHT_CLICK, &cGridView::OnRightClick, this);
        Bind(wxEVT_GRID_EDITOR_SHOWN, &cGridView::OnEditorShown, this);
        Bind(wxEVT_GRID_CELL_CHANGED, &cGridView::OnCellChanged, this);
        Bind(wxEVT_CHAR_HOOK, &cGridView::OnKey, this);
        Bind(wxEVT_SIZE, &cGridView::OnSize, this);
        // Key-up events do not travel up to parent windows as wxEVT_CHAR_HOOK does, so this one is
        // bound to the inner window that has the focus.
        GetGridWindow()->Bind(wxEVT_KEY_UP, &cGridView::OnKeyUp, this);
    }

    // Gives up only the view's own references; wx may still hold others to the same attributes, so
    // they are counted down and not deleted.
    ~cGridView() override
    {
        ClearSetUp();
        m_ReadOnly->DecRef();
    }

    wxWindow* Window() override { return this; }
    CGridCtrl* Model() const { return dynamic_cast<CGridCtrl*>(owner); }
    bool IsReporting() const { return m_Reporting; }
    // Model rows above wx's first row: the header shown as column labels.
    int HeaderRows() const { return Model() && Model()->GetFixedRows() > 0 ? 1 : 0; }

    // Any number of model changes before the event loop runs again lead to a single Sync. If Sync
    // is called directly in the meantime, the queued call still runs and syncs once more.
    void ScheduleSync()
    {
        if (m_SyncPending)
            return;
        m_SyncPending = true;
        CallAfter([this] { Sync(); });
    }

    void Sync();
    // Shows the cells' new content without a resync (nothing while one is due).
    void RefreshCells(const cGridRange& range);

    // Model columns left of this one are fixed.
    int FixedCols() const { return Model() ? Model()->GetFixedCols() : 0; }
    // Freezes the model's fixed columns at the left. wx freezes only columns
    // that fit in the window and leaves the last column free; a window
    // too small now is tried again when it grows.
    void FreezeFixedCols();

    // The attribute of a wx cell: the set-up of the current row's cells, read-only elsewhere.
    wxGridCellAttr* AttrOf(int row, int col)
    {
        wxGridCellAttr* attr = row == m_SetUpRow && col >= 0 && col < static_cast<int>(m_SetUp.size()) &&
                                       m_SetUp[col].attr
                                   ? m_SetUp[col].attr
                                   : m_ReadOnly;
        // wx releases the attribute it is given. Without this extra reference, the shared
        // attribute would be destroyed while the view still uses it.
        attr->IncRef();
        return attr;
    }
    // Takes a model row, while AttrOf takes a wx row.
    eCellEdit EditOf(int modelRow, int col) const
    {
        const int row = modelRow - HeaderRows();
        return row == m_SetUpRow && col >= 0 && col < static_cast<int>(m_SetUp.size()) ? m_SetUp[col].kind
                                                                                          : eCellEdit::eNone;
    }
    // The user committed `value` to the cell.
    void Commit(int row, int col, const wxString& value);

    // Where the box of a node's row sits in its cell.
    static wxRect GlyphRect(const wxRect& cell, int level)
    {
        // Levels 0 and 1 put the box 2 pixels into the cell, as (14 - 9) / 2 is 2; level 3 puts it
        // at 2 * 14 + 2 = 30. Drawing and the click test both use this rectangle, so the box
        // reacts where it is seen.
        const int left = cell.x + std::max(level - 1, 0) * kOutlineIndent + (kOutlineIndent - kGlyphSize) / 2;
        return {left, cell.y + (cell.height - kGlyphSize) / 2, kGlyphSize, kGlyphSize};
    }

private:
    class cOutlineRenderer : public wxGridCellRenderer
    {
    public:
        void Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int col,
                  bool selected) override;
        wxSize GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC& dc, int row, int col) override;
        wxGridCellRenderer* Clone() const override { return new cOutlineRenderer; }
    };

    // A change the user made is already on the screen: the model takes it without a resync.
    class cReporting
    {
    public:
        // The flag is not counted: the end of an inner scope would clear it for the outer one, so
        // these scopes must not nest. A scope should also end before the owner is called, or the
        // owner's own changes to the model would not be shown.
        explicit cReporting(cGridView& view) : m_View(view) { m_View.m_Reporting = true; }
        ~cReporting() { m_View.m_Reporting = false; }

    private:
        cGridView& m_View;
    };

    void OnSelectCell(wxGridEvent& event);
    void OnRangeSelected(wxGridRangeSelectEvent& event);
    void OnLeftClick(wxGridEvent& event);
    void OnDoubleClick(wxGridEvent& event);
    void OnColSize(wxGridSizeEvent& event);
    void OnRightClick(wxGridEvent& event);
    void OnEditorShown(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnKey(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    // The events of a key the grid's owner hears; null for a key it does not.
    cGridEvents* KeyEvents(const wxKeyEvent& event, int& key, int& shift);

    // Makes the model row current as the user's click would.
    void MakeCurrent(int row, int col);
    // Asks the owner how each cell of the current row is edited.
    void SetUpCurrentRow();
    cCellSetUp SetUpCell(int modelRow, int col);
    void ClearSetUp();
    // Whether the owner allows editing the cell now; its drop-down list is then in the model.
    bool AllowsEdit(int modelRow, int col);
    // Clicks on check boxes and buttons of the current row.
    bool ClickSetUpCell(int modelRow, int col);

    cGridTable* m_Table;
    bool m_SyncPending = false;
    // True while Sync drives wx, so that the selection and size events it causes are not taken for
    // the user's.
    bool m_Syncing = false;
    bool m_Reporting = false;
    // Shared by the cells that have no set-up of their own.
    wxGridCellAttr* m_ReadOnly;
    // The wx row whose cells are set up for editing (-1 none), and their set-ups by column.
    int m_SetUpRow = -1;
    std::vector<cCellSetUp> m_SetUp;
};

wxString cGridTable::GetValue(int row, int col)
{
    const CGridCtrl* model = m_View->Model();
    return model ? FromText(model->GetCellTextDisplay(row + m_View->HeaderRows(), col)) : wxString();
}

// wx sends wxEVT_GRID_CELL_CHANGED after this returns, so the owner hears of the edit from
// OnCellChanged when the model already has the value.
void cGridTable::SetValue(int row, int col, const wxString& value) { m_View->Commit(row, col, value); }

wxGridCellAttr* cGridTable::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind)
{
    return m_View->AttrOf(row, col);
}

wxString cGridTable::GetColLabelValue(int col)
{
    const CGridCtrl* model = m_View->Model();
    return model && m_View->HeaderRows() > 0 ? FromText(model->GetCellTextDisplay(0, col)) : wxString();
}

void cGridTable::Resize(int rows, int cols)
{
    Tell(m_Rows, rows, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, wxGRIDTABLE_NOTIFY_ROWS_DELETED);
    Tell(m_Cols, cols, wxGRIDTABLE_NOTIFY_COLS_APPENDED, wxGRIDTABLE_NOTIFY_COLS_DELETED);
}

// Growing from 7 to 10 appends 3; shrinking from 10 to 7 deletes 3 starting at position 7. Rows
// and columns therefore always come and go at the end, and the shown content is reread from the
// model.
void cGridTable::Tell(int& known, int count, int appended, int deleted)
{
    if (count == known)
        return;
    // wx reads the new count back while it handles the message.
    wxGridTableMessage message = count > known ? wxGridTableMessage(this, appended, count - known)
                                               : wxGridTableMessage(this, deleted, count, known - count);
    known = count;
    GetView()->ProcessTableMessage(message);
}

void cGridView::Sync()
{
    // Cleared first, so that a model change made while this runs, for instance by the owner in
    // OnBeforeEdit, can queue another sync.
    m_SyncPending = false;
    CGridCtrl* model = Model();
    if (!model)
        return;
    m_Syncing = true;
    BeginBatch();
    // At most 1. With three fixed rows, model row 0 becomes the column labels and model rows 1 and
    // 2 are wx rows 0 and 1.
    const int header = HeaderRows();
    // An outdated freeze is lifted before columns and widths change. The new one is set after the
    // widths, because whether it fits in the window depends on them.
    if (GetNumberFrozenCols() > 0 && GetNumberFrozenCols() != model->GetFixedCols())
        FreezeTo(0, 0);
    // An empty model with a header would give -1 rows; wx gets 0.
    m_Table->Resize(std::max(model->GetRows() - header, 0), model->GetCols());
    SetColLabelSize(header > 0 ? GetDefaultRowSize() : 0);
    for (int col = 0; col < model->GetCols(); ++col)
    {
        // Setting a width also brings a hidden column back, so there is no separate step to show
        // it.
        if (model->IsColHidden(col))
            HideCol(col);
        else
            SetColSize(col, TwipsToPixels(model->GetColWidth(col)));
    }
    FreezeFixedCols();
    // Only rows whose visibility changed: each size change moves every row below it.
    const std::vector<bool> hidden = model->GetHiddenRows();
    for (int row = header; row < model->GetRows(); ++row)
    {
        // Skips rows where wx already agrees with the model.
        if (hidden[row] == !IsRowShown(row - header))
            continue;
        if (hidden[row])
            HideRow(row - header);
        else
            SetRowSize(row - header, GetDefaultRowSize());
    }
    ClearSelection();
    for (int row = header; row < model->GetRows(); ++row)
        if (model->IsRowSelected(row))
            SelectRow(row - header, true);
    // A model with a current row but no current column gets the cursor in column 0. The select
    // event this causes is ignored because m_Syncing is set.
    if (model->GetRow() >= header && model->GetCols() > 0)
        SetGridCursor(model->GetRow() - header, std::max(model->GetCol(), 0));
    EndBatch();
    ForceRefresh();
    m_Syncing = false;
    // Comes last because it asks the owner about cells and repaints the row, which needs wx's rows
    // and columns to match the model. The earlier set-ups may describe a row that has since moved
    // or gone.
    SetUpCurrentRow();
}

void cGridView::FreezeFixedCols()
{
    const CGridCtrl* model = Model();
    // When the fixed columns cover the whole grid, say 3 of 3, nothing is frozen, though Draw
    // still gives them the header look.
    const int wanted = model && model->GetFixedCols() < model->GetCols() ? model->GetFixedCols() : 0;
    if (GetNumberFrozenCols() != wanted)
        FreezeTo(0, wanted);
}

void cGridView::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // Sync sets the freeze itself once the widths are in place.
    if (!m_Syncing)
        FreezeFixedCols();
}

void cGridView::RefreshCells(const cGridRange& range)
{
    if (m_SyncPending)
        return;
    const int header = HeaderRows();
    // The header row lives in wx's column labels, outside the cells RefreshBlock repaints, so a
    // change there takes a full sync.
    if (range.row1 < header)
    {
        ScheduleSync();
        return;
    }
    RefreshBlock(range.row1 - header, range.col1, range.row2 - header, range.col2);
}

void cGridView::ClearSetUp()
{
    for (cCellSetUp& cell : m_SetUp)
        if (cell.attr)
            cell.attr->DecRef();
    m_SetUp.clear();
    m_SetUpRow = -1;
}

// Leaves the whole grid read-only when there is no model, no owner to ask, no editing, or no
// current row below the header.
void cGridView::SetUpCurrentRow()
{
    CGridCtrl* model = Model();
    ClearSetUp();
    if (!model || !model->IsEditable() || !model->GetEvents() || model->GetRow() < HeaderRows())
        return;
    const int row = model->GetRow();
    for (int col = 0; col < model->GetCols(); ++col)
        m_SetUp.push_back(SetUpCell(row, col));
    // Set only once the list is complete. Until then EditOf reports eNone, so a call back into the
    // view from the owner cannot meet a half-filled row.
    m_SetUpRow = row - HeaderRows();
    RefreshBlock(m_SetUpRow, 0, m_SetUpRow, model->GetCols() - 1);
}

cCellSetUp cGridView::SetUpCell(int modelRow, int col)
{
    CGridCtrl* model = Model();
    cCellSetUp cell;
    // The order matters: hidden and fixed columns are ruled out before the owner is asked.
    if (model->IsColHidden(col) || col < model->GetFixedCols() || !AllowsEdit(modelRow, col))
        return cell;
    // AllowsEdit has just had the owner fill this list, and asking about the next cell empties it,
    // so it is read now.
    const CString list = model->GetComboList();
    cell.attr = new wxGridCellAttr;
    cell.attr->SetReadOnly(true);
    // A check state wins over a list: a checked cell whose list is "..." is still a check box.
    // Both kinds stay read-only for wx so that no editor opens on them.
    if (model->GetCellChecked(modelRow, col) != kGridNoCheck)
        cell.kind = eCellEdit::eCheck;
    else if (list == "...")
        cell.kind = eCellEdit::eButton;
    else if (!list.IsEmpty())
    {
        cell.kind = eCellEdit::eChoice;
        // The texts are copied because the model's list will soon belong to another cell; Commit
        // looks up the picked item in this copy.
        for (int i = 0; i < model->GetComboCount(); ++i)
            cell.choices.Add(FromText(model->GetComboItemText(i)));
        cell.attr->SetReadOnly(false);
        cell.attr->SetEditor(new wxGridCellChoiceEditor(cell.choices));
    }
    else
    {
        cell.kind = eCellEdit::eText;
        cell.attr->SetReadOnly(false);
        cell.attr->SetEditor(new wxGridCellTextEditor);
    }
    return cell;
}

// Needs a model with events, which the callers check first. As a side effect it replaces the
// model's drop-down list, even when the owner refuses.
bool cGridView::AllowsEdit(int modelRow, int col)
{
    CGridCtrl* model = Model();
    model->SetComboList("");
    bool cancel = true;
    model->GetEvents()->OnBeforeEdit(modelRow, col, cancel);
    return !cancel;
}

void cGridView::Commit(int row, int col, const wxString& value)
{
    CGridCtrl* model = Model();
    if (!model)
        return;
    const int modelRow = row + HeaderRows();
    const CString text(value.utf8_str().data());
    // Picking the second of three items gives index 1. A value not in the list gives wxNOT_FOUND,
    // which is -1, the model's "none".
    if (EditOf(modelRow, col) == eCellEdit::eChoice)
        model->SetComboIndex(m_SetUp[col].choices.Index(value));
    const cReporting reporting(*this);
    model->SetCellText(modelRow, col, text);
}

// Moves only wx's cursor; the select event that follows makes OnSelectCell update the model, tell
// the owner and set up the row. The model must exist.
void cGridView::MakeCurrent(int row, int col)
{
    CGridCtrl* model = Model();
    if (model->GetRow() == row && model->GetCol() == col)
        return;
    SetGridCursor(row - HeaderRows(), col);
}

// True means the click is used up, even if the owner refuses the edit; false leaves it to the
// outline box test.
bool cGridView::ClickSetUpCell(int modelRow, int col)
{
    CGridCtrl* model = Model();
    const eCellEdit kind = EditOf(modelRow, col);
    if (kind != eCellEdit::eCheck && kind != eCellEdit::eButton)
        return false;
    // The owner decides again at the moment of the click.
    if (!AllowsEdit(modelRow, col))
        return true;
    cGridEvents* events = model->GetEvents();
    if (kind == eCellEdit::eButton)
    {
        events->OnCellButtonClick(modelRow, col);
        return true;
    }
    const int state = model->GetCellChecked(modelRow, col) == kGridChecked ? kGridUnchecked : kGridChecked;
    // Not done under cReporting: wx has not drawn the new state by itself, so the model's notice
    // of the change must get through to repaint the cell.
    model->SetCellChecked(cGridRange{modelRow, col, modelRow, col}, state);
    events->OnAfterEdit(modelRow, col);
    return true;
}

void cGridView::OnSelectCell(wxGridEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    if (m_Syncing || !model)
        return;
    // Read before the model is updated, as the owner is told both the old and the new cell.
    const int oldRow = model->GetRow();
    const int oldCol = model->GetCol();
    const int newRow = event.GetRow() + HeaderRows();
    {
        const cReporting reporting(*this);
        model->SetRow(newRow);
        model->SetCol(event.GetCol());
    }
    if (cGridEvents* events = model->GetEvents(); events && (oldRow != newRow || oldCol != event.GetCol()))
        events->OnRowColChange(oldRow, oldCol, newRow, event.GetCol());
    // A new current row is a new selection.
    if (cGridEvents* events = model->GetEvents(); events && oldRow != newRow)
        events->OnSelChange();
    // The second test covers a click in another column of a row that is already current but was
    // never set up.
    if (oldRow != newRow || m_SetUpRow < 0)
        SetUpCurrentRow();
}

void cGridView::OnRangeSelected(wxGridRangeSelectEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    if (m_Syncing || !model)
        return;
    {
        const cReporting reporting(*this);
        const int header = HeaderRows();
        // Rereads the selection for every row instead of using the event's range, so deselected
        // rows are covered as well. Testing column 0 is enough because whole rows are selected.
        for (int row = header; row < model->GetRows(); ++row)
            model->SetRowSelected(row, IsInSelection(row - header, 0));
    }
    if (cGridEvents* events = model->GetEvents())
        events->OnSelChange();
}

void cGridView::OnLeftClick(wxGridEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    const int row = event.GetRow() + HeaderRows();
    if (!model)
        return;
    if (model->IsEditable() && model->GetEvents())
    {
        // Moving the cursor first sets up the clicked row, so one click on a check box in another
        // row both selects that row and flips the box.
        MakeCurrent(row, event.GetCol());
        if (ClickSetUpCell(row, event.GetCol()))
            return;
    }
    if (event.GetCol() != 0 || !model->HasChildren(row))
        return;
    // The event gives a position in the window, CellToRect one in the whole grid. With the grid
    // scrolled down by 100 pixels, a click at y 30 is tested as 130.
    const wxPoint logical = CalcUnscrolledPosition(event.GetPosition());
    if (!GlyphRect(CellToRect(event.GetRow(), 0), model->GetRowOutlineLevel(row)).Contains(logical))
        return;
    const int state = model->GetIsCollapsed(row) == kGridCollapsed ? kGridExpanded : kGridCollapsed;
    // Done outside cReporting, because the rows of the branch still have to be hidden or shown by
    // a sync.
    model->SetIsCollapsed(row, state);
    if (cGridEvents* events = model->GetEvents())
        events->OnAfterCollapse(row, state);
}

void cGridView::OnDoubleClick(wxGridEvent& event)
{
    event.Skip();
    if (CGridCtrl* model = Model(); model && model->GetEvents())
        model->GetEvents()->OnDblClick();
}

void cGridView::OnColSize(wxGridSizeEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    if (m_Syncing || !model)
        return;
    const cReporting reporting(*this);
    const int col = event.GetRowOrCol();
    // Whole pixels times the same factor, so TwipsToPixels returns exactly the width the user
    // dragged to.
    model->SetColWidth(col, GetColSize(col) * CGridCtrl::kTwipsPerPixel);
}

void cGridView::OnRightClick(wxGridEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    if (!model)
        return;
    // A right click on a selected row keeps the selection for the context menu.
    if (const int row = event.GetRow() + HeaderRows(); !model->IsRowSelected(row))
        MakeCurrent(row, event.GetCol());
    const wxPoint screen = GetGridWindow()->ClientToScreen(event.GetPosition());
    // WPARAM carries the CGridCtrl pointer, not a window handle, and LPARAM the screen position;
    // the receiver has to read them that way.
    if (CWnd* dialog = model->GetParent())
        dialog->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(model), MAKELPARAM(screen.x, screen.y));
}

void cGridView::OnEditorShown(wxGridEvent& event)
{
    CGridCtrl* model = Model();
    const int row = event.GetRow() + HeaderRows();
    // The owner is asked again although the row is set up. This also puts this cell's drop-down
    // list back into the model, where setting up later columns had replaced it.
    if (!model || !model->GetEvents() || EditOf(row, event.GetCol()) == eCellEdit::eNone ||
        !AllowsEdit(row, event.GetCol()))
        event.Veto();
}

void cGridView::OnCellChanged(wxGridEvent& event)
{
    event.Skip();
    CGridCtrl* model = Model();
    if (model && model->GetEvents())
        model->GetEvents()->OnAfterEdit(event.GetRow() + HeaderRows(), event.GetCol());
}

cGridEvents* cGridView::KeyEvents(const wxKeyEvent& event, int& key, int& shift)
{
    CGridCtrl* model = Model();
    key = VirtualKeyFromWx(event.GetKeyCode());
    // Keys of an open cell editor are the editor's.
    if (!model || !model->GetEvents() || key == 0 || IsCellEditControlShown())
        return nullptr;
    // Ctrl and Shift together give 3.
    shift = (event.ShiftDown() ? kShiftBit : 0) | (event.ControlDown() ? kControlBit : 0) |
            (event.AltDown() ? kAltBit : 0);
    return model->GetEvents();
}

void cGridView::OnKey(wxKeyEvent& event)
{
    event.Skip();
    int key = 0, shift = 0;
    if (cGridEvents* events = KeyEvents(event, key, shift))
        events->OnKeyDown(static_cast<UINT>(key), shift);
}

void cGridView::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    int key = 0, shift = 0;
    if (cGridEvents* events = KeyEvents(event, key, shift))
        events->OnKeyUp(static_cast<UINT>(key), shift);
}

void cGridView::cOutlineRenderer::Draw(wxGrid& grid, wxGridCellAttr&, wxDC& dc, const wxRect& rect, int row, int col,
                                       bool selected)
{
    auto& view = static_cast<cGridView&>(grid);
    const CGridCtrl* model = view.Model();
    const int modelRow = row + view.HeaderRows();
    // A fixed column looks like the header and is never shown selected.
    const bool fixed = col < view.FixedCols();
    // Clearing the flag here affects both the background and the text colour chosen below.
    selected = selected && !fixed;
    const COLORREF back = model ? model->GetCellBackColor(modelRow, col) : kGridDefaultColour;
    // The cell's own colour comes before the header look, and a selected cell shows the selection
    // colour instead of either.
    const wxColour background = back != kGridDefaultColour ? ToWx(back)
                                : fixed                    ? grid.GetLabelBackgroundColour()
                                                           : grid.GetDefaultCellBackgroundColour();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(selected ? grid.GetSelectionBackground() : background));
    dc.DrawRectangle(rect);
    if (!model)
        return;
    wxRect text = rect;
    text.Deflate(kTextMargin, 0);
    if (col == 0)
    {
        const int level = model->GetRowOutlineLevel(modelRow);
        if (model->HasChildren(modelRow))
        {
            const wxRect glyph = GlyphRect(rect, level);
            dc.SetPen(*wxBLACK_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(glyph);
            const wxPoint centre(glyph.x + glyph.width / 2, glyph.y + glyph.height / 2);
            // wx leaves out a line's end point, so in the 9-pixel box this paints pixels 2 to 6,
            // centred on pixel 4. An expanded node shows this minus; a collapsed one gets the
            // second stroke and shows a plus.
            dc.DrawLine(glyph.x + 2, centre.y, glyph.GetRight() - 1, centre.y);
            if (model->GetIsCollapsed(modelRow) == kGridCollapsed)
                dc.DrawLine(centre.x, glyph.y + 2, centre.x, glyph.GetBottom() - 1);
        }
        // Rows without a box are indented as well, so texts of one level line up. Level 3 gives 42
        // pixels, just clear of its box, which ends at 39.
        const int indent = std::max(level, 1) * kOutlineIndent;
        text.x += indent;
        text.width -= indent;
    }
    if (const int check = model->GetCellChecked(modelRow, col); check != kGridNoCheck)
    {
        // The box is 13 pixels square; the text after it moves right by 13 + 3 = 16.
        const wxRect box(text.x, rect.y + (rect.height - kGlyphSize - 4) / 2, kGlyphSize + 4, kGlyphSize + 4);
        wxRendererNative::Get().DrawCheckBox(&grid, dc, box, check == kGridChecked ? int(wxCONTROL_CHECKED) : 0);
        text.x += box.width + kTextMargin;
        text.width -= box.width + kTextMargin;
    }
    if (view.EditOf(modelRow, col) == eCellEdit::eButton)
    {
        // The button covers the whole cell, including anything drawn above. The return then skips
        // the cell's text and the owner's OnDrawCell.
        wxRendererNative::Get().DrawPushButton(&grid, dc, rect, 0);
        dc.SetTextForeground(grid.GetDefaultCellTextColour());
        dc.SetFont(grid.GetDefaultCellFont());
        grid.DrawTextRectangle(dc, "...", rect, wxALIGN_CENTRE_HORIZONTAL, wxALIGN_CENTRE_VERTICAL);
        return;
    }
    const int alignment = model->GetCellAlignment(modelRow, col);
    static const int kHorizontal[] = {wxALIGN_LEFT, wxALIGN_CENTRE_HORIZONTAL, wxALIGN_RIGHT};
    static const int kVertical[] = {wxALIGN_TOP, wxALIGN_CENTRE_VERTICAL, wxALIGN_BOTTOM};
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(selected ? grid.GetSelectionForeground() : grid.GetDefaultCellTextColour());
    dc.SetFont(grid.GetDefaultCellFont());
    // Alignment 7 splits into 7 / 3 = 2, right, and 7 % 3 = 1, centre. The clamps keep a value
    // outside 0 to 8 from reading past the tables.
    grid.DrawTextRectangle(dc, FromText(model->GetCellTextDisplay(modelRow, col)), text,
                           kHorizontal[std::clamp(alignment / 3, 0, 2)], kVertical[std::clamp(alignment % 3, 0, 2)]);
    if (cGridEvents* events = model->GetEvents())
    {
        CDC overlay(MakeWxDCBackend(dc));
        // GetRight and GetBottom name the last pixel inside, while a RECT ends one past it: x 10
        // and width 50 give 59, passed as 60.
        events->OnDrawCell(overlay, modelRow, col, {rect.x, rect.y, rect.GetRight() + 1, rect.GetBottom() + 1});
    }
}

wxSize cGridView::cOutlineRenderer::GetBestSize(wxGrid& grid, wxGridCellAttr&, wxDC& dc, int row, int col)
{
    auto& view = static_cast<cGridView&>(grid);
    const CGridCtrl* model = view.Model();
    if (!model)
        return {0, 0};
    const int modelRow = row + view.HeaderRows();
    dc.SetFont(grid.GetDefaultCellFont());
    // A text 40 pixels wide at level 2 in column 0 needs 40 + 28 + 6 = 74.
    wxSize size = dc.GetTextExtent(FromText(model->GetCellTextDisplay(modelRow, col)));
    if (col == 0)
        size.x += std::max(model->GetRowOutlineLevel(modelRow), 1) * kOutlineIndent;
    return {size.x + 2 * kTextMargin, size.y};
}
} // namespace

CGridCtrl::~CGridCtrl() = default;

HWND CGridCtrl::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    // The dialog's wx window becomes the parent and deletes the view along with its other
    // children.
    return new cGridView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)),
                         wxPoint(place.left, place.top), wxSize(place.right - place.left, place.bottom - place.top));
}

// Syncs at once instead of queueing, and does nothing while there is no window.
void CGridCtrl::ShowContent()
{
    if (auto* view = GetSafeHwnd() ? dynamic_cast<cGridView*>(GetSafeHwnd()->Window()) : nullptr)
        view->Sync();
}

void CGridCtrl::OnModelChanged()
{
    auto* view = GetSafeHwnd() ? dynamic_cast<cGridView*>(GetSafeHwnd()->Window()) : nullptr;
    // Changes made before the window exists need no record, since a sync reads the whole model.
    // Changes the view itself is reporting are already on the screen.
    if (view && !view->IsReporting())
        view->ScheduleSync();
}

void CGridCtrl::OnCellsChanged(const cGridRange& range)
{
    auto* view = GetSafeHwnd() ? dynamic_cast<cGridView*>(GetSafeHwnd()->Window()) : nullptr;
    if (view && !view->IsReporting())
        view->RefreshCells(range);
}

void CGridCtrl::OnMouseMove(UINT, POINT)
{
    if (m_Events)
        m_Events->OnMouseMove();
}

bool CGridCtrl::WantsKey(UINT key) const
{
    auto* view = GetSafeHwnd() ? dynamic_cast<cGridView*>(GetSafeHwnd()->Window()) : nullptr;
    // Enter and Escape finish or cancel an open cell editor; with none open the grid lays no claim
    // to them.
    return view && view->IsCellEditControlShown() && (key == VK_RETURN || key == VK_ESCAPE);
}

void CGridCtrl::OnShowCell(int row, int col)
{
    auto* view = GetSafeHwnd() ? dynamic_cast<cGridView*>(GetSafeHwnd()->Window()) : nullptr;
    if (!view || row < view->HeaderRows())
        return;
    // Runs before the scrolling because a queued sync may still have to add or unhide the row; wx
    // could not scroll to a row it does not know yet.
    view->Sync();
    view->MakeCellVisible(row - view->HeaderRows(), std::max(col, 0));
}
