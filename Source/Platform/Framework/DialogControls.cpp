/*
 * Implements the dialog controls as pairs: an object that holds the content and, when the dialog
 * has a platform window, a wx control that shows it. Program calls change the object first and
 * then mirror the change into the wx control, if there is one. User actions travel the other way:
 * a wx event reaches cNativeControlAccess, which updates the object and then sends the dialog a
 * WM_COMMAND. CreateItem ties a pair together and fills the wx control from the object, so content
 * set before creation can be shown. For item lists, both sides must keep the same items in the
 * same order, because indexes pass between them unconverted.
 */
#include "Platform/Framework/DialogControls.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/HistoryComboBox.h"
#include "Platform/Framework/ListCtrl.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/NativeDropDown.h"
#include "Platform/Framework/RadioButton.h"
#include "Platform/Framework/SliderCtrl.h"
#include "Platform/Framework/TreeCtrl.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/listbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace
{
// A wx control that serves a control object of ours.
template <class W>
class tNativeControl : public W, public cNativeWindow
{
public:
    template <class... A>
    explicit tNativeControl(CWnd* owner, A&&... arguments) : W(std::forward<A>(arguments)...), cNativeWindow(owner)
    {
        // Runs in the constructor body because by then both bases exist: the wx window and the
        // cNativeWindow that links it to its owner.
        BindNativeInput(this, this);
    }

    // Gives the wx side of the object, from which NativeAs casts on to the concrete control class.
    wxWindow* Window() override { return this; }
};

wxPoint Corner(const RECT& place) { return {place.left, place.top}; }
// The right and bottom edges are exclusive: a place of left 10, top 20, right 60, bottom 45 gives
// 50 by 25.
wxSize Extent(const RECT& place) { return {place.right - place.left, place.bottom - place.top}; }

// Answers null both for no window and for a wx control of another class, so callers use one test
// for "is there a platform control of this kind". A push button asked for its wxCheckBox gets
// null, for example.
template <class W>
W* NativeAs(HWND window)
{
    return window ? dynamic_cast<W*>(window->Window()) : nullptr;
}

// The platform's multi-line text separates lines with LF; ours with CR LF.
CString ToCrLf(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength(); ++i)
    {
        // Only a LF without a CR before it gets one, so text that already has CR LF passes
        // unchanged: "a\nb\r\nc" becomes "a\r\nb\r\nc". The test for i == 0 keeps the look back
        // inside the text.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

CString ToLf(const CString& text)
{
    CString result = text;
    // Replaces only whole CR LF pairs; a CR standing alone stays in the text.
    result.Replace("\r\n", "\n");
    return result;
}

// Case-insensitive first, as a sorted list box orders; ties by exact bytes.
int CompareForSort(const CString& a, const CString& b)
{
    const int noCase = a.CompareNoCase(b);
    // The exact comparison makes the order definite for texts that differ only in case: "B" sorts
    // before "b".
    return noCase != 0 ? noCase : a.Compare(b);
}
} // namespace

// The way in from the platform controls' events.
struct cNativeControlAccess
{
    // The control classes name this struct a friend, which lets the event handlers reach their
    // private state and the protected Notify. The cast gives null when the owner is of another
    // class, and the handlers then do nothing.
    template <class T>
    static T* Owner(cNativeWindow* native)
    {
        return dynamic_cast<T*>(native->owner);
    }

    static void OnCheck(cNativeWindow* native)
    {
        if (CButton* button = Owner<CButton>(native))
        {
            // Stored before the notification, so a dialog handler that calls GetCheck sees the new
            // state.
            button->m_Check = NativeAs<wxCheckBox>(native)->GetValue() ? BST_CHECKED : BST_UNCHECKED;
            button->Notify(BN_CLICKED);
        }
    }

    static void OnText(cNativeWindow* native)
    {
        CEdit* edit = Owner<CEdit>(native);
        if (!edit)
            return;
        const CString text = ToText(NativeAs<wxTextCtrl>(native)->GetValue());
        // Multi-line content is held with CR LF whatever the platform control uses; ShowContent
        // and ReplaceSel convert the other way.
        edit->m_Content = edit->IsMultiLine() ? ToCrLf(text) : text;
        edit->Notify(EN_CHANGE);
    }

    static void OnListSelection(cNativeWindow* native, int clicked, UINT code)
    {
        CListBox* list = Owner<CListBox>(native);
        if (!list)
            return;
        const wxListBox* box = NativeAs<wxListBox>(native);
        std::vector<cItemsControl::cItem>& items = list->m_Items;
        // Copies the whole selection, since one click in an extended list can change many items.
        // Bounding by both counts keeps the loop inside each list.
        for (size_t i = 0; i < items.size() && i < box->GetCount(); ++i)
            items[i].selected = box->IsSelected(static_cast<int>(i));
        // An event without an item leaves the caret where it was.
        if (clicked != wxNOT_FOUND)
            list->m_Caret = clicked;
        // Without LBS_NOTIFY the selection is still recorded, but the dialog hears nothing.
        if (list->GetStyle() & LBS_NOTIFY)
            list->Notify(code);
    }

    static void OnChoice(cNativeWindow* native)
    {
        if (CComboBox* combo = Owner<CComboBox>(native))
        {
            combo->m_Selection = NativeAs<wxChoice>(native)->GetSelection();
            combo->Notify(CBN_SELCHANGE);
        }
    }

    static void OnChoiceIdle(cNativeWindow* native)
    {
        CComboBox* combo = Owner<CComboBox>(native);
        wxWindow* window = native->Window();
        if (combo && combo->m_DropDownWaiting && window->IsShownOnScreen())
        {
            // Cleared before the list opens, so an idle event that arrives meanwhile does not open
            // it a second time.
            combo->m_DropDownWaiting = false;
            OpenNativeDropDown(window->GetHandle());
        }
    }

    // For events that change no content of the object, such as a button click or a change of
    // focus.
    static void Notify(cNativeWindow* native, UINT code)
    {
        if (auto* control = Owner<cDialogControl>(native))
            control->Notify(code);
    }
};

BOOL cDialogControl::CreateItem(CDialog* dialog, const cDialogItemTemplate& item, const RECT& place)
{
    // Parent and id are set first because Notify needs both to address its message. The style must
    // be in place before ShowContent, where an edit box asks IsMultiLine.
    SetCreationParent(dialog, item.id);
    m_Style = item.style;
    if (HWND parent = dialog->GetSafeHwnd())
    {
        // A failure here returns before any text or content is set, and nothing is attached.
        HWND native = CreateNative(parent, item, place);
        if (!native)
            return FALSE;
        Attach(native);
        // Applies a height given before creation; it needs the window just attached.
        ShowFont();
    }
    else
    {
        // With no platform window, the object itself takes the position and the shown state.
        MoveWindow(place.left, place.top, place.right - place.left, place.bottom - place.top);
        ShowWindow(SW_SHOW);
    }
    // For an edit box this is the override that replaces m_Content, so the template's text wins
    // over text set earlier.
    SetWindowText(item.text);
    ShowContent();
    return TRUE;
}

void cDialogControl::SetFontHeight(int pixels)
{
    m_FontHeight = pixels < 0 ? 0 : pixels;
    ShowFont();
}

void cDialogControl::ShowFont()
{
    HWND native = GetSafeHwnd();
    // A height of 0 leaves the platform control's font untouched.
    if (!native || m_FontHeight == 0)
        return;
    // A width of 0 leaves the character width to the platform; only the height is asked for.
    wxFont font(wxFontInfo(wxSize(0, m_FontHeight)).Family(wxFONTFAMILY_SWISS));
    native->Window()->SetFont(font);
}

int cDialogControl::GetTextWidth(const CString& text) const
{
    if (HWND native = GetSafeHwnd())
        return native->Window()->GetTextExtent(FromText(text)).GetWidth();
    // Half the height per character: the sans-serif face's average width.
    const int height = m_FontHeight > 0 ? m_FontHeight : 16;
    // Multiplying before halving keeps odd heights accurate: 3 characters at height 13 give 39 / 2
    // = 19, while halving first would give 18. With no height set, 16 is used, so 5 characters
    // measure 40.
    return text.GetLength() * height / 2;
}

void cDialogControl::Notify(UINT code)
{
    // The low word carries the control id, the high word the code. The last parameter is the
    // address as a cDialogControl pointer, so a receiver must cast it back to that type before
    // going to a derived class. A control without a parent sends nothing.
    if (CWnd* dialog = GetParent())
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), static_cast<int>(code)),
                            reinterpret_cast<LPARAM>(this));
}

