/*
 * Shows a named object collection as grid rows and runs the new, edit, rename and delete commands
 * on it. A change in the collection only marks the rows stale and invalidates the window; the
 * rebuild happens at the next paint. Rows lead back to objects by the name in their cell, not by
 * pointer, so names carry the selection across a rebuild while row numbers do not. The menu, the
 * keys and the double click end in the same command methods, which report a refusal by throwing a
 * user error.
 */
#include "Editor/Windows/ObjectListDialog.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/MultiObject.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Editor/Windows/ObjectNameDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>

namespace
{
constexpr const char* kReadOnlySuffix = " (Read only)";
constexpr int kListColumnCount = 3;
// Keys that move in the grid; every other key is the main window's.
constexpr UINT kGridKeys[] = {33, 34, 37, 38, 39, 40};
constexpr UINT kEnterKey = 13;
constexpr UINT kDeleteKey = 46;

const cDialogItemTemplate kObjectListItems[] = {
    {cObjectListDialog::kGridId, eDialogItem::eGrid, "", {0, 0, 160, 220}, 0},
};
const cDialogTemplate kObjectListTemplate(cObjectListDialog::kTemplateId, "Object List", {0, 0, 160, 220},
                                          WS_THICKFRAME, kObjectListItems);

// A row's cells as the grid adds them: the check value, the name and the
// class name, tab-separated; built in one buffer, as a list of thousands of
// objects refills on every change.
CString RowText(bool checked, const CString& name, const CString& className)
{
    // Two characters for the check digit and its tab, then the name, a tab and the class name. The
    // name Tree with the class cEntity takes 2 + 4 + 1 + 7 = 14. The length must match the writes
    // below exactly, as they go straight into the buffer.
    const int length = 2 + name.GetLength() + 1 + className.GetLength();
    CString row;
    char* out = row.GetBufferSetLength(length);
    *out++ = checked ? '1' : '0';
    *out++ = '\t';
    out = std::copy_n(name.GetString(), name.GetLength(), out);
    *out++ = '\t';
    std::copy_n(className.GetString(), className.GetLength(), out);
    return row;
}

void ForwardToMainWindow(UINT message, UINT key)
{
    const CWinApp* app = AfxGetApp();
    // Without an application or a main window the key is dropped.
    if (CWnd* main = app ? app->GetMainWnd() : nullptr)
        main->SendMessage(message, key);
}
} // namespace

cUserError MakeUserError(const CString& message) { return cUserError(message); }

void DeleteEditedObject(cNamedObject& object)
{
    // An entity gets its extra call while it is still whole, before Destruct. The caller must not
    // use the object afterwards.
    if (auto* entity = ObjectCast<cEntity>(&object))
        entity->ExtraHook();
    object.Destruct();
}

cObjectListDialog::cObjectListDialog(UINT templateId, CWnd* parent)
    : cToolWindow(templateId, parent), m_Class(cNamedObject::GetStaticClass())
{
}

cObjectListDialog::~cObjectListDialog()
{
    // Unsubscribes first, so no collection event reaches a dialog that is going away; the grid's
    // events are cut next, before the window is destroyed.
    SetCollection(nullptr);
    if (m_Grid)
        m_Grid->SetEvents(nullptr);
    DestroyWindow();
}

BOOL cObjectListDialog::CreateWindow(CWnd* parent) { return Create(GetTemplateId(), parent); }

void cObjectListDialog::DoDataExchange(CDataExchange* dx)
{
    // m_Grid is null until this has run, which is why the other methods test it before use.
    DDX_Control(dx, kGridId, m_Grid);
    if (m_Grid)
        m_Grid->SetEvents(this);
}

cGridControl* cObjectListDialog::GetGrid() const { return m_Grid; }

// ------------------------------------------------------------------ the collection

void cObjectListDialog::SetCollection(cNamedObjectCollection* collection)
{
    // The old subscription goes before the new one is made, so setting the same collection twice
    // still leaves a single subscription. The old collection must be alive at this point.
    if (m_Collection)
        m_Collection->GetEvents().RemoveEvent(kNamedObjectEvent, this);
    m_Collection = collection;
    if (m_Collection)
        m_Collection->GetEvents().AddEvent(MakeEvent(kNamedObjectEvent, this, &cObjectListDialog::OnCollectionChanged));
    RequestRefill();
}

void cObjectListDialog::OnCollectionChanged(cObject*)
{
    // With automatic refresh off the change is not even noted: the rows stay as they are until
    // something else calls RequestRefill.
    if (m_AutoRefresh)
        RequestRefill();
}

