/*
 * Pairs a CWnd with a cNativeWindow on the wx side and turns messages into virtual handler calls.
 * An event runs from SendMessage through the virtual WindowProc to Dispatch, which unpacks wParam
 * and lParam. The two objects point at each other, m_hWnd one way and owner the other, and either
 * may go first: Detach cuts both links, while OnNativeDestroyed clears m_hWnd when the platform
 * window goes on its own. Where m_hWnd is null, the geometry, visibility and enabled methods fall
 * back on members kept here. The create methods record the parent before sending WM_CREATE, so
 * that OnCreate can use it.
 */
#include "Platform/Framework/Wnd.h"

#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/String.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/WxNative.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/tooltip.h>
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

    // Called by the toolkit outside any event handler: the handler runs as the others do.
    void Notify() override
    {
        // The owner is looked up at each firing, since Detach sets it to null while the platform
        // window may live on.
        RunHandler([this] {
            if (m_Window->owner)
                m_Window->owner->SendMessage(WM_TIMER, m_Id, 0);
        });
    }

private:
    cNativeWindow* m_Window;
    UINT m_Id;
};
} // namespace

// The position counts from 0, not from the bar's nMin; SetScrollInfo does the shift before
// calling.
void cNativeWindow::SetScrollBar(int bar, int position, int page, int range)
{
    Window()->SetScrollbar(bar == SB_VERT ? wxVERTICAL : wxHORIZONTAL, position, page, range);
}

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
    // Detaching first leaves the platform window without an owner, so its destructor cannot call
    // OnNativeDestroyed, and through it PostNcDestroy, on an object already being destroyed. The
    // wxWindow pointer is taken beforehand because Detach clears m_hWnd.
    wxWindow* window = m_hWnd->Window();
    Detach();
    DestroyNativeWindow(window);
}

void CWnd::Attach(HWND window) { m_hWnd = window; }

void CWnd::SetCreationParent(CWnd* parent, int id, bool topLevel)
{
    m_pParentWnd = parent;
    m_Id = id;
    m_TopLevel = topLevel || !parent;
}

// Ends what ties the platform window to this object: capture, idle timers, periodic timers and the
// owner link. The platform window itself is left alive for the caller to destroy or keep. A second
// call finds m_hWnd null and returns null.
HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    if (!window)
        return nullptr;
    if (GetCapture() == window)
        ReleaseCapture();
    RemoveIdleTimers(window, 0, true);
    window->timers.clear();
    window->owner = nullptr;
    m_hWnd = nullptr;
    return window;
}

void CWnd::OnNativeDestroyed()
{
    // m_hWnd is cleared before PostNcDestroy, because an override may delete this object; nothing
    // may touch a member afterwards.
    m_hWnd = nullptr;
    PostNcDestroy();
}

CWnd* CWnd::GetTopWindow() const
{
    if (!m_hWnd)
        return nullptr;
    for (wxWindow* child : m_hWnd->Window()->GetChildren())
        if (const cNativeWindow* native = dynamic_cast<cNativeWindow*>(child); native && native->owner)
            return native->owner;
    return nullptr;
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) { return WindowProc(message, wParam, lParam); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    if (!m_hWnd)
        return;
    // A handler may create or destroy windows: walk a copy.
    const wxWindowList children = m_hWnd->Window()->GetChildren();
    // A child gets the message before its own descendants do; children without a CWnd are skipped
    // together with whatever lies beneath them.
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

// Unpacks the two parameters the way each message packs them. For WM_SIZE, an lParam of 0x01E00280
// gives a width of 0x0280 = 640 from the low word and a height of 0x01E0 = 480 from the high word.
// Handlers returning void answer 0; the create, command and wheel handlers pass their own result
// back.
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
    case WM_CONTEXTMENU: OnContextMenu(reinterpret_cast<CWnd*>(wParam), PointFromLParam(lParam)); return 0;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam)); return 0;
    // The cast to short keeps the sign of the wheel's turn: a high word of 0xFF88 becomes -120,
    // one notch the other way.
    case WM_MOUSEWHEEL:
        return OnMouseWheel(LOWORD(wParam), static_cast<short>(GET_WHEEL_DELTA_WPARAM(wParam)), PointFromLParam(lParam));
    default: return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }

