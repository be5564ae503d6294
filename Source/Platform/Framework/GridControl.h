// cGridControl: the outline grid the editor's property, class, list, table
// and profiler windows show their rows in, by the roles the editor uses.
//
// Rows and columns count from 0; the first GetFixedRows rows are the fixed
// header, the first GetFixedCols columns (none unless set) its left side. A row can be an outline node with an outline level (1 for the
// top) and a state, expanded or collapsed; the rows after a node that are
// deeper in the outline are its branch and are hidden while it is collapsed.
// Each row carries one pointer of row data for its owner. The current row
// and the selected rows are the user's; sorting orders the selected rows.
// A drop-down list of "|"-separated items (an item may start with
// "#data;") belongs to the cell being edited; "..." stands for a button.
//
// cGridModel implements it without a display; CGridCtrl (GridCtrl.h) shows
// a model in a window and reports what the user does through cGridEvents.
#pragma once

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"

class CDC;

using COLORREF = DWORD;

// Outline states.
enum : int
{
    kGridExpanded = 0,
    kGridCollapsed = 2,
};

// Cell alignments: horizontal (left, centre, right) times 3 plus vertical (top, centre, bottom).
enum : int
{
    kGridAlignLeftTop = 0,
    kGridAlignLeftCenter = 1,
    kGridAlignCenterCenter = 4,
    kGridAlignRightCenter = 7,
    kGridAlignDefault = kGridAlignLeftCenter,
};

// Cell check states.
enum : int
{
    kGridNoCheck = 0,
    kGridChecked = 1,
    kGridUnchecked = 2,
};

// A background colour no cell has: the grid's own.
inline constexpr COLORREF kGridDefaultColour = 0xFFFFFFFFu;

// A block of cells; the rows and columns may be given in either order.
struct cGridRange
{
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;
};

class cGridControl
{
public:
    virtual ~cGridControl() = default;

    virtual int GetRows() const = 0;
    // New rows are empty; rows past the count go.
    virtual void SetRows(int rows) = 0;
    virtual int GetCols() const = 0;
    virtual void SetCols(int cols) = 0;
    // The header rows.
    virtual int GetFixedRows() const = 0;
    virtual void SetFixedRows(int rows) = 0;
    // The header columns at the left: they stay in place when the grid
    // scrolls sideways, look like the header and are never edited.
    virtual int GetFixedCols() const = 0;
    virtual void SetFixedCols(int cols) = 0;

    // The current cell; -1 when there is none.
    virtual int GetRow() const = 0;
    // Makes the row current and the only one selected (-1: none).
    virtual void SetRow(int row) = 0;
    virtual int GetCol() const = 0;
    virtual void SetCol(int col) = 0;

    // While off, changes are not shown; switching it on shows them all at once.
    virtual void SetRedraw(bool redraw) = 0;
    virtual bool GetRedraw() const = 0;

    // In twips (1/1440 inch).
    virtual int GetColWidth(int col) const = 0;
    virtual void SetColWidth(int col, int width) = 0;
    virtual bool IsColHidden(int col) const = 0;
    virtual void SetColHidden(int col, bool hidden) = 0;

    // Inserts a row at `row` (-1: appends) whose cells take the
    // tab-separated parts of the text from column 0 on. False for a row out of range.
    virtual bool AddItem(const CString& text, int row = -1) = 0;
    virtual void RemoveItem(int row) = 0;
    virtual void* GetRowData(int row) const = 0;
    virtual void SetRowData(int row, void* data) = 0;
    // An outline node (it can own a branch).
    virtual bool GetIsSubtotal(int row) const = 0;
    virtual void SetIsSubtotal(int row, bool node) = 0;
    virtual int GetRowOutlineLevel(int row) const = 0;
    virtual void SetRowOutlineLevel(int row, int level) = 0;
    // kGridExpanded or kGridCollapsed.
    virtual int GetIsCollapsed(int row) const = 0;
    virtual void SetIsCollapsed(int row, int state) = 0;
    // Hidden by a collapsed node above it.
    virtual bool IsRowHidden(int row) const = 0;