void cObjectListDialog::RequestRefill()
{
    // The mark is set even when there is no window yet, so the first paint fills the grid. However
    // many changes come between two paints, they cost one refill.
    m_Fresh = false;
    if (IsCreated() && GetSafeHwnd())
        Invalidate();
}

// ------------------------------------------------------------------ rows

void cObjectListDialog::RefillIfStale()
{
    if (!m_Fresh)
        Refill();
}

void cObjectListDialog::OnPaint() { RefillIfStale(); }

void cObjectListDialog::Refill()
{
    // Set before the work, so that a change arriving during the rebuild marks the rows stale again
    // instead of being covered up at the end.
    m_Fresh = true;
    if (!m_Grid)
        return;
    SetUpColumns();
    // One repaint for the whole rebuild instead of one a cell.
    m_Grid->SetRedraw(false);
    Fill();
    // Sorting moves rows, and the selection is kept as row numbers, so all selecting has to wait
    // until after this.
    SortRows();
    m_Grid->SetRedraw(true);
    FitGrid();
    SetWindowText(GetCaption());
    DeselectAll();
    // The current name is selected first; names stored by RememberSelection, if there are any,
    // then replace it, because RestoreSelection starts by deselecting.
    if (!m_CurrentName.IsEmpty())
        SelectAndShow(m_CurrentName);
    RestoreSelection();
}

void cObjectListDialog::SetUpColumns()
{
    // Runs once per dialog, so a refill keeps the column widths the user has dragged since.
    if (m_ColumnsReady)
        return;
    m_Grid->SetRows(0);
    m_Grid->SetCols(0);
    m_Grid->SetRows(1);
    m_Grid->SetFixedRows(1);
    m_Grid->SetCols(kListColumnCount);
    m_Grid->SetCellText(0, kCheckColumn, "");
    m_Grid->SetCellText(0, kNameColumn, "Name");
    m_Grid->SetCellText(0, kClassColumn, "Class");
    const CWinApp* app = AfxGetApp();
    // The widths come from the entries SaveState writes, or from the defaults when there is no
    // application object.
    m_Grid->SetColWidth(kCheckColumn,
                        app ? app->GetProfileInt(m_ProfileSection, kCheckWidthEntry, kDefaultCheckWidth) : kDefaultCheckWidth);
    m_Grid->SetColWidth(kNameColumn,
                        app ? app->GetProfileInt(m_ProfileSection, kNameWidthEntry, kDefaultNameWidth) : kDefaultNameWidth);
    // Columns are hidden and not left out, so the column numbers stay the same in every list.
    m_Grid->SetColHidden(kCheckColumn, !m_ShowCheckColumn);
    m_Grid->SetColHidden(kClassColumn, !m_ShowClassColumn);
    m_ColumnsReady = true;
}

void cObjectListDialog::Fill()
{
    // Done before the rows are cut, while the remembered row numbers still fit the grid.
    DeselectAll();
    // Keeps the header row only; with no collection the list stays that way.
    m_Grid->SetRows(1);
    if (!m_Collection)
        return;
    cNamedObjectCollection::iterator it(*m_Collection);
    while (it.Next())
    {
        cNamedObject* object = it.GetValue();
        if (!object || IsHidden(object))
            continue;
        const bool checked = IsChecked(object);
        m_Grid->AddItem(RowText(checked, object->GetName(), object->GetClass()->GetName()));
        // AddItem appends, so the new row is the last one. The check value is stored twice, as the
        // cell's text and as its check state.
        const int last = m_Grid->GetRows() - 1;
        m_Grid->SetCellChecked({last, kCheckColumn, last, kCheckColumn}, checked ? kGridChecked : kGridUnchecked);
        m_Grid->SetCellBackColor({last, kNameColumn, last, kClassColumn}, GetRowColour(object));
    }
}

void cObjectListDialog::SortRows()
{
    const int rows = m_Grid->GetRows();
    if (rows < 2)
        return;
    // The sort works on the selected range, which starts at row 1 to keep the header in place:
    // with 5 rows it covers 1 to 4. The selection then moves to the header cell and is switched
    // off, so the sort leaves no row selected.
    m_Grid->Select({1, 0, rows - 1, m_Grid->GetCols() - 1});
    m_Grid->Sort();
    m_Grid->Select({0, 0, 0, 0});
    m_Grid->SetRowSelected(0, false);
}

void cObjectListDialog::FitGrid()
{
    if (!IsCreated() || !m_Grid)
        return;
    RECT client;
    GetClientRect(&client);
    m_Grid->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top);
}

void cObjectListDialog::OnSize(UINT, int, int) { FitGrid(); }

