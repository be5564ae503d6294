/*
 * Checks the input layer against a fake desktop, so cursor, capture and key behaviour can be
 * tested without a screen. The fixture clears the layer's global state and installs the fake
 * before each test, then undoes both afterwards. Tests call the Win32-style functions and compare
 * either what these return or what the fake logged in its vectors.
 */
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class cFakeDesktop : public cDesktop
{
public:
    POINT GetCursorPos() override { return cursor; }
    void WarpCursor(POINT point) override
    {
        // Storing the point as well as logging it lets the next GetCursorPos see the warp.
        cursor = point;
        warps.push_back(point);
    }
    void ShowSystemCursor(bool visible) override { shown.push_back(visible); }
    RECT GetScreenRect() override { return {0, 0, 1280, 1024}; }
    void CaptureMouse(HWND window) override { captured.push_back(window); }
    void ReleaseMouse(HWND window) override { released.push_back(window); }

    POINT cursor;
    std::vector<POINT> warps;
    std::vector<bool> shown;
    std::vector<HWND> captured;
    std::vector<HWND> released;
};

class InputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetInputState();
        SetDesktop(&desktop);
    }
    void TearDown() override
    {
        // Detached before the fixture and its desktop member are destroyed, so the input layer
        // keeps no dangling pointer.
        SetDesktop(nullptr);
        ResetInputState();
    }

    cFakeDesktop desktop;
};

// The handles are compared, not dereferenced: n = 2 gives 0x2000. Zero would give the null handle.
HWND FakeWindow(int n) { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1000 * n)); }
} // namespace

TEST_F(InputTest, ShowCursorKeepsTheWindowsDisplayCounter)
{
    // The cursor shows while the counter is >= 0; only crossings reach the screen.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(ShowCursor(TRUE), 1);
    // The counter goes 0, -1, -2, -1, 0, 1; just the first and fourth calls cross the line, so one
    // hide and one show are logged.
    EXPECT_EQ(desktop.shown, (std::vector<bool>{false, true}));
}

TEST_F(InputTest, ClippingConfinesTheCursorAndGetClipCursorReportsIt)
{
    RECT clip;
    GetClipCursor(&clip);
    EXPECT_EQ(clip, (RECT{0, 0, 1280, 1024})) << "nothing clips: the whole screen";

    // Placed outside the area directly, so ClipCursor itself has to pull it in: 900 becomes 800 -
    // 1 and 700 becomes 600 - 1.
    desktop.cursor = {900, 700};
    const RECT area{100, 50, 800, 600};
    ClipCursor(&area);
    EXPECT_EQ(desktop.cursor, (POINT{799, 599})) << "right and bottom are exclusive";
    GetClipCursor(&clip);
    EXPECT_EQ(clip, area);

    SetCursorPos(10, 10);
    POINT where;
    GetCursorPos(&where);
    EXPECT_EQ(where, (POINT{100, 50}));

    ClipCursor(nullptr);
    SetCursorPos(10, 10);
    GetCursorPos(&where);
    EXPECT_EQ(where, (POINT{10, 10}));
}

TEST_F(InputTest, CaptureGoesToOneWindowAtATime)
{
    EXPECT_EQ(SetCapture(FakeWindow(1)), nullptr);
    EXPECT_EQ(GetCapture(), FakeWindow(1));
    EXPECT_EQ(SetCapture(FakeWindow(2)), FakeWindow(1));
    EXPECT_EQ(desktop.released, (std::vector<HWND>{FakeWindow(1)}));
    OnCaptureLost(FakeWindow(1));
    EXPECT_EQ(GetCapture(), FakeWindow(2)) << "losing a capture one no longer holds changes nothing";
    ReleaseCapture();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(desktop.captured, (std::vector<HWND>{FakeWindow(1), FakeWindow(2)}));
}

TEST_F(InputTest, AsyncKeyStateFollowsTheTranslatedKeys)
{
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    SetKeyState(VK_CONTROL, true);
    EXPECT_NE(GetAsyncKeyState(VK_CONTROL) & 0x8000, 0);
    SetKeyState(VK_CONTROL, false);
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    // Codes outside 0 to 255 read as not pressed.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(256), 0);
}
