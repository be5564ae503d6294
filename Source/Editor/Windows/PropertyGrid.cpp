/*
 * Shows an object's properties as rows of a grid control and passes the control's events to the
 * editor kept as each row's data. SetObject sets up the columns once, adds the root row and calls
 * AddProperties, which makes one editor per shown property and lets it insert its own rows. Rows
 * hold plain editor pointers; when rows are removed, Retire moves their editors into m_Retired,
 * and they are deleted at once or, inside an event scope, when the outermost one ends. Old rows
 * must be removed before SetObject runs again.
 */
#include "Editor/Windows/PropertyGrid.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Editor/Windows/PropertyEditor.h"
#include "Editor/Windows/SortNames.h"
#include "Platform/Framework/GridControl.h"
#include "Platform/Framework/WinApp.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
constexpr const char* kRootText = "Root";
const char* const kHeaders[cPropertyGrid::kColumnCount] = {"Name", "", "Value", "Editable"};
// Shared texts: every row holds one of them.
const CString& EditableText(bool editable)
{
    static const CString kEditable("1");
    static const CString kNotEditable("0");
    return editable ? kEditable : kNotEditable;
}

using tPropertyList = std::vector<const cProperty*>;

// The class's properties in the order the grid shows them: the class's own,
// or sorted by name. A registered class never changes its properties, so
// both orders are worked out once; a proxy's class (outside the tree) is
// looked up afresh.
tPropertyList OrderedProperties(cClass* metaclass, bool sorted)
{
    // Index 0 holds the classes' own order, index 1 the sorted one. The maps are static, so every
    // grid shares them.
    static std::unordered_map<const cClass*, tPropertyList> s_Orders[2];
    // The maps are keyed by address. An unregistered class stays out of them, since another class
    // could later stand at the same address and be given its list.
    const bool registered = metaclass->GetId() != cClass::kNoClassId;
    auto& orders = s_Orders[sorted ? 1 : 0];
    if (registered)
        if (const auto found = orders.find(metaclass); found != orders.end())
            return found->second;
    std::vector<const CString*> names;
    for (const CString& name : metaclass->GetPropertyNames())
        names.push_back(&name);
    // SortNames takes the index of the last entry, not the count: three names are sorted as 0 to
    // 2. Lists of no or one name need no sorting.
    if (sorted && names.size() > 1)
        cPropertyGrid::SortNames(names.data(), 0, static_cast<int>(names.size()) - 1);
    tPropertyList properties;
    // A name without a property leaves a null entry here, which AddProperties skips.
    for (const CString* name : names)
        properties.push_back(metaclass->FindProperty(*name));
    if (registered)
        orders.emplace(metaclass, properties);
    return properties;
}
} // namespace

cPropertyGrid::cEventScope::cEventScope(cPropertyGrid& grid) : m_Grid(grid) { ++m_Grid.m_EventDepth; }

cPropertyGrid::cEventScope::~cEventScope()
{
    // Only the outermost scope deletes: going from depth 2 to 1 keeps the retired editors, going
    // from 1 to 0 frees them.
    if (--m_Grid.m_EventDepth == 0)
        m_Grid.DeleteRetired();
}

cPropertyGrid::cPropertyGrid(cGridControl& grid, const CString& profileSection)
    : m_Grid(grid), m_ProfileSection(profileSection)
{
}

cPropertyGrid::~cPropertyGrid()
{
    RemoveRows(kRootRow, m_Grid.GetRows());
    // Emptied while the grid's members still exist, because deleting an editor may remove rows
    // again.
    DeleteRetired();
}

void cPropertyGrid::ResetColumns()
{
    // Later objects keep the columns, and with them the widths the user has dragged.
    if (m_ColumnsReady)
        return;
    m_Grid.SetRows(0);
    m_Grid.SetCols(0);
    m_Grid.SetRows(1);
    m_Grid.SetFixedRows(1);
    m_Grid.SetCols(kColumnCount);
    for (int col = 0; col < kColumnCount; ++col)
        m_Grid.SetCellText(0, col, kHeaders[col]);
    m_Grid.SetColHidden(kEditableCol, true);
    m_ColumnsReady = true;
    LoadColumnWidths(m_ProfileSection);
}