int cObjectListDialog::FindRow(const CString& name) const
{
    if (!m_Grid)
        return -1;
    // Starts below the header and returns the first exact match, or -1. SetRowSelected ignores -1,
    // so selecting or deselecting an unknown name does nothing.
    for (int row = 1; row < m_Grid->GetRows(); ++row)
        if (m_Grid->GetCellText(row, kNameColumn) == name)
            return row;
    return -1;
}

CString cObjectListDialog::RowName(int row) const { return m_Grid ? m_Grid->GetCellText(row, kNameColumn) : CString(); }

// ------------------------------------------------------------------ selection

bool cObjectListDialog::IsSelected(const CString& name) const
{
    const int row = FindRow(name);
    // Asks the grid and not m_SelectedRows, so a row the user has clicked counts too.
    return row >= 0 && m_Grid->IsRowSelected(row);
}

void cObjectListDialog::Select(const CString& name) { SetRowSelected(FindRow(name), true); }

void cObjectListDialog::SelectAndShow(const CString& name)
{
    const int row = FindRow(name);
    if (row < 0)
        return;
    // The row becomes the grid's current row too, the only one selected.
    DeselectAll();
    m_Grid->SetRow(row);
    SetRowSelected(row, true);
    m_Grid->ShowCell(row, 0);
}

void cObjectListDialog::Deselect(const CString& name) { SetRowSelected(FindRow(name), false); }

void cObjectListDialog::DeselectAll()
{
    // Each pass must shorten the list or the loop would not end. SetRowSelected removes the row
    // itself unless it is out of range, such as row 9 in a grid cut to 5 rows; that one is erased
    // by hand. Only rows selected through SetRowSelected are in the list.
    while (!m_SelectedRows.empty())
    {
        const size_t before = m_SelectedRows.size();
        SetRowSelected(m_SelectedRows.front(), false);
        // A row the grid no longer has is only forgotten.
        if (m_SelectedRows.size() == before)
            m_SelectedRows.erase(m_SelectedRows.begin());
    }
}

void cObjectListDialog::SetRowSelected(int row, bool on)
{
    // Rows outside the grid are ignored, so callers may pass the result of FindRow unchecked.
    if (!m_Grid || row < 0 || row >= m_Grid->GetRows())
        return;
    m_Grid->SetRowSelected(row, on);
    const auto found = std::find(m_SelectedRows.begin(), m_SelectedRows.end(), row);
    if (on && found == m_SelectedRows.end())
        m_SelectedRows.push_back(row);
    else if (!on && found != m_SelectedRows.end())
    {
        *found = m_SelectedRows.back();
        // The last entry has filled the gap, so the order is not kept: taking 2 out of 2, 5, 7
        // leaves 7, 5.
        m_SelectedRows.pop_back();
    }
}

void cObjectListDialog::RememberSelection()
{
    m_RememberedNames.clear();
    if (!m_Grid)
        return;
    // Reads the grid's own selection, which includes rows the user clicked. It has to run before
    // the refill, while the rows still carry the names.
    for (int i = 0; i < m_Grid->GetSelectedRows(); ++i)
        m_RememberedNames.push_back(RowName(m_Grid->GetSelectedRow(i)));
}

void cObjectListDialog::RestoreSelection()
{
    // With nothing remembered, the selection Refill made from the current name is left alone.
    if (m_RememberedNames.empty())
        return;
    DeselectAll();
    for (const CString& name : m_RememberedNames)
        Select(name);
    // The names serve one refill only. Those whose object has gone or is now hidden are skipped,
    // as no row matches them.
    m_RememberedNames.clear();
}

cNamedObject* cObjectListDialog::GetCurrentObject() const
{
    const int row = m_Grid ? m_Grid->GetRow() : -1;
    // Row 0 is the header and counts as no selection. A missing grid gives -1, which ends the test
    // before m_Grid is used.
    if (row <= 0 || row >= m_Grid->GetRows() || !m_Collection)
        throw MakeUserError(kNoItemSelected);
    return m_Collection->Get(RowName(row));
}

cNamedObject* cObjectListDialog::SelectedObjectAt(int index) const
{
    if (!m_Collection || !m_Grid)
        throw MakeUserError(kNoItemSelected);
    // The index counts the selected rows from 0 and is not a row number; the caller keeps it below
    // GetSelectedRows.
    return m_Collection->Get(RowName(m_Grid->GetSelectedRow(index)));
}

// ------------------------------------------------------------------ what derived lists change

bool cObjectListDialog::IsChecked(cObject*) const { return false; }

bool cObjectListDialog::IsHidden(cObject*) const { return false; }

