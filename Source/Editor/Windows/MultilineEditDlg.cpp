/*
 * Defines a dialog whose single edit box is tied to m_Text.
 */
#include "Editor/Windows/MultilineEditDlg.h"

namespace
{
// ES_WANTRETURN is left out, so Enter goes to the default button.
const cDialogItemTemplate kMultilineItems[] = {
    {cMultilineEditDlg::kEditId, eDialogItem::eEdit, "", {7, 7, 286, 150},
     ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_BORDER},
    {IDOK, eDialogItem::eButton, "OK", {189, 164, 50, 14}, BS_DEFPUSHBUTTON},
    {IDCANCEL, eDialogItem::eButton, "Cancel", {243, 164, 50, 14}, 0},
};
const cDialogTemplate kMultilineTemplate(cMultilineEditDlg::kTemplateId, "Multiline string editor", {0, 0, 300, 185}, 0,
                                kMultilineItems);
} // namespace

cMultilineEditDlg::cMultilineEditDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

// One call serves both ways: dx decides whether m_Text fills the box or is read from it.
void cMultilineEditDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, kEditId, m_Text); }
