#include "Platform/Framework/CommonDialogs.h"

#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxConvert.h"
#include "Platform/Framework/WxNative.h"

#include <wx/colordlg.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

namespace
{
constexpr const char* kAnyExtension = "*";
} // namespace

wxWindow* OwnerWindow(CWnd* parent)
{
    if (!parent && AfxGetApp())
        parent = AfxGetApp()->GetMainWnd();
    return parent && parent->GetSafeHwnd() ? parent->GetSafeHwnd()->Window() : nullptr;
}

CString FileDialogWildcard(const CString& filter)
{
    CString wildcard = filter;
    wildcard.TrimRight('|');
    return wildcard;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                         const char* filter, CWnd* parent)
    : m_Open(openFileDialog != FALSE), m_DefaultExtension(defaultExtension), m_FileName(fileName), m_Flags(flags),
      m_Filter(filter), m_Parent(parent)
{
}

int CFileDialog::DoModal()
{
    if (!IsGuiRunning())
        return IDCANCEL;
    long style = m_Open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE;
    if (!m_Open && (m_Flags & OFN_OVERWRITEPROMPT))
        style |= wxFD_OVERWRITE_PROMPT;
    const wxString wildcard = m_Filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                                 : FromText(FileDialogWildcard(m_Filter));
    wxFileDialog dialog(OwnerWindow(m_Parent), m_Open ? _("Open") : _("Save As"), wxString(), FromText(m_FileName),
                        wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    wxFileName chosen(dialog.GetPath());
    if (!m_Open && !chosen.HasExt() && !m_DefaultExtension.IsEmpty() && m_DefaultExtension != kAnyExtension)
        chosen.SetExt(FromText(m_DefaultExtension));
    m_Path = ToText(chosen.GetFullPath());
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF initial, CWnd* parent) : m_Colour(initial), m_Parent(parent) {}

int CColorDialog::DoModal()
{
    if (!IsGuiRunning())
        return IDCANCEL;
    wxColourData data;
    data.SetColour(ToWx(m_Colour));
    data.SetChooseFull(true);
    wxColourDialog dialog(OwnerWindow(m_Parent), &data);
    if (dialog.ShowModal() != wxID_OK)
        return IDCANCEL;
    const wxColour chosen = dialog.GetColourData().GetColour();
    m_Colour = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    return IDOK;
}

BOOL BrowseForFolder(const char* title, CString& path, CWnd* parent)
{
    if (!IsGuiRunning())
        return FALSE;
    wxDirDialog dialog(OwnerWindow(parent), wxString::FromUTF8(title ? title : ""), FromText(path),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return FALSE;
    path = ToText(dialog.GetPath());
    return TRUE;
}
