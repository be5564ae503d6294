/*
 * Feeds window messages straight into the global Controls object and checks what they change:
 * capture count, button and shift flags, scaled cursor position and the GUI's pressed-key list.
 * The fixture builds a game on recording services, so button and mouse-move messages can be
 * followed through to its GUI. Controls outlives each game, so the input state is reset on both
 * sides of every test.
 */
#include "Game/App/Input/Controls.h"

#include "Common/System/TimerServer.h"
#include "Game/App/Recorder.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
class ControlsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetInputState();
        game = std::make_unique<cGame>(RecordingServices(trace));
        // The cast holds because RecordingServices installs a cRecordingGui. The game owns it, so
        // the pointer is dead once the game is reset.
        gui = static_cast<cRecordingGui*>(&game->GetGui());
    }
    void TearDown() override
    {
        game.reset();
        ResetInputState();
    }

    void Send(std::initializer_list<UINT> messages)
    {
        for (UINT message : messages)
            Controls.OnWindowMessage(message, 0);
    }

    // Declared before the game so that it is destroyed after it: the recording services keep a
    // reference to this trace.
    cTrace trace;
    std::unique_ptr<cGame> game;
    cRecordingGui* gui = nullptr;
};
} // namespace

TEST_F(ControlsTest, TheFirstMessageRegistersTheCursorUpdateAndTheGameEndRemovesIt)
{
    EXPECT_FALSE(Controls.callbackRegistered) << "the game's start-up resets the input state";
    Controls.OnWindowMessage(WM_NULL, 0);
    EXPECT_TRUE(Controls.callbackRegistered);
    EXPECT_TRUE(NetworkTimerServer.HasCallback(&Controls, &cControls::UpdateCursor));
    game.reset();
    EXPECT_FALSE(NetworkTimerServer.HasCallback(&Controls, &cControls::UpdateCursor));
}

TEST_F(ControlsTest, ButtonsAreCountedForTheCaptureAndEnterThePressedKeyList)
{
    struct cCase
    {
        std::vector<UINT> messages;
        int captureCount;
        bool left;
        bool right;
    };
    // The count is not clamped at zero. A lone release gives -1, and a press after it gives 0
    // although the left button is down. A double-click message counts as a press, so the
    // four-message cases end at 0.
    const cCase cases[] = {
        {{WM_LBUTTONDOWN}, 1, true, false},
        {{WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONUP}, 1, false, true},
        {{WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONUP}, 0, false, false},
        {{WM_LBUTTONUP}, -1, false, false},
        {{WM_LBUTTONUP, WM_LBUTTONDOWN}, 0, true, false},
        // A double click: down, up, the second down as a double-click message, up.
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, 1, true, false},
        {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, 0, false, false},
        {{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP}, 0, false, false},
    };
    for (const cCase& c : cases)
    {
        Controls.Reset();
        for (UINT message : c.messages)
            Controls.OnWindowMessage(message, 0);
        EXPECT_EQ(Controls.captureCount, c.captureCount) << c.messages.size();
        EXPECT_EQ(Controls.leftDown, c.left);
        EXPECT_EQ(Controls.rightDown, c.right);
    }

    Controls.Reset();
    // The table ends with both buttons released, so this update drops their entries before the
    // list is counted.
    gui->UpdatePressedKeys();
    Send({WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_MBUTTONUP});
    ASSERT_EQ(gui->GetPressedKeys().size(), 2u);
    EXPECT_EQ(gui->GetPressedKeys()[0].key, 1u);
    EXPECT_TRUE(gui->GetPressedKeys()[0].held);
    EXPECT_EQ(gui->GetPressedKeys()[1].key, 4u);
    EXPECT_FALSE(gui->GetPressedKeys()[1].held) << "a released key is seen for one frame";
    gui->UpdatePressedKeys();
    EXPECT_EQ(gui->GetPressedKeys().size(), 1u);
}

TEST_F(ControlsTest, ShiftFollowsItsKeyMessagesOnly)
{
    struct cCase
    {
        UINT message;
        WPARAM key;
        bool shift;
    };
    // The steps share one state, so their order matters: Alt going down and 'A' going up must
    // leave the flag as the step before set it.
    const cCase sequence[] = {
        {WM_KEYDOWN, VK_SHIFT, true}, {WM_KEYDOWN, VK_MENU, true},  {WM_SYSKEYUP, 'A', true},
        {WM_SYSKEYUP, VK_SHIFT, false}, {WM_SYSKEYDOWN, VK_SHIFT, true}, {WM_KEYUP, VK_SHIFT, false},
    };
    for (const cCase& step : sequence)
    {
        Controls.OnWindowMessage(step.message, step.key);
        EXPECT_EQ(Controls.shiftDown, step.shift) << std::hex << step.message << " " << step.key;
    }
    EXPECT_FALSE(cControls::IsShiftDown());
    SetKeyState(VK_RSHIFT, true);
    EXPECT_TRUE(cControls::IsShiftDown()) << "asks the key state now, not the stored flag";
}

TEST_F(ControlsTest, FullScreenCursorScalesTo800By600Unclamped)
{
    struct cCase
    {
        POINT cursor;
        float x;
        float y;
    };
    // The factor is 800/1024 = 600/768 = 0.78125, so x 1100 gives 859.375, past 800 and not cut
    // back.
    const cCase cases[] = {
        {{512, 384}, 400.0f, 300.0f},
        {{0, 0}, 0.0f, 0.0f},
        {{1023, 767}, 799.21875f, 599.21875f},
        {{1100, 800}, 859.375f, 625.0f},
    };
    for (const cCase& c : cases)
    {
        // The message carries no position here, so the system cursor must be moved first.
        SetCursorPos(c.cursor.x, c.cursor.y);
        Controls.OnWindowMessage(WM_MOUSEMOVE, 0);
        EXPECT_FLOAT_EQ(Controls.cursorX, c.x) << c.cursor.x;
        EXPECT_FLOAT_EQ(Controls.cursorY, c.y) << c.cursor.y;
        EXPECT_EQ(gui->GetMouseLastPosition(), c.cursor) << "the raw position goes to the mouse object";
    }
}