BOOL CWnd::CreateGLWindow(CWnd* parent, UINT id)
{
    // Unlike CreatePanel, this needs a parent with a platform window and has no headless form. A
    // window that already has a platform window is refused rather than replaced.
    if (m_hWnd || !parent || !parent->m_hWnd)
        return FALSE;
    SetCreationParent(parent, static_cast<int>(id));
    m_hWnd = CreateNativeGLView(this, parent->m_hWnd, id);
    if (!m_hWnd)
        return FALSE;
    return SendMessage(WM_CREATE) == -1 ? FALSE : TRUE;
}

BOOL CWnd::CreatePanel(CWnd* parent, UINT id, DWORD style)
{
    if (m_hWnd || !parent)
        return FALSE;
    SetCreationParent(parent, static_cast<int>(id));
    // Under a headless parent no platform window is made, but the panel is marked visible and
    // still receives WM_CREATE, so its OnCreate runs as usual.
    if (parent->m_hWnd)
    {
        m_hWnd = CreateNativePanel(this, parent->m_hWnd, id, style);
        if (!m_hWnd)
            return FALSE;
    }
    else
        m_Visible = true;
    return SendMessage(WM_CREATE) == -1 ? FALSE : TRUE;
}

// The order matters. WM_DESTROY goes out while the platform window still exists, Detach then
// removes the owner link so that the dying window does not report back, and PostNcDestroy is
// therefore called once, from here. It comes last because an override may delete this object;
// returning a constant touches no member. Without a platform window the call answers FALSE and
// sends nothing.
BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    SendMessage(WM_DESTROY);
    wxWindow* window = m_hWnd->Window();
    Detach();
    window->Destroy();
    PostNcDestroy();
    return TRUE;
}

void CWnd::GetClientRect(RECT* rect) const
{
    *rect = {};
    if (!m_hWnd)
    {
        rect->right = m_Rect.right - m_Rect.left;
        rect->bottom = m_Rect.bottom - m_Rect.top;
        return;
    }
    const wxSize size = m_hWnd->Window()->GetClientSize();
    rect->right = size.x;
    rect->bottom = size.y;
}

void CWnd::GetWindowRect(RECT* rect) const
{
    if (!m_hWnd)
    {
        // Without platform windows the client area starts at the window's corner.
        *rect = m_Rect;
        // A child's m_Rect is relative to its parent, so the parent's screen corner is added,
        // found by recursion up to a top-level window, whose m_Rect already is in screen
        // coordinates. A child at 10, 20 to 110, 70 in a parent at 100, 100 comes out as 110, 120
        // to 210, 170.
        if (m_pParentWnd && !IsTopLevel())
        {
            RECT parent;
            m_pParentWnd->GetWindowRect(&parent);
            *rect = {rect->left + parent.left, rect->top + parent.top, rect->right + parent.left,
                     rect->bottom + parent.top};
        }
        return;
    }
    const wxRect screen = m_hWnd->Window()->GetScreenRect();
    *rect = {screen.x, screen.y, screen.x + screen.width, screen.y + screen.height};
}

void CWnd::GetRectInParent(RECT* rect) const
{
    if (!m_hWnd)
    {
        *rect = m_Rect;
        return;
    }
    const wxRect place = m_hWnd->Window()->GetRect();
    *rect = {place.x, place.y, place.x + place.width, place.y + place.height};
}

void CWnd::ScreenToClient(POINT* point) const { MapPoint(point, -1); }

void CWnd::ClientToScreen(POINT* point) const { MapPoint(point, 1); }

