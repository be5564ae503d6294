/*
 * Shows a text in a read-only edit control that is refitted to the client area at each size
 * change. The text is copied into m_Text at construction and reaches the control in OnInitDialog.
 */
#include "Editor/Windows/EventPreviewDialog.h"

namespace
{
const cDialogItemTemplate kPreviewItems[] = {
    {CEventPreviewDialog::kEditId, eDialogItem::eEdit, "", {0, 0, 320, 200},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL | WS_HSCROLL},
};
const cDialogTemplate kPreviewTemplate(CEventPreviewDialog::kTemplateId, "Dialog", {0, 0, 320, 200}, WS_THICKFRAME,
                                       kPreviewItems);
} // namespace

CEventPreviewDialog::CEventPreviewDialog(const CString& text, CWnd* parent)
    : CDialog(kTemplateId, parent), m_Text(text)
{
}

BOOL CEventPreviewDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_Edit = GetDialogItem<CEdit>(*this, kEditId);
    m_Edit->SetWindowText(m_Text);
    FitEdit();
    return TRUE;
}

void CEventPreviewDialog::OnSize(UINT, int, int) { FitEdit(); }

void CEventPreviewDialog::FitEdit()
{
    // A size message can arrive before OnInitDialog has fetched the edit, which is why
    // OnInitDialog calls this itself afterwards.
    if (!m_Edit)
        return;
    RECT client{};
    GetClientRect(&client);
    m_Edit->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top);
    m_Sized = true;
}
