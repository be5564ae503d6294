// What the X server itself holds of the program's top-level windows and of
// the keyboard, asked of the server (the toolkit's own idea of them may lag
// or differ). Kept apart from the window tests' headers: Xlib's headers
// define names (None, Bool, Status) that clash with theirs. `display` is an
// X11 Display*.
#pragma once

#include <string>
#include <utility>
#include <vector>

// The titles of the mapped top-level windows of the default screen, from
// the bottom of the stacking order to its top.
std::vector<std::string> StackedWindowTitles(void* display);

// The sizes (width, height) of the images the icon property (_NET_WM_ICON)
// of the top-level window with that title holds; empty without one.
std::vector<std::pair<int, int>> WindowIconSizes(void* display, const std::string& title);

// Where a window lies on the screen.
struct cScreenRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The mapped top-level windows that no window manager would frame (menus,
// drop-down lists, tool tips: "override redirect") and that show something,
// bottom first.
std::vector<cScreenRect> MappedPopupWindows(void* display);

// Locks or unlocks Caps Lock in the server's keyboard state, as pressing the
// key does; the state before.
bool LockCapsLock(void* display, bool on);
