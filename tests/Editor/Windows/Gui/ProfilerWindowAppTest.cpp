// The program in its editor form on the bundled demo level: F12 on the view
// shows the code profiler's window, which fills its tree from "Root" at its
// once-a-second refresh, and F12 again hides it.
#include "Common/Reflection/CodeProfiler.h"
#include "Editor/Windows/CodeProfilerDialog.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

namespace
{
class ProfilerWindowAppTest : public EditorAppTest
{
protected:
    void SetUp() override
    {
        EditorAppTest::SetUp();
        previousProfilerFactory = SetCodeProfilerWindowFactory(&MakeCodeProfilerDialog);
    }
    void TearDown() override
    {
        EditorAppTest::TearDown();
        SetCodeProfilerWindowFactory(previousProfilerFactory);
    }

    // F12 down and up on the view, held for a few frames as a person presses it.
    void PressProfilerKey()
    {
        CChildView& view = Frame()->GetView();
        SetKeyState(VK_F12, true);
        view.SendMessage(WM_KEYDOWN, VK_F12, 0);
        ASSERT_TRUE(RunFrames(3));
        SetKeyState(VK_F12, false);
        view.SendMessage(WM_KEYUP, VK_F12, 0);
        ASSERT_TRUE(RunFrames(3));
    }

    tCodeProfilerWindowFactory previousProfilerFactory = nullptr;
};
} // namespace

TEST_F(ProfilerWindowAppTest, F12ShowsTheRefreshingProfilerWindowAndHidesIt)
{
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    auto* window = dynamic_cast<cCodeProfilerDialog*>(Frame()->GetProfilerWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->IsShown()) << "made hidden with the frame";

    PressProfilerKey();
    ASSERT_TRUE(window->IsShown());
    CGridCtrl* grid = window->GetGrid();
    ASSERT_TRUE(PumpUntil([&] { return grid->GetRows() > 1; }, 5000)) << "no refresh within the wait";
    EXPECT_EQ(grid->GetCellText(0, cCodeProfilerDialog::eName), "Name");
    EXPECT_EQ(grid->GetCellText(1, cCodeProfilerDialog::eName), kRootBlockName);

    PressProfilerKey();
    EXPECT_FALSE(window->IsShown());
}
