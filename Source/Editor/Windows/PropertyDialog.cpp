/*
 * Hosts a property grid inside a tool window and relays between the grid control, the
 * cPropertyGrid over it and the row editors. Create has to fill m_GridControl through the data
 * exchange before CreateWindow can build m_Grid on it. The control's events are connected before
 * m_Grid exists, so the handlers that use it test it first. SetObject refills the rows; menus,
 * cell buttons and double clicks go to the current row's editor through m_MenuTarget, which
 * OnEditorRemoved clears.
 */
#include "Editor/Windows/PropertyDialog.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObject.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Game/App/Shell/MainFrame.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
constexpr const char* kUnknownObject = " - <Unknown object>";
constexpr const char* kNameSeparator = " - ";
constexpr const char* kClassFormat = " - (%s)";
constexpr const char* kReadOnly = " (Read only)";

const cDialogItemTemplate kPropertyItems[] = {
    {CPropertyDialog::kGridId, eDialogItem::eGrid, "", {0, 0, 160, 220}, 0},
};
const cDialogTemplate kPropertyTemplate(CPropertyDialog::kTemplateId, "Property Editor", {0, 0, 160, 220}, WS_THICKFRAME,
                                kPropertyItems);
} // namespace

CPropertyDialog::CPropertyDialog(UINT templateId, CWnd* parent) : cToolWindow(templateId, parent) {}

CPropertyDialog::~CPropertyDialog()
{
    // Events are cut off first, so that taking down the rows cannot call back into a dialog that
    // is being destroyed. The grid goes before the window because it was built on a reference to
    // the control inside it.
    if (m_GridControl)
        m_GridControl->SetEvents(nullptr);
    m_Grid.reset();
    DestroyWindow();
}

BOOL CPropertyDialog::CreateWindow(CWnd* parent)
{
    const BOOL created = Create(GetTemplateId(), parent);
    if (!created || !m_GridControl)
        return created;
    m_Grid = std::make_unique<cPropertyGrid>(*m_GridControl, m_ProfileSection);
    m_Grid->SetOwner(this);
    // SetSortNames and SetExpandAll only store their flags while there is no grid, so the stored
    // values are handed over here.
    m_Grid->SetSortNames(m_SortNames);
    m_Grid->SetExpandAll(m_ExpandAll);
    AddLayoutRule(kGridId, m_LayoutRules, kFillRule);
    return created;
}

void CPropertyDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kGridId, m_GridControl);
    if (!m_GridControl)
        return;
    m_GridControl->SetEvents(this);
    m_GridControl->SetEditable(true);
}

void CPropertyDialog::SetReadOnly(bool readOnly)
{
    if (m_Grid)
        m_Grid->SetReadOnly(readOnly);
}

bool CPropertyDialog::IsReadOnly() const { return m_Grid && m_Grid->IsReadOnly(); }

void CPropertyDialog::SetSortNames(bool sort)
{
    m_SortNames = sort;
    if (m_Grid)
        m_Grid->SetSortNames(sort);
}

void CPropertyDialog::SetExpandAll(bool expand)
{
    m_ExpandAll = expand;
    if (m_Grid)
        m_Grid->SetExpandAll(expand);
}

void CPropertyDialog::SetObject(cObject* object)
{
    // With the default name, an object named Lamp gives "Properties - Lamp", and an object of
    // class cFoo that is no cNamedObject gives "Properties - (cFoo)".
    CString caption = m_Name;
    if (!object)
        caption += kUnknownObject;
    else if (const auto* named = ObjectCast<cNamedObject>(object))
        caption += kNameSeparator + named->GetName();
    else
        caption.AppendFormat(kClassFormat, object->GetClass()->GetName().GetString());
    // The suffix follows the grid's flag at this moment, so SetReadOnly has to come before
    // SetObject for the caption to show it.
    if (IsReadOnly())
        caption += kReadOnly;
    SetWindowText(caption);
    if (!m_Grid)
        return;
    const cPropertyGrid::cEventScope scope(*m_Grid);
    // Redraw stays off while the old rows go and the new ones are built and filled, so the
    // half-built states are not painted.
    m_Grid->SetRedraw(false);
    m_Grid->RemoveRows(cPropertyGrid::kRootRow, m_GridControl->GetRows());
    m_Object = object;
    m_Grid->SetObject(object);
    m_Grid->RefreshAll();
    m_Grid->SetRedraw(true);
}