void CButton::SetCheck(int check)
{
    m_Check = check;
    // SetValue raises no wx event, so setting the check from the program does not notify the
    // dialog. On a push button the cast gives null and only m_Check changes.
    if (auto* box = NativeAs<wxCheckBox>(GetSafeHwnd()))
        box->SetValue(check == BST_CHECKED);
}

HWND CButton::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    const int id = WxIdFromCommand(static_cast<UINT>(item.id));
    if (m_CheckBox)
    {
        // Created with plain new because a wx parent window deletes its children; the same holds
        // for the other controls made here.
        auto* box = new tNativeControl<wxCheckBox>(this, dialog->Window(), id, FromText(item.text), Corner(place),
                                                   Extent(place));
        box->Bind(wxEVT_CHECKBOX, [box](wxCommandEvent&) { cNativeControlAccess::OnCheck(box); });
        return box;
    }
    auto* button = new tNativeControl<wxButton>(this, dialog->Window(), id, FromText(item.text), Corner(place),
                                                Extent(place));
    if (item.style & BS_DEFPUSHBUTTON)
        button->SetDefault();
    button->Bind(wxEVT_BUTTON, [button](wxCommandEvent&) { cNativeControlAccess::Notify(button, BN_CLICKED); });
    return button;
}

// Sends the stored state through SetCheck again, now that there is a platform control to show it.
void CButton::ShowContent() { SetCheck(m_Check); }

