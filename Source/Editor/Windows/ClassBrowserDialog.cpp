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
} // namespace

CClassBrowserDialog::CClassBrowserDialog(CWnd* parent) : CDialog(kTemplateId, parent) {}

void CClassBrowserDialog::SetRootClass(cClass* root)
{
    m_RootClass = root;
    m_Filled = false;
}

CString CClassBrowserDialog::GetDisplayName(const cClass* metaclass)
{
    if (const auto* name = dynamic_cast<const cNameAttribute*>(metaclass->GetAttribute(kAttrDisplayName)))
        return name->GetName();
    return metaclass->GetName();
}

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
    if (!m_Filled)
        Fill();
}

void CClassBrowserDialog::Fill()
{
    m_Filled = true;
    if (!m_Grid || !m_RootClass)
        return;
    m_Grid->SetRows(0);
    m_Grid->SetCols(0);
    m_Grid->SetRows(1);
    m_Grid->SetFixedRows(1);
    m_Grid->SetCols(1);
    m_Grid->SetCellText(0, 0, kHeader);
    // The one column spans the grid.
    RECT client;
    m_Grid->GetClientRect(&client);
    if (client.right > 0)
        m_Grid->SetColWidth(0, client.right * CGridCtrl::kTwipsPerPixel);
    AddClassTree(1, m_RootClass);
    m_Grid->SetIsCollapsed(1, kGridExpanded);
}

void CClassBrowserDialog::AddClassTree(int level, cClass* metaclass)
{
    m_Grid->AddItem(GetDisplayName(metaclass));
    const int row = m_Grid->GetRows() - 1;
    m_Grid->SetIsSubtotal(row, true);
    m_Grid->SetRowOutlineLevel(row, level);
    m_Grid->SetRowData(row, metaclass);
    m_Grid->SetCellAlignment({row, 0, row, 0}, kGridAlignLeftCenter);
    // Each name travels with its class: two siblings may share a display name.
    const tArray<cClass*>& derived = metaclass->GetDerivedClasses();
    std::vector<cNamedClass> children;
    for (int i = 0; i < derived.count; ++i)
        children.push_back({GetDisplayName(derived[i]), derived[i]});
    SortByName(children.data(), 0, static_cast<int>(children.size()) - 1,
               [](const cNamedClass& child) -> const CString& { return child.name; });
    for (const cNamedClass& child : children)
        AddClassTree(level + 1, child.metaclass);
}

void CClassBrowserDialog::OnOK()
{
    const int row = m_Grid ? m_Grid->GetRow() : -1;
    cClass* chosen = m_Grid && row >= m_Grid->GetFixedRows() && row < m_Grid->GetRows()
                         ? static_cast<cClass*>(m_Grid->GetRowData(row))
                         : nullptr;
    if (!chosen)
    {
        MessageBox(kNoClassSelected, AppName(), MB_OK);
        return;
    }
    m_ChosenClass = chosen;
    EndDialog(IDOK);
}

void CClassBrowserDialog::OnDblClick() { OnOK(); }

void CClassBrowserDialog::SelectClassRow(const cClass* metaclass)
{
    if (!m_Grid)
        return;
    for (int row = m_Grid->GetFixedRows(); row < m_Grid->GetRows(); ++row)
    {
        if (m_Grid->GetRowData(row) == metaclass)
        {
            m_Grid->SetRow(row);
            m_Grid->ShowCell(row, 0);
            return;
        }
    }
}