void CPropertyDialog::SaveState()
{
    SavePosition();
    SaveVisibility();
    if (m_Grid)
        m_Grid->SaveColumnWidths(m_ProfileSection);
}

void CPropertyDialog::OnSize(UINT, int, int) { ApplyDialogLayout(*this, m_LayoutRules); }

void CPropertyDialog::OnContextMenu(CWnd*, POINT screen)
{
    if (!m_Grid)
        return;
    // The target is stored before the menu opens, because the chosen command comes back separately
    // through OnCommand, which only has an id.
    m_MenuTarget = m_Grid->GetCurrentEditor();
    if (!m_MenuTarget)
        return;
    if (const std::unique_ptr<CMenu> menu = m_MenuTarget->GetContextMenu())
        TrackPopupMenu(*menu, screen);
}

BOOL CPropertyDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word of a WM_COMMAND wParam is the id; the high word holds the notification code.
    // Ids in the range 2000 to 2200 end here even when there is no target to take them.
    const UINT id = LOWORD(wParam);
    if (id < kFirstCommand || id > kLastCommand)
        return cToolWindow::OnCommand(wParam, lParam);
    if (m_MenuTarget && m_Grid)
    {
        const cPropertyGrid::cEventScope scope(*m_Grid);
        m_MenuTarget->OnCommand(id);
    }
    return TRUE;
}

void CPropertyDialog::OnRowColChange(int oldRow, int, int newRow, int)
{
    if (m_Grid)
        m_Grid->OnRowChanged(oldRow, newRow);
}

void CPropertyDialog::OnDblClick()
{
    if (!m_Grid || !(m_MenuTarget = m_Grid->GetCurrentEditor()))
        return;
    const cPropertyGrid::cEventScope scope(*m_Grid);
    m_MenuTarget->OnDoubleClick();
}

void CPropertyDialog::OnCellButtonClick(int, int)
{
    if (!m_Grid || !(m_MenuTarget = m_Grid->GetCurrentEditor()))
        return;
    const cPropertyGrid::cEventScope scope(*m_Grid);
    m_MenuTarget->OnButton();
}

void CPropertyDialog::OnKeyDown(UINT key, int)
{
    if (key == VK_ESCAPE)
        ShowWindow(SW_HIDE);
}

void CPropertyDialog::OnAfterCollapse(int row, int state)
{
    // Only a row that is opening is passed on; collapsing needs nothing from the grid.
    if (m_Grid && state != kGridCollapsed)
        m_Grid->OnRowExpanded(row, state);
}

void CPropertyDialog::OnDrawCell(CDC& dc, int row, int col, const RECT& rect)
{
    bool done = false;
    if (m_Grid)
        m_Grid->OnDrawCell(dc, row, col, rect, done);
}

void CPropertyDialog::OnBeforeEdit(int row, int col, bool& cancel)
{
    // Editing is refused unless the grid's handler clears the flag, so without a grid no cell can
    // be edited.
    cancel = true;
    if (m_Grid)
        m_Grid->OnBeforeEdit(row, col, cancel);
}

void CPropertyDialog::OnAfterEdit(int row, int)
{
    if (m_Grid)
        m_Grid->OnAfterEdit(row);
}

void CPropertyDialog::OnEditorRemoved(cPropertyEditor* editor)
{
    // Keeps m_MenuTarget from dangling: a later command would otherwise be sent to an editor whose
    // row is gone.
    if (m_MenuTarget == editor)
        m_MenuTarget = nullptr;
}

void CPropertyDialog::ShowEditError(const CString& text)
{
    if (CMainFrame* frame = GetMainFrame())
        frame->SetStatusText(text);
}