HWND CStatic::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    const int id = WxIdFromCommand(static_cast<UINT>(item.id));
    if (item.kind == eDialogItem::eGroupBox)
        return new tNativeControl<wxStaticBox>(this, dialog->Window(), id, FromText(item.text), Corner(place),
                                               Extent(place));
    return new tNativeControl<wxStaticText>(this, dialog->Window(), id, FromText(item.text), Corner(place),
                                            Extent(place));
}

void CEdit::SetWindowText(const char* text)
{
    m_Content = text ? text : "";
    // The old offsets could lie beyond the end of the new text, so the selection returns to the
    // start.
    m_SelStart = m_SelEnd = 0;
    ShowContent();
}

CString CEdit::GetWindowText() const { return m_Content; }

void CEdit::ReplaceSel(const char* text)
{
    // With a platform control, m_Content is not touched here: WriteText raises wxEVT_TEXT, and
    // OnText reads the new text back.
    if (auto* box = NativeAs<wxTextCtrl>(GetSafeHwnd()))
        box->WriteText(FromText(IsMultiLine() ? ToLf(text) : CString(text)));
    else
        m_Content += text;
}

bool CEdit::WantsKey(UINT key) const
{
    // Enter stays with the edit box only when it is multi-line and has ES_WANTRETURN; any other
    // key is left to the dialog.
    return key == VK_RETURN && IsMultiLine() && (GetStyle() & ES_WANTRETURN) != 0;
}

void CEdit::SetSel(int start, int end)
{
    const int length = m_Content.GetLength();
    // Both ends are clamped to the text. With 5 characters, SetSel(2, -1) selects 2 to 5 and
    // SetSel(-1, 9) selects 0 to 5.
    m_SelStart = start < 0 ? 0 : (start > length ? length : start);
    m_SelEnd = end < 0 || end > length ? length : end;
    if (auto* box = NativeAs<wxTextCtrl>(GetSafeHwnd()))
        box->SetSelection(m_SelStart, m_SelEnd);
}

void CEdit::GetSel(int& start, int& end) const
{
    // The user can move the selection without any event reaching this object, so the platform
    // control is asked and the stored pair serves only without one.
    if (auto* box = NativeAs<wxTextCtrl>(GetSafeHwnd()))
    {
        long from = 0;
        long to = 0;
        box->GetSelection(&from, &to);
        start = static_cast<int>(from);
        end = static_cast<int>(to);
        return;
    }
    start = m_SelStart;
    end = m_SelEnd;
}

void CEdit::SetReadOnly(bool readOnly)
{
    if (auto* box = NativeAs<wxTextCtrl>(GetSafeHwnd()))
        box->SetEditable(!readOnly);
}

