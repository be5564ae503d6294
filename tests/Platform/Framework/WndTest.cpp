/*
 * Tests the window class on objects that have no platform window: message dispatch, scroll bar
 * state, pop-up menus and child panels. A recording subclass turns each handler call into a line
 * of text, so a test sends a message or tracks a menu and then compares the lines. The pop-up menu
 * handler is global, so the test that replaces it puts the previous one back.
 */
#include "Platform/Framework/Wnd.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes one line per handler call, with the unpacked arguments.
class cRecordingWnd : public CWnd
{
public:
    std::vector<std::string> calls;

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT) override { Add("KeyDown", key, repeat); }
    void OnSysKeyUp(UINT key, UINT repeat, UINT) override { Add("SysKeyUp", key, repeat); }
    void OnChar(UINT ch, UINT, UINT) override { Add("Char", ch, 0); }
    void OnMouseMove(UINT flags, POINT point) override { Add("MouseMove", flags, point.x, point.y); }
    void OnRButtonUp(UINT flags, POINT point) override { Add("RButtonUp", flags, point.x, point.y); }
    void OnLButtonDblClk(UINT flags, POINT point) override { Add("LButtonDblClk", flags, point.x, point.y); }
    BOOL OnMouseWheel(UINT flags, short delta, POINT point) override
    {
        // Of the point just x is logged, so the y of 200 in the table does not show in the
        // expected line.
        Add("Wheel", flags, delta, point.x);
        return TRUE;
    }
    void OnTimer(UINT id) override { Add("Timer", id, 0); }
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        Add("Command", static_cast<UINT>(LOWORD(wParam)), 0);
        return TRUE;
    }
    void OnContextMenu(CWnd*, POINT screen) override { Add("ContextMenu", screen.x, screen.y); }
    void OnVScroll(UINT code, UINT position) override { Add("VScroll", code, position); }
    void OnActivateApp(BOOL active, DWORD) override { Add("ActivateApp", static_cast<UINT>(active), 0); }

private:
    // The fold expression appends the values from left to right, each after a space:
    // Add("KeyDown", 65, 1) records "KeyDown 65 1".
    template <typename... T>
    void Add(const char* name, T... values)
    {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }
};
} // namespace

TEST(Wnd, WindowProcUnpacksEachMessageForItsHandler)
{
    struct cCase
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* call;
    };
    // The rows pick values that go wrong if unpacked carelessly. The mouse position -5, -7 needs
    // sign extension from 16 bits, or x would read 65531. The WM_SYSKEYUP row sets bits 30 and 31
    // above the repeat count, which must still come out as 1. The button flags 1 and 8 add up to
    // 9, and the wheel delta of -240 sits in the high word next to MK_SHIFT.
    const cCase cases[] = {
        {WM_KEYDOWN, 'A', 1, "KeyDown 65 1"},
        {WM_SYSKEYUP, VK_MENU, 1 | (LPARAM(3) << 30), "SysKeyUp 18 1"},
        {WM_CHAR, 'x', 1, "Char 120 0"},
        {WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(12, 34), "MouseMove 9 12 34"},
        {WM_MOUSEMOVE, 0, MAKELPARAM(-5, -7), "MouseMove 0 -5 -7"},
        {WM_RBUTTONUP, 0, MAKELPARAM(640, 480), "RButtonUp 0 640 480"},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1, 2), "LButtonDblClk 1 1 2"},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -240), MAKELPARAM(300, 200), "Wheel 4 -240 300"},
        {WM_TIMER, 275, 0, "Timer 275 0"},
        {WM_ACTIVATEAPP, FALSE, 0, "ActivateApp 0 0"},
        {WM_CONTEXTMENU, 0, MAKELPARAM(40, 50), "ContextMenu 40 50"},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 17), 0, "VScroll 5 17"},
    };
    for (const cCase& c : cases)
    {
        // A fresh window for each row, so a size of one shows that the message reached exactly one
        // recorded handler.
        cRecordingWnd window;
        window.WindowProc(c.message, c.wParam, c.lParam);
        ASSERT_EQ(window.calls.size(), 1u) << c.call;
        EXPECT_EQ(window.calls[0], c.call);
    }
}

