// The wx windows behind the framework's windows, and the translation of their
// wx events into message records with Windows message ids and key codes.
#include "Platform/Framework/WxNative.h"

#include "Platform/Framework/Dialog.h"
#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/KeyMap.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Framework/Wnd.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/panel.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// WM_KEYDOWN's lParam: repeat count 1, bit 30 when the key was already down.
constexpr LPARAM kKeyRepeatCount = 1;
constexpr LPARAM kKeyWasDown = LPARAM(1) << 30;
// WM_KEYUP's lParam also carries the previous-state and transition bits.
constexpr LPARAM kKeyUpBits = (LPARAM(1) << 30) | (LPARAM(1) << 31);

// The filter of the innermost live cMessageFilterScope, null outside one. Only its address is
// kept, so the function object has to outlive the scope.
const std::function<bool(UINT, WPARAM, LPARAM)>* g_MessageFilter = nullptr;

LRESULT Send(cNativeWindow* native, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendToOwner(native, message, wParam, lParam);
}

UINT MouseFlags(const wxMouseState& state)
{
    UINT flags = 0;
    if (state.LeftIsDown())
        flags |= MK_LBUTTON;
    if (state.RightIsDown())
        flags |= MK_RBUTTON;
    if (state.MiddleIsDown())
        flags |= MK_MBUTTON;
    if (state.ShiftDown())
        flags |= MK_SHIFT;
    if (state.ControlDown())
        flags |= MK_CONTROL;
    return flags;
}

// WM_NULL for an event type that is not in the table; OnMouse then sends nothing.
UINT MouseMessage(const wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    static const std::pair<wxEventType, UINT> kMessages[] = {
        {wxEVT_MOTION, WM_MOUSEMOVE},         {wxEVT_LEFT_DOWN, WM_LBUTTONDOWN},
        {wxEVT_LEFT_UP, WM_LBUTTONUP},        {wxEVT_LEFT_DCLICK, WM_LBUTTONDBLCLK},
        {wxEVT_RIGHT_DOWN, WM_RBUTTONDOWN},   {wxEVT_RIGHT_UP, WM_RBUTTONUP},
        {wxEVT_RIGHT_DCLICK, WM_RBUTTONDBLCLK}, {wxEVT_MIDDLE_DOWN, WM_MBUTTONDOWN},
        {wxEVT_MIDDLE_UP, WM_MBUTTONUP},      {wxEVT_MIDDLE_DCLICK, WM_MBUTTONDBLCLK},
    };
    for (const auto& [wxType, message] : kMessages)
        if (wxType == type)
            return message;
    return WM_NULL;
}

// GetAsyncKeyState answers the mouse buttons' codes from the live buttons,
// as it does the keys'.
void UpdateButtonStates(const wxMouseState& state)
{
    SetKeyState(VK_LBUTTON, state.LeftIsDown());
    SetKeyState(VK_RBUTTON, state.RightIsDown());
    SetKeyState(VK_MBUTTON, state.MiddleIsDown());
}

// Skips the event so that wx's own handling still runs, and records the buttons before it sends,
// so that an owner asking GetAsyncKeyState in its handler gets the state this event carries.
void OnMouse(cNativeWindow* native, wxMouseEvent& event)
{
    event.Skip();
    UpdateButtonStates(event);
    if (event.GetEventType() == wxEVT_MOTION)
        EnforceCursorClip();
    const UINT flags = MouseFlags(event);
    if (event.GetEventType() == wxEVT_MOUSEWHEEL)
    {
        // Scales the rotation to WHEEL_DELTA (120) for a full notch. Multiplying first keeps part
        // of a notch: rotation 15 with a wheel delta of 30 gives 15 * 120 / 30 = 60, where
        // dividing first would give 0.
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelRotation() * WHEEL_DELTA / event.GetWheelDelta() : 0;
        // WM_MOUSEWHEEL carries screen coordinates, while the button and move messages below carry
        // client ones.
        const wxPoint screen = native->Window()->ClientToScreen(event.GetPosition());
        Send(native, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(flags), delta), MAKELPARAM(screen.x, screen.y));
        return;
    }
    const UINT message = MouseMessage(event);
    if (message != WM_NULL)
        Send(native, message, flags, MAKELPARAM(event.GetX(), event.GetY()));
}