HWND CEdit::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    long style = 0;
    // ES_AUTOHSCROLL turns word wrap off, so long lines run on sideways instead of breaking.
    if (item.style & ES_MULTILINE)
        style |= wxTE_MULTILINE | ((item.style & ES_AUTOHSCROLL) ? wxTE_DONTWRAP : wxTE_WORDWRAP);
    if (item.style & ES_READONLY)
        style |= wxTE_READONLY;
    // Starts empty; CreateItem supplies the text afterwards, once the control is attached.
    auto* box = new tNativeControl<wxTextCtrl>(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)),
                                               wxString(), Corner(place), Extent(place), style);
    box->Bind(wxEVT_TEXT, [box](wxCommandEvent&) { cNativeControlAccess::OnText(box); });
    box->Bind(wxEVT_SET_FOCUS, [box](wxFocusEvent& event) {
        // Skip lets wx go on with its own focus handling, which the control needs to work
        // normally.
        event.Skip();
        cNativeControlAccess::Notify(box, EN_SETFOCUS);
    });
    box->Bind(wxEVT_KILL_FOCUS, [box](wxFocusEvent& event) {
        event.Skip();
        cNativeControlAccess::Notify(box, EN_KILLFOCUS);
    });
    return box;
}

void CEdit::ShowContent()
{
    // ChangeValue, unlike SetValue, raises no wxEVT_TEXT, so text set by the program sends no
    // EN_CHANGE.
    if (auto* box = NativeAs<wxTextCtrl>(GetSafeHwnd()))
        box->ChangeValue(FromText(IsMultiLine() ? ToLf(m_Content) : m_Content));
}

int cItemsControl::AddString(const char* text)
{
    int place = GetCount();
    if (IsSorted())
    {
        place = 0;
        // Equal texts are passed over, so a duplicate lands after those already there. Adding "b"
        // to "a", "B", "c" passes "a" and "B", stops at "c" and gives index 2.
        while (place < GetCount() && CompareForSort(m_Items[place].text, text) <= 0)
            ++place;
    }
    return InsertString(place, text);
}

int cItemsControl::InsertString(int index, const char* text)
{
    if (index == -1)
        index = GetCount();
    if (index < 0 || index > GetCount())
        return LB_ERR;
    cItem item;
    item.text = text;
    m_Items.insert(m_Items.begin() + index, item);
    // The selection is adjusted for the new item before the platform control gets it at the same
    // index.
    OnInserted(index);
    if (auto* items = NativeAs<wxControlWithItems>(GetSafeHwnd()))
        items->Insert(FromText(text), static_cast<unsigned>(index));
    return index;
}

int cItemsControl::DeleteString(int index)
{
    if (!IsIndex(index))
        return LB_ERR;
    m_Items.erase(m_Items.begin() + index);
    // Must follow the erase, because CListBox::OnDeleted compares its caret with the reduced
    // count.
    OnDeleted(index);
    if (auto* items = NativeAs<wxControlWithItems>(GetSafeHwnd()))
        items->Delete(static_cast<unsigned>(index));
    return GetCount();
}

void cItemsControl::ResetContent()
{
    // Goes through DeleteString from the end, so the selection bookkeeping and the platform
    // control follow each removal and no remaining item has to move.
    while (GetCount() > 0)
        DeleteString(GetCount() - 1);
}

int cItemsControl::FindStringExact(int start, const char* text) const
{
    const int count = GetCount();
    for (int step = 1; step <= count; ++step)
    {
        // The search begins after start and reaches start itself last: with 3 items and start 2 it
        // tries 0, 1, 2. A negative start begins at 0. An empty list never enters the loop, so
        // there is no division by zero.
        const int index = ((start < 0 ? -1 : start) + step) % count;
        if (m_Items[index].text.CompareNoCase(text) == 0)
            return index;
    }
    return LB_ERR;
}

int cItemsControl::SetItemData(int index, std::uintptr_t data)
{
    if (!IsIndex(index))
        return LB_ERR;
    m_Items[index].data = data;
    return 0;
}

std::uintptr_t cItemsControl::GetItemData(int index) const
{
    // A bad index gives LB_ERR converted to unsigned, the value with all bits set, so stored data
    // of that value looks the same as an error.
    return IsIndex(index) ? m_Items[index].data : static_cast<std::uintptr_t>(LB_ERR);
}

