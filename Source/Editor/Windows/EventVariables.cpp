/*
 * Edits a collection's predefined variables as rows of name, type and comment. OnInitDialog copies
 * the entries into the list, the buttons and the in-place editor then change the rows alone, and
 * CloseAndStore rebuilds the entries from them. Types are numbers in the collection but names in
 * the list; m_TypeNames translates both ways by position, so it has to be read before the rows are
 * filled.
 */
#include "Editor/Windows/EventVariables.h"

#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/EventDescriptions.h"
#include "Editor/Windows/MultiEditListCtrl.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
using tVariablesDlg = cEventVariables;
const cDialogItemTemplate kVariablesItems[] = {
    {tVariablesDlg::kListId, eDialogItem::eListView, "", {7, 7, 300, 150}, 0},
    {tVariablesDlg::kNewId, eDialogItem::eButton, "New", {7, 162, 50, 14}, 0},
    {tVariablesDlg::kDeleteId, eDialogItem::eButton, "Delete", {62, 162, 50, 14}, 0},
    {tVariablesDlg::kCloseId, eDialogItem::eButton, "Close", {257, 162, 50, 14}, 0},
};
const cDialogTemplate kVariablesTemplate(tVariablesDlg::kTemplateId, "Edit Variables", {0, 0, 314, 183}, 0,
                                         kVariablesItems);
} // namespace

// Picks the quoted names out of '|'-separated entries: 0="A"|1="B" gives "A" and "B". What stands
// before the first quote is dropped, numbers included, so callers get a name's position and not
// its written value. An entry without a quote adds nothing, and the names after it move up by one.
std::vector<CString> EnumerationNames(const CString& text)
{
    std::vector<CString> names;
    int start = 0;
    while (start < text.GetLength())
    {
        int end = text.Find('|', start);
        // The last entry has no '|' behind it and runs to the end of the text; start then passes
        // the length and the loop ends.
        if (end < 0)
            end = text.GetLength();
        CString entry = text.Mid(start, end - start);
        const int quote = entry.Find('"');
        if (quote >= 0)
        {
            entry = entry.Mid(quote);
            entry.Remove('"');
            names.push_back(entry);
        }
        start = end + 1;
    }
    return names;
}

cEventVariables::cEventVariables(cESGlobalEvents& events, CWnd* parent)
    : CDialog(kTemplateId, parent), m_Events(events)
{
}

std::unique_ptr<cDialogControl> cEventVariables::MakeControl(const cDialogItemTemplate& item)
{
    // The list must be created as a cMultiEditListCtrl, the class OnInitDialog asks for when it
    // fetches this item.
    if (item.id == kListId)
        return std::make_unique<cMultiEditListCtrl>();
    return CDialog::MakeControl(item);
}

void cEventVariables::ReadTypeNames()
{
    m_TypeNames = EnumerationNames(ePredefVarTypesEnum().GetText());
    CString options;
    // Each name is followed by '|', the last one too, so "A" and "B" become "A|B|".
    for (const CString& name : m_TypeNames)
        options += name + "|";
    m_List->SetOptions(options);
}

BOOL cEventVariables::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_List = GetDialogItem<cMultiEditListCtrl>(*this, kListId);
    m_List->SetFontHeight(kFontHeight);
    m_List->DeleteAllItems();
    m_List->DeleteAllColumns();
    RECT client{};
    m_List->GetClientRect(&client);
    // Name and comment share equally what the type column leaves: a client 400 wide with a type
    // column of 100 would give each 150.
    const int side = (client.right - client.left - kTypeColumnWidth) / 2;
    m_List->InsertColumn(0, "Varible", LVCFMT_LEFT, side);
    m_List->InsertColumn(1, "Type", LVCFMT_LEFT, kTypeColumnWidth);
    m_List->InsertColumn(2, "Comment", LVCFMT_LEFT, side);
    m_List->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_FLATSB);
    ReadTypeNames();
    for (const cPredefVarEntry& entry : m_Events.GetPredefinedVariables())
    {
        const int row = m_List->InsertItem(m_List->GetItemCount(), entry.name);
        // The stored number is checked before it is used as an index; a type outside the names
        // shows as an empty cell.
        const bool known = entry.type >= 0 && entry.type < static_cast<int>(m_TypeNames.size());
        m_List->SetItemText(row, 1, known ? m_TypeNames[static_cast<size_t>(entry.type)] : CString());
        m_List->SetItemText(row, 2, entry.comment);
    }
    return TRUE;
}

void cEventVariables::AddRow()
{
    const int row = m_List->InsertItem(m_List->GetItemCount(), "New");
    // The first name has position 0, so an untouched new row is stored with type 0.
    m_List->SetItemText(row, 1, m_TypeNames.empty() ? CString() : m_TypeNames.front());
    m_List->SetItemText(row, 2, "");
}

void cEventVariables::DeleteRow()
{
    // The mark is negative when no row has been chosen, and then nothing is deleted.
    const int row = m_List->GetSelectionMark();
    if (row >= 0)
        m_List->DeleteItem(row);
}

// The reverse of the lookup in OnInitDialog. A text that matches no name, an empty cell included,
// gives 0.
int cEventVariables::TypeOf(const CString& name) const
{
    for (size_t i = 0; i < m_TypeNames.size(); ++i)
        if (m_TypeNames[i] == name)
            return static_cast<int>(i);
    return 0;
}

void cEventVariables::CloseAndStore()
{
    // Ends a running edit first, keeping its text, since the loop below reads the cells and not
    // the editor.
    m_List->EndEdit(false);
    tArray<cPredefVarEntry>& entries = m_Events.GetPredefinedVariables();
    // The entries are replaced as a whole, so deleted rows vanish and the row order becomes the
    // entry order. Nothing else in this class writes to the collection: leaving the dialog another
    // way keeps the old entries.
    entries.Clear();
    // Whole texts: cutting a name or comment to a fixed length would lose the
    // end of the designer's text without a word.
    for (int row = 0; row < m_List->GetItemCount(); ++row)
    {
        cPredefVarEntry entry;
        entry.name = m_List->GetItemText(row, 0);
        entry.type = TypeOf(m_List->GetItemText(row, 1));
        entry.comment = m_List->GetItemText(row, 2);
        entries.Add(entry);
    }
    EndDialog(IDOK);
}

BOOL cEventVariables::PreTranslateMessage(MSG* message)
{
    // Enter and Escape end a running edit (Escape cancelling it) instead of the dialog.
    if (message->message == WM_KEYDOWN && m_List && m_List->GetEditor() &&
        (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE))
    {
        m_List->EndEdit(message->wParam == VK_ESCAPE);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(message);
}

BOOL cEventVariables::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Handled before the BN_CLICKED test, which would turn the editor's notifications away. The
    // editor may be an edit or a combo box, hence the two focus codes; losing the focus keeps the
    // typed text.
    if (id == cMultiEditListCtrl::kEditorId)
    {
        if (code == EN_KILLFOCUS || code == CBN_KILLFOCUS)
            m_List->EndEdit(false);
        else if (code == EN_CHANGE)
            m_List->OnEditChanged();
        return TRUE;
    }
    if (code != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id)
    {
    case kNewId: AddRow(); return TRUE;
    case kDeleteId: DeleteRow(); return TRUE;
    case kCloseId: CloseAndStore(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}
