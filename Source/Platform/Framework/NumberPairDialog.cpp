/*
 * Shows a modal wx dialog with two labelled fields that start from the stored numbers, and
 * replaces both numbers or neither.
 */
#include "Platform/Framework/NumberPairDialog.h"

#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

namespace
{
bool ReadNumber(const wxTextCtrl& field, int& value)
{
    long number = 0;
    // Blanks round the number are trimmed, and the rest must be a number as a whole. A long can be
    // wider than an int, so 3000000000 is refused, not cut down.
    if (!field.GetValue().Trim().Trim(false).ToLong(&number) || number < INT_MIN || number > INT_MAX)
        return false;
    value = static_cast<int>(number);
    return true;
}
} // namespace

CNumberPairDialog::CNumberPairDialog(const char* caption, const char* firstLabel, const char* secondLabel, int first,
                                     int second, CWnd* parent)
    : m_Caption(caption), m_FirstLabel(firstLabel), m_SecondLabel(secondLabel), m_First(first), m_Second(second),
      m_Parent(parent)
{
}

int CNumberPairDialog::DoModal()
{
    if (!IsGuiRunning())
        return IDCANCEL;
    wxDialog dialog(OwnerWindow(m_Parent), wxID_ANY, FromText(m_Caption));
    // The controls belong to the dialog and the sizers to the sizer tree it is given, so nothing
    // here needs a delete.
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    auto* first = new wxTextCtrl(&dialog, wxID_ANY, wxString::Format("%d", m_First));
    auto* second = new wxTextCtrl(&dialog, wxID_ANY, wxString::Format("%d", m_Second));
    grid->Add(new wxStaticText(&dialog, wxID_ANY, FromText(m_FirstLabel)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(first);
    grid->Add(new wxStaticText(&dialog, wxID_ANY, FromText(m_SecondLabel)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(second);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(grid, 0, wxALL, 10);
    column->Add(dialog.CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
    dialog.SetSizerAndFit(column);
    int a = 0, b = 0;
    // ShowModal only hides the dialog, so its fields can still be read. Reading into locals leaves
    // m_First as it was when the second field is bad.
    if (dialog.ShowModal() != wxID_OK || !ReadNumber(*first, a) || !ReadNumber(*second, b))
        return IDCANCEL;
    m_First = a;
    m_Second = b;
    return IDOK;
}
