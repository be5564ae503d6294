/*
 * Connects a grid control to a table source and keeps the two in step. A new source or a changed
 * shape only marks the grid as stale; the next paint lays it out and copies every cell. Edits
 * arrive as grid events: one decides whether and how a cell may be edited, the next stores the
 * text and reads it back. The grid counts cells as (row, column) but the source takes (column,
 * row), so each call between them swaps the two.
 */
#include "Editor/Windows/TableEditor.h"

#include "Common/System/StringUtils.h"
#include "Editor/Windows/CellText.h"
#include "Editor/Windows/TableInterface.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"

namespace
{
constexpr const char* kButtonCell = "...";

const cDialogItemTemplate kTableEditorItems[] = {
    {cTableEditor::kGridId, eDialogItem::eGrid, "", {0, 0, 300, 200}, 0},
};
const cDialogTemplate kTableEditorTemplate(cTableEditor::kTemplateId, "Table editor", {0, 0, 300, 200}, WS_THICKFRAME,
                                           kTableEditorItems);
} // namespace

cTableEditor::cTableEditor(CWnd* parent) : cToolWindow(kTemplateId, parent) {}

cTableEditor::~cTableEditor()
{
    // The grid is detached from this object before the window goes, so it has no event target left
    // while it is being destroyed.
    if (m_Grid)
        m_Grid->SetEvents(nullptr);
    DestroyWindow();
}

void cTableEditor::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kGridId, m_Grid);
    if (!m_Grid)
        return;
    m_Grid->SetEvents(this);
    m_Grid->SetEditable(true);
}

void cTableEditor::SetSource(cTableInterface* source)
{
    m_Source = source;
    Reset();
}

void cTableEditor::Reset()
{
    // Both flags must fall together: the fill alone would copy the cells into a layout with the
    // old row and column counts.
    m_LayoutSet = false;
    m_Filled = false;
    if (IsCreated() && GetSafeHwnd())
        Invalidate();
}

void cTableEditor::SetTitle(const CString& name)
{
    CString caption = "Table Editor - " + name;
    if (m_Source && m_Source->IsReadOnly())
        caption += " (Read only)";
    SetWindowText(caption);
}

void cTableEditor::Layout()
{
    if (m_LayoutSet)
        return;
    m_Grid->SetRows(0);
    m_Grid->SetCols(0);
    m_Grid->SetRows(m_Source->GetRowCount());
    m_Grid->SetCols(m_Source->GetColumnCount());
    m_Grid->SetFixedRows(m_Source->GetFixedRowCount());
    m_Grid->SetFixedCols(m_Source->GetFixedColumnCount());
    m_LayoutSet = true;
}

void cTableEditor::Fill()
{
    // Set before the check, so that painting without a source doesn't retry each time; a later
    // source clears it again through Reset.
    m_Filled = true;
    if (!m_Grid || !m_Source)
        return;
    Layout();
    // Redrawing is held back while the cells are written one by one.
    m_Grid->SetRedraw(false);
    for (int row = 0; row < m_Source->GetRowCount(); ++row)
        for (int col = 0; col < m_Source->GetColumnCount(); ++col)
            m_Grid->SetCellText(row, col, m_Source->GetCellValue(col, row));
    m_Grid->SetRedraw(true);
    FitGrid();
}

void cTableEditor::OnPaint()
{
    if (!m_Filled)
        Fill();
}

void cTableEditor::FitGrid()
{
    // Size messages can come before the first fill; Fill ends with this call, so the grid gets its
    // size then.
    if (!m_Filled || !m_Grid || !IsCreated())
        return;
    RECT client;
    GetClientRect(&client);
    m_Grid->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top);
}

void cTableEditor::OnSize(UINT, int, int) { FitGrid(); }

void cTableEditor::OnMouseMove() { cToolWindow::OnMouseMove(0, POINT{}); }

void cTableEditor::OnBeforeEdit(int row, int col, bool& cancel)
{
    // Refused until every check has passed, so an early return leaves the cell locked.
    cancel = true;
    if (!m_Source || m_Source->IsReadOnly() || !m_Source->IsCellEditable(col, row))
        return;
    CString list;
    if (m_Source->HasValueList(col, row))
    {
        list = Trim(m_Source->GetValueList(col, row));
        if (list.IsEmpty())
            list = kEmptyValueList;
    }
    // The button comes last and replaces a value list if the cell has both.
    if (m_Source->HasEditorButton(col, row))
        list = kButtonCell;
    m_Grid->SetComboList(list);
    cancel = false;
}

void cTableEditor::OnAfterEdit(int row, int col)
{
    if (!m_Source)
        return;
    // A picked drop-down item stores its value, typed text itself.
    CString text = m_Grid->GetComboIndex() >= 0 ? m_Grid->GetComboData() : m_Grid->GetCellText(row, col);
    m_Source->SetCellValue(col, row, text);
    // The source may refuse or convert the text, so the cell shows what the source now holds, not
    // what was typed.
    m_Grid->SetCellText(row, col, m_Source->GetCellValue(col, row));
    // The picked index must be reset, or the next typed text would be taken for a drop-down
    // choice.
    m_Grid->SetComboList("");
    m_Grid->SetComboIndex(-1);
}

void cTableEditor::OnCellButtonClick(int row, int col)
{
    if (m_Source)
        m_Source->OpenCellEditor(col, row);
}

void cTableEditor::AddNewItem()
{
    if (!m_Source)
        return;
    m_Source->AddNewItem();
    Reset();
}

void cTableEditor::OnContextMenu(CWnd*, POINT screen)
{
    CMenu menu;
    menu.AppendItem(kAddNewItemCommand, kAddNewItem);
    // The choice is answered: sent as a command, the item's id would be the
    // OK that Enter in the grid presses.
    if (TrackPopupMenu(menu, screen, TPM_RETURNCMD) == static_cast<BOOL>(kAddNewItemCommand))
        AddNewItem();
}
