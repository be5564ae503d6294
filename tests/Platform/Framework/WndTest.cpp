#include "Platform/Framework/Wnd.h"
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
        Add("Wheel", flags, delta, point.x);
        return TRUE;
    }
    void OnTimer(UINT id) override { Add("Timer", id, 0); }
    void OnActivateApp(BOOL active, DWORD) override { Add("ActivateApp", static_cast<UINT>(active), 0); }

private:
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
    };
    for (const cCase& c : cases)
    {
        cRecordingWnd window;
        window.WindowProc(c.message, c.wParam, c.lParam);
        ASSERT_EQ(window.calls.size(), 1u) << c.call;
        EXPECT_EQ(window.calls[0], c.call);
    }
}

TEST(Wnd, WithoutAPlatformWindowOperationsDoNothing)
{
    cRecordingWnd window;
    RECT rect{1, 2, 3, 4};
    window.GetClientRect(&rect);
    EXPECT_EQ(rect, RECT{});
    EXPECT_EQ(window.SetTimer(275, 0), 0u);
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_FALSE(window.DestroyWindow());
    EXPECT_EQ(window.WindowProc(WM_USER + 5, 0, 0), 0);
}