void cPropertyGrid::SetObject(cObject* object)
{
    ResetColumns();
    ClearEditError();
    // Position -1 appends, so Root lands on row 1 only when nothing but the header is left.
    AddReadOnlyRow(kRootText, 1, nullptr, -1);
    int row = kRootRow + 1;
    AddProperties(object, 2, row);
    // AddProperties has just set this row's state from m_ExpandAll (first property row 2, minus
    // 1); Root is opened whatever that setting says. With a null object Root stands alone.
    m_Grid.SetIsCollapsed(kRootRow, kGridExpanded);
}

void cPropertyGrid::SortNames(const CString** names, int first, int last)
{
    SortByName(names, first, last, [](const CString* name) -> const CString& { return *name; });
}

void cPropertyGrid::AddProperties(cObject* object, int level, int& row)
{
    if (!object)
        return;
    const int firstRow = row;
    cClass* metaclass = object->GetClass();
    // This class attribute switches the filters off, but properties marked hidden are still left
    // out.
    const bool unfiltered = metaclass->GetAttribute(kAttrAllProperties) != nullptr;
    for (const cProperty* property : OrderedProperties(metaclass, m_SortNames))
    {
        if (!property || property->GetAttribute(kAttrHidden))
            continue;
        if (!unfiltered && MatchesAnyPropertyFilter(property, m_Filters))
            continue;
        // Ownership is given up here because row data is a plain pointer; Retire wraps the editor
        // in a unique_ptr again when its row goes.
        if (std::unique_ptr<cPropertyEditor> editor = MakePropertyEditor(this, property, object))
            editor.release()->AddToGrid(level, row);
    }
    // The row above the first property is the parent: properties inserted from row 5 on open or
    // close row 4.
    m_Grid.SetIsCollapsed(firstRow - 1, m_ExpandAll ? kGridExpanded : kGridCollapsed);
}

int cPropertyGrid::AddEditableRow(const CString& text, int level, cPropertyEditor* editor, int position)
{
    return AddRow(text, level, editor, position, true);
}

int cPropertyGrid::AddReadOnlyRow(const CString& text, int level, cPropertyEditor* editor, int position)
{
    return AddRow(text, level, editor, position, false);
}

int cPropertyGrid::AddRow(const CString& text, int level, cPropertyEditor* editor, int position, bool editable)
{
    // The text is one cell's, whatever it holds.
    CString cell = text;
    if (cell.Find('\t') >= 0)
        cell.Replace('\t', ' ');
    // On failure no row exists and the editor is not stored anywhere by this call.
    if (!m_Grid.AddItem(cell, position))
        return -1;
    // An appended row is the last one: with 6 rows after the insertion it is row 5.
    const int row = position == -1 ? m_Grid.GetRows() - 1 : position;
    m_Grid.SetIsSubtotal(row, true);
    m_Grid.SetRowOutlineLevel(row, level);
    m_Grid.SetRowData(row, editor);
    // The new row's value cell is still blank, so the editor must write it at the next refresh
    // even if the value is the one it showed before.
    if (editor)
        editor->ForgetShownValue();
    m_Grid.SetCellAlignment(cGridRange{row, kValueCol, row, kValueCol}, kGridAlignLeftCenter);
    m_Grid.SetCellText(row, kEditableCol, EditableText(editable));
    return row;
}

// With levels 2, 3, 3, 2 on rows 4 to 7, SubtreeEnd(5, 2) is 7. Callers pass the row after the
// parent, since the parent's own level would end the search at once.
int cPropertyGrid::SubtreeEnd(int row, int level) const
{
    const int rows = m_Grid.GetRows();
    while (row < rows && m_Grid.GetRowOutlineLevel(row) > level)
        ++row;
    return row;
}

void cPropertyGrid::RemoveRows(int first, int end, bool objectsGone)
{
    first = std::max(first, 0);
    end = std::min(end, m_Grid.GetRows());
    // All editors are retired before any row goes, while the row numbers still hold. OnRemoved and
    // the owner's OnEditorRemoved therefore run with the rows still in the grid.
    for (int row = first; row < end; ++row)
        if (cPropertyEditor* editor = GetRowEditor(row))
            Retire(editor, objectsGone);
    // From the bottom up, so that removing one row does not renumber those still to be removed.
    for (int row = end - 1; row >= first; --row)
        m_Grid.RemoveItem(row);
    // Rows from `first` on may be gone or have moved up, so the remembered number can no longer be
    // relied on to find the marked cell.
    if (m_ErrorRow >= first)
        m_ErrorRow = -1;
    if (m_EventDepth == 0)
        DeleteRetired();
}