void cItemsControl::ShowItems()
{
    auto* items = NativeAs<wxControlWithItems>(GetSafeHwnd());
    if (!items)
        return;
    // Clearing first makes the platform list match m_Items exactly. The selection is lost with it,
    // so callers must restore it afterwards.
    items->Clear();
    for (const cItem& item : m_Items)
        items->Append(FromText(item.text));
}

int CListBox::GetText(int index, CString& text) const
{
    // A bad index leaves text as it was; the overload returning a CString therefore gives an empty
    // one.
    if (!IsIndex(index))
        return LB_ERR;
    text = m_Items[index].text;
    return text.GetLength();
}

CString CListBox::GetText(int index) const
{
    CString text;
    GetText(index, text);
    return text;
}

void CListBox::OnInserted(int index)
{
    // An item inserted at or before the caret pushes the caret's item down by one. With no caret,
    // -1 is below any index and stays.
    if (m_Caret >= index)
        ++m_Caret;
}

void CListBox::OnDeleted(int index)
{
    // When the caret's own item goes, the caret stays at that index and so falls on the next item,
    // or steps back if it was last. Deleting index 2 of 3 moves a caret of 2 to 1; deleting the
    // only item leaves -1.
    if (m_Caret > index || m_Caret >= GetCount())
        --m_Caret;
}

int CListBox::GetSelCount() const
{
    if (!IsExtended())
        return LB_ERR;
    int count = 0;
    for (const cItem& item : m_Items)
        count += item.selected ? 1 : 0;
    return count;
}

int CListBox::GetSelItems(int max, int* indexes) const
{
    if (!IsExtended())
        return LB_ERR;
    int found = 0;
    // Stops at max, so indexes needs room for max entries and no more; further selected items are
    // left out.
    for (int i = 0; i < GetCount() && found < max; ++i)
        if (m_Items[i].selected)
            indexes[found++] = i;
    return found;
}

int CListBox::SetSel(int index, BOOL select)
{
    // An index of -1 stands for all items. Single-selection lists are refused here and use
    // SetCurSel instead.
    if (!IsExtended() || (index != -1 && !IsIndex(index)))
        return LB_ERR;
    for (int i = 0; i < GetCount(); ++i)
        if (index == -1 || i == index)
            SelectItem(i, select != FALSE);
    return 0;
}

int CListBox::GetSel(int index) const { return IsIndex(index) && m_Items[index].selected ? 1 : 0; }

int CListBox::GetCurSel() const
{
    // The caret's item need not be selected, so in an extended list this is not proof of a
    // selection.
    if (IsExtended())
        return m_Caret;
    for (int i = 0; i < GetCount(); ++i)
        if (m_Items[i].selected)
            return i;
    return LB_ERR;
}

int CListBox::SetCurSel(int index)
{
    // An index of -1 clears the selection and is also returned, the same value as LB_ERR, so the
    // result does not tell a cleared list from a refusal.
    if (IsExtended() || (index != -1 && !IsIndex(index)))
        return LB_ERR;
    for (int i = 0; i < GetCount(); ++i)
        SelectItem(i, i == index);
    m_Caret = index;
    return index;
}

// Does not check the index: callers pass only valid ones, and the platform list must already hold
// the item.
void CListBox::SelectItem(int index, bool select)
{
    m_Items[index].selected = select;
    if (auto* box = NativeAs<wxListBox>(GetSafeHwnd()))
    {
        if (select)
            box->Select(index);
        else
            box->Deselect(index);
    }
}

HWND CListBox::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    // WS_VSCROLL keeps the scroll bars shown; WS_HSCROLL adds the horizontal one.
    const long bars = ((item.style & WS_VSCROLL) ? wxLB_ALWAYS_SB : wxLB_NEEDED_SB) |
                      ((item.style & WS_HSCROLL) ? wxLB_HSCROLL : 0);
    // LBS_SORT is not passed on to wx. AddString does the sorting, and a platform list that sorted
    // by itself would no longer match the indexes of m_Items.
    const long style = bars | ((item.style & LBS_EXTENDEDSEL) ? wxLB_EXTENDED : wxLB_SINGLE);
    auto* box = new tNativeControl<wxListBox>(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)),
                                              Corner(place), Extent(place), 0, nullptr, style);
    box->Bind(wxEVT_LISTBOX, [box](wxCommandEvent& event) {
        cNativeControlAccess::OnListSelection(box, event.GetSelection(), LBN_SELCHANGE);
    });
    box->Bind(wxEVT_LISTBOX_DCLICK, [box](wxCommandEvent& event) {
        cNativeControlAccess::OnListSelection(box, event.GetSelection(), LBN_DBLCLK);
    });
    return box;
}

