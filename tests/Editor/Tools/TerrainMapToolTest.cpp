// The terrain tool driven as the viewport drives it: the undo point at the
// press, strokes while the button is held, and the Shift axis lock.
#include "Editor/Tools/TerrainMapTool.h"

#include "Common/Prism/PressedKeys.h"
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Editor/Tools/LandscapeTool.h"
#include "LandscapeTestWorld.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

namespace
{
// The fixture is the tool's host: it hands out the selected brush and modifier and notes whether
// editing is shown. The ground point comes from the hand-set pick, so the mouse coordinates are
// left at zero.
class TerrainMapToolTest : public testing::Test, public cTerrainToolHost
{
protected:
    TerrainMapToolTest()
    {
        // The pressed keys outlive a test, so they are cleared before and after; a Shift left down
        // would lock the axis in the next one.
        ClearPressedKeys();
        brush.SetSize(1, 1, 0);
        brush.SetPressure(1);
        set.SetHeight(30);
        selection.SetBrush(&brush);
        selection.SetModifier(&set);
    }
    ~TerrainMapToolTest() override { ClearPressedKeys(); }

    void ShowEditing(bool show) override { shown = show; }
    cLandscapeTool* GetSelection() override { return &selection; }

    // Moves the cursor to a ground point.
    void Move(float x, float y, float z = 0)
    {
        pick.point = {x, y, z};
        tool.OnMouseMove(0, 0, 0);
    }

    cLandscapeTestWorld world;
    cHandPick pick;
    cCircularBrush brush;
    // The modifier and the selection are built from the world, so it has to be declared above
    // them.
    cHeightSet set{world.world};
    cLandscapeTool selection{world.world};
    cTerrainMapTool tool{*this};
    bool shown = false;
};
} // namespace

TEST_F(TerrainMapToolTest, StrokeWhileHeldAndUndoToThePress)
{
    tool.Activate();
    EXPECT_TRUE(shown);
    Move(5, 5);
    EXPECT_EQ(brush.GetPosition().x, 5.0f);
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    // The press sets the undo point and the held call does the stroke, so RestoreMap goes back to
    // height 0.
    tool.OnLButtonHeld();
    EXPECT_EQ(world.Heights().GetValue(5, 5), 30u);
    tool.OnLButtonUp(0, 0, 0);
    set.RestoreMap();
    EXPECT_EQ(world.Heights().GetValue(5, 5), 0u);
    tool.Deactivate();
    EXPECT_FALSE(shown);
}

TEST_F(TerrainMapToolTest, ShiftLocksTheDominantAxisUntilTheNextPressOrRelease)
{
    Move(5, 5);
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    PressKey(VK_SHIFT);
    // The anchor is (5, 5). This point is about 1.1 away; (8, 6) is about 3.2 away, with x leading
    // 3 to 1, so y is held.
    Move(6, 5.5f);
    EXPECT_FALSE(tool.IsLockActive()) << "within two units";
    Move(8, 6);
    EXPECT_TRUE(tool.IsLockActive());
    Move(9, 8);
    EXPECT_EQ(pick.point.x, 9.0f);
    EXPECT_EQ(pick.point.y, 5.0f) << "kept at the anchor's y";
    EXPECT_EQ(brush.GetPosition().y, 5.0f);

    ClearPressedKeys();
    Move(9, 8);
    EXPECT_EQ(pick.point.y, 8.0f) << "without Shift no constraint";
    tool.OnLButtonUp(0, 0, 0);
    EXPECT_FALSE(tool.IsLockActive());
}

TEST_F(TerrainMapToolTest, TheClimbCountsAndNoGroundLocksNothing)
{
    Move(5, 5);
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    PressKey(VK_SHIFT);
    // The height counts in the distance: one unit in y and one in z make about 1.4, still below
    // two.
    Move(5, 6, 1);
    EXPECT_FALSE(tool.IsLockActive()) << "within two units";
    Move(5, 5, 10);
    EXPECT_TRUE(tool.IsLockActive()) << "straight up is a tie, and ties lock the y axis";
    Move(7, 12);
    EXPECT_EQ(pick.point.x, 5.0f);

    tool.OnLButtonUp(0, 0, 0);
    pick.onGround = false;
    tool.OnLButtonDown(MK_LBUTTON, 0, 0);
    pick.onGround = true;
    // Shift is still down and the point is 15 units from the old anchor, so a lock here would mean
    // that the earlier press was remembered.
    Move(20, 5);
    EXPECT_FALSE(tool.IsLockActive()) << "a press off the ground anchors nothing";
}