// Frames around the window see a key before it does (their accelerators).
bool TranslatedByFrames(cNativeWindow* native, UINT message, WPARAM key, LPARAM lParam)
{
    MSG msg;
    msg.message = message;
    msg.wParam = key;
    msg.lParam = lParam;
    // Starts at the owner itself and climbs outwards; a frame that declines the key leaves it to
    // the next frame out.
    for (CWnd* window = native->owner; window; window = window->GetParent())
    {
        auto* frame = dynamic_cast<CFrameWnd*>(window);
        if (frame && frame->PreTranslateMessage(&msg))
            return true;
    }
    return false;
}

// A dialog sees the release of a key in it or in one of its controls before
// they do, as it sees the press.
bool TranslatedByDialog(cNativeWindow* native, UINT message, WPARAM key, LPARAM lParam)
{
    for (CWnd* window = native->owner; window; window = window->GetParent())
        if (auto* dialog = dynamic_cast<CDialog*>(window))
        {
            MSG msg;
            msg.hwnd = native;
            msg.message = message;
            msg.wParam = key;
            msg.lParam = lParam;
            // The nearest dialog alone is asked: its answer ends the walk even when it is false,
            // unlike the walk through the frames.
            return dialog->PreTranslateMessage(&msg);
        }
    return false;
}

// Records the key's state, offers a press to the frames or a release to the dialog, and sends the
// owner what they did not take. A key without a virtual-key code changes no state and sends
// nothing, but wx still handles it.
void OnKey(cNativeWindow* native, wxKeyEvent& event, bool down)
{
    event.Skip();
    const int key = VirtualKeyOfKeyEvent(event.GetKeyCode(), static_cast<int>(event.GetUnicodeKey()));
    if (key == 0)
        return;
    // Read before SetKeyState overwrites it: a key that is already down makes this press an
    // auto-repeat.
    const bool wasDown = GetAsyncKeyState(key) != 0;
    SetKeyState(key, down);
    // The left or right key's own code is recorded beside the common one, so that either can be
    // asked for.
    if (const int sided = SidedVirtualKeyFromKeysym(event.GetRawKeyCode()))
        SetKeyState(sided, down);
    // Alt, F10 and keys pressed with Alt held are "system" keys.
    const bool system = event.AltDown() || key == static_cast<int>(VK_MENU) || key == static_cast<int>(VK_F10);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // A first press gives 1, a repeated one 0x40000001.
    const LPARAM lParam = kKeyRepeatCount | (down ? (wasDown ? kKeyWasDown : 0) : kKeyUpBits);
    const bool translated = down ? TranslatedByFrames(native, message, static_cast<WPARAM>(key), lParam)
                                 : TranslatedByDialog(native, message, static_cast<WPARAM>(key), lParam);
    if (translated)
    {
        // Takes back the Skip above, so wx does no more with the key. In wx a handled key-down
        // also brings no character event, so an accelerator does not reach OnChar as typed text.
        event.Skip(false);
        return;
    }
    Send(native, message, static_cast<WPARAM>(key), lParam);
}

void OnChar(cNativeWindow* native, wxKeyEvent& event)
{
    event.Skip();
    const wxChar ch = event.GetUnicodeKey();
    // WXK_NONE means the key has no Unicode character, and its key code is used instead. Codes
    // above 255 are dropped by the test below, both wx's codes for special keys and characters
    // such as U+0416.
    const int code = ch != WXK_NONE ? static_cast<int>(ch) : event.GetKeyCode();
    if (code > 0 && code < 256)
        Send(native, WM_CHAR, static_cast<WPARAM>(code), kKeyRepeatCount);
}

} // namespace

