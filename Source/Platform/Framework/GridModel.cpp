/*
 * Keeps the grid as a vector of rows, each with its own cells, beside a vector of columns. A
 * setter checks its indexes, alters these vectors and ends in Changed(), which calls
 * OnModelChanged at once or, with redrawing off, leaves a mark that SetRedraw(true) turns into one
 * report. Cell setters go through SetCellField instead, which reports just the cells touched. Code
 * that changes the number of rows or columns must keep a row's cells as many as the columns and
 * run ClampCursor before Changed(), so that a handler finds a valid cursor.
 */
#include "Platform/Framework/GridModel.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace
{
constexpr char kCellSeparator = '\t';
constexpr char kComboSeparator = '|';
constexpr char kComboDataMark = '#';
constexpr char kComboDataEnd = ';';

// Empty parts are kept, so a cell's position survives: "a\t\tb" gives "a", "" and "b". Text
// without the separator comes back as one part, and a separator at the end adds an empty last one.
std::vector<CString> Split(const CString& text, char separator)
{
    std::vector<CString> parts;
    int start = 0;
    for (;;)
    {
        const int at = text.Find(separator, start);
        if (at < 0)
        {
            parts.push_back(text.Mid(start));
            return parts;
        }
        parts.push_back(text.Mid(start, at - start));
        start = at + 1;
    }
}

// "#data;text": the data part, or nothing.
bool SplitComboItem(const CString& item, CString& data, CString& text)
{
    // For "#12;Red" the end is at 3, so data is the 2 characters from 1, "12", and text is "Red".
    // Without the mark or the ";" the whole item is the text and data is left as the caller passed
    // it.
    const int end = item.Find(kComboDataEnd);
    if (item.IsEmpty() || item[0] != kComboDataMark || end < 0)
    {
        text = item;
        return false;
    }
    data = item.Mid(1, end - 1);
    text = item.Mid(end + 1);
    return true;
}

int Low(int a, int b) { return a < b ? a : b; }
int High(int a, int b) { return a < b ? b : a; }
} // namespace

// The corners may come in either order and reach past the grid: rows 5 to 3 are walked as 3 to 5,
// then cut to what exists. In an empty grid the last row is -1 and the loops don't run. Writing
// equal values reports nothing.
template <class T>
void cGridModel::SetCellField(const cGridRange& range, T cCell::*field, const T& value)
{
    const int lastRow = Low(High(range.row1, range.row2), GetRows() - 1);
    const int lastCol = Low(High(range.col1, range.col2), GetCols() - 1);
    const int firstRow = High(Low(range.row1, range.row2), 0);
    const int firstCol = High(Low(range.col1, range.col2), 0);
    bool changed = false;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
        {
            T& kept = m_Rows[row].cells[col].*field;
            if (kept == value)
                continue;
            kept = value;
            changed = true;
        }
    if (!changed)
        return;
    // With redrawing off the exact range is not kept; the later report is a full OnModelChanged.
    if (!m_Redraw)
        m_PendingChange = true;
    else
        OnCellsChanged({firstRow, firstCol, lastRow, lastCol});
}

// Reports even when the new value equals the old one, unlike SetCellField.
template <class F>
void cGridModel::ChangeRow(int row, F change)
{
    if (!IsRow(row))
        return;
    change(m_Rows[row]);
    Changed();
}

template <class F>
void cGridModel::ChangeColumn(int col, F change)
{
    if (col < 0 || col >= GetCols())
        return;
    change(m_Columns[col]);
    Changed();
}

cGridModel::cRow cGridModel::MakeRow() const
{
    cRow row;
    row.cells.resize(m_Columns.size());
    return row;
}

void cGridModel::Changed()
{
    if (!m_Redraw)
    {
        m_PendingChange = true;
        return;
    }
    // Cleared before the call, so that a change the handler makes with redrawing off stays pending
    // instead of being wiped afterwards.
    m_PendingChange = false;
    OnModelChanged();
}

// Run after rows or columns come or go. With no rows left the current row becomes -1; when rows
// appear under the header again, the first of them is taken. The selection's other corner falls
// back to the current row if it no longer exists.
void cGridModel::ClampCursor()
{
    const int rows = GetRows();
    if (m_Row >= rows)
        m_Row = rows - 1;
    // A grid with rows under its header always has a current row, shown selected.
    if (m_Row < 0 && rows > GetFixedRows())
    {
        m_Row = GetFixedRows();
        m_Rows[m_Row].selected = true;
    }
    if (m_RowSel >= rows || m_RowSel < 0)
        m_RowSel = m_Row;
    const int cols = GetCols();
    m_Col = cols > 0 ? Low(m_Col, cols - 1) : 0;
    m_ColSel = cols > 0 ? Low(m_ColSel, cols - 1) : 0;
}

