// cGridModel: a complete grid without a display (GridControl.h). Tests drive
// it directly; CGridCtrl shows one in a window. A derived class learns of
// every change through OnModelChanged and of every ShowCell through OnShowCell.
#pragma once

#include "Platform/Framework/GridControl.h"

#include <vector>

class cGridModel : public cGridControl
{
public:
    // Column width in twips for a column nobody sized: an inch.
    static constexpr int kDefaultColWidth = 1440;

    using cGridControl::SetCellText;

    int GetRows() const override { return static_cast<int>(m_Rows.size()); }
    void SetRows(int rows) override;
    int GetCols() const override { return static_cast<int>(m_Columns.size()); }
    void SetCols(int cols) override;
    int GetFixedRows() const override;
    void SetFixedRows(int rows) override;
    int GetFixedCols() const override;
    void SetFixedCols(int cols) override;

    int GetRow() const override { return m_Row; }
    void SetRow(int row) override;
    int GetCol() const override { return m_Col; }
    void SetCol(int col) override;

    void SetRedraw(bool redraw) override;
    bool GetRedraw() const override { return m_Redraw; }

    int GetColWidth(int col) const override;
    void SetColWidth(int col, int width) override;
    bool IsColHidden(int col) const override;
    void SetColHidden(int col, bool hidden) override;

    bool AddItem(const CString& text, int row = -1) override;
    void RemoveItem(int row) override;
    void* GetRowData(int row) const override;
    void SetRowData(int row, void* data) override;
    bool GetIsSubtotal(int row) const override;
    void SetIsSubtotal(int row, bool node) override;
    int GetRowOutlineLevel(int row) const override;
    void SetRowOutlineLevel(int row, int level) override;
    int GetIsCollapsed(int row) const override;
    void SetIsCollapsed(int row, int state) override;
    bool IsRowHidden(int row) const override;

    CString GetCellText(int row, int col) const override;
    void SetCellText(const cGridRange& range, const CString& text) override;
    CString GetCellTextDisplay(int row, int col) const override;
    double GetCellValue(int row, int col) const override;
    int GetCellAlignment(int row, int col) const override;
    void SetCellAlignment(const cGridRange& range, int alignment) override;
    int GetCellChecked(int row, int col) const override;
    void SetCellChecked(const cGridRange& range, int state) override;
    COLORREF GetCellBackColor(int row, int col) const override;
    void SetCellBackColor(const cGridRange& range, COLORREF colour) override;

    CString GetComboList() const override { return m_ComboList; }
    void SetComboList(const CString& list) override;
    int GetComboIndex() const override { return m_ComboIndex; }
    void SetComboIndex(int index) override { m_ComboIndex = index; }
    CString GetComboData() const override;
    // The items of the drop-down list and their "#data;" texts.
    int GetComboCount() const;
    CString GetComboItemText(int index) const;

    void ShowCell(int row, int col) override;
    // The cell the last ShowCell asked for.
    int GetShownRow() const { return m_ShownRow; }

    cGridRange GetSelection() const override;
    void Select(const cGridRange& range) override;
    bool IsRowSelected(int row) const override;
    void SetRowSelected(int row, bool selected) override;
    int GetSelectedRows() const override;
    int GetSelectedRow(int index) const override;
    void Sort() override;

    // The outline: does a node have rows in its branch?
    bool HasChildren(int row) const;
    // IsRowHidden of every row, in one pass.
    std::vector<bool> GetHiddenRows() const;

protected:
    // The rows, columns or outline changed: everything is shown afresh.
    virtual void OnModelChanged() {}
    // Only the content of these cells changed (reported only while redrawing is on).
    virtual void OnCellsChanged(const cGridRange&) {}
    virtual void OnShowCell(int, int) {}
    // Reports a change now, or when redrawing is switched on again.
    void Changed();

private:
    struct cCell
    {
        CString text;
        int alignment = kGridAlignDefault;
        int check = kGridNoCheck;
        COLORREF back = kGridDefaultColour;
    };
    struct cRow
    {
        std::vector<cCell> cells;
        void* data = nullptr;
        int level = 0;
        bool node = false;
        int state = kGridExpanded;
        bool selected = false;
    };
    struct cColumn
    {
        int width = kDefaultColWidth;
        bool hidden = false;
    };

    bool IsRow(int row) const { return row >= 0 && row < GetRows(); }
    bool IsCell(int row, int col) const { return IsRow(row) && col >= 0 && col < GetCols(); }
    cRow MakeRow() const;
    // Sets a field of every cell of the range that exists; reports the cells
    // when a value changed.
    template <class T>
    void SetCellField(const cGridRange& range, T cCell::*field, const T& value);
    // Changes an existing row or column and reports it.
    template <class F>
    void ChangeRow(int row, F change);
    template <class F>
    void ChangeColumn(int col, F change);
    // Keeps the current cell and the selection on existing rows.
    void ClampCursor();
    std::vector<CString> ComboItems() const;

    std::vector<cRow> m_Rows;
    std::vector<cColumn> m_Columns;
    int m_FixedRows = 0;
    int m_FixedCols = 0;
    int m_Row = -1;
    int m_Col = 0;
    // The selected block's other corner.
    int m_RowSel = -1;
    int m_ColSel = 0;
    bool m_Redraw = true;
    bool m_PendingChange = false;
    CString m_ComboList;
    int m_ComboIndex = -1;
    int m_ShownRow = -1;
};
