/*
 * Runs one in-place editor at a time, from the double click to the stored text. EditSubLabel
 * creates the editor as a child of the parent dialog, placed over the cell, and keeps it in
 * m_Editor, where OnEditChanged and EndEdit find it. EndEdit reads the text, hides the editor and
 * writes the cell unless the edit was cancelled. The finished editor then rests in m_Ended until
 * the next one ends or the list is destroyed.
 */
#include "Editor/Windows/MultiEditListCtrl.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>

namespace
{
// Keys the editors take instead of the dialog (Enter, Escape, Delete).
bool IsInPlaceKey(UINT key) { return key == VK_RETURN || key == VK_ESCAPE || key == VK_DELETE; }
} // namespace

bool CInPlaceEdit::WantsKey(UINT key) const { return IsInPlaceKey(key); }

bool cInPlaceCombo::WantsKey(UINT key) const { return IsInPlaceKey(key); }

void cInPlaceCombo::AddOptions()
{
    int start = 0;
    // "a||b" gives "a" from 0 to 1, an empty piece at 2 that is skipped, and "b" from 3 to the
    // end.
    while (start < m_Options.GetLength())
    {
        int end = m_Options.Find('|', start);
        if (end < 0)
            end = m_Options.GetLength();
        if (end > start)
            AddString(m_Options.Mid(start, end - start));
        start = end + 1;
    }
}

cMultiEditListCtrl::~cMultiEditListCtrl()
{
    // The window belongs to the dialog rather than to this list, so it has to be taken down here.
    if (m_Editor)
        m_Editor->DestroyWindow();
}

// Null when the list's parent is not a CDialog; EditSubLabel then refuses to start.
CDialog* cMultiEditListCtrl::Dialog() const { return dynamic_cast<CDialog*>(GetParent()); }

CInPlaceEdit* cMultiEditListCtrl::GetEdit() const { return dynamic_cast<CInPlaceEdit*>(m_Editor.get()); }

cInPlaceCombo* cMultiEditListCtrl::GetCombo() const { return dynamic_cast<cInPlaceCombo*>(m_Editor.get()); }

void cMultiEditListCtrl::OnLButtonDblClk(UINT, POINT point)
{
    int row = -1;
    int column = -1;
    if (!SubItemHitTest(point, row, column))
        return;
    SetItemSelected(row, true);
    SetFocusedItem(row);
    SetSelectionMark(row);
    if (m_LabelEditing)
        EditSubLabel(row, column);
}