void cPropertyGrid::Retire(cPropertyEditor* editor, bool objectGone)
{
    editor->OnRemoved(objectGone);
    // From here m_Retired owns the editor, which keeps it alive while the owner is told about it.
    m_Retired.emplace_back(editor);
    if (m_Owner)
        m_Owner->OnEditorRemoved(editor);
}

void cPropertyGrid::DeleteRetired()
{
    // Deleting an editor may remove rows again; take the list first.
    while (!m_Retired.empty())
    {
        // The local list frees its editors at the end of each turn. Any editor retired by that
        // lands in the emptied m_Retired and not in the list being destroyed.
        std::vector<std::unique_ptr<cPropertyEditor>> retired = std::move(m_Retired);
        m_Retired.clear();
    }
}

void cPropertyGrid::RemoveChildRows(cPropertyEditor* editor)
{
    const int row = FindRow(editor);
    if (row < 0)
        return;
    RemoveRows(row + 1, SubtreeEnd(row + 1, m_Grid.GetRowOutlineLevel(row)));
}

void cPropertyGrid::RebuildRow(cPropertyEditor* editor)
{
    const int row = FindRow(editor);
    if (row < 0)
        return;
    const int end = ReAdd(editor, row, false);
    RefreshAll();
    // The last row the editor added is opened; the editor's own row keeps
    // the state that adding its object's rows gave it.
    m_Grid.SetIsCollapsed(end - 1, kGridExpanded);
}

int cPropertyGrid::ReAdd(cPropertyEditor* editor, int row, bool objectsGone)
{
    // Read before the row is removed, as the editor is added again at the same level.
    const int level = m_Grid.GetRowOutlineLevel(row);
    RemoveRows(row + 1, SubtreeEnd(row + 1, level), objectsGone);
    // Only the row goes: RemoveRows started one row below, so this editor is not retired and can
    // add itself again.
    m_Grid.RemoveItem(row);
    int counter = row;
    editor->AddToGrid(level, counter);
    return counter;
}

void cPropertyGrid::RefreshAll()
{
    // The row count is read afresh each turn because ReAdd may change it. Parents come before
    // their children, so stale child rows are replaced before the loop reaches them, and the new
    // ones are written in the same pass.
    for (int row = kRootRow; row < m_Grid.GetRows(); ++row)
    {
        cPropertyEditor* editor = GetRowEditor(row);
        if (!editor)
            continue;
        // Rows below a pointer or an array whose objects a setter replaced
        // would read the objects it deleted: they are made again first.
        if (editor->ShowsStaleObjects())
            ReAdd(editor, row, true);
        editor->WriteCell(row, m_Grid);
    }
}

void cPropertyGrid::SetComboList(const CString& list) { m_Grid.SetComboList(list); }

void cPropertyGrid::SetRedraw(bool redraw) { m_Grid.SetRedraw(redraw); }

void cPropertyGrid::SaveColumnWidths(const CString& section)
{
    CWinApp* app = AfxGetApp();
    // Before ResetColumns has run the control's widths are not the grid's own and must not
    // overwrite the stored ones.
    if (!m_ColumnsReady || !app)
        return;
    app->WriteProfileInt(section, kNameWidthEntry, m_Grid.GetColWidth(kNameCol));
    app->WriteProfileInt(section, kValueWidthEntry, m_Grid.GetColWidth(kValueCol));
    app->WriteProfileInt(section, kEditorWidthEntry, m_Grid.GetColWidth(kButtonCol));
}

void cPropertyGrid::LoadColumnWidths(const CString& section)
{
    const CWinApp* app = AfxGetApp();
    const auto width = [&](const char* entry, int fallback) {
        return app ? app->GetProfileInt(section, entry, fallback) : fallback;
    };
    m_Grid.SetColWidth(kNameCol, width(kNameWidthEntry, kDefaultNameWidth));
    m_Grid.SetColWidth(kValueCol, width(kValueWidthEntry, kDefaultValueWidth));
    m_Grid.SetColWidth(kButtonCol, width(kEditorWidthEntry, kDefaultEditorWidth));
}

