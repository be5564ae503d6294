/*
 * Lets the user pick one class from an indented tree. RunModal settles the cases that need no
 * choice and otherwise opens the dialog; data exchange binds the grid, and the first paint fills
 * it from the root class. Each class row carries its class pointer as row data, which both reading
 * the current row and finding a class's row depend on. The root has to be set before RunModal. The
 * static grid functions use no dialog state, so they also work on a grid elsewhere.
 */
#include "Editor/Windows/ClassBrowserDialog.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Editor/Windows/SortNames.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/WinApp.h"

#include <vector>

namespace
{
constexpr const char* kHeader = "Name";

const cDialogItemTemplate kClassBrowserItems[] = {
    {CClassBrowserDialog::kGridId, eDialogItem::eGrid, "", {7, 7, 186, 186}, 0},
    {IDOK, eDialogItem::eButton, "OK", {89, 200, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {143, 200, 50, 14}, 0},
};
const cDialogTemplate kClassBrowserTemplate(CClassBrowserDialog::kTemplateId, "Class Browser", {0, 0, 200, 221}, 0, kClassBrowserItems);

struct cNamedClass
{
    CString name;
    cClass* metaclass;
};

const char* AppName()
{
    const CWinApp* app = AfxGetApp();
    return app ? app->GetAppName() : "";
}
// The class's row at that outline level, then its derived classes' rows
// below it, siblings by display name.
void AddClassTreeRows(CGridCtrl& grid, int level, cClass* metaclass)
{
    grid.AddItem(CClassBrowserDialog::GetDisplayName(metaclass));
    // AddItem without a position appends, so the new row is the last one.
    const int row = grid.GetRows() - 1;
    grid.SetIsSubtotal(row, true);
    grid.SetRowOutlineLevel(row, level);
    grid.SetRowData(row, metaclass);
    grid.SetCellAlignment({row, 0, row, 0}, kGridAlignLeftCenter);
    // Each name travels with its class: two siblings may share a display name.
    const tArray<cClass*>& derived = metaclass->GetDerivedClasses();
    std::vector<cNamedClass> children;
    for (int i = 0; i < derived.count; ++i)
        children.push_back({CClassBrowserDialog::GetDisplayName(derived[i]), derived[i]});
    // The bounds are inclusive; a class without derived classes passes 0 and -1, an empty range.
    SortByName(children.data(), 0, static_cast<int>(children.size()) - 1,
               [](const cNamedClass& child) -> const CString& { return child.name; });
    // Depth first: a child's whole subtree is added before its next sibling, since the outline
    // shows nesting by row order and level.
    for (const cNamedClass& child : children)
        AddClassTreeRows(grid, level + 1, child.metaclass);
}
} // namespace

CClassBrowserDialog::CClassBrowserDialog(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CClassBrowserDialog::SetRootClass(cClass* root)
{
    m_RootClass = root;
    // Makes the next paint rebuild the tree for the new root.
    m_Filled = false;
}

CString CClassBrowserDialog::GetDisplayName(const cClass* metaclass)
{
    // A missing attribute comes through the cast as null and falls back to the class name.
    if (const auto* name = dynamic_cast<const cNameAttribute*>(metaclass->GetAttribute(kAttrDisplayName)))
        return name->GetName();
    return metaclass->GetName();
}

// Go by the result before reading GetChosenClass: a cancelled run leaves the earlier choice in
// place.
int CClassBrowserDialog::RunModal()
{
    if (!m_RootClass)
        return IDCANCEL;
    if (m_RootClass->GetDerivedClasses().count == 0)
    {
        m_ChosenClass = m_RootClass;
        return IDOK;
    }
    return DoModal();
}

void CClassBrowserDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kGridId, m_Grid);
    if (m_Grid)
        m_Grid->SetEvents(this);
}

void CClassBrowserDialog::OnPaint()
{
    if (m_Filled)
        return;
    // Set before filling, so a paint that arrives during the fill returns at once.
    m_Filled = true;
    if (m_Grid && m_RootClass)
        FillClassGrid(*m_Grid, m_RootClass);
}

void CClassBrowserDialog::FillClassGrid(CGridCtrl& grid, cClass* root)
{
    grid.SetRows(0);
    grid.SetCols(0);
    grid.SetRows(1);
    grid.SetFixedRows(1);
    grid.SetCols(1);
    grid.SetCellText(0, 0, kHeader);
    // The one column spans the grid.
    RECT client;
    grid.GetClientRect(&client);
    // The client width is in pixels and the column width in twips, hence the factor. A grid with
    // no width yet keeps its column as it is.
    if (client.right > 0)
        grid.SetColWidth(0, client.right * CGridCtrl::kTwipsPerPixel);
    AddClassTreeRows(grid, 1, root);
    // Row 0 is the header, so row 1 is the root.
    grid.SetIsCollapsed(1, kGridExpanded);
}

cClass* CClassBrowserDialog::CurrentClass(const CGridCtrl& grid)
{
    const int row = grid.GetRow();
    // The header row and a current row outside the grid both give null.
    return row >= grid.GetFixedRows() && row < grid.GetRows() ? static_cast<cClass*>(grid.GetRowData(row)) : nullptr;
}

void CClassBrowserDialog::OnOK()
{
    cClass* chosen = m_Grid ? CurrentClass(*m_Grid) : nullptr;
    if (!chosen)
    {
        // The dialog stays open, so the user can select a row and try again.
        MessageBox(kNoClassSelected, AppName(), MB_OK);
        return;
    }
    m_ChosenClass = chosen;
    EndDialog(IDOK);
}

void CClassBrowserDialog::OnDblClick() { OnOK(); }

void CClassBrowserDialog::SelectClassRow(const cClass* metaclass)
{
    if (m_Grid)
        SelectClassRow(*m_Grid, metaclass);
}

void CClassBrowserDialog::SelectClassRow(CGridCtrl& grid, const cClass* metaclass)
{
    // A class that has no row leaves the current row unchanged.
    for (int row = grid.GetFixedRows(); row < grid.GetRows(); ++row)
    {
        if (grid.GetRowData(row) == metaclass)
        {
            grid.SetRow(row);
            grid.ShowCell(row, 0);
            return;
        }
    }
}