// The handlers keep the bare `native` pointer, so it has to live as long as the window's bindings.
// cGLView and cPanel pass themselves as both, which ties the two lifetimes together.
void BindNativeInput(wxWindow* window, cNativeWindow* native)
{
    const auto mouse = [native](wxMouseEvent& event) { OnMouse(native, event); };
    for (const auto& type : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DOWN,
                             wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
                             wxEVT_MIDDLE_DCLICK, wxEVT_MOUSEWHEEL})
        window->Bind(type, mouse);
    window->Bind(wxEVT_KEY_DOWN, [native](wxKeyEvent& event) { OnKey(native, event, true); });
    window->Bind(wxEVT_KEY_UP, [native](wxKeyEvent& event) { OnKey(native, event, false); });
    window->Bind(wxEVT_CHAR, [native](wxKeyEvent& event) { OnChar(native, event); });
    window->Bind(wxEVT_MOUSE_CAPTURE_LOST, [native](wxMouseCaptureLostEvent&) { OnCaptureLost(native); });
    window->Bind(wxEVT_SET_FOCUS, [native](wxFocusEvent& event) {
        event.Skip();
        Send(native, WM_SETFOCUS, 0, 0);
    });
    window->Bind(wxEVT_SIZE, [native](wxSizeEvent& event) {
        event.Skip();
        // Asked of the window rather than taken from the event, because cPanel takes its scroll
        // bars off the client size.
        const wxSize size = native->Window()->GetClientSize();
        Send(native, WM_SIZE, 0, MAKELPARAM(size.x, size.y));
    });
}

void BindNativePaint(wxWindow* window, cNativeWindow* native)
{
    window->Bind(wxEVT_PAINT, [window, native](wxPaintEvent&) {
        // wx wants a wxPaintDC made in a paint handler even if nothing is drawn. The owner can
        // reach it through paintDC during WM_PAINT only; the pointer is cleared before the DC is
        // destroyed.
        wxPaintDC dc(window);
        native->paintDC = &dc;
        Send(native, WM_PAINT, 0, 0);
        native->paintDC = nullptr;
    });
}

// The messages sent here all pass this point. Without an owner the answer is 0; otherwise the
// filter sees the message first, and when it returns true the owner never gets it and the answer
// is 0 too.
LRESULT SendToOwner(cNativeWindow* native, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!native->owner)
        return 0;
    if (g_MessageFilter && (*g_MessageFilter)(message, wParam, lParam))
        return 0;
    return native->owner->SendMessage(message, wParam, lParam);
}

void DestroyNativeWindow(wxWindow* window)
{
    // A child of a top-level window that is already waiting to be deleted is left alone, since wx
    // deletes it along with its parent. A top-level window itself is always passed to Destroy.
    wxWindow* top = wxGetTopLevelParent(window);
    if (top && top != window && wxTheApp && wxTheApp->IsScheduledForDestruction(top))
        return;
    window->Destroy();
}