    virtual CString GetCellText(int row, int col) const = 0;
    virtual void SetCellText(const cGridRange& range, const CString& text) = 0;
    // The text as the cell shows it.
    virtual CString GetCellTextDisplay(int row, int col) const = 0;
    // The cell's text read as a number; 0 when it is none.
    virtual double GetCellValue(int row, int col) const = 0;
    virtual int GetCellAlignment(int row, int col) const = 0;
    virtual void SetCellAlignment(const cGridRange& range, int alignment) = 0;
    virtual int GetCellChecked(int row, int col) const = 0;
    virtual void SetCellChecked(const cGridRange& range, int state) = 0;
    virtual COLORREF GetCellBackColor(int row, int col) const = 0;
    virtual void SetCellBackColor(const cGridRange& range, COLORREF colour) = 0;

    // The drop-down list of the cell being edited ("" none, "..." a button).
    virtual CString GetComboList() const = 0;
    virtual void SetComboList(const CString& list) = 0;
    // The item the user picked from it (-1 none) and that item's "#data;" text.
    virtual int GetComboIndex() const = 0;
    virtual void SetComboIndex(int index) = 0;
    virtual CString GetComboData() const = 0;

    // Scrolls the cell into view.
    virtual void ShowCell(int row, int col) = 0;

    // The selected block, rows and columns each in ascending order.
    virtual cGridRange GetSelection() const = 0;
    // Selects the block; its first corner becomes the current cell.
    virtual void Select(const cGridRange& range) = 0;
    virtual bool IsRowSelected(int row) const = 0;
    virtual void SetRowSelected(int row, bool selected) = 0;
    virtual int GetSelectedRows() const = 0;
    // The row of the i-th selected row, top to bottom; -1 past the end.
    virtual int GetSelectedRow(int index) const = 0;
    // Orders the selected rows by the texts of the selected columns, left to
    // right, ascending and without regard to case; equal rows keep their order.
    virtual void Sort() = 0;

    void SetCellText(int row, int col, const CString& text) { SetCellText(cGridRange{row, col, row, col}, text); }
};

// What a grid window reports of the user's doings to its owner.
class cGridEvents
{
public:
    virtual ~cGridEvents() = default;

    // The user moved the current cell.
    virtual void OnRowColChange(int /*oldRow*/, int /*oldCol*/, int /*newRow*/, int /*newCol*/) {}
    virtual void OnDblClick() {}
    // The mouse moved over the grid.
    virtual void OnMouseMove() {}
    // A key went down in the grid (a VK_ code; shift state: 1 Shift, 2 Ctrl, 4 Alt),
    // before the grid and its dialog handle it.
    virtual void OnKeyDown(UINT /*key*/, int /*shift*/) {}
    // The key came up in the grid.
    virtual void OnKeyUp(UINT /*key*/, int /*shift*/) {}
    // The user changed which rows are selected.
    virtual void OnSelChange() {}
    // The user expanded or collapsed the row's branch.
    virtual void OnAfterCollapse(int /*row*/, int /*state*/) {}
    // The grid has drawn the cell; the owner may draw over it.
    virtual void OnDrawCell(CDC& /*dc*/, int /*row*/, int /*col*/, const RECT& /*rect*/) {}

    // Editing, in a grid that allows it. Before a cell of the current row
    // can be edited the grid asks here, having emptied the drop-down list;
    // `cancel` comes in true and the owner clears it to allow the edit,
    // after putting the cell's drop-down list ("|"-separated items, "..."
    // for a button) in place. A cell with a check state flips on a click.
    virtual void OnBeforeEdit(int /*row*/, int /*col*/, bool& /*cancel*/) {}
    // The user's edit is in the cell (its text, check state, or the picked
    // drop-down item in GetComboIndex).
    virtual void OnAfterEdit(int /*row*/, int /*col*/) {}
    // The "..." button of the cell was pressed.
    virtual void OnCellButtonClick(int /*row*/, int /*col*/) {}
};
