/*
 * Keeps a window's place and visibility as integers in the application profile, and moves the
 * window back to the stored place. Saving writes the four edges one by one. Loading reads the same
 * four, tests them together and only then moves the window, so a missing or damaged entry moves
 * nothing. Without an application object, writes are dropped and reads give 0.
 */
#include "Game/App/Shell/StatefulObject.h"

#include "Common/System/LogChannel.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"

#include <cstdint>

namespace
{
constexpr const char* kTop = "Top";
constexpr const char* kLeft = "Left";
constexpr const char* kBottom = "Bottom";
constexpr const char* kRight = "Right";
// Profile names compare without case: this reads what kRight wrote.
constexpr const char* kRightAsRead = "right";
constexpr const char* kVisible = "Visible";

int ReadProfileInt(const char* section, const char* entry)
{
    const CWinApp* app = AfxGetApp();
    // The default 0 makes a rectangle that was never saved read as four zeros, which IsUsable
    // refuses because 0 + 0 is not above 0.
    return app ? app->GetProfileInt(section, entry, 0) : 0;
}

void WriteInt(const char* section, const char* entry, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, entry, value);
}

// The profile is user-editable: a rectangle turned inside out or too large
// for a window is not one to move to.
bool IsUsable(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    // The 64-bit parameters keep these sums and differences from overflowing. Left 100, Top 50,
    // Right 740, Bottom 530 passes as 640 by 480.
    return bottom + right > 0 && right > left && bottom > top && right - left <= INT32_MAX && bottom - top <= INT32_MAX;
}
} // namespace

void cStatefulObject::ShowWithEditor(bool) {}

void SaveWindowPosition(const char* section, const CWnd* window)
{
    ReleaseLog.Printf("SaveWindowPosition1");
    ReleaseLog.Printf("SaveWindowPosition2");
    RECT rect;
    window->GetWindowRect(&rect);
    ReleaseLog.Printf("SaveWindowPosition3");
    WriteInt(section, kTop, rect.top);
    WriteInt(section, kLeft, rect.left);
    WriteInt(section, kBottom, rect.bottom);
    WriteInt(section, kRight, rect.right);
    ReleaseLog.Printf("SaveWindowPosition4");
}

void LoadWindowPosition(const char* section, CWnd* window)
{
    const int top = ReadProfileInt(section, kTop);
    const int left = ReadProfileInt(section, kLeft);
    const int bottom = ReadProfileInt(section, kBottom);
    const int right = ReadProfileInt(section, kRightAsRead);
    if (!window->IsTopLevel() || !IsUsable(left, top, right, bottom))
        return;
    // MoveWindow wants a size, not edges. IsUsable has already limited both differences to the
    // range of int.
    window->MoveWindow(left, top, static_cast<int>(int64_t(right) - left), static_cast<int>(int64_t(bottom) - top),
                       TRUE);
}

void SaveWindowVisibility(const char* section, const CWnd* window)
{
    WriteInt(section, kVisible, window->IsWindowVisible() ? 1 : 0);
}