namespace
{
// The view the graphics layer draws into.
class cGLView : public wxGLCanvas, public cNativeWindow
{
public:
    // m_Context is a member, so it is built after the wxGLCanvas base it is made from.
    // wxWANTS_CHARS lets keys such as Tab and Enter arrive as key events instead of being used for
    // dialog navigation.
    cGLView(CWnd* owner, wxWindow* parent, const wxGLAttributes& attributes, UINT id)
        : wxGLCanvas(parent, attributes, WxIdFromCommand(id), wxDefaultPosition, wxDefaultSize,
                     wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
          cNativeWindow(owner), m_Context(this)
    {
        // Stops wx from erasing the background before a paint, which would flicker under the GL
        // picture.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        BindNativeInput(this, this);
        BindNativePaint(this, this);
    }

    wxWindow* Window() override { return this; }
    wxGLContext* GLContext() override { return &m_Context; }

private:
    wxGLContext m_Context;
};

// The scroll-bar request codes of wx's scroll events.
UINT ScrollCode(wxEventType type)
{
    static const std::pair<wxEventType, UINT> kCodes[] = {
        {wxEVT_SCROLL_LINEUP, SB_LINEUP},           {wxEVT_SCROLL_LINEDOWN, SB_LINEDOWN},
        {wxEVT_SCROLL_PAGEUP, SB_PAGEUP},           {wxEVT_SCROLL_PAGEDOWN, SB_PAGEDOWN},
        {wxEVT_SCROLL_THUMBRELEASE, SB_THUMBPOSITION}, {wxEVT_SCROLL_THUMBTRACK, SB_THUMBTRACK},
        {wxEVT_SCROLL_TOP, SB_TOP},                 {wxEVT_SCROLL_BOTTOM, SB_BOTTOM},
    };
    for (const auto& [wxType, code] : kCodes)
        if (wxType == type)
            return code;
    return SB_ENDSCROLL;
}

// A plain child window. Its scroll bars are controls of their own along the
// right and bottom edges, always shown, so that the client area is what
// they leave free whatever the toolkit's scrolled windows would do.
class cPanel : public wxPanel, public cNativeWindow
{
public:
    cPanel(CWnd* owner, wxWindow* parent, UINT id, DWORD style)
        : wxPanel(parent, WxIdFromCommand(id), wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL), cNativeWindow(owner)
    {
        BindNativeInput(this, this);
        BindNativePaint(this, this);
        // Without the style the entry in m_Bars stays null, which the other methods take to mean
        // no bar in that direction.
        if (style & WS_HSCROLL)
            m_Bars[SB_HORZ] = MakeBar(SB_HORZ);
        if (style & WS_VSCROLL)
            m_Bars[SB_VERT] = MakeBar(SB_VERT);
        // Bound after BindNativeInput on purpose: wx calls the handler bound last first, so the
        // bars are placed before the other size handler reads the client size for WM_SIZE. The
        // Skip is what lets that other handler run.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            PlaceBars();
        });
    }

    wxWindow* Window() override { return this; }

    void SetScrollBar(int bar, int position, int page, int range) override
    {
        if (wxScrollBar* control = m_Bars[bar])
        {
            // The page is both the thumb's size and the step of a page scroll. Positions run from
            // 0 to range - page: a range of 100 with a page of 20 ends at 80.
            control->SetScrollbar(position, page, range, page);
            // When the page covers the whole range there is nothing to scroll, and the bar is
            // greyed but stays in place, so the client size does not change.
            control->Enable(page < range);
        }
    }

protected:
    // Makes GetClientSize report what the bars leave free: 200 pixels with a vertical bar 15 wide
    // give 185. Either pointer may be null, and a window thinner than its bar gives 0, not a
    // negative size.
    void DoGetClientSize(int* width, int* height) const override
    {
        wxPanel::DoGetClientSize(width, height);
        if (width && m_Bars[SB_VERT])
            *width = std::max(*width - m_Bars[SB_VERT]->GetSize().x, 0);
        if (height && m_Bars[SB_HORZ])
            *height = std::max(*height - m_Bars[SB_HORZ]->GetSize().y, 0);
    }

private:
    // The bar is a child of the panel, so wx deletes it with the panel. It stays disabled until
    // SetScrollBar gives it a range larger than its page.
    wxScrollBar* MakeBar(int bar)
    {
        auto* control = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        bar == SB_VERT ? wxSB_VERTICAL : wxSB_HORIZONTAL);
        control->Bind(wxEVT_SCROLL_LINEUP, &cPanel::OnScroll, this);
        for (const auto& type : {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN,
                                 wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_TOP,
                                 wxEVT_SCROLL_BOTTOM})
            control->Bind(type, &cPanel::OnScroll, this);
        control->Enable(false);
        return control;
    }

    void PlaceBars()
    {
        int width = 0;
        int height = 0;
        // The base version gives the whole area; the override would already have the bars taken
        // off, and they would be placed too far in.
        wxPanel::DoGetClientSize(&width, &height);
        const int thickX = m_Bars[SB_VERT] ? m_Bars[SB_VERT]->GetBestSize().x : 0;
        const int thickY = m_Bars[SB_HORZ] ? m_Bars[SB_HORZ]->GetBestSize().y : 0;
        // Both bars stop short of the corner where they would meet. In 200 by 100 with bars 15
        // thick, the vertical one is 15 by 85 at (185, 0) and the horizontal one 185 by 15 at (0,
        // 85). A missing bar has thickness 0, so the other runs the full length.
        if (m_Bars[SB_VERT])
            m_Bars[SB_VERT]->SetSize(width - thickX, 0, thickX, height - thickY);
        if (m_Bars[SB_HORZ])
            m_Bars[SB_HORZ]->SetSize(0, height - thickY, width - thickX, thickY);
    }

    void OnScroll(wxScrollEvent& event)
    {
        const int bar = event.GetOrientation() == wxVERTICAL ? SB_VERT : SB_HORZ;
        SCROLLINFO info;
        if (owner)
            owner->GetScrollInfo(bar, &info);
        // The wx bar counts from 0 and the owner from nMin: position 5 with an nMin of 10 is sent
        // as 15.
        const int position = event.GetPosition() + info.nMin;
        Send(this, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
             MAKEWPARAM(static_cast<int>(ScrollCode(event.GetEventType())), position), 0);
    }

    // Indexed by SB_HORZ and SB_VERT; the panel's child list owns the bars.
    wxScrollBar* m_Bars[2] = {nullptr, nullptr};
};

