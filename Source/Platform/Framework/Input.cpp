/*
 * Gives the Win32 cursor, key and capture calls one shared state and passes what touches the real
 * screen to a cDesktop. Until SetDesktop installs another, that is a desktop in memory. Keys are
 * not polled: GetAsyncKeyState returns what SetKeyState last stored. The clip rectangle is kept
 * here too, and EnforceCursorClip applies it by moving the cursor.
 */
#include "Platform/Framework/Input.h"

#include <algorithm>
#include <array>

namespace
{
// The desktop of a run without a GUI: the cursor lives in memory on a fixed screen.
class cMemoryDesktop : public cDesktop
{
public:
    POINT GetCursorPos() override { return m_Cursor; }
    void WarpCursor(POINT point) override { m_Cursor = point; }
    void ShowSystemCursor(bool) override {}
    RECT GetScreenRect() override { return {0, 0, kScreenWidth, kScreenHeight}; }
    void CaptureMouse(HWND) override {}
    void ReleaseMouse(HWND) override {}

private:
    static constexpr LONG kScreenWidth = 1024;
    static constexpr LONG kScreenHeight = 768;
    POINT m_Cursor;
};

// GetAsyncKeyState's "down now" bit.
constexpr SHORT kKeyDownBit = static_cast<SHORT>(0x8000);
// GetKeyState's "locked on" bit.
constexpr SHORT kKeyLockedBit = 1;

struct cInputState
{
    cMemoryDesktop memoryDesktop;
    // Points into the same object, so a copy of this struct would use the original's desktop.
    cDesktop* desktop = &memoryDesktop;
    std::array<bool, 256> keys{};
    int showCount = 0;
    bool clipping = false;
    RECT clip;
    HWND capture = nullptr;
    int waitCursors = 0;
};

cInputState& State()
{
    // Made on first use, so constructors of other static objects may call in here.
    static cInputState state;
    return state;
}

POINT ClampToClip(POINT point)
{
    const cInputState& state = State();
    if (!state.clipping)
        return point;
    // Right and bottom are exclusive: a clip from 0 to 100 allows 0 to 99. The inner max keeps the
    // upper bound from falling below the lower for an empty rectangle, where std::clamp would be
    // undefined.
    point.x = std::clamp(point.x, state.clip.left, std::max(state.clip.left, state.clip.right - 1));
    point.y = std::clamp(point.y, state.clip.top, std::max(state.clip.top, state.clip.bottom - 1));
    return point;
}
} // namespace

int GetSystemMetrics(int index)
{
    const RECT screen = State().desktop->GetScreenRect();
    switch (index)
    {
    case SM_CXSCREEN: return screen.right - screen.left;
    case SM_CYSCREEN: return screen.bottom - screen.top;
    default: return 0;
    }
}

int ShowCursor(BOOL show)
{
    cInputState& state = State();
    const bool wasVisible = state.showCount >= 0;
    state.showCount += show ? 1 : -1;
    const bool visible = state.showCount >= 0;
    // The desktop hears only of the step between 0 and -1; going from -1 to -2 changes the count
    // alone.
    if (visible != wasVisible)
        state.desktop->ShowSystemCursor(visible);
    return state.showCount;
}

// Ends at the larger of the old count and the one asked for. For 0, a count of -3 climbs to 0,
// while 2 goes to 3 and is taken back to 2.
void ShowCursorAtLeast(int count)
{
    int now = ShowCursor(TRUE);
    while (now < count)
        now = ShowCursor(TRUE);
    if (now > count)
        ShowCursor(FALSE);
}

// The mirror image: for 0, a count of 2 falls to -1, while -3 goes to -4 and returns to -3.
void HideCursorBelow(int count)
{
    int now = ShowCursor(FALSE);
    while (now >= count)
        now = ShowCursor(FALSE);
    if (now < count - 1)
        ShowCursor(TRUE);
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = ClampToClip(State().desktop->GetCursorPos());
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    State().desktop->WarpCursor(ClampToClip({x, y}));
    return TRUE;
}

BOOL ClipCursor(const RECT* rect)
{
    cInputState& state = State();
    state.clipping = rect != nullptr;
    if (rect)
        state.clip = *rect;
    // Moves a cursor that is already outside at once.
    EnforceCursorClip();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect)
        return FALSE;
    const cInputState& state = State();
    *rect = state.clipping ? state.clip : state.desktop->GetScreenRect();
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey)
{
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return State().keys[virtualKey] ? kKeyDownBit : 0;
}

SHORT GetKeyState(int virtualKey)
{
    const bool locked = State().desktop->IsKeyLocked(virtualKey);
    return static_cast<SHORT>(GetAsyncKeyState(virtualKey) | (locked ? kKeyLockedBit : 0));
}

HWND SetCapture(HWND window)
{
    cInputState& state = State();
    const HWND previous = state.capture;
    // Setting the same window again calls neither ReleaseMouse nor CaptureMouse. A null window
    // just releases the previous one.
    if (previous && previous != window)
        state.desktop->ReleaseMouse(previous);
    state.capture = window;
    if (window && previous != window)
        state.desktop->CaptureMouse(window);
    return previous;
}

BOOL ReleaseCapture()
{
    cInputState& state = State();
    if (state.capture)
        state.desktop->ReleaseMouse(state.capture);
    state.capture = nullptr;
    return TRUE;
}

HWND GetCapture() { return State().capture; }

cDesktop* SetDesktop(cDesktop* desktop)
{
    cInputState& state = State();
    // The memory desktop is reported as null, so passing the result back to SetDesktop restores
    // it. An installed desktop stays the caller's and must outlive its use here.
    cDesktop* previous = state.desktop == &state.memoryDesktop ? nullptr : state.desktop;
    state.desktop = desktop ? desktop : &state.memoryDesktop;
    return previous;
}

void SetKeyState(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey <= 255)
        State().keys[virtualKey] = down;
}

void OnCaptureLost(HWND window)
{
    cInputState& state = State();
    // A late report about an earlier window must not clear the capture of the present one.
    if (state.capture == window)
        state.capture = nullptr;
}

void EnforceCursorClip()
{
    cInputState& state = State();
    if (!state.clipping)
        return;
    const POINT now = state.desktop->GetCursorPos();
    const POINT inside = ClampToClip(now);
    if (!(inside == now))
        state.desktop->WarpCursor(inside);
}

// The installed desktop and the wait cursor count stay. Zeroing that count under a living
// CWaitCursor would take it to -1 in the destructor, which hides the busy cursor only at 0.
void ResetInputState()
{
    cInputState& state = State();
    state.keys.fill(false);
    state.showCount = 0;
    state.clipping = false;
    state.capture = nullptr;
    state.memoryDesktop.WarpCursor({0, 0});
}

CWaitCursor::CWaitCursor()
{
    cInputState& state = State();
    // Only the outermost of nested wait cursors switches the busy cursor.
    if (state.waitCursors++ == 0)
        state.desktop->ShowBusyCursor(true);
}

CWaitCursor::~CWaitCursor()
{
    cInputState& state = State();
    if (--state.waitCursors == 0)
        state.desktop->ShowBusyCursor(false);
}

int GetWaitCursorCount() { return State().waitCursors; }
