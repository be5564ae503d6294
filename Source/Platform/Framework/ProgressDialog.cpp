/*
 * Wraps a wxProgressDialog that is created only if the GUI is running at construction. The other
 * methods test for it, so without a GUI they do nothing and report no cancel. Work calls SetPos,
 * whose Update also lets wx handle a press of Cancel, and then asks IsCancelled.
 */
#include "Platform/Framework/ProgressDialog.h"

#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxNative.h"

#include <wx/progdlg.h>

#include <algorithm>

namespace
{
constexpr int kRange = 100;
} // namespace

struct CProgressDialog::cWindow
{
    explicit cWindow(const CString& caption)
        : dialog(wxString::FromUTF8(caption.GetString()), wxString(), kRange, Owner(),
                 wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE)
    {
    }

    static wxWindow* Owner()
    {
        CWnd* main = AfxGetApp() ? AfxGetApp()->GetMainWnd() : nullptr;
        return main && main->GetSafeHwnd() ? main->GetSafeHwnd()->Window() : nullptr;
    }

    wxProgressDialog dialog;
};

CProgressDialog::CProgressDialog(const CString& caption)
{
    if (IsGuiRunning())
        m_Window = std::make_unique<cWindow>(caption);
}

CProgressDialog::~CProgressDialog() = default;

void CProgressDialog::SetPos(int percent)
{
    // Stops at 99, so 100 becomes 99: wxPD_AUTO_HIDE would hide the dialog on reaching its
    // maximum.
    if (m_Window)
        m_Window->dialog.Update(std::clamp(percent, 0, kRange - 1));
}

void CProgressDialog::SetCaption(const CString& caption)
{
    if (m_Window)
        m_Window->dialog.SetTitle(wxString::FromUTF8(caption.GetString()));
}

bool CProgressDialog::IsCancelled() const { return m_Window && m_Window->dialog.WasCancelled(); }
