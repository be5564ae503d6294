/*
 * Sends window messages to a child view and checks what reaches the active tool, the GUI and the
 * global input state. The fixture builds a game with recording services, marks its "Editor" screen
 * active and gives the view a tool that logs its calls as text. Tests send messages through
 * WindowProc and compare the joined log, so both the calls and their order matter. Input state is
 * global and is therefore reset around each fixture test.
 */
#include "Game/App/Shell/ChildView.h"

#include "Common/System/Exception.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/Recorder.h"
#include "Game/App/Shell/Tool.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
// Logs each call as a short string. The key 'X' throws instead of being logged, which gives the
// exception test a handler that fails on demand.
class cRecordingTool : public cTool
{
public:
    void Activate() override { calls.push_back("activate"); }
    void Deactivate() override { calls.push_back("deactivate"); }
    void OnKeyDown(UINT key) override
    {
        if (key == 'X')
            throw cException("tool failed", kSimpleExceptionKind);
        calls.push_back("key-down " + std::to_string(key));
    }
    void OnKeyUp(UINT key) override { calls.push_back("key-up " + std::to_string(key)); }
    void OnLButtonDown(UINT, int x, int y) override { calls.push_back("l-down " + Point(x, y)); }
    void OnLButtonUp(UINT, int x, int y) override { calls.push_back("l-up " + Point(x, y)); }
    void OnRButtonDown(UINT, int, int) override { calls.push_back("r-down"); }
    void OnRButtonUp(UINT, int, int) override { calls.push_back("r-up"); }
    void OnLButtonHeld() override { calls.push_back("l-held"); }
    void OnRButtonHeld() override { calls.push_back("r-held"); }
    void OnMouseMove(UINT, int x, int y) override { calls.push_back("move " + Point(x, y)); }

    // Joins the log with ", " and gives an empty string when nothing was called, so a comparison
    // with "" means the tool was left alone.
    std::string Text() const
    {
        std::string text;
        for (const std::string& call : calls)
            text += (text.empty() ? "" : ", ") + call;
        return text;
    }

    std::vector<std::string> calls;

private:
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
};

class ChildViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetInputState();
        game = std::make_unique<cGame>(RecordingServices(trace));
        gui = static_cast<cRecordingGui*>(&game->GetGui());
        gui->SetScreenActive("Editor", true);
        view.SetTool(&tool);
        // Dropped after SetTool, so calls made while the tool is being installed don't show up in
        // the expected texts.
        tool.calls.clear();
    }
    void TearDown() override
    {
        game.reset();
        ResetInputState();
    }

    void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { view.WindowProc(message, wParam, lParam); }

    cTrace trace;
    std::unique_ptr<cGame> game;
    cRecordingGui* gui = nullptr;
    CChildView view;
    cRecordingTool tool;
};
} // namespace

TEST_F(ChildViewTest, ToolsGetInputOnlyWhileTheEditorScreenIsActive)
{
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(11, 21));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(12, 22));
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYUP, 'A');
    EXPECT_EQ(tool.Text(), "l-down 10,20, move 11,21, l-up 12,22, key-down 65, key-up 65");

    tool.calls.clear();
    gui->SetScreenActive("Editor", false);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20));
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(tool.Text(), "");
    // Two presses and one release were sent in all. The count of 1 belongs to the second press,
    // which the tool never got.
    EXPECT_EQ(Controls.captureCount, 1) << "the input state sees every message first";
}

TEST_F(ChildViewTest, CtrlHeldThroughAPressKeepsTheMouseFromTheTool)
{
    // The key state is set apart from the messages, since sending them does not press Ctrl by
    // itself.
    SetKeyState(VK_CONTROL, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(1, 1));
    Send(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, MAKELPARAM(2, 2));
    Send(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(3, 3));
    EXPECT_EQ(tool.Text(), "") << "press, moves and release all held back";
    EXPECT_TRUE(view.IsCtrlLatched());
    Send(WM_KEYDOWN, 'B');
    EXPECT_EQ(tool.Text(), "key-down 66") << "Ctrl never blocks keys";
    SetKeyState(VK_CONTROL, false);
    EXPECT_TRUE(view.IsCtrlLatched()) << "the latch waits for a key-up or button-up";
    // Ctrl is already up here, so this key-up drops the latch. The button-up above came with Ctrl
    // still down and left it set.
    Send(WM_KEYUP, 'B');
    EXPECT_FALSE(view.IsCtrlLatched());
}

