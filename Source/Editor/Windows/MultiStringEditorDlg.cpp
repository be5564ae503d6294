/*
 * Edits a joined string by splitting it into two list boxes and joining one of them again.
 * OnInitDialog places each candidate in one box, OnCommand sends the arrow buttons and double
 * clicks to Move, and Accept builds m_Result from the right-hand box. While the dialog is open the
 * boxes hold the state, and m_Available and m_Selected stay as they were set. Only Accept writes
 * m_Result, so cancelling leaves its former value.
 */
#include "Editor/Windows/MultiStringEditorDlg.h"

#include "Platform/Framework/WindowMessages.h"

#include <vector>

namespace
{
using Dlg = CMultiStringEditorDlg;

// LBS_NOTIFY makes the boxes report double clicks, which OnCommand depends on. LBS_EXTENDEDSEL
// lets several entries be selected, which is why Move loops.
constexpr DWORD kListStyle = LBS_SORT | LBS_EXTENDEDSEL | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
constexpr char kSeparator = '|';

const cDialogItemTemplate kStringEditorItems[] = {
    {Dlg::kFrameId, eDialogItem::eGroupBox, "", {4, 2, 262, 164}, 0},
    {Dlg::kAvailableLabelId, eDialogItem::eStatic, "Available:", {10, 12, 100, 8}, 0},
    {Dlg::kAvailableListId, eDialogItem::eListBox, "", {10, 22, 100, 138}, kListStyle},
    {Dlg::kAddId, eDialogItem::eButton, "--->", {115, 60, 40, 14}, 0},
    {Dlg::kRemoveId, eDialogItem::eButton, "<---", {115, 80, 40, 14}, 0},
    {Dlg::kOkId, eDialogItem::eButton, "OK", {115, 126, 40, 14}, BS_DEFPUSHBUTTON},
    {Dlg::kCancelId, eDialogItem::eButton, "Cancel", {115, 144, 40, 14}, 0},
    {Dlg::kSelectedLabelId, eDialogItem::eStatic, "Selected:", {160, 12, 100, 8}, 0},
    {Dlg::kSelectedListId, eDialogItem::eListBox, "", {160, 22, 100, 138}, kListStyle},
};
// WS_THICKFRAME gives the dialog a sizing border; the layout rules below serve that resizing.
const cDialogTemplate kStringEditorTemplate(Dlg::kTemplateId, "MultiStringEditor", {0, 0, 270, 170}, WS_THICKFRAME, kStringEditorItems);

// How each control follows the dialog's size, in the order they are moved.
constexpr cIdTextPair kLayoutRules[] = {
    {Dlg::kAvailableListId, "R=X+XLEN+NX/2,B=Y+YLEN+NY"},
    {Dlg::kSelectedListId, "L=X+NX/2,R=X+XLEN+NX,B=Y+YLEN+NY"},
    {Dlg::kAddId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {Dlg::kRemoveId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {Dlg::kOkId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {Dlg::kCancelId, "L=X+NX/2,R=X+XLEN+NX/2,T=Y+NY,B=Y+YLEN+NY"},
    {Dlg::kFrameId, "R=X+XLEN+NX,B=Y+YLEN+NY"},
    {Dlg::kAvailableLabelId, "L=X+NX/2,R=X+XLEN+NX/2"},
    {Dlg::kSelectedLabelId, "L=X+NX/2,R=X+XLEN+NX/2"},
};

// The names of a "|"-joined text. An empty name ("a||b") is skipped, so the
// names after it are still offered and kept.
std::vector<CString> SplitNames(const CString& text)
{
    std::vector<CString> names;
    int start = 0;
    // The last pass may start right at the end, as with "a|" or an empty text. It finds an empty
    // piece, adds nothing and ends the loop.
    while (start <= text.GetLength())
    {
        int end = text.Find(kSeparator, start);
        if (end < 0)
            end = text.GetLength();
        if (end > start)
            names.push_back(text.Mid(start, end - start));
        start = end + 1;
    }
    return names;
}

bool Contains(const std::vector<CString>& names, const CString& name)
{
    for (const CString& candidate : names)
        if (candidate == name)
            return true;
    return false;
}
} // namespace

CMultiStringEditorDlg::CMultiStringEditorDlg(CWnd* parent) : CDialog(kTemplateId, parent) {}

BOOL CMultiStringEditorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox* available = GetDialogItem<CListBox>(*this, kAvailableListId);
    CListBox* selected = GetDialogItem<CListBox>(*this, kSelectedListId);
    available->ResetContent();
    selected->ResetContent();
    // A chosen name that is no longer a candidate is dropped.
    const std::vector<CString> chosen = SplitNames(m_Selected);
    // Walks the candidates, not the chosen names: "a|b|c" with "b|x" chosen puts a and c on the
    // left and b on the right. A candidate listed twice gets two entries, both in the same box.
    for (const CString& name : SplitNames(m_Available))
        (Contains(chosen, name) ? selected : available)->AddString(name);
    return TRUE;
}

BOOL CMultiStringEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The code is tested along with the id because a list box also sends other notifications, such
    // as focus changes, under the same id. Those fall through to the base class.
    if ((id == kAddId && code == BN_CLICKED) || (id == kAvailableListId && code == LBN_DBLCLK))
        Move(kAvailableListId, kSelectedListId);
    else if ((id == kRemoveId && code == BN_CLICKED) || (id == kSelectedListId && code == LBN_DBLCLK))
        Move(kSelectedListId, kAvailableListId);
    else if (id == kOkId && code == BN_CLICKED)
        Accept();
    else if (id == kCancelId && code == BN_CLICKED)
        OnCancel();
    else
        return CDialog::OnCommand(wParam, lParam);
    return TRUE;
}

void CMultiStringEditorDlg::Move(int fromId, int toId)
{
    CListBox* from = GetDialogItem<CListBox>(*this, fromId);
    CListBox* to = GetDialogItem<CListBox>(*this, toId);
    int index = 0;
    // Asks for the first selected entry afresh each time, because a deletion shifts the later
    // ones. With 1 and 3 selected, 1 moves first and the old 3 is then found at 2. Each pass
    // removes one selected entry, so the loop ends.
    while (from->GetSelItems(1, &index) == 1)
    {
        to->AddString(from->GetText(index));
        from->DeleteString(index);
    }
}

void CMultiStringEditorDlg::Accept()
{
    const CListBox* selected = GetDialogItem<CListBox>(*this, kSelectedListId);
    // Cleared first, since the dialog may be run again and the names are appended. An empty box
    // gives an empty result.
    m_Result.Empty();
    // Names follow the sorted box, not the order they came in: "c|a" comes back as "a|c".
    for (int i = 0; i < selected->GetCount(); ++i)
    {
        if (i > 0)
            m_Result += kSeparator;
        m_Result += selected->GetText(i);
    }
    EndDialog(IDOK);
}

void CMultiStringEditorDlg::OnSize(UINT, int width, int height)
{
    cDialogLayoutTarget target(*this);
    // The rule count is taken from the array, so a new row needs no change here.
    m_Layout.OnSize(target, kLayoutRules, static_cast<int>(std::size(kLayoutRules)), width, height);
}