// Headless, direction 1 adds the window's screen corner and -1 subtracts it. With the corner at
// 110, 120 and direction -1, the screen point 115, 130 becomes 5, 10.
void CWnd::MapPoint(POINT* point, int direction) const
{
    if (!m_hWnd)
    {
        // Without platform windows the client area starts at the window's corner.
        RECT window;
        GetWindowRect(&window);
        *point = {point->x + direction * window.left, point->y + direction * window.top};
        return;
    }
    const wxWindow* window = m_hWnd->Window();
    const wxPoint mapped = direction < 0 ? window->ScreenToClient(wxPoint(point->x, point->y))
                                         : window->ClientToScreen(wxPoint(point->x, point->y));
    *point = {mapped.x, mapped.y};
}

void CWnd::ScreenToClient(RECT* rect) const
{
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    if (!m_hWnd)
    {
        m_Rect = {x, y, x + width, y + height};
        return;
    }
    wxWindow* window = m_hWnd->Window();
    // wx normally reads a coordinate of -1 as "keep the present value"; the flag makes it a real
    // position, which a child partly outside its parent needs.
    window->SetSize(x, y, width, height, wxSIZE_ALLOW_MINUS_ONE);
    if (repaint)
        window->Refresh();
}

BOOL CWnd::ShowWindow(int command)
{
    const bool show = command != SW_HIDE;
    if (!m_hWnd)
    {
        const BOOL wasVisible = m_Visible;
        m_Visible = show;
        return wasVisible;
    }
    const BOOL wasVisible = m_hWnd->Window()->IsShown();
    m_hWnd->Window()->Show(show);
    return wasVisible;
}

BOOL CWnd::IsWindowVisible() const
{
    // A top-level window does not depend on the visibility of its owner, so both walks stop there.
    if (!m_hWnd)
        return m_Visible && (!m_pParentWnd || IsTopLevel() || m_pParentWnd->IsWindowVisible());
    for (const wxWindow* window = m_hWnd->Window(); window; window = window->GetParent())
    {
        if (!window->IsShown())
            return FALSE;
        if (window->IsTopLevel())
            break;
    }
    return TRUE;
}

BOOL CWnd::BringWindowToTop()
{
    // The toolkit's raise of a top-level window would also show a hidden one.
    if (m_hWnd && m_hWnd->Window()->IsShown())
        m_hWnd->Window()->Raise();
    return TRUE;
}

bool CWnd::IsTopLevel() const { return m_hWnd ? m_hWnd->Window()->IsTopLevel() : m_TopLevel; }

void CWnd::UpdateWindow()
{
    if (m_hWnd)
        m_hWnd->Window()->Update();
}

void CWnd::Invalidate(BOOL erase)
{
    if (m_hWnd)
        m_hWnd->Window()->Refresh(erase != FALSE);
}

void CWnd::SetFocus()
{
    if (m_hWnd)
        m_hWnd->Window()->SetFocus();
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    const BOOL wasDisabled = !IsWindowEnabled();
    m_Enabled = enable != FALSE;
    if (m_hWnd)
        m_hWnd->Window()->Enable(m_Enabled);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_hWnd ? m_hWnd->Window()->IsEnabled() : m_Enabled; }

BOOL CWnd::SetScrollInfo(int bar, const SCROLLINFO* info, BOOL)
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return FALSE;
    SCROLLINFO& kept = m_Scroll[bar];
    if (info->fMask & SIF_RANGE)
    {
        kept.nMin = info->nMin;
        kept.nMax = info->nMax;
    }
    if (info->fMask & SIF_PAGE)
        kept.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        kept.nPos = info->nPos;
    if (m_hWnd)
    {
        // nMin and nMax are both included, hence the + 1, while wx counts from 0. With nMin 10,
        // nMax 109 and nPos 30, the bar gets range 100 and position 20. An inverted range becomes
        // 0.
        const int range = kept.nMax - kept.nMin + 1;
        m_hWnd->SetScrollBar(bar, kept.nPos - kept.nMin, static_cast<int>(kept.nPage), range > 0 ? range : 0);
    }
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return FALSE;
    const UINT mask = info->fMask;
    *info = m_Scroll[bar];
    info->fMask = mask;
    return TRUE;
}