void cGridModel::SetRows(int rows)
{
    rows = High(rows, 0);
    const int old = GetRows();
    m_Rows.resize(static_cast<size_t>(rows));
    // resize() makes rows without cells; they are replaced by rows with a cell for each column,
    // since IsCell checks only the column count before a cell is indexed.
    for (int i = old; i < rows; ++i)
        m_Rows[i] = MakeRow();
    ClampCursor();
    Changed();
}

void cGridModel::SetCols(int cols)
{
    cols = High(cols, 0);
    m_Columns.resize(static_cast<size_t>(cols));
    // Cells of dropped columns lose their content; added ones start with the defaults of cCell.
    for (cRow& row : m_Rows)
        row.cells.resize(static_cast<size_t>(cols));
    ClampCursor();
    Changed();
}

// The number asked for is stored uncut and limited only when read. SetFixedRows(1) on an empty
// grid reads as 0 and becomes 1 once a row is added.
int cGridModel::GetFixedRows() const { return Low(m_FixedRows, GetRows()); }

void cGridModel::SetFixedRows(int rows)
{
    m_FixedRows = High(rows, 0);
    // The user's current row is never a header row.
    if (m_Row < GetFixedRows())
        m_Row = m_RowSel = -1;
    ClampCursor();
    Changed();
}

int cGridModel::GetFixedCols() const { return Low(m_FixedCols, GetCols()); }

void cGridModel::SetFixedCols(int cols)
{
    m_FixedCols = High(cols, 0);
    Changed();
}

// Makes the row the whole selection. A row outside the grid gives -1, which matches no index, so
// nothing stays selected.
void cGridModel::SetRow(int row)
{
    m_Row = IsRow(row) ? row : -1;
    m_RowSel = m_Row;
    m_ColSel = m_Col;
    for (int i = 0; i < GetRows(); ++i)
        m_Rows[i].selected = i == m_Row;
    Changed();
}

void cGridModel::SetCol(int col)
{
    if (col < 0 || col >= GetCols())
        return;
    m_Col = col;
    m_ColSel = col;
    Changed();
}

// A plain switch, not a count: one SetRedraw(true) undoes several SetRedraw(false). The flag is
// set before Changed(), which would otherwise only defer again.
void cGridModel::SetRedraw(bool redraw)
{
    m_Redraw = redraw;
    if (redraw && m_PendingChange)
        Changed();
}

int cGridModel::GetColWidth(int col) const
{
    return col >= 0 && col < GetCols() ? m_Columns[col].width : 0;
}

void cGridModel::SetColWidth(int col, int width)
{
    ChangeColumn(col, [&](cColumn& changed) { changed.width = High(width, 0); });
}

bool cGridModel::IsColHidden(int col) const { return col >= 0 && col < GetCols() && m_Columns[col].hidden; }

void cGridModel::SetColHidden(int col, bool hidden)
{
    ChangeColumn(col, [&](cColumn& changed) { changed.hidden = hidden; });
}

// Row -1 or GetRows() appends; other rows outside the grid are refused. Tabs split the text over
// the columns from 0, and parts beyond the last column are dropped.
bool cGridModel::AddItem(const CString& text, int row)
{
    if (row < -1 || row > GetRows())
        return false;
    cRow added = MakeRow();
    if (text.Find(kCellSeparator) < 0)
    {
        if (!added.cells.empty())
            added.cells[0].text = text;
    }
    else
    {
        const std::vector<CString> parts = Split(text, kCellSeparator);
        for (size_t col = 0; col < parts.size() && col < added.cells.size(); ++col)
            added.cells[col].text = parts[col];
    }
    const int at = row == -1 ? GetRows() : row;
    m_Rows.insert(m_Rows.begin() + at, std::move(added));
    // Rows from the insertion point on move down by one, and the cursor moves with its row: with
    // row 3 current, inserting at 2 makes it 4.
    if (m_Row >= at)
        ++m_Row;
    if (m_RowSel >= at)
        ++m_RowSel;
    ClampCursor();
    Changed();
    return true;
}

// The row's data pointer is dropped, not freed. If the current row itself goes, the index stays
// and now means the row that followed; after the last row ClampCursor moves it up.
void cGridModel::RemoveItem(int row)
{
    if (!IsRow(row))
        return;
    m_Rows.erase(m_Rows.begin() + row);
    if (m_Row > row)
        --m_Row;
    if (m_RowSel > row)
        --m_RowSel;
    ClampCursor();
    Changed();
}