cPropertyEditor* cPropertyGrid::GetRowEditor(int row) const
{
    return static_cast<cPropertyEditor*>(m_Grid.GetRowData(row));
}

cPropertyEditor* cPropertyGrid::GetCurrentEditor() const { return GetRowEditor(m_Grid.GetRow()); }

int cPropertyGrid::FindRow(const cPropertyEditor* editor) const
{
    if (!editor)
        return -1;
    for (int row = 0; row < m_Grid.GetRows(); ++row)
        if (GetRowEditor(row) == editor)
            return row;
    return -1;
}

void cPropertyGrid::OnBeforeEdit(int row, int col, bool& cancel)
{
    // Editing is refused unless a branch below allows it; a read-only grid or a row without an
    // editor, such as Root, stops here.
    cancel = true;
    cPropertyEditor* editor = GetCurrentEditor();
    if (m_ReadOnly || !editor)
        return;
    if (col == kValueCol)
    {
        // The hidden column holds "1" or "0" from AddRow. It guards the value cell alone: the
        // button column asks the editor instead, so a row that is not editable in place can still
        // offer its button.
        if (m_Grid.GetCellValue(row, kEditableCol) == 0.0)
            return;
        cancel = false;
        editor->OnBeforeEdit(cancel);
    }
    else if (col == kButtonCol)
        cancel = !editor->OnBeforeButtonEdit();
}

void cPropertyGrid::OnAfterEdit(int row)
{
    // Reading the cell may run code that removes this very row. The scope keeps the editor alive
    // for the ForgetShownValue call after it.
    const cEventScope scope(*this);
    // Cleared before the cell is read, since reading it may report a new error that has to stay.
    ClearEditError();
    if (cPropertyEditor* editor = GetRowEditor(row))
    {
        editor->ReadCell(row, m_Grid);
        // The cell holds the user's text: written again whatever the value.
        editor->ForgetShownValue();
    }
    RefreshAll();
}

void cPropertyGrid::OnRowChanged(int oldRow, int newRow)
{
    // Either number may lie outside the present rows; that side is then skipped. The old row is
    // left before the new one is entered.
    if (cPropertyEditor* editor = oldRow >= 0 && oldRow < m_Grid.GetRows() ? GetRowEditor(oldRow) : nullptr)
        editor->OnLeaveRow();
    if (cPropertyEditor* editor = newRow >= 0 && newRow < m_Grid.GetRows() ? GetRowEditor(newRow) : nullptr)
        editor->OnEnterRow();
}

void cPropertyGrid::OnDrawCell(CDC& dc, int row, int col, const RECT& rect, bool& done)
{
    if (col != kValueCol || row < 0 || row >= m_Grid.GetRows())
        return;
    if (cPropertyEditor* editor = GetRowEditor(row))
        editor->DrawCell(dc, rect.left, rect.top, rect.right, rect.bottom, done);
}

void cPropertyGrid::OnRowExpanded(int row, int state)
{
    if (state == kGridCollapsed)
        return;
    // The row after the opened branch, so that all of it comes into view;
    // the branch's own last row when nothing follows it.
    const int end = SubtreeEnd(row + 1, m_Grid.GetRowOutlineLevel(row));
    m_Grid.ShowCell(std::min(end, m_Grid.GetRows() - 1), kNameCol);
}

void cPropertyGrid::ReportEditError(int row, const CString& text)
{
    // Only one row number is remembered, so an earlier mark must be taken off before it is
    // replaced.
    ClearEditError();
    m_EditError = text;
    m_ErrorRow = row;
    m_Grid.SetCellBackColor(cGridRange{row, kValueCol, row, kValueCol}, kErrorColour);
    if (m_Owner)
        m_Owner->ShowEditError(text);
}

void cPropertyGrid::ClearEditError()
{
    if (m_ErrorRow >= 0)
        m_Grid.SetCellBackColor(cGridRange{m_ErrorRow, kValueCol, m_ErrorRow, kValueCol}, kGridDefaultColour);
    m_ErrorRow = -1;
    m_EditError.Empty();
}
