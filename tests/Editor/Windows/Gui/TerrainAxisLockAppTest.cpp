// The program in its editor form on the bundled demo level, driven through
// the X server: a terrain stroke dragged with Shift held up a slope. The
// cursor's ground point 1.5 units across and 1.5 higher than where the
// button went down is more than two units from it, so the stroke keeps to
// the axis it went along: the brush stays on the anchor's line when the
// cursor then drifts aside.
#include "Common/Prism/PressedKeys.h"
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Tools/LandscapeTool.h"
#include "Editor/Windows/TerrainMapEditing.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/uiaction.h>

namespace
{
using TerrainAxisLockAppTest = EditorAppTest;
} // namespace

TEST_F(TerrainAxisLockAppTest, AShiftStrokeUpASlopeLocksOnceItHasClimbedFarEnough)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(CameraComesToRest());
    tVec3<float> anchor;
    ASSERT_TRUE(GroundAtMiddle(*world, anchor));
    CMainFrame& frame = *Frame();
    cTerrainMapEditing* terrain = static_cast<cEditorWindows*>(frame.GetEditorWindows())->GetTerrainEditing();
    ASSERT_NE(terrain, nullptr);

    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eTerrainMapEditing));
    PickEntries(*terrain, cTerrainMapEditing::kModifierList, {2}, false);
    const cBrush* brush = terrain->GetSelection()->GetBrush();
    ASSERT_NE(brush, nullptr) << "a modifier comes with a brush";
    const auto brushAt = [brush](float x, float y) {
        return brush->GetPosition().x == x && brush->GetPosition().y == y;
    };

    // The game viewport's pick stands for the ground under the cursor, so
    // that the cursor's points are exactly those of the slope.
    cHandPick pick;
    pick.point = anchor;
    wxWindow* canvas = NativeOf(&frame.GetView());
    ASSERT_NE(canvas, nullptr);
    const wxPoint middle = canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
    wxUIActionSimulator user;
    user.MouseMove(middle);
    ASSERT_TRUE(PumpUntil([&] { return brushAt(anchor.x, anchor.y); })) << "the brush follows the cursor";
    user.MouseDown();
    ASSERT_TRUE(PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) != 0; }));
    user.KeyDown(WXK_SHIFT);
    ASSERT_TRUE(PumpUntil([] { return IsKeyPressed(VK_SHIFT); })) << "Shift reached the view";

    // 1.5 across and 1.5 up: 2.12 units from the anchor, 1.5 of them along the ground.
    const tVec3<float> upTheSlope = anchor + tVec3<float>{1.5f, 0.0f, 1.5f};
    pick.point = upTheSlope;
    user.MouseMove(middle + wxPoint(6, 0));
    ASSERT_TRUE(PumpUntil([&] { return brushAt(upTheSlope.x, upTheSlope.y); }));

    // Aside: 1.89 units from the anchor along the ground, not enough to lock by itself.
    const tVec3<float> aside = anchor + tVec3<float>{1.6f, 1.0f, 1.5f};
    pick.point = aside;
    user.MouseMove(middle + wxPoint(12, 4));
    ASSERT_TRUE(PumpUntil([&] { return brush->GetPosition().x == aside.x; }));
    EXPECT_EQ(brush->GetPosition().y, anchor.y) << "the brush keeps to the anchor's line";
    EXPECT_EQ(pick.point.y, anchor.y) << "and so does the cursor's point";

    user.MouseUp();
    user.KeyUp(WXK_SHIFT);
    ASSERT_TRUE(PumpUntil([] { return GetAsyncKeyState(VK_LBUTTON) == 0 && GetAsyncKeyState(VK_SHIFT) == 0; }));
    ASSERT_TRUE(RunFrames(2));
}