void* cGridModel::GetRowData(int row) const { return IsRow(row) ? m_Rows[row].data : nullptr; }

// Stores the bare pointer and reports no change.
void cGridModel::SetRowData(int row, void* data)
{
    if (IsRow(row))
        m_Rows[row].data = data;
}

bool cGridModel::GetIsSubtotal(int row) const { return IsRow(row) && m_Rows[row].node; }

void cGridModel::SetIsSubtotal(int row, bool node)
{
    ChangeRow(row, [&](cRow& changed) { changed.node = node; });
}

int cGridModel::GetRowOutlineLevel(int row) const { return IsRow(row) ? m_Rows[row].level : 0; }

void cGridModel::SetRowOutlineLevel(int row, int level)
{
    ChangeRow(row, [&](cRow& changed) { changed.level = level; });
}

int cGridModel::GetIsCollapsed(int row) const { return IsRow(row) ? m_Rows[row].state : kGridExpanded; }

void cGridModel::SetIsCollapsed(int row, int state)
{
    ChangeRow(row, [&](cRow& changed) { changed.state = state == kGridCollapsed ? kGridCollapsed : kGridExpanded; });
}

bool cGridModel::IsRowHidden(int row) const
{
    if (!IsRow(row) || row < GetFixedRows())
        return false;
    // Walk up the outline: each node above that owns the row must be expanded.
    int level = m_Rows[row].level;
    // With levels 0, 1, 2 and the first node collapsed, the walk from the third row meets level 1
    // (expanded), goes on looking for less than 1, then meets level 0 and returns true. Siblings
    // and deeper rows are skipped by the level test.
    for (int above = row - 1; above >= GetFixedRows() && level > 0; --above)
    {
        const cRow& candidate = m_Rows[above];
        if (candidate.level >= level)
            continue;
        if (candidate.node && candidate.state == kGridCollapsed)
            return true;
        level = candidate.level;
    }
    return false;
}

// Going down once replaces a walk up from each row. For levels 0, 1, 2, 1, 0 with the first two
// nodes collapsed the result is shown, hidden, hidden, hidden, shown.
std::vector<bool> cGridModel::GetHiddenRows() const
{
    std::vector<bool> hidden(m_Rows.size(), false);
    // While inside the branch of a collapsed node: that node's level.
    int collapsedLevel = -1;
    for (int row = GetFixedRows(); row < GetRows(); ++row)
    {
        const cRow& current = m_Rows[row];
        if (collapsedLevel >= 0 && current.level <= collapsedLevel)
            collapsedLevel = -1;
        hidden[row] = collapsedLevel >= 0;
        // A collapsed node that is itself hidden must not replace the level: in that example level
        // 1 would take over and the fourth row would wrongly show.
        if (!hidden[row] && current.node && current.state == kGridCollapsed)
            collapsedLevel = current.level;
    }
    return hidden;
}

// Rows are stored in outline order, so looking at the next row is enough. A collapsed branch
// counts too.
bool cGridModel::HasChildren(int row) const
{
    return GetIsSubtotal(row) && IsRow(row + 1) && m_Rows[row + 1].level > m_Rows[row].level;
}

CString cGridModel::GetCellText(int row, int col) const
{
    return IsCell(row, col) ? m_Rows[row].cells[col].text : CString();
}

void cGridModel::SetCellText(const cGridRange& range, const CString& text)
{
    SetCellField(range, &cCell::text, text);
}

CString cGridModel::GetCellTextDisplay(int row, int col) const { return GetCellText(row, col); }

// The whole trimmed text must be a number: "12.5" gives 12.5, while "12 kg", "+5" and an empty
// cell give 0. from_chars ignores the locale, so the decimal sign is a point.
double cGridModel::GetCellValue(int row, int col) const
{
    CString text = GetCellText(row, col);
    text.Trim();
    double value = 0.0;
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    const std::from_chars_result result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last ? value : 0.0;
}

int cGridModel::GetCellAlignment(int row, int col) const
{
    return IsCell(row, col) ? m_Rows[row].cells[col].alignment : kGridAlignDefault;
}

void cGridModel::SetCellAlignment(const cGridRange& range, int alignment)
{
    SetCellField(range, &cCell::alignment, alignment);
}

int cGridModel::GetCellChecked(int row, int col) const
{
    return IsCell(row, col) ? m_Rows[row].cells[col].check : kGridNoCheck;
}

void cGridModel::SetCellChecked(const cGridRange& range, int state)
{
    SetCellField(range, &cCell::check, state);
}

