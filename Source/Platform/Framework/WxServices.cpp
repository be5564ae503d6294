/*
 * Connects the framework's message box and desktop hooks to wx while the GUI runs.
 * InstallWxServices puts a message box handler and a desktop object in place, and RemoveWxServices
 * takes them out again, so the two calls belong in pairs. A message box request passes through
 * DialogStyle to become wx flags, is shown modally, and comes back through Answer as a Win32
 * result code.
 */
#include "Platform/Framework/WxServices.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/LockKeys.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/WxNative.h"

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <cstdio>

namespace
{
// The real pointer, seen through the windows of the program.
class cWxDesktop : public cDesktop
{
public:
    POINT GetCursorPos() override
    {
        const wxPoint point = wxGetMousePosition();
        return {point.x, point.y};
    }

    void WarpCursor(POINT point) override
    {
        // wx warps the pointer relative to a window, so the screen point is first converted to the
        // top window's client coordinates. Without an application or a top window the call does
        // nothing.
        wxWindow* window = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (!window)
            return;
        const wxPoint client = window->ScreenToClient(wxPoint(point.x, point.y));
        window->WarpPointer(client.x, client.y);
    }

    void ShowSystemCursor(bool visible) override
    {
        m_Visible = visible;
        for (wxWindow* window : wxTopLevelWindows)
            ApplyCursor(window);
    }

    void ShowBusyCursor(bool busy) override
    {
        // wx counts busy cursors, so each call with true needs a matching call with false.
        if (busy)
            wxBeginBusyCursor();
        else
            wxEndBusyCursor();
    }

    RECT GetScreenRect() override
    {
        const wxSize size = wxGetDisplaySize();
        return {0, 0, size.x, size.y};
    }

    void CaptureMouse(HWND window) override
    {
        // wx keeps a stack of captures and asserts on a wrong release, so capture is taken only
        // when not yet held and released only when held.
        if (window && !window->Window()->HasCapture())
            window->Window()->CaptureMouse();
    }

    void ReleaseMouse(HWND window) override
    {
        if (window && window->Window()->HasCapture())
            window->Window()->ReleaseMouse();
    }

    bool IsKeyLocked(int virtualKey) override { return IsLockKeyLightOn(wxGetX11Display(), virtualKey); }

private:
    // Walks down the window tree because a child can have a cursor of its own. wxNullCursor gives
    // a window back its default cursor.
    void ApplyCursor(wxWindow* window)
    {
        window->SetCursor(m_Visible ? wxNullCursor : wxCursor(wxCURSOR_BLANK));
        for (wxWindow* child : window->GetChildren())
            ApplyCursor(child);
    }

    bool m_Visible = true;
};

cWxDesktop g_Desktop;

// The low bits index kButtons and the icon bits, shifted down by four, index kIcons: 0x30 becomes
// 3, wxICON_WARNING. A button set outside the table falls back to a plain OK box, an unknown icon
// to none.
long DialogStyle(unsigned type)
{
    static const long kButtons[] = {wxOK, wxOK | wxCANCEL, wxYES_NO | wxCANCEL, wxYES_NO | wxCANCEL, wxYES_NO, wxOK | wxCANCEL};
    static const long kIcons[] = {0, wxICON_ERROR, wxICON_QUESTION, wxICON_WARNING, wxICON_INFORMATION};
    const unsigned set = type & MB_TYPEMASK;
    const unsigned icon = (type & MB_ICONMASK) >> 4;
    long style = set < std::size(kButtons) ? kButtons[set] : wxOK;
    if (icon < std::size(kIcons))
        style |= kIcons[icon];
    if ((type & MB_DEFMASK) != MB_DEFBUTTON1)
        style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;
    return style;
}

// Has to mirror kButtons and the labels set in ShowDialog: abort, retry and ignore are shown on
// the yes, no and cancel buttons, so wxID_NO there means IDRETRY.
int Answer(unsigned type, int result)
{
    const unsigned set = type & MB_TYPEMASK;
    if (set == MB_ABORTRETRYIGNORE)
        return result == wxID_YES ? IDABORT : result == wxID_NO ? IDRETRY : IDIGNORE;
    if (set == MB_RETRYCANCEL)
        return result == wxID_OK ? IDRETRY : IDCANCEL;
    switch (result)
    {
    case wxID_YES: return IDYES;
    case wxID_NO: return IDNO;
    case wxID_CANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

int ShowDialog(const char* text, const char* caption, unsigned type)
{
    CWinApp* app = AfxGetApp();
    HWND owner = app && app->m_pMainWnd ? app->m_pMainWnd->GetSafeHwnd() : nullptr;
    wxMessageDialog dialog(owner ? owner->Window() : nullptr, wxString::FromUTF8(text ? text : ""),
                           wxString::FromUTF8(caption ? caption : ""), DialogStyle(type));
    const unsigned set = type & MB_TYPEMASK;
    if (set == MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    else if (set == MB_RETRYCANCEL)
        dialog.SetOKCancelLabels("&Retry", "Cancel");
    return Answer(type, dialog.ShowModal());
}

void AssertToStderr(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    std::fprintf(stderr, "wx assertion %s failed in %s (%s:%d): %s\n", condition.utf8_str().data(),
                 function.utf8_str().data(), file.utf8_str().data(), line, message.utf8_str().data());
}

tMessageBoxHandler g_PreviousHandler;
} // namespace

void InstallWxServices()
{
    // SetActiveTarget hands back the previous log target, which the caller must delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(AssertToStderr);
    g_PreviousHandler = SetMessageBoxHandler(ShowDialog);
    SetDesktop(&g_Desktop);
}

void RemoveWxServices()
{
    SetDesktop(nullptr);
    SetMessageBoxHandler(std::move(g_PreviousHandler));
    delete wxLog::SetActiveTarget(nullptr);
}
