#include "Platform/Framework/Wnd.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxNative.h"

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace
{
POINT PointFromLParam(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// A timer with a period: WM_TIMER to its window each time it fires.
class cWindowTimer : public wxTimer
{
public:
    cWindowTimer(cNativeWindow* window, UINT id) : m_Window(window), m_Id(id) {}

    void Notify() override
    {
        if (m_Window->owner)
            m_Window->owner->SendMessage(WM_TIMER, m_Id, 0);
    }

private:
    cNativeWindow* m_Window;
    UINT m_Id;
};
} // namespace

cNativeWindow::~cNativeWindow()
{
    RemoveIdleTimers(this, 0, true);
    OnCaptureLost(this);
    if (owner)
        owner->OnNativeDestroyed();
}

CWnd::CWnd() = default;

CWnd::~CWnd()
{
    if (!m_hWnd)
        return;
    wxWindow* window = m_hWnd->Window();
    DetachNative();
    // A child of a frame that is already going away goes with it; deleting it
    // here could pull it from under an event handler that is still running.
    wxWindow* top = wxGetTopLevelParent(window);
    if (top && top != window && wxTheApp && wxTheApp->IsScheduledForDestruction(top))
        return;
    window->Destroy();
}

void CWnd::Attach(HWND window) { m_hWnd = window; }

void CWnd::DetachNative()
{
    if (!m_hWnd)
        return;
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    RemoveIdleTimers(m_hWnd, 0, true);
    m_hWnd->timers.clear();
    m_hWnd->owner = nullptr;
    m_hWnd = nullptr;
}

void CWnd::OnNativeDestroyed()
{
    m_hWnd = nullptr;
    PostNcDestroy();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    if (!m_hWnd)
        return;
    // A handler may create or destroy windows: walk a copy.
    const wxWindowList children = m_hWnd->Window()->GetChildren();
    for (wxWindow* child : children)
    {
        cNativeWindow* native = dynamic_cast<cNativeWindow*>(child);
        if (!native || !native->owner)
            continue;
        CWnd* target = native->owner;
        target->SendMessage(message, wParam, lParam);
        if (deep)
            target->SendMessageToDescendants(message, wParam, lParam, deep);
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return Dispatch(message, wParam, lParam); }

LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    const UINT key = static_cast<UINT>(wParam);
    const UINT repeat = LOWORD(static_cast<std::uintptr_t>(lParam));
    const UINT keyFlags = HIWORD(static_cast<std::uintptr_t>(lParam));
    const UINT mouseFlags = static_cast<UINT>(wParam);
    switch (message)
    {
    case WM_CREATE: return OnCreate();
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_SIZE: OnSize(key, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); return 0;
    case WM_SETFOCUS: OnSetFocus(); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return 0;
    case WM_COMMAND: return OnCommand(wParam, lParam);
    case WM_TIMER: OnTimer(key); return 0;
    case WM_KEYDOWN: OnKeyDown(key, repeat, keyFlags); return 0;
    case WM_KEYUP: OnKeyUp(key, repeat, keyFlags); return 0;
    case WM_SYSKEYDOWN: OnSysKeyDown(key, repeat, keyFlags); return 0;
    case WM_SYSKEYUP: OnSysKeyUp(key, repeat, keyFlags); return 0;
    case WM_CHAR: OnChar(key, repeat, keyFlags); return 0;
    case WM_MOUSEMOVE: OnMouseMove(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_MBUTTONDOWN: OnMButtonDown(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_MBUTTONUP: OnMButtonUp(mouseFlags, PointFromLParam(lParam)); return 0;
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), PointFromLParam(lParam));
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CWnd::CreateGLWindow(CWnd* parent, UINT id)
{
    if (m_hWnd || !parent || !parent->m_hWnd)
        return FALSE;
    m_hWnd = CreateNativeGLView(this, parent->m_hWnd, id);
    if (!m_hWnd)
        return FALSE;
    return SendMessage(WM_CREATE) == -1 ? FALSE : TRUE;
}

BOOL CWnd::CreatePanel(CWnd* parent, UINT id)
{
    if (m_hWnd || !parent || !parent->m_hWnd)
        return FALSE;
    m_hWnd = CreateNativePanel(this, parent->m_hWnd, id);
    if (!m_hWnd)
        return FALSE;
    return SendMessage(WM_CREATE) == -1 ? FALSE : TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    wxWindow* window = m_hWnd->Window();
    DetachNative();
    window->Destroy();
    PostNcDestroy();
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const
{
    *rect = {};
    if (!m_hWnd)
        return;
    const wxSize size = m_hWnd->Window()->GetClientSize();
    rect->right = size.x;
    rect->bottom = size.y;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    *rect = {};
    if (!m_hWnd)
        return;
    const wxRect screen = m_hWnd->Window()->GetScreenRect();
    *rect = {screen.x, screen.y, screen.x + screen.width, screen.y + screen.height};
}

void CWnd::MoveWindow(int x, int y, int width, int height)
{
    if (m_hWnd)
        m_hWnd->Window()->SetSize(x, y, width, height);
}

BOOL CWnd::ShowWindow(int command)
{
    if (!m_hWnd)
        return FALSE;
    const BOOL wasVisible = m_hWnd->Window()->IsShown();
    m_hWnd->Window()->Show(command != SW_HIDE);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_hWnd && m_hWnd->Window()->IsShown(); }

void CWnd::UpdateWindow()
{
    if (m_hWnd)
        m_hWnd->Window()->Update();
}

void CWnd::Invalidate()
{
    if (m_hWnd)
        m_hWnd->Window()->Refresh(false);
}

void CWnd::SetFocus()
{
    if (m_hWnd)
        m_hWnd->Window()->SetFocus();
}

void CWnd::SetWindowText(const char* text)
{
    if (m_hWnd)
        m_hWnd->Window()->SetLabel(wxString::FromUTF8(text ? text : ""));
}

CString CWnd::GetWindowText() const
{
    if (!m_hWnd)
        return CString();
    return CString(m_hWnd->Window()->GetLabel().utf8_str().data());
}

UINT CWnd::SetTimer(UINT id, UINT periodMs)
{
    if (!m_hWnd)
        return 0;
    KillTimer(id);
    if (periodMs == 0)
    {
        AddIdleTimer(m_hWnd, id);
        return id;
    }
    auto timer = std::make_unique<cWindowTimer>(m_hWnd, id);
    timer->Start(static_cast<int>(periodMs));
    m_hWnd->timers[id] = std::move(timer);
    return id;
}

BOOL CWnd::KillTimer(UINT id)
{
    if (!m_hWnd)
        return FALSE;
    RemoveIdleTimers(m_hWnd, id, false);
    return m_hWnd->timers.erase(id) > 0;
}

int CWnd::OnCreate() { return 0; }
void CWnd::OnDestroy() {}
void CWnd::PostNcDestroy() {}
void CWnd::OnPaint() {}
void CWnd::OnSize(UINT, int, int) {}
void CWnd::OnSetFocus() {}
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnActivateApp(BOOL, DWORD) {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }
void CWnd::OnTimer(UINT) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {}
void CWnd::OnSysKeyUp(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
void CWnd::OnMouseMove(UINT, POINT) {}
void CWnd::OnLButtonDown(UINT, POINT) {}
void CWnd::OnLButtonUp(UINT, POINT) {}
void CWnd::OnLButtonDblClk(UINT, POINT) {}
void CWnd::OnRButtonDown(UINT, POINT) {}
void CWnd::OnRButtonUp(UINT, POINT) {}
void CWnd::OnRButtonDblClk(UINT, POINT) {}
void CWnd::OnMButtonDown(UINT, POINT) {}
void CWnd::OnMButtonUp(UINT, POINT) {}
BOOL CWnd::OnMouseWheel(UINT, short, POINT) { return FALSE; }

BOOL GetClientRect(HWND window, RECT* rect)
{
    *rect = {};
    if (!window)
        return FALSE;
    const wxSize size = window->Window()->GetClientSize();
    rect->right = size.x;
    rect->bottom = size.y;
    return TRUE;
}
