/*
 * Shows the wx file, colour and folder dialogs and turns their outcome into IDOK and IDCANCEL or
 * TRUE and FALSE. A file dialog loops: Choose gets a path from the installed chooser or from wx,
 * and RefusesReadOnly may send the person back to choose again. The chooser is one variable shared
 * by the file dialogs and is asked before the display check, so it can answer where no window
 * could open. The colour and folder dialogs do not consult it.
 */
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

#include <filesystem>

#include <unistd.h>

namespace
{
constexpr const char* kAnyExtension = "*";

tFileChooser g_FileChooser;

// A file that exists and may not be written: no write permission for its
// owner (what a read-only attribute is here), or none for this process.
bool IsReadOnlyFile(const CString& path)
{
    std::error_code error;
    // The error_code overload does not throw. A path that does not exist yet ends up as "not
    // read-only", so a new name can be saved to.
    const std::filesystem::file_status status = std::filesystem::status(path.GetString(), error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    const bool ownerMayWrite = (status.permissions() & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
    // Both tests are needed: for root, access() grants writing even to a file of mode 0444, which
    // the owner bit still marks as read-only.
    return !ownerMayWrite || access(path.GetString(), W_OK) != 0;
}
} // namespace

tFileChooser SetFileChooser(tFileChooser chooser)
{
    tFileChooser previous = std::move(g_FileChooser);
    g_FileChooser = std::move(chooser);
    return previous;
}

wxWindow* OwnerWindow(CWnd* parent)
{
    // A dialog without a parent belongs to the main window. If that has no native window either,
    // wx gets a null parent.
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
    CString path;
    // Ends on Cancel or on an accepted path. m_Path is written only on acceptance, so after a
    // Cancel it still holds the earlier choice.
    while (Choose(path))
    {
        if (!RefusesReadOnly(path))
        {
            m_Path = path;
            return IDOK;
        }
        MessageBox(path + kReadOnlyFileRefusal, m_Open ? "Open" : "Save As", MB_OK | MB_ICONWARNING);
    }
    return IDCANCEL;
}

bool CFileDialog::Choose(CString& path) const
{
    wxFileName chosen;
    if (g_FileChooser)
    {
        // After a refusal, path still holds the refused name when the chooser is asked again.
        if (!g_FileChooser(m_Open, path))
            return false;
        chosen.Assign(FromText(path));
    }
    else
    {
        if (!IsGuiRunning())
            return false;
        long style = m_Open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE;
        if (!m_Open && (m_Flags & OFN_OVERWRITEPROMPT))
            style |= wxFD_OVERWRITE_PROMPT;
        const wxString wildcard = m_Filter.IsEmpty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                                     : FromText(FileDialogWildcard(m_Filter));
        wxFileDialog dialog(OwnerWindow(m_Parent), m_Open ? _("Open") : _("Save As"), wxString(),
                            FromText(m_FileName), wildcard, style);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        chosen.Assign(dialog.GetPath());
    }
    // Applies to the chooser's answer as well as to the dialog's: with "inf", "setup" becomes
    // "setup.inf", while "setup.txt" stays as it is.
    if (!m_Open && !chosen.HasExt() && !m_DefaultExtension.IsEmpty() && m_DefaultExtension != kAnyExtension)
        chosen.SetExt(FromText(m_DefaultExtension));
    path = ToText(chosen.GetFullPath());
    return true;
}

bool CFileDialog::RefusesReadOnly(const CString& path) const
{
    return !m_Open && (m_Flags & OFN_NOREADONLYRETURN) && IsReadOnlyFile(path);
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
    // Only the three colour channels are kept; alpha is dropped. On Cancel m_Colour keeps its old
    // value.
    m_Colour = RGB(chosen.Red(), chosen.Green(), chosen.Blue());
    return IDOK;
}

BOOL BrowseForFolder(const char* title, CString& path, CWnd* parent)
{
    if (!IsGuiRunning())
        return FALSE;
    // path goes in as the folder to start from and is overwritten only when the person confirms.
    wxDirDialog dialog(OwnerWindow(parent), wxString::FromUTF8(title ? title : ""), FromText(path),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return FALSE;
    path = ToText(dialog.GetPath());
    return TRUE;
}