bool cMultiEditListCtrl::EditSubLabel(int row, int column)
{
    CDialog* dialog = Dialog();
    if (!dialog || row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount() ||
        GetColumnWidth(column) <= kNarrowestEditable)
        return false;
    // An edit still running is dropped, not stored. This also empties m_Editor before the new
    // editor is built.
    EndEdit(true);
    // Scrolling the row into view moves the cells, so it comes before the cell is measured.
    EnsureVisible(row);
    RECT client{};
    GetClientRect(&client);
    RECT cell = GetCellRect(row, column);
    // A cell that starts outside the visible width is scrolled until its left edge meets the
    // client's, then measured again because it has moved.
    if (cell.left < client.left || cell.left > client.right)
    {
        ScrollHorizontally(cell.left - client.left);
        cell = GetCellRect(row, column);
    }
    const bool combo = column == kComboColumn;
    // In list coordinates, cut off at the client's right edge. For the combo, a cell from 50 to 66
    // gives a bottom of 50 + 10 * 16 = 210.
    m_EditorRect = {cell.left, cell.top, std::min(cell.right, client.right),
                    combo ? cell.top + kComboRows * (cell.bottom - cell.top) : cell.bottom};
    // The editor sits over the list in the dialog's client area.
    RECT listPlace{};
    GetRectInParent(&listPlace);
    const RECT place{listPlace.left + m_EditorRect.left, listPlace.top + m_EditorRect.top,
                     listPlace.left + m_EditorRect.right, listPlace.top + m_EditorRect.bottom};
    const cDialogItemTemplate item{kEditorId, combo ? eDialogItem::eComboBox : eDialogItem::eEdit, "", {},
                                   combo ? DWORD(CBS_DROPDOWNLIST) : DWORD(ES_AUTOHSCROLL)};
    if (combo)
    {
        auto editor = std::make_unique<cInPlaceCombo>(row, column, m_Options);
        editor->SetFontHeight(std::max(GetFontHeight() - kComboFontReduction, 1));
        editor->CreateItem(dialog, item, place);
        editor->AddOptions();
        // Every edit starts at the first option, whatever the cell holds:
        // Escape is the way to leave the cell as it was.
        editor->SetCurSel(0);
        m_Editor = std::move(editor);
    }
    else
    {
        auto editor = std::make_unique<CInPlaceEdit>(row, column, GetItemText(row, column));
        editor->SetFontHeight(GetFontHeight());
        editor->CreateItem(dialog, item, place);
        editor->SetWindowText(editor->GetInitialText());
        // Selects the whole text, so typing replaces it. m_Editor is set only afterwards, so a
        // change reported while the text is being filled in finds no edit in OnEditChanged.
        editor->SetSel(0, -1);
        m_Editor = std::move(editor);
    }
    m_Editor->SetFocus();
    // The options are there to be picked: the list opens with the editor.
    if (cInPlaceCombo* combo = GetCombo())
        combo->ShowDropDown();
    return true;
}

void cMultiEditListCtrl::OnEditChanged()
{
    CInPlaceEdit* edit = GetEdit();
    if (!edit)
        return;
    const int needed = edit->GetTextWidth(edit->GetWindowText()) + kWidenMargin;
    RECT client{};
    GetClientRect(&client);
    // The edit only grows: 90 pixels of text need 95, so an 80 pixel box widens to 95 or to the
    // client's edge, whichever comes first.
    if (needed <= m_EditorRect.right - m_EditorRect.left)
        return;
    m_EditorRect.right = std::min(m_EditorRect.left + needed, client.right);
    RECT listPlace{};
    GetRectInParent(&listPlace);
    edit->MoveWindow(listPlace.left + m_EditorRect.left, listPlace.top + m_EditorRect.top,
                     m_EditorRect.right - m_EditorRect.left, m_EditorRect.bottom - m_EditorRect.top);
}

void cMultiEditListCtrl::EndEdit(bool cancel)
{
    if (!m_Editor)
        return;
    cInPlaceCell* cell = nullptr;
    CString text;
    if (CInPlaceEdit* edit = GetEdit())
    {
        cell = &edit->GetCell();
        text = edit->GetWindowText();
    }
    else if (cInPlaceCombo* combo = GetCombo())
    {
        cell = &combo->GetCell();
        if (combo->GetCurSel() >= 0)
            combo->GetLBText(combo->GetCurSel(), text);
    }
    // A cancel sticks: once the cell is marked, a later EndEdit(false) still leaves it unchanged.
    cell->cancelled = cell->cancelled || cancel;
    const cInPlaceCell ended = *cell;
    // m_Editor is emptied before the hide and the focus change, since either can make the editor
    // lose the focus and call EndEdit again; that nested call then returns at once.
    m_Ended = std::move(m_Editor);
    m_Ended->ShowWindow(SW_HIDE);
    if (!ended.cancelled)
        SetItemText(ended.row, ended.column, text);
    SetFocus();
}

void cMultiEditListCtrl::OnHScroll(UINT code, UINT position)
{
    // The editor would not move along with the cells, so the edit is finished and stored before
    // scrolling.
    EndEdit(false);
    CListCtrl::OnHScroll(code, position);
}

void cMultiEditListCtrl::OnVScroll(UINT code, UINT position)
{
    EndEdit(false);
    CListCtrl::OnVScroll(code, position);
}
