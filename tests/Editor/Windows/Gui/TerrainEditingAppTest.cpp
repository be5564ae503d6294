// The program in its editor form on the bundled demo level: in terrain map
// editing mode "Height set" at 50 units above the ground, held down over the
// ground under the cursor, raises those height map cells and the ground
// there; the frame's Undo takes the stroke back. Enter in the "Height set"
// window takes the typed target and closes it; the window's close box
// leaves no brush, painter or overlay behind.
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Editor/Tools/LandscapeTool.h"
#include "Editor/Windows/TerrainMapEditing.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/slider.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using TerrainEditingAppTest = EditorAppTest;
} // namespace

TEST_F(TerrainEditingAppTest, HeightSetStrokeRaisesTheGroundUnderTheCursorAndUndoTakesItBack)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    auto* editor = dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cTerrainMapEditing* terrain = editor->GetTerrainEditing();
    ASSERT_NE(terrain, nullptr) << "made when the level's world came";
    cTerrainMap& heights = *dynamic_cast<cTerrainMapServer*>(world->GetTerrainMaps())->FindMap("HeightMap");
    // The level's camera glides to the view it stores.
    const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); }));
    ASSERT_TRUE(RunFrames(2));
    tVec3<float> spot;
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    const int cx = int(spot.x), cy = int(spot.y);
    const unsigned before = heights.GetValue(cx, cy);
    // A bump of 50 units over the ground there.
    const int targetHeight = int(float(before) * heights.GetScale()) + 50;
    const unsigned target = unsigned(float(targetHeight) / heights.GetScale());

    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eTerrainMapEditing));
    EXPECT_TRUE(terrain->IsWindowVisible());
    PickEntries(*terrain, cTerrainMapEditing::kModifierList, {2}, false);
    cLandscapeTool& selection = *terrain->GetSelection();
    ASSERT_NE(selection.GetModifier(), nullptr);
    auto& heightSet = static_cast<cHeightSet&>(*selection.GetModifier());
    auto& settings = static_cast<CDialog&>(*terrain->GetSettingsWindow(selection.GetModifier()));
    EXPECT_TRUE(settings.IsWindowVisible());
    settings.GetDlgItem(1045)->SetWindowText(std::to_string(targetHeight).c_str());
    settings.SendMessage(WM_COMMAND, MAKEWPARAM(1045, EN_KILLFOCUS), 0);
    // Full pressure: the circular brush starts at half, which only ever halves the way.
    auto& brushSettings = static_cast<CDialog&>(*terrain->GetSettingsWindow(selection.GetBrush()));
    EXPECT_TRUE(brushSettings.IsWindowVisible());
    brushSettings.GetDlgItem(1017)->SetWindowText("100");
    brushSettings.SendMessage(WM_COMMAND, MAKEWPARAM(1017, EN_KILLFOCUS), 0);
    ASSERT_TRUE(RunFrames(2));
    const cWorldHeightServer& ground = *world->GetHeightServer();
    const float groundBefore = ground.GetHeight(spot.x, spot.y);

    // The game viewport's pick stands for the cursor over the spot.
    cHandPick pick;
    pick.point = spot;
    CChildView& view = frame.GetView();
    const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
    view.SendMessage(WM_MOUSEMOVE, 0, middle);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    ASSERT_TRUE(PumpUntil([&] { return heights.GetValue(cx, cy) == target; }, 600));
    view.SendMessage(WM_LBUTTONUP, 0, middle);
    EXPECT_EQ(heights.GetValue(cx + 2, cy + 1), target) << "the circular brush's inside at full pressure";
    ASSERT_TRUE(RunFrames(3));
    EXPECT_NEAR(ground.GetHeight(spot.x, spot.y), float(targetHeight), 0.5f) << "the ground follows";

    ASSERT_TRUE(frame.RunCommand(57643));
    EXPECT_EQ(heights.GetValue(cx, cy), before);
    // Leaving the mode takes the brush's wash off the ground.
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand));
    EXPECT_FALSE(terrain->IsWindowVisible());
    EXPECT_EQ(terrain->GetSelection()->GetBrush(), nullptr);
    ASSERT_TRUE(RunFrames(3));
    EXPECT_NEAR(ground.GetHeight(spot.x, spot.y), groundBefore, 0.01f);

    // The target's slider, moved as the platform reports it, writes the edit and sends the height.
    auto* slider = dynamic_cast<wxSlider*>(NativeItem(settings, 1046));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMin(), -200);
    EXPECT_EQ(slider->GetValue(), targetHeight) << "the slider followed the typed target";
    slider->SetValue(75);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetInt(75);
    moved.SetEventObject(slider);
    slider->ProcessWindowEvent(moved);
    EXPECT_EQ(settings.GetDlgItem(1045)->GetWindowText(), "75");
    EXPECT_EQ(*heightSet.GetHeight(), 75.0f);
}

TEST_F(TerrainEditingAppTest, TheCloseBoxDeselectsAndEnterInTheHeightSetWindowIsItsOK)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cTerrainMapEditing& terrain = *editor->GetTerrainEditing();
    const auto* coder = dynamic_cast<const cLandscapeColorCoder*>(world->GetColorCoder());
    ASSERT_NE(coder, nullptr);
    ASSERT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eTerrainMapEditing));
    cLandscapeTool& selection = *terrain.GetSelection();

    // "Height set": Enter in its target takes the value and closes the window.
    PickEntries(terrain, cTerrainMapEditing::kModifierList, {2}, false);
    auto* heightSet = dynamic_cast<cHeightSet*>(selection.GetModifier());
    ASSERT_NE(heightSet, nullptr);
    auto& settings = static_cast<CDialog&>(*terrain.GetSettingsWindow(heightSet));
    ASSERT_TRUE(settings.IsWindowVisible());
    settings.GetDlgItem(1045)->SetWindowText("30");
    PressKey(NativeItem(settings, 1045), WXK_RETURN, false);
    EXPECT_EQ(*heightSet->GetHeight(), 30.0f);
    EXPECT_FALSE(settings.IsWindowVisible());

    // A value painter: its map shows as the overlay, under the brush.
    PickEntries(terrain, cTerrainMapEditing::kModifierList, {4}, false);
    ASSERT_NE(selection.GetModifier(), nullptr);
    ASSERT_NE(coder->GetOverlayMap(), nullptr);
    ASSERT_NE(coder->GetBrush(), nullptr);

    // The close box: nothing stays selected, no brush or overlay on the ground.
    NativeOf(&terrain)->Close();
    EXPECT_FALSE(terrain.IsWindowVisible());
    EXPECT_EQ(selection.GetBrush(), nullptr);
    EXPECT_EQ(selection.GetModifier(), nullptr);
    EXPECT_EQ(coder->GetBrush(), nullptr);
    EXPECT_EQ(coder->GetOverlayMap(), nullptr);
}
