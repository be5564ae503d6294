/*
 * Keeps the text and the history in the control's own members and mirrors them into a wxComboBox
 * while one exists, so both can be set before the native window is made. Changes from code go to
 * the members first and then to the view. Changes by the user come back through OnNativeText,
 * which updates the text and notifies with CBN_EDITCHANGE.
 */
#include "Platform/Framework/HistoryComboBox.h"

#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/combobox.h>

namespace
{
class cHistoryComboView : public wxComboBox, public cNativeWindow
{
public:
    // Only the width is taken from the place; the combo box picks its own height.
    cHistoryComboView(CWnd* owner, wxWindow* parent, int id, const RECT& place)
        : wxComboBox(parent, id, wxString(), wxPoint(place.left, place.top),
                     wxSize(place.right - place.left, wxDefaultCoord), 0, nullptr, wxCB_DROPDOWN),
          cNativeWindow(owner)
    {
        BindNativeInput(this, this);
    }

    wxWindow* Window() override { return this; }
};

wxComboBox* ComboOf(HWND window) { return window ? dynamic_cast<wxComboBox*>(window->Window()) : nullptr; }
} // namespace

void CHistoryComboBox::SetWindowText(const char* text)
{
    m_Text = text ? text : "";
    // ChangeValue sends no wxEVT_TEXT, so text set from code doesn't come back as an edit by the
    // user.
    if (wxComboBox* combo = ComboOf(GetSafeHwnd()))
        combo->ChangeValue(FromText(m_Text));
}

CString CHistoryComboBox::GetWindowText() const { return m_Text; }

void CHistoryComboBox::AddToHistory(const CString& line)
{
    // Repeated and empty lines are kept as they come.
    m_History.push_back(line);
    while (static_cast<int>(m_History.size()) > m_HistoryLimit)
        m_History.pop_front();
    ShowHistory();
}

CString CHistoryComboBox::GetHistoryLine(int index) const
{
    return index >= 0 && index < GetHistoryCount() ? m_History[static_cast<size_t>(index)] : CString();
}

void CHistoryComboBox::SetHistoryLimit(int lines)
{
    // At least one line is kept: a limit of 0 acts as 1.
    m_HistoryLimit = lines < 1 ? 1 : lines;
    while (static_cast<int>(m_History.size()) > m_HistoryLimit)
        m_History.pop_front();
    ShowHistory();
}

HWND CHistoryComboBox::CreateNative(HWND dialog, const cDialogItemTemplate& item, const RECT& place)
{
    auto* combo = new cHistoryComboView(this, dialog->Window(), WxIdFromCommand(static_cast<UINT>(item.id)), place);
    // Through the view's owner: wx deletes a view later than its control lets it go.
    const auto changed = [combo](wxCommandEvent&) {
        if (auto* owner = dynamic_cast<CHistoryComboBox*>(combo->owner))
            owner->OnNativeText();
    };
    combo->Bind(wxEVT_TEXT, changed);
    combo->Bind(wxEVT_COMBOBOX, changed);
    return combo;
}

void CHistoryComboBox::OnNativeText()
{
    // The text is copied before notifying, so a handler calling GetWindowText reads the new one.
    if (wxComboBox* combo = ComboOf(GetSafeHwnd()))
        m_Text = ToText(combo->GetValue());
    Notify(CBN_EDITCHANGE);
}

void CHistoryComboBox::ShowContent()
{
    ShowHistory();
    SetWindowText(m_Text);
}

void CHistoryComboBox::ShowHistory()
{
    wxComboBox* combo = ComboOf(GetSafeHwnd());
    if (!combo)
        return;
    wxArrayString lines;
    for (const CString& line : m_History)
        lines.Add(FromText(line));
    combo->Set(lines);
    // Written back from m_Text, so that replacing the items can't cost the user the text being
    // typed.
    combo->ChangeValue(FromText(m_Text));
}
