// The wx windows behind CWnd, CFrameWnd and the OpenGL view (framework-internal).
//
// Each platform window is a wx window that also is a cNativeWindow: it knows
// the CWnd it serves and turns its wx events into that window's message
// records. Detaching (owner = null) stops the forwarding while wx finishes
// deleting the window at its own pace.
#pragma once

#include "Platform/Framework/WinTypes.h"

#include <functional>
#include <map>
#include <memory>

#include <wx/timer.h>

class CWnd;
class cDCBackend;
class wxDC;
class wxWindow;
class wxGLContext;
class wxAuiManager;
class wxMenu;
class CMenu;

struct cNativeWindow
{
    explicit cNativeWindow(CWnd* owner) : owner(owner) {}
    virtual ~cNativeWindow();

    virtual wxWindow* Window() = 0;
    // Only the OpenGL view has a context.
    virtual wxGLContext* GLContext() { return nullptr; }
    // Only frames dock panes.
    virtual wxAuiManager* Docking() { return nullptr; }
    // Shows a scroll bar's state (SB_HORZ, SB_VERT; the position counted from the range's start).
    virtual void SetScrollBar(int bar, int position, int page, int range);

    CWnd* owner;
    std::map<UINT, std::unique_ptr<wxTimer>> timers;
    // The device context of the paint event being handled (CPaintDC draws into it).
    wxDC* paintDC = nullptr;
};

// Turns the window's mouse, key, focus and size events into messages to its owner.
void BindNativeInput(wxWindow* window, cNativeWindow* native);
// Turns its paint events into WM_PAINT, with paintDC set meanwhile.
void BindNativePaint(wxWindow* window, cNativeWindow* native);
// Sends a message to the native window's owner, if it still has one.
LRESULT SendToOwner(cNativeWindow* native, UINT message, WPARAM wParam, LPARAM lParam);
// Destroys a platform window whose owner has let it go. A child of a frame
// that is already going away goes with it instead: deleting it here could
// pull it from under an event handler that is still running.
void DestroyNativeWindow(wxWindow* window);

// Command and window ids of the design run up to 0xEFFF; wx takes 0..32766
// and a negative band, so the ids above 32766 travel through that band.
int WxIdFromCommand(UINT id);
UINT CommandFromWxId(int id);

// Window factories used by CWnd and CFrameWnd.
HWND CreateNativeGLView(CWnd* owner, HWND parent, UINT id);
// `style` may ask for WS_HSCROLL and WS_VSCROLL.
HWND CreateNativePanel(CWnd* owner, HWND parent, UINT id, DWORD style);
HWND CreateNativeFrame(CWnd* owner, const char* title, bool popup, int x, int y, int width, int height);

// While one lives, every message from the platform goes through `filter`
// before its window (see PumpWaitingMessages); scopes nest.
class cMessageFilterScope
{
public:
    explicit cMessageFilterScope(const std::function<bool(UINT, WPARAM, LPARAM)>& filter);
    ~cMessageFilterScope();
    cMessageFilterScope(const cMessageFilterScope&) = delete;
    cMessageFilterScope& operator=(const cMessageFilterScope&) = delete;

private:
    const std::function<bool(UINT, WPARAM, LPARAM)>* m_Previous;
};

// The idle pass delivers WM_TIMER to every period-0 timer (see WinApp.cpp).
void AddIdleTimer(HWND window, UINT id);
void RemoveIdleTimers(HWND window, UINT id, bool all);
void DeliverIdleTimers();

// The wx window a dialog belongs to: the parent's, else the main window's
// (null when neither is made yet).
wxWindow* OwnerWindow(CWnd* parent);

// A CDC backend drawing into a wx context the caller keeps alive.
std::unique_ptr<cDCBackend> MakeWxDCBackend(wxDC& dc);

// The wx form of a menu (disabled items greyed); the caller owns it.
wxMenu* BuildNativeMenu(const CMenu& menu);