COLORREF cObjectListDialog::GetRowColour(cObject*) const { return kWhite; }

CString cObjectListDialog::GetCaption() const { return m_ReadOnly ? m_Name + kReadOnlySuffix : m_Name; }

cNamedObject* cObjectListDialog::NewObject(const CString& name)
{
    auto* object = ObjectCast<cNamedObject>(m_Class->CreateObject());
    if (!object)
        throw MakeUserError("Cannot create a " + m_KindName);
    object->SetName(name);
    return object;
}

void cObjectListDialog::DeleteObject(const CString& name)
{
    cNamedObject* object = m_Collection->Get(name);
    // The entry goes first: a plain object does not leave its collection as it ends.
    m_Collection->RemoveObjectIfPresent(object);
    DeleteEditedObject(*object);
}

// ------------------------------------------------------------------ commands

void cObjectListDialog::CheckWritable() const
{
    // The changing commands call this before they open any dialog, so a read-only list refuses
    // before the user has typed or confirmed anything.
    if (m_ReadOnly)
        throw MakeUserError("The " + m_KindName + " file is read-only. You cannot make changes!");
}

bool cObjectListDialog::AskName(cObjectNameDialog& dialog) { return dialog.DoModal() == IDOK; }

cNamedObject* cObjectListDialog::NewObjectDialog()
{
    CheckWritable();
    cObjectNameDialog dialog;
    dialog.SetMode(cObjectNameDialog::eNew);
    dialog.SetKindName(m_KindName);
    dialog.SetCollection(m_Collection);
    if (!AskName(dialog))
        return nullptr;
    // Created only after the name dialog was confirmed, so a cancel leaves nothing to clean up.
    cNamedObject* object = NewObject(dialog.GetName());
    // The next refill selects and shows the row of this name. It is read back from the object, so
    // it is the name the row will carry.
    m_CurrentName = object->GetName();
    object->OnLinked();
    return object;
}

void cObjectListDialog::RenameCurrent()
{
    CheckWritable();
    cNamedObject* object = GetCurrentObject();
    if (!object)
        throw MakeUserError(kCannotRenameNull);
    cObjectNameDialog dialog;
    dialog.SetMode(cObjectNameDialog::eRename);
    dialog.SetOldName(object->GetName());
    dialog.SetKindName(m_KindName);
    dialog.SetCollection(m_Collection);
    if (!AskName(dialog))
        return;
    // Goes through the collection and not straight to the object, because rows and lookups both
    // find objects by name there.
    m_Collection->Rename(object, dialog.GetName());
    // The pointer is the same as before; the object is set again so that the window takes up its
    // new name.
    if (m_PropertyWindow && m_PropertyWindow->GetObject() == object)
        m_PropertyWindow->SetObject(object);
    m_CurrentName = dialog.GetName();
}