int CWnd::GetScrollPos(int bar) const { return bar == SB_HORZ || bar == SB_VERT ? m_Scroll[bar].nPos : 0; }

int CWnd::SetScrollPos(int bar, int position, BOOL redraw)
{
    const int old = GetScrollPos(bar);
    SCROLLINFO info;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(bar, &info, redraw);
    return old;
}

bool CWnd::IsScrollBarEnabled(int bar) const
{
    if (bar != SB_HORZ && bar != SB_VERT)
        return false;
    // More than one position to scroll to.
    const SCROLLINFO& kept = m_Scroll[bar];
    // A page of 0 is treated as one position. From 0 to 99 there are 100 positions, so a page of
    // 99 leaves the bar usable and a page of 100 does not. The 64-bit arithmetic keeps a very wide
    // range from overflowing.
    const long long page = kept.nPage > 0 ? kept.nPage : 1;
    return page < static_cast<long long>(kept.nMax) - kept.nMin + 1;
}

void CWnd::SetToolTipText(const char* text)
{
    m_ToolTip = text ? text : "";
    if (m_hWnd)
        m_hWnd->Window()->SetToolTip(wxString::FromUTF8(m_ToolTip.GetString()));
}

void CWnd::SetCursorShape(eCursorShape shape)
{
    m_Cursor = shape;
    if (m_hWnd)
        m_hWnd->Window()->SetCursor(wxCursor(shape == eCursorShape::eCross ? wxCURSOR_CROSS : wxCURSOR_ARROW));
}

// The choice comes from the installed handler if there is one, which also works without a platform
// window, else from the wx menu. Either way it is looked up in the menu again, so an unknown or
// disabled id counts as nothing chosen.
BOOL CWnd::TrackPopupMenu(const CMenu& menu, POINT screen, UINT flags)
{
    UINT chosen = 0;
    if (const tPopupMenuHandler& handler = GetPopupMenuHandler())
        chosen = handler(menu);
    else if (m_hWnd)
    {
        std::unique_ptr<wxMenu> native(BuildNativeMenu(menu));
        wxWindow* window = m_hWnd->Window();
        // Blocks until the menu closes. wx wants client coordinates and its own ids, so the point
        // is converted on the way in and the id on the way out.
        const int id = window->GetPopupMenuSelectionFromUser(*native, window->ScreenToClient(wxPoint(screen.x, screen.y)));
        chosen = id == wxID_NONE ? 0 : CommandFromWxId(id);
    }
    const CMenu::cItem* item = chosen != 0 ? menu.FindItem(chosen) : nullptr;
    if (!item || !item->enabled)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}

void SetToolTipDelay(int milliseconds) { wxToolTip::SetDelay(milliseconds); }

void CWnd::SetWindowText(const char* text)
{
    m_Text = text ? text : "";
    if (m_hWnd)
        m_hWnd->Window()->SetLabel(wxString::FromUTF8(m_Text.GetString()));
}

CString CWnd::GetWindowText() const
{
    if (!m_hWnd)
        return m_Text;
    return CString(m_hWnd->Window()->GetLabel().utf8_str().data());
}

UINT CWnd::SetTimer(UINT id, UINT periodMs)
{
    if (!m_hWnd)
        return 0;
    // An id may move between the idle list and the periodic timers, so the old timer is removed
    // from both before the new one is set.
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
void CWnd::OnContextMenu(CWnd*, POINT) {}
void CWnd::OnHScroll(UINT, UINT) {}
void CWnd::OnVScroll(UINT, UINT) {}

// For callers holding only an HWND; the rectangle is zeroed even when FALSE is returned.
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