// The press latches Ctrl. The move comes after Ctrl is up but is still held back by the latch,
// while the release gets through, so the latch is dropped before the release is passed on.
TEST_F(ChildViewTest, CtrlLetGoBeforeTheButtonStillHoldsBackMovesButNotTheRelease)
{
    SetKeyState(VK_CONTROL, true);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
    SetKeyState(VK_CONTROL, false);
    Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2, 2));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(tool.Text(), "l-up 3,3");
}

// Both presses together give 5, and the right release alone brings that to 0 although no left
// release was sent.
TEST_F(ChildViewTest, ReleasingEitherButtonClearsBothHeldBits)
{
    Send(WM_LBUTTONDOWN);
    Send(WM_RBUTTONDOWN);
    EXPECT_EQ(view.GetHeldButtons(), 5);
    Send(WM_RBUTTONUP);
    EXPECT_EQ(view.GetHeldButtons(), 0);
}

// Four timer messages give only two repeats. The first finds no button down and the third finds
// both down, and neither adds a call. The second repeats the left button, and the last, after the
// left release, repeats the right.
TEST_F(ChildViewTest, TheHeldButtonTimerRepeatsOneButtonToTheTool)
{
    Send(WM_TIMER, CChildView::kHeldButtonTimer);
    Send(WM_LBUTTONDOWN);
    Send(WM_TIMER, CChildView::kHeldButtonTimer);
    Send(WM_RBUTTONDOWN);
    Send(WM_TIMER, CChildView::kHeldButtonTimer);
    Send(WM_LBUTTONUP);
    Send(WM_TIMER, CChildView::kHeldButtonTimer);
    EXPECT_EQ(tool.Text(), "l-down 0,0, l-held, r-down, l-up 0,0, r-held");
}

TEST_F(ChildViewTest, KeysCharactersAndTheWheelReachTheGui)
{
    Send(WM_KEYDOWN, CChildView::kConsoleKey);
    Send(WM_CHAR, 'q');
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, -120));
    Send(WM_MOUSEWHEEL, MAKEWPARAM(0, 240));
    ASSERT_EQ(gui->GetPressedKeys().size(), 1u);
    EXPECT_EQ(gui->GetPressedKeys()[0].key, 192u) << "outside editor form the console key is only a pressed key";
    EXPECT_EQ(gui->GetTypedChar(), 'q');
    // The wheel adds up between reads: -120 + 240 = 120.
    EXPECT_EQ(gui->GetWheel(), 120);
    Send(WM_KEYUP, CChildView::kConsoleKey);
    // A released key keeps its entry in the list and only loses its held flag.
    EXPECT_FALSE(gui->GetPressedKeys()[0].held);
}

TEST_F(ChildViewTest, TheCursorShowsWhileEditingAndHidesOtherwise)
{
    game->SetState(cGame::eEditing);
    Send(WM_MOUSEMOVE);
    Send(WM_MOUSEMOVE);
    // ShowCursor changes the counter and returns the new value, so -1 here means it stood at 0.
    // The next line undoes the probe.
    EXPECT_EQ(ShowCursor(FALSE), -1) << "shown with the counter at 0, not climbing per move";
    ShowCursor(TRUE);
    game->SetState(cGame::ePlay);
    Send(WM_MOUSEMOVE);
    Send(WM_MOUSEMOVE);
    // By the same reckoning a result of 0 means the counter was -1. This probe also leaves it at 0
    // for later tests.
    EXPECT_EQ(ShowCursor(TRUE), 0) << "hidden with the counter at -1";
}

TEST_F(ChildViewTest, AProgramExceptionInAHandlerIsShownAndSwallowed)
{
    std::string shown;
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) {
        shown = std::string(caption) + ": " + text;
        return IDOK;
    });
    EXPECT_EQ(view.WindowProc(WM_KEYDOWN, 'X', 0), 0);
    // The handler captures a local string by reference, so it has to be replaced before the test
    // returns.
    SetMessageBoxHandler(previous);
    EXPECT_EQ(shown, "Exception caught: tool failed");
}

// Runs without the fixture because no game may exist. The global input state is reset by hand, and
// a press and a move must then leave its capture count and callback registration untouched.
TEST(ChildViewWithoutGame, MessagesSkipTheInputStateBeforeTheGameExists)
{
    Controls.Reset();
    CChildView view;
    view.WindowProc(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    view.WindowProc(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(Controls.captureCount, 0);
    EXPECT_FALSE(Controls.callbackRegistered);
}
