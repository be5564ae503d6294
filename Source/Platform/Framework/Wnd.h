// CWnd: a window of the program as the game and editor code sees it.
//
// Every event of the platform window arrives as a message record
// (WM_KEYDOWN with a VK_ code, WM_LBUTTONDOWN with MK_ flags and client
// coordinates ...) through WindowProc, which hands it to the matching
// On... handler. A handler's base version is the "default processing".
// A window without a platform window behind it (tests, runs without a
// display) still takes messages and keeps its visible style, rectangle and
// text, so that the code above can be exercised headless; drawing and
// timers then do nothing.
#pragma once

#include "Platform/Framework/WinTypes.h"

#include "Platform/Framework/String.h"

struct MSG;

// ShowWindow commands.
enum : int
{
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOW = 5,
};

// Scroll bars of a window.
enum : int
{
    SB_HORZ = 0,
    SB_VERT = 1,
};

// Which fields of a SCROLLINFO count.
enum : UINT
{
    SIF_RANGE = 0x0001,
    SIF_PAGE = 0x0002,
    SIF_POS = 0x0004,
    SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010,
    SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};

// A scroll bar's range (nMin ... nMax), page (the part shown) and thumb position.
struct SCROLLINFO
{
    UINT cbSize = sizeof(SCROLLINFO);
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

// The pointer shapes a window can show over its client area.
enum class eCursorShape
{
    eArrow,
    eCross,
};

class CMenu;

class CWnd
{
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Lets the platform window go on without this object (it no longer
    // reports to it); returns it.
    HWND Detach();
    CWnd* GetParent() const { return m_pParentWnd; }
    // The child id the window was created with.
    int GetDlgCtrlID() const { return m_Id; }
    // The first child window that has a CWnd; null if none.
    CWnd* GetTopWindow() const;

    // Hands a message to its handler; the window's entry for every event.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends the message to the direct children (or all descendants when deep).
    void SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep);

    // A child window the graphics layer can draw into with OpenGL.
    BOOL CreateGLWindow(CWnd* parent, UINT id);
    // A plain child window, the host of a tool window or a surface its owner
    // paints. With WS_HSCROLL or WS_VSCROLL in `style` it has that scroll bar,
    // always shown (disabled while its page covers its range). Under a
    // parent without a platform window it is a window object alone.
    BOOL CreatePanel(CWnd* parent, UINT id, DWORD style = 0);
    virtual BOOL DestroyWindow();
    // Keys on their way to the focused window pass here first, from the
    // window up through its parents; TRUE takes the key.
    virtual BOOL PreTranslateMessage(MSG* message);

    void GetClientRect(RECT* rect) const;
    // In screen coordinates.
    void GetWindowRect(RECT* rect) const;
    // In the parent's client coordinates (a top-level window: the screen's),
    // as MoveWindow takes it; also while the window is not on the screen.
    void GetRectInParent(RECT* rect) const;
    void ScreenToClient(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ClientToScreen(POINT* point) const;
    // In the parent's client coordinates (a top-level window: the screen's).
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    BOOL ShowWindow(int command);
    // The window and every ancestor up to its top-level window are shown.
    BOOL IsWindowVisible() const;
    // Puts the window above its siblings (a top-level window: above the
    // other windows on the screen). A hidden window stays hidden: showing
    // it puts it on top anyway. Without a platform window nothing is stacked.
    BOOL BringWindowToTop();
    bool IsTopLevel() const;
    void UpdateWindow();
    void Invalidate(BOOL erase = TRUE);
    void SetFocus();
    BOOL EnableWindow(BOOL enable);
    BOOL IsWindowEnabled() const;
    virtual void SetWindowText(const char* text);
    virtual CString GetWindowText() const;

    // The fields of `info` its mask names; the bar keeps them whether or not it is shown.
    BOOL SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info) const;
    int GetScrollPos(int bar) const;
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    // A bar is usable while its page is smaller than its range (more than one position).
    bool IsScrollBarEnabled(int bar) const;

    // The tip shown when the pointer rests over the window ("" none).
    void SetToolTipText(const char* text);
    const CString& GetToolTipText() const { return m_ToolTip; }
    void SetCursorShape(eCursorShape shape);
    eCursorShape GetCursorShape() const { return m_Cursor; }

    // Shows the pop-up menu at a screen point; the chosen item's command
    // reaches this window as WM_COMMAND. FALSE when nothing was chosen.
    // With TPM_RETURNCMD the command is answered instead (0: none) and no
    // message is sent, so its id may be one a dialog's buttons use.
    BOOL TrackPopupMenu(const CMenu& menu, POINT screen, UINT flags = 0);

    // A period of 0 fires once per idle pass of the message loop.
    UINT SetTimer(UINT id, UINT periodMs);
    BOOL KillTimer(UINT id);

    // Called by the platform layer when its window goes away.
    void OnNativeDestroyed();

protected:
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    virtual int OnCreate();
    virtual void OnDestroy();
    // After the platform window is gone; heap windows delete themselves here.
    virtual void PostNcDestroy();
    virtual void OnPaint();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnSetFocus();
    virtual void OnClose();
    virtual void OnActivateApp(BOOL active, DWORD threadId);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT id);
    virtual void OnKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnChar(UINT ch, UINT repeat, UINT flags);
    virtual void OnMouseMove(UINT flags, POINT point);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnRButtonUp(UINT flags, POINT point);
    virtual void OnRButtonDblClk(UINT flags, POINT point);
    virtual void OnMButtonDown(UINT flags, POINT point);
    virtual void OnMButtonUp(UINT flags, POINT point);
    virtual BOOL OnMouseWheel(UINT flags, short delta, POINT point);
    // WM_CONTEXTMENU: `window` is the window clicked in, `screen` the point (-1, -1 from the keyboard).
    virtual void OnContextMenu(CWnd* window, POINT screen);
    // WM_HSCROLL and WM_VSCROLL: an SB_ code and, for the thumb codes, its position.
    virtual void OnHScroll(UINT code, UINT position);
    virtual void OnVScroll(UINT code, UINT position);

    void Attach(HWND window);
    // Records the parent (the owner of a top-level window) and child id of a window being created.
    void SetCreationParent(CWnd* parent, int id, bool topLevel = false);

    HWND m_hWnd = nullptr;

private:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    // From screen to client coordinates (direction -1) or back (1).
    void MapPoint(POINT* point, int direction) const;

    CWnd* m_pParentWnd = nullptr;
    int m_Id = 0;
    // The window's state while no platform window stands behind it.
    bool m_TopLevel = true;
    bool m_Visible = false;
    bool m_Enabled = true;
    RECT m_Rect;
    CString m_Text;
    SCROLLINFO m_Scroll[2];
    CString m_ToolTip;
    eCursorShape m_Cursor = eCursorShape::eArrow;
};

// How long the pointer rests before tool tips show, for every window.
void SetToolTipDelay(int milliseconds);

// The client size of a platform window (the graphics layer sizes its back buffer by it).
BOOL GetClientRect(HWND window, RECT* rect);