// A top-level window with the docking manager for its panes. It does not use BindNativeInput: of
// the mouse events it forwards only motion, and it sends no key or size messages of its own.
class cFrame : public wxFrame, public cNativeWindow
{
public:
    cFrame(CWnd* owner, const wxString& title, long style, const wxPoint& position, const wxSize& size)
        : wxFrame(nullptr, wxID_ANY, title, position, size, style), cNativeWindow(owner), m_Docking(this)
    {
        Bind(wxEVT_CLOSE_WINDOW, &cFrame::OnCloseEvent, this);
        // Turns the wx id back into the command id that WxIdFromCommand started from.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { Send(this, WM_COMMAND, CommandFromWxId(event.GetId()), 0); });
        Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            event.Skip();
            Send(this, WM_SETFOCUS, 0, 0);
        });
        Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnMouse(this, event); });
    }

    // The manager hooks itself into the frame's event handling and has to be unhooked while the
    // frame still exists.
    ~cFrame() override { m_Docking.UnInit(); }

    wxWindow* Window() override { return this; }
    wxAuiManager* Docking() override { return &m_Docking; }

private:
    void OnCloseEvent(wxCloseEvent& event)
    {
        // With no owner to decline, wx's default handling goes on and destroys the window.
        if (!owner)
        {
            event.Skip();
            return;
        }
        // The owner is tested again after this call, since handling WM_CLOSE may have cleared it;
        // then neither branch below runs.
        Send(this, WM_CLOSE, 0, 0);
        // The frame's close handler declined: the window stays unless wx insists.
        if (owner && event.CanVeto())
            event.Veto();
        else if (owner)
            owner->DestroyWindow();
    }

    wxAuiManager m_Docking;
};

// Tries the richest format first and drops to plainer ones. The last is returned without a test,
// so the caller gets a list in any case.
wxGLAttributes ViewAttributes()
{
    // Destination alpha and a stencil buffer where the display has them.
    wxGLAttributes full;
    full.PlatformDefaults().RGBA().MinRGBA(8, 8, 8, 8).DoubleBuffer().Depth(24).Stencil(8).EndList();
    if (wxGLCanvas::IsDisplaySupported(full))
        return full;
    wxGLAttributes plain;
    plain.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).EndList();
    if (wxGLCanvas::IsDisplaySupported(plain))
        return plain;
    wxGLAttributes fallback;
    fallback.Defaults().EndList();
    return fallback;
}

// Ids above wx's positive range count down from the top of its negative band.
constexpr int kWxPositiveLimit = 0x7FFF;
constexpr int kWxBandTop = -2000;

