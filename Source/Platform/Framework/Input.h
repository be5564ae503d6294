// The Win32 cursor, keyboard-state and mouse-capture calls the game and the
// editor make, with their Windows semantics kept in one place:
//   - ShowCursor keeps a display counter; the cursor shows while it is >= 0.
//   - ClipCursor confines the cursor to a rectangle (right and bottom
//     exclusive); GetClipCursor answers the whole screen when nothing clips.
//   - GetAsyncKeyState answers from the key state the message translator
//     keeps while it turns the platform's key events into WM_KEYDOWN/UP;
//     GetKeyState adds whether a lock key is locked on, which the desktop knows.
//   - SetCapture/ReleaseCapture route the mouse to one window.
// The real cursor and screen sit behind a cDesktop; without a GUI (tests,
// batch runs) a stand-in desktop keeps the cursor in memory.
#pragma once

#include "Platform/Framework/WinTypes.h"

// GetSystemMetrics indices: the primary screen's size in pixels.
enum : int
{
    SM_CXSCREEN = 0,
    SM_CYSCREEN = 1,
};
int GetSystemMetrics(int index);

int ShowCursor(BOOL show);
// ShowCursor repeated until the counter is >= count (or < count), without
// letting the counter run on past that point on every call.
void ShowCursorAtLeast(int count);
void HideCursorBelow(int count);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
SHORT GetAsyncKeyState(int virtualKey);
// GetAsyncKeyState's high bit, and the low bit while the lock key
// (VK_CAPITAL, VK_NUMLOCK, VK_SCROLL) is locked on.
SHORT GetKeyState(int virtualKey);
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// The busy cursor for the object's lifetime (kept while any one lives).
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
// How many wait cursors live now.
int GetWaitCursorCount();

// What the calls above need of the real screen.
class cDesktop
{
public:
    virtual ~cDesktop() = default;

    virtual POINT GetCursorPos() = 0;
    virtual void WarpCursor(POINT point) = 0;
    virtual void ShowSystemCursor(bool visible) = 0;
    virtual RECT GetScreenRect() = 0;
    virtual void CaptureMouse(HWND window) = 0;
    virtual void ReleaseMouse(HWND window) = 0;
    virtual void ShowBusyCursor(bool) {}
    // Whether the lock key's light is on; no lock key is locked without a keyboard.
    virtual bool IsKeyLocked(int /*virtualKey*/) { return false; }
};

// Installs the desktop (null = the in-memory stand-in); returns the previous one.
cDesktop* SetDesktop(cDesktop* desktop);

// The message translator records every key it reports; also a test seam.
void SetKeyState(int virtualKey, bool down);
// The platform took the capture away (another window grabbed the mouse).
void OnCaptureLost(HWND window);
// Pulls the cursor back inside the clip rectangle; the desktop calls it on motion.
void EnforceCursorClip();
// Forgets keys, capture, clip and the show counter (a new process's state).
void ResetInputState();