void cObjectListDialog::DeleteSelection()
{
    CheckWritable();
    if (!m_Grid || !m_Collection)
        return;
    const int count = m_Grid->GetSelectedRows();
    // The kind name is not a format: a "%" in it stays text.
    CString question;
    question.Format("Are you sure want to delete %d ", count);
    question += m_KindName + "(s)?";
    if (MessageBox(question, "", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Moves the current name to the row above the first selected one, so the next refill lands
    // beside the gap: with row 3 selected, the name in row 2 is taken. Row 1 has only the header
    // above it and leaves the name as it was.
    if (count > 0 && m_Grid->GetSelectedRow(0) > 1)
        m_CurrentName = RowName(m_Grid->GetSelectedRow(0) - 1);
    // The count was taken before the loop, and the rows are looked up again by index. This works
    // because deleting only marks the list stale; a refill inside the loop would shift the rows
    // under the index.
    for (int i = 0; i < count; ++i)
    {
        const CString name = RowName(m_Grid->GetSelectedRow(i));
        // The row may be older than the collection; a name no longer found there is passed over.
        cNamedObject* object = m_Collection->Find(name);
        if (!object)
            continue;
        if (m_PropertyWindow && m_PropertyWindow->GetObject() == object)
        {
            // The window has to let go before the object ends, or it would keep a pointer to a
            // deleted object.
            m_PropertyWindow->SetObject(nullptr);
            m_PropertyWindow->ShowWindow(SW_HIDE);
        }
        DeleteObject(name);
    }
}

void cObjectListDialog::EditSelection()
{
    if (!m_Grid)
        return;
    // With no or one selected row the grid's current row is edited, and GetCurrentObject throws if
    // there is none. In the check column this does nothing, so a double click on a check box does
    // not open the property window.
    if (m_Grid->GetSelectedRows() < 2)
    {
        if (m_Grid->GetCol() == kCheckColumn)
            return;
        ShowInPropertyWindow(GetCurrentObject(), m_ReadOnly);
        return;
    }
    // The new proxy is completed before the old one is touched: if SelectedObjectAt throws, the
    // window keeps showing what it had.
    auto proxy = std::make_unique<cMultiObject>();
    for (int i = 0; i < m_Grid->GetSelectedRows(); ++i)
        proxy->AddObject(SelectedObjectAt(i));
    proxy->Rebuild();
    // The window lets go of the old proxy before it goes.
    if (m_PropertyWindow)
        m_PropertyWindow->SetObject(nullptr);
    // The dialog owns the proxy, which must live as long as the property window shows it.
    m_Proxy = std::move(proxy);
    ShowInPropertyWindow(m_Proxy.get(), false);
}

void cObjectListDialog::ShowInPropertyWindow(cObject* object, bool readOnly)
{
    if (!m_PropertyWindow)
        return;
    m_PropertyWindow->SetReadOnly(readOnly);
    m_PropertyWindow->SetObject(object);
    m_PropertyWindow->ShowWindow(SW_SHOW);
}

void cObjectListDialog::SaveState()
{
    cToolWindow::SaveState();
    CWinApp* app = AfxGetApp();
    // Without a grid there are no widths to read, and the stored ones stay untouched.
    if (!app || !m_Grid)
        return;
    app->WriteProfileInt(m_ProfileSection, kCheckWidthEntry, m_Grid->GetColWidth(kCheckColumn));
    app->WriteProfileInt(m_ProfileSection, kNameWidthEntry, m_Grid->GetColWidth(kNameColumn));
}

// ------------------------------------------------------------------ menus and keys

std::unique_ptr<CMenu> cObjectListDialog::MakeContextMenu(UINT menuId) const
{
    if (menuId != kMenuId)
        return nullptr;
    auto menu = std::make_unique<CMenu>();
    // The commands sit in a popup under one top item because OnContextMenu shows the first item's
    // popup and not the menu itself.
    AppendObjectCommands(menu->AppendPopup("Object"));
    return menu;
}

void cObjectListDialog::AppendObjectCommands(CMenu& menu)
{
    menu.AppendItem(kNewCommand, "&New");
    menu.AppendItem(kEditCommand, "&Edit");
    menu.AppendSeparator();
    menu.AppendItem(kRenameCommand, "&Rename");
    menu.AppendSeparator();
    menu.AppendItem(kDeleteCommand, "&Delete");
}

void cObjectListDialog::OnContextMenu(CWnd*, POINT screen)
{
    // Zero means that the list has no context menu.
    if (m_ContextMenu == 0)
        return;
    const std::unique_ptr<CMenu> menu = MakeContextMenu(m_ContextMenu);
    if (!menu || menu->GetItems().empty() || !menu->GetItems().front().popup)
        return;
    // A reference into the menu, which must therefore stay alive until TrackPopupMenu has
    // returned.
    CMenu& popup = *menu->GetItems().front().popup;
    OnContextMenuOpen(popup);
    TrackPopupMenu(popup, screen);
}

BOOL cObjectListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command number. Numbers not handled here go on to cToolWindow, so a
    // derived list can add its own in the same way.
    switch (LOWORD(wParam))
    {
    case kNewCommand:
        NewObjectDialog();
        return TRUE;
    case kEditCommand:
        EditSelection();
        return TRUE;
    case kRenameCommand:
        RenameCurrent();
        return TRUE;
    case kDeleteCommand:
        DeleteSelection();
        return TRUE;
    default:
        return cToolWindow::OnCommand(wParam, lParam);
    }
}

bool cObjectListDialog::IsGridKey(UINT key) { return std::ranges::find(kGridKeys, key) != std::end(kGridKeys); }

void cObjectListDialog::OnDblClick() { EditSelection(); }

void cObjectListDialog::OnKeyDown(UINT key, int)
{
    // Enter and Delete are not grid keys, so their key-down goes to the main window; the list
    // itself acts on them only at key-up.
    if (!IsGridKey(key))
        ForwardToMainWindow(WM_KEYDOWN, key);
}

void cObjectListDialog::OnKeyUp(UINT key, int)
{
    // Enter and Delete are used up here, the arrow and paging keys stay with the grid, and the
    // remaining keys go on to the main window.
    if (key == kEnterKey)
        EditSelection();
    else if (key == kDeleteKey)
        DeleteSelection();
    else if (!IsGridKey(key))
        ForwardToMainWindow(WM_KEYUP, key);
}
