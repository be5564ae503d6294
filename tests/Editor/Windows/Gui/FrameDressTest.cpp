// The frame of the editor form in the running application under Xvfb: the
// generated icon in its two sizes on the frame's X window, the status bar's
// Caps Lock indicator following the keyboard after one idle pass, and a
// tool-bar button's prompt in the status bar, with its tool tip, while the
// pointer is over it.
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/MainFrame.h"
#include "Platform/Framework/Input.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/toolbar.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr UINT kTerrainModeCommand = 32001;
constexpr int kCapsLockPane = 1;

class FrameDressTest : public tEditorFormFixture<>
{
protected:
    // The generated icon copied into the test's tree, then the program started.
    void Start()
    {
        std::ifstream icon(std::filesystem::path(VANTREL_DATA_DIR) / "Gfx/Icons/Vantrel.ico", std::ios::binary);
        ASSERT_TRUE(icon) << "made by the build";
        tree.Write("Gfx/Icons/Vantrel.ico", std::string(std::istreambuf_iterator<char>(icon), {}));
        ASSERT_TRUE(app->InitInstance());
        ASSERT_TRUE(PumpUntil([this] { return NativeOf(Frame())->IsShownOnScreen(); }));
    }
};
} // namespace

TEST_F(FrameDressTest, TheFramesWindowCarriesTheIconInItsBigAndSmallSize)
{
    Start();
    const std::string title = Frame()->GetWindowText().GetString();
    std::vector<std::pair<int, int>> sizes;
    ASSERT_TRUE(PumpUntil([&] { return !(sizes = WindowIconSizes(wxGetX11Display(), title)).empty(); }));
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{16, 16}, {32, 32}}));
}

TEST_F(FrameDressTest, TheCapsLockIndicatorFollowsTheKeyboardAfterOneIdlePass)
{
    Start();
    void* display = wxGetX11Display();
    const bool wasLocked = LockCapsLock(display, false);
    PumpMessages();
    EXPECT_EQ(Frame()->GetStatusText(kCapsLockPane), "");
    LockCapsLock(display, true);
    PumpMessages();
    EXPECT_EQ(Frame()->GetStatusText(kCapsLockPane), "CAP");
    LockCapsLock(display, false);
    PumpMessages();
    EXPECT_EQ(Frame()->GetStatusText(kCapsLockPane), "");
    LockCapsLock(display, wasLocked);
}

TEST_F(FrameDressTest, TheTerrainButtonsPromptShowsInTheStatusBarWhileThePointerIsOverIt)
{
    Start();
    constexpr const char* kPrompt = "Terrain map editing mode";
    auto* frame = dynamic_cast<wxFrame*>(NativeOf(Frame()));
    wxToolBar* bar = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    const wxToolBarToolBase* tool = bar->FindById(WxIdFromCommand(kTerrainModeCommand));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->GetShortHelp(), "Terrain map") << "the tool tip";
    ASSERT_NE(Frame()->GetStatusText(0), kPrompt);

    // The pointer moved along the bar, as a user moves it, until it is over the button.
    const wxRect area = bar->GetScreenRect();
    bool over = false;
    for (int x = area.GetLeft() + 2; x < area.GetRight() && !over; x += 4)
    {
        SetCursorPos(x, area.GetTop() + area.GetHeight() / 2);
        over = PumpUntil([&] { return Frame()->GetStatusText(0) == kPrompt; }, 5);
    }
    EXPECT_TRUE(over) << "the status bar shows the button's prompt";
}