COLORREF cGridModel::GetCellBackColor(int row, int col) const
{
    return IsCell(row, col) ? m_Rows[row].cells[col].back : kGridDefaultColour;
}

void cGridModel::SetCellBackColor(const cGridRange& range, COLORREF colour)
{
    SetCellField(range, &cCell::back, colour);
}

void cGridModel::SetComboList(const CString& list)
{
    m_ComboList = list;
    // The index belonged to the old list.
    m_ComboIndex = -1;
}

std::vector<CString> cGridModel::ComboItems() const
{
    if (m_ComboList.IsEmpty())
        return {};
    // A leading "|" only marks a list the user may also type into; the
    // separator that ends the game's lists ("A|B|") brings no item of its own.
    const CString items = m_ComboList[0] == kComboSeparator ? m_ComboList.Mid(1) : m_ComboList;
    std::vector<CString> parts = Split(items, kComboSeparator);
    // Indexes count only the items left here: in "A||B" the item "B" has index 1.
    std::erase_if(parts, [](const CString& part) { return part.IsEmpty(); });
    return parts;
}

int cGridModel::GetComboCount() const { return static_cast<int>(ComboItems().size()); }

CString cGridModel::GetComboItemText(int index) const
{
    const std::vector<CString> items = ComboItems();
    if (index < 0 || index >= static_cast<int>(items.size()))
        return CString();
    CString data;
    CString text;
    SplitComboItem(items[index], data, text);
    return text;
}

CString cGridModel::GetComboData() const
{
    const std::vector<CString> items = ComboItems();
    // SetComboIndex stores its value unchecked, so the range is tested here. An item without
    // "#data;" gives an empty string.
    if (m_ComboIndex < 0 || m_ComboIndex >= static_cast<int>(items.size()))
        return CString();
    CString data;
    CString text;
    SplitComboItem(items[m_ComboIndex], data, text);
    return data;
}

// Passed on at once even with redrawing off; the column is handed over unchecked.
void cGridModel::ShowCell(int row, int col)
{
    if (!IsRow(row))
        return;
    m_ShownRow = row;
    OnShowCell(row, col);
}

cGridRange cGridModel::GetSelection() const
{
    return {Low(m_Row, m_RowSel), Low(m_Col, m_ColSel), High(m_Row, m_RowSel), High(m_Col, m_ColSel)};
}

// Rows must both exist or nothing changes, while columns are clamped. The first corner becomes the
// current cell, so rows 7 to 4 select 4 to 7 with 7 current.
void cGridModel::Select(const cGridRange& range)
{
    if (!IsRow(range.row1) || !IsRow(range.row2))
        return;
    m_Row = range.row1;
    m_RowSel = range.row2;
    const int lastCol = High(GetCols() - 1, 0);
    m_Col = std::clamp(range.col1, 0, lastCol);
    m_ColSel = std::clamp(range.col2, 0, lastCol);
    for (int i = 0; i < GetRows(); ++i)
        m_Rows[i].selected = i >= Low(m_Row, m_RowSel) && i <= High(m_Row, m_RowSel);
    Changed();
}

bool cGridModel::IsRowSelected(int row) const { return IsRow(row) && m_Rows[row].selected; }

// Sets only the row's flag. The flags, which GetSelectedRows and GetSelectedRow read, can
// therefore differ from the block GetSelection returns.
void cGridModel::SetRowSelected(int row, bool selected)
{
    ChangeRow(row, [&](cRow& changed) { changed.selected = selected; });
}

int cGridModel::GetSelectedRows() const
{
    return static_cast<int>(std::count_if(m_Rows.begin(), m_Rows.end(), [](const cRow& row) { return row.selected; }));
}

int cGridModel::GetSelectedRow(int index) const
{
    for (int i = 0; i < GetRows(); ++i)
        if (m_Rows[i].selected && index-- == 0)
            return i;
    return -1;
}

// Sorts only the selected rows, by the selected columns from left to right. Cells compare as text
// without case, so "10" comes before "9"; equal rows keep their order. Whole rows move, with data,
// level and flags, while the current row index stays where it was.
void cGridModel::Sort()
{
    const cGridRange range = GetSelection();
    if (!IsRow(range.row1) || !IsRow(range.row2) || GetCols() == 0)
        return;
    const auto before = [&](const cRow& a, const cRow& b) {
        for (int col = range.col1; col <= range.col2; ++col)
            if (const int order = a.cells[col].text.CompareNoCase(b.cells[col].text); order != 0)
                return order < 0;
        return false;
    };
    std::stable_sort(m_Rows.begin() + range.row1, m_Rows.begin() + range.row2 + 1, before);
    Changed();
}
