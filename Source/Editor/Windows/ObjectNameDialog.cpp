/*
 * Asks for an object name and stays open until the name is acceptable or the user cancels. The
 * first paint composes the caption, the prompt and the starting name from the mode and names set
 * by the caller, so those setters must run before it. OK reads the field back and closes with IDOK
 * only if IsAcceptable agrees; GetName then returns the entered text.
 */
#include "Editor/Windows/ObjectNameDialog.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Platform/Framework/MessageBox.h"

namespace
{
const cDialogItemTemplate kObjectNameItems[] = {
    {cObjectNameDialog::kPromptId, eDialogItem::eStatic, "Name", {7, 7, 180, 8}, 0},
    {cObjectNameDialog::kNameId, eDialogItem::eEdit, "", {7, 19, 180, 12}, ES_AUTOHSCROLL},
    {IDOK, eDialogItem::eButton, "OK", {83, 37, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {137, 37, 50, 14}, 0},
};
const cDialogTemplate kObjectNameTemplate(cObjectNameDialog::kTemplateId, "Name", {0, 0, 194, 58}, 0, kObjectNameItems);
} // namespace

cObjectNameDialog::cObjectNameDialog(CWnd* parent) : cToolWindow(kTemplateId, parent) {}

void cObjectNameDialog::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kPromptId, m_Prompt);
    DDX_Text(dx, kNameId, m_EnteredName);
}

void cObjectNameDialog::OnPaint()
{
    // Later paints must stop here, or they would overwrite what the user has typed with the
    // starting name.
    if (m_Shown)
        return;
    m_Shown = true;
    m_EnteredName = m_ProposedName.IsEmpty() ? m_OldName : m_ProposedName;
    if (m_Mode == eRename)
    {
        m_Prompt = "Rename " + m_KindName + " '" + m_OldName + "' to";
        SetWindowText("Rename " + m_KindName);
    }
    else if (m_Mode == eNew)
    {
        m_Prompt = "Enter name of new " + m_KindName;
        SetWindowText("Create new " + m_KindName);
    }
    UpdateData(FALSE);
}

bool cObjectNameDialog::IsAcceptable(const CString& name) const
{
    // Without a collection only the empty and the unchanged name are refused.
    return name != m_OldName && !name.IsEmpty() && !(m_Collection && m_Collection->Contains(name));
}

void cObjectNameDialog::OnOK()
{
    UpdateData(TRUE);
    if (!IsAcceptable(m_EnteredName))
    {
        MessageBox("A " + m_KindName + " with name '" + m_EnteredName + "' already exists.", "", MB_OK);
        if (CWnd* edit = GetDlgItem(kNameId))
            edit->SetFocus();
        return;
    }
    EndDialog(IDOK);
}

void cObjectNameDialog::OnCancel() { EndDialog(IDCANCEL); }