TEST(Wnd, WithoutAPlatformWindowOperationsDoNothing)
{
    cRecordingWnd window;
    // Filled with non-zero values, so that the zeroed result is visible.
    RECT rect{1, 2, 3, 4};
    window.GetClientRect(&rect);
    EXPECT_EQ(rect, RECT{});
    EXPECT_EQ(window.SetTimer(275, 0), 0u);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.DestroyWindow());
    EXPECT_EQ(window.WindowProc(WM_USER + 5, 0, 0), 0);
}

TEST(Wnd, ScrollBarsKeepTheirStateWithoutAPlatformWindow)
{
    CWnd window;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 50;
    info.nPos = 30;
    window.SetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 30);
    // A page of 50 is smaller than the 100 positions from 0 to 99, so there is something to
    // scroll.
    EXPECT_TRUE(window.IsScrollBarEnabled(SB_VERT));
    // The return value is the position before the call.
    EXPECT_EQ(window.SetScrollPos(SB_VERT, 40), 30);
    SCROLLINFO read;
    read.fMask = SIF_ALL;
    window.GetScrollInfo(SB_VERT, &read);
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 50u);
    EXPECT_EQ(read.nPos, 40);
    // The structure still holds the old position 30; with just SIF_PAGE in the mask, the 40 set
    // since then must survive.
    info.fMask = SIF_PAGE;
    info.nPage = 100;
    window.SetScrollInfo(SB_VERT, &info);
    EXPECT_FALSE(window.IsScrollBarEnabled(SB_VERT)) << "the page covers the range";
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 40) << "only the fields of the mask change";
    EXPECT_FALSE(window.IsScrollBarEnabled(SB_HORZ)) << "a bar never set has nothing to scroll";
}

TEST(Wnd, APopUpMenuSendsTheChosenEnabledCommand)
{
    CMenu menu;
    menu.AppendItem(2001, "&Set");
    menu.AppendItem(2003, "&Clear");
    menu.EnableItem(2003, false);
    ASSERT_NE(menu.FindItem(2003), nullptr);
    EXPECT_FALSE(menu.FindItem(2003)->enabled);
    EXPECT_EQ(menu.FindItem(9999), nullptr);
    // The handler captures this by reference, so each assignment below decides what the next menu
    // answers.
    UINT choice = 2001;
    const tPopupMenuHandler previous = SetPopupMenuHandler([&](const CMenu&) { return choice; });
    cRecordingWnd window;
    EXPECT_TRUE(window.TrackPopupMenu(menu, POINT{1, 2}));
    choice = 2003;
    EXPECT_FALSE(window.TrackPopupMenu(menu, POINT{1, 2})) << "a grey item cannot be chosen";
    // Zero means that the menu was closed without a choice.
    choice = 0;
    EXPECT_FALSE(window.TrackPopupMenu(menu, POINT{1, 2}));
    choice = 2001;
    EXPECT_EQ(window.TrackPopupMenu(menu, POINT{1, 2}, TPM_RETURNCMD), 2001) << "answered, not sent";
    choice = 2003;
    EXPECT_EQ(window.TrackPopupMenu(menu, POINT{1, 2}, TPM_RETURNCMD), 0);
    // Restored while the captured variable is still alive.
    SetPopupMenuHandler(previous);
    // Of the five calls just the first sends a command: the others were grey, dismissed or asked
    // for the answer with TPM_RETURNCMD.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"Command 2001 0"}));
}

TEST(Wnd, APanelUnderAWindowWithoutAPlatformWindowIsAnObjectOfItsOwn)
{
    CWnd parent;
    CWnd panel;
    // A panel needs a parent object, though that parent needs no platform window, as the next call
    // shows.
    EXPECT_FALSE(panel.CreatePanel(nullptr, 5));
    ASSERT_TRUE(panel.CreatePanel(&parent, 5, WS_VSCROLL));
    EXPECT_EQ(panel.GetDlgCtrlID(), 5);
    EXPECT_EQ(panel.GetParent(), &parent);
    EXPECT_TRUE(panel.IsWindowEnabled());
    panel.EnableWindow(FALSE);
    EXPECT_FALSE(panel.IsWindowEnabled());
    panel.SetToolTipText("tip");
    EXPECT_EQ(panel.GetToolTipText(), "tip");
    panel.SetCursorShape(eCursorShape::eCross);
    EXPECT_EQ(panel.GetCursorShape(), eCursorShape::eCross);
}