void CListBox::ShowContent()
{
    // The items must be in the platform list before any of them can be selected.
    ShowItems();
    for (int i = 0; i < GetCount(); ++i)
        if (m_Items[i].selected)
            SelectItem(i, true);
}

void CComboBox::OnInserted(int index)
{
    if (m_Selection >= index)
        ++m_Selection;
}

void CComboBox::OnDeleted(int index)
{
    // Deleting the chosen item leaves no choice rather than moving to a neighbour; a choice
    // further down moves up with its item.
    if (m_Selection == index)
        m_Selection = CB_ERR;
    else if (m_Selection > index)
        --m_Selection;
}

int CComboBox::SetCurSel(int index)
{
    // An index out of range clears the choice instead of being refused, and the result is then
    // CB_ERR.
    m_Selection = IsIndex(index) ? index : CB_ERR;
    if (auto* choice = NativeAs<wxChoice>(GetSafeHwnd()))
        choice->SetSelection(m_Selection);
    return m_Selection;
}

void CComboBox::GetLBText(int index, CString& text) const { text = IsIndex(index) ? m_Items[index].text : CString(); }

void CComboBox::ShowDropDown()
{
    // A control made just now gets its place on the screen when the toolkit
    // next lays its window out, and the list opens over that place: the
    // first idle pass that finds the control shown opens it.
    m_DropDownWaiting = GetSafeHwnd() != nullptr;
}

HWND CComboBox::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    // A drop-down list's template height includes its open list: the closed control keeps its own height.
    auto* choice = new tNativeControl<wxChoice>(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)),
                                                Corner(place), wxSize(place.right - place.left, wxDefaultCoord));
    choice->Bind(wxEVT_CHOICE, [choice](wxCommandEvent&) { cNativeControlAccess::OnChoice(choice); });
    // Idle events drive the opening that ShowDropDown asked for; when none is waiting,
    // OnChoiceIdle does nothing.
    choice->Bind(wxEVT_IDLE, [choice](wxIdleEvent& event) {
        event.Skip();
        cNativeControlAccess::OnChoiceIdle(choice);
    });
    choice->Bind(wxEVT_KILL_FOCUS, [choice](wxFocusEvent& event) {
        event.Skip();
        cNativeControlAccess::Notify(choice, CBN_KILLFOCUS);
    });
    return choice;
}

void CComboBox::ShowContent()
{
    ShowItems();
    // ShowItems emptied the platform list and its choice with it, so the stored one is set again.
    SetCurSel(m_Selection);
}

// The object has no parent, style or platform control until CreateItem is called on it.
std::unique_ptr<cDialogControl> MakeDialogControl(eDialogItem kind)
{
    switch (kind)
    {
    case eDialogItem::eButton: return std::make_unique<CButton>();
    case eDialogItem::eCheckBox: return std::make_unique<CButton>(true);
    case eDialogItem::eEdit: return std::make_unique<CEdit>();
    case eDialogItem::eListBox: return std::make_unique<CListBox>();
    case eDialogItem::eComboBox: return std::make_unique<CComboBox>();
    case eDialogItem::eStatic:
    // Both kinds share one class; CStatic::CreateNative looks at the template's kind to choose
    // between a frame and a text.
    case eDialogItem::eGroupBox: return std::make_unique<CStatic>();
    case eDialogItem::eGrid: return std::make_unique<CGridCtrl>();
    case eDialogItem::eHistoryCombo: return std::make_unique<CHistoryComboBox>();
    case eDialogItem::eLogList: return std::make_unique<CLogListBox>();
    case eDialogItem::eRadioButton: return std::make_unique<CRadioButton>();
    case eDialogItem::eSlider: return std::make_unique<CSliderCtrl>();
    case eDialogItem::eListView: return std::make_unique<CListCtrl>();
    case eDialogItem::eTreeView: return std::make_unique<CTreeCtrl>();
    }
    // Reached only for a value outside the cases above; the caller then gets null.
    return nullptr;
}