// Pairs of window and timer id, in the order of delivery. The windows are not owned, and a
// window's entries have to be gone before it is deleted, because DeliverIdleTimers hands the
// pointer to Send, which reads it.
std::vector<std::pair<HWND, UINT>>& IdleTimers()
{
    static std::vector<std::pair<HWND, UINT>> timers;
    return timers;
}
} // namespace

// Puts this filter in place of the current one and remembers that one for the destructor. Scopes
// may nest if they end in reverse order; an inner filter replaces the outer one and does not add
// to it.
cMessageFilterScope::cMessageFilterScope(const std::function<bool(UINT, WPARAM, LPARAM)>& filter)
    : m_Previous(std::exchange(g_MessageFilter, &filter))
{
}

cMessageFilterScope::~cMessageFilterScope() { g_MessageFilter = m_Previous; }

// wx accepts only part of the int range as window ids, so large command ids are folded into
// negative ones. 32766 is the last to pass unchanged and 32767 becomes -2000; ID_VIEW_TOOLBAR,
// 59392, becomes -2000 - (59392 - 32767) = -28625.
int WxIdFromCommand(UINT id)
{
    const int value = static_cast<int>(id);
    return value < kWxPositiveLimit ? value : kWxBandTop - (value - kWxPositiveLimit);
}

UINT CommandFromWxId(int id)
{
    // The inverse, meant for ids made by WxIdFromCommand: -28625 gives 32767 + (-2000 + 28625) =
    // 59392.
    return static_cast<UINT>(id >= 0 ? id : kWxPositiveLimit + (kWxBandTop - id));
}

HWND CreateNativeGLView(CWnd* owner, HWND parent, UINT id)
{
    // The wx parent owns the new window and deletes it with its other children. `parent` must not
    // be null here or in CreateNativePanel.
    return new cGLView(owner, parent->Window(), ViewAttributes(), id);
}

HWND CreateNativePanel(CWnd* owner, HWND parent, UINT id, DWORD style)
{
    return new cPanel(owner, parent->Window(), id, style);
}

HWND CreateNativeFrame(CWnd* owner, const char* title, bool popup, int x, int y, int width, int height)
{
    const long style = popup ? (wxBORDER_NONE | wxFRAME_NO_TASKBAR) : wxDEFAULT_FRAME_STYLE;
    // x and y count for a pop-up only; the system places an ordinary frame.
    const wxPoint position = popup ? wxPoint(x, y) : wxDefaultPosition;
    // No size given: three quarters of the display, as a new Windows window gets.
    const wxSize display = wxGetDisplaySize();
    // Both measures have to be positive, or neither is used: on a 1920 by 1080 display the frame
    // is then 1440 by 810.
    const wxSize size = width > 0 && height > 0 ? wxSize(width, height) : wxSize(display.x * 3 / 4, display.y * 3 / 4);
    return new cFrame(owner, wxString::FromUTF8(title ? title : ""), style, position, size);
}

void AddIdleTimer(HWND window, UINT id)
{
    // Keeps one entry for a window and id, so setting a timer again does not double its WM_TIMER;
    // it moves to the end of the order.
    RemoveIdleTimers(window, id, false);
    IdleTimers().emplace_back(window, id);
}

// With `all` set, `id` is ignored and the window loses all its timers. Removing a timer that is
// not there does nothing.
void RemoveIdleTimers(HWND window, UINT id, bool all)
{
    auto& timers = IdleTimers();
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [&](const auto& entry) { return entry.first == window && (all || entry.second == id); }),
                 timers.end());
}

// No interval is kept: each call sends one WM_TIMER to each live entry. A timer added by a handler
// is not in the copy and waits for the next call.
void DeliverIdleTimers()
{
    // A handler may kill timers or destroy windows: walk a copy and check
    // each entry is still live. One that fails leaves the others their turn.
    const auto snapshot = IdleTimers();
    for (const auto& entry : snapshot)
    {
        const auto& live = IdleTimers();
        if (std::find(live.begin(), live.end(), entry) != live.end())
            RunHandler([&] { Send(entry.first, WM_TIMER, entry.second, 0); });
    }
}
