// The program in its editor form on the bundled demo level: the editor
// screen draws the entity mover's rubber band as a translucent box on the
// ground while the band is dragged, and no longer once it is released; the
// lists show the level, and the placement mode places the chosen prototype
// and spins its preview; a left drag with Ctrl held turns the camera.
#include "Common/Math/Matrix.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Scene.h"
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/GridCtrl.h"
#include "Game/Screens/Editor.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// The colour a pixel takes under the box: the box's colour over it at a quarter.
DWORD UnderBox(DWORD pixel)
{
    const int box[3] = {128, 128, 64}; // blue, green, red as the pixel holds them
    DWORD blended = 0;
    for (int c = 0; c < 3; ++c)
    {
        const int old = int(pixel >> (8 * c) & 0xFF);
        blended |= DWORD((old * 191 + box[c] * 64) / 255) << (8 * c);
    }
    return blended;
}

bool Near(DWORD a, DWORD b, int steps)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > steps)
            return false;
    return true;
}

// The camera's heading and pitch, targets included: a drag sets the targets,
// which the camera then turns towards.
std::pair<float, float> CameraAim(cCameraController& camera)
{
    return {camera.GetRotateTargetSet() ? camera.GetRotateTarget() : *camera.GetRotation(),
            camera.GetPitchTargetSet() ? camera.GetPitchTarget() : *camera.GetPitch()};
}

// How many pixels of the rectangle differ between two frames read back.
int ChangedPixels(const std::vector<std::vector<uint8_t>>& a, const std::vector<std::vector<uint8_t>>& b,
                  const D3DRECT& rect)
{
    int count = 0;
    for (long y = std::max(0L, long(rect.y1)); y < rect.y2 && y < long(a.size()) && y < long(b.size()); ++y)
        for (long x = std::max(0L, long(rect.x1)); x < rect.x2 && 4 * x + 3 < long(a[y].size()); ++x)
            count += std::memcmp(&a[y][4 * x], &b[y][4 * x], 3) != 0;
    return count;
}
} // namespace

TEST_F(EditorAppTest, TheRubberBandIsDrawnOnTheGroundWhileItIsDragged)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    ASSERT_TRUE(RunFrames(3));
    cEditor* screen = cDialog::Find<cEditor>();
    ASSERT_NE(screen, nullptr);
    tVec3<float> spot{0, 0, 0};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    // The box lies at height 0: look where its middle is seen.
    const Vec4 seen = world->GetScene()->GetScene()->ProjectToViewport({spot.x, spot.y, 0});
    ASSERT_GT(seen.w, 0);
    const int px = int(seen.x), py = int(seen.y);
    ASSERT_TRUE(px >= 0 && py >= 0 && px < device->width && py < device->height);
    // Paused, the demo level's rain and lightning stand still: the frames
    // differ only by the band.
    cGame::Existing()->SetPaused(true);
    ASSERT_TRUE(RunFrames(2));
    const DWORD before = device->Pixel(px, py);

    cHandPick pick;
    CChildView& view = frame.GetView();
    const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
    pick.point = {spot.x - 4, spot.y - 4, spot.z};
    view.SendMessage(WM_MOUSEMOVE, 0, middle);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    pick.point = {spot.x + 4, spot.y + 4, spot.z};
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, middle);
    EXPECT_TRUE(screen->BoxVisibleRef());
    EXPECT_FLOAT_EQ(screen->BoxCornerARef().x, spot.x - 4);
    EXPECT_FLOAT_EQ(screen->BoxCornerBRef().y, spot.y + 4);
    ASSERT_TRUE(RunFrames(2));
    const DWORD during = device->Pixel(px, py);
    EXPECT_TRUE(Near(during, UnderBox(before), 6)) << std::hex << before << " -> " << during;

    view.SendMessage(WM_LBUTTONUP, 0, middle);
    EXPECT_FALSE(screen->BoxVisibleRef());
    ASSERT_TRUE(RunFrames(2));
    const DWORD after = device->Pixel(px, py);
    EXPECT_TRUE(Near(after, before, 6)) << std::hex << before << " -> " << after << ": the released band is gone";
    cGame::Existing()->SetPaused(false);
}

TEST_F(EditorAppTest, TheListsShowTheDemoLevelAndAClickPlacesTheChosenPrototypeAtThePickedPoint)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    auto* editor = dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(frame.RunCommand(cEditorWindows::kEntityListCommand));
    ASSERT_TRUE(frame.RunCommand(cEditorWindows::kPrototypeListCommand));
    cEntityListDialog& entities = editor->GetEntityList();
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    ASSERT_TRUE(WaitForRefill(entities) && WaitForRefill(prototypes));
    EXPECT_GE(entities.FindRow("Pole2"), 1) << "the world's entities are listed";
    ASSERT_GT(prototypes.GetGrid()->GetRows(), 1);

    // The prototype of the demo level's pole, chosen in the list, placed by a click.
    auto* pole = ObjectCast<cEntity>(world->GetEntities().Find("Pole2"));
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(pole->GetPrototype(), nullptr);
    prototypes.SelectAndShow(pole->GetPrototype()->GetName());
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityPlacement));
    tVec3<float> spot{0, 0, 0};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    cHandPick pick;
    pick.point = spot;
    const int count = world->GetEntities().GetCount();
    const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
    frame.GetView().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    frame.GetView().SendMessage(WM_LBUTTONUP, 0, middle);
    ASSERT_EQ(world->GetEntities().GetCount(), count + 1);
    const CString placedName = entities.GetCurrentName();
    auto* placed = ObjectCast<cEntity>(world->GetEntities().Find(placedName));
    ASSERT_NE(placed, nullptr) << placedName.GetString();
    EXPECT_EQ(placed->GetPrototype(), pole->GetPrototype());
    EXPECT_NEAR(placed->GetPos().x, spot.x, 1e-3f);
    EXPECT_NEAR(placed->GetPos().y, spot.y, 1e-3f);
    EXPECT_NEAR(placed->GetPos().z, world->GetHeightServer()->GetHeight(spot.x, spot.y), 1e-3f);
    ASSERT_TRUE(WaitForRefill(entities));
    EXPECT_TRUE(entities.IsSelected(placedName)) << "the new entity is current in the list";
    ASSERT_TRUE(RunFrames(2));
}

TEST_F(EditorAppTest, ACtrlLeftDragOverTheViewTurnsTheCamera)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    auto& camera = *ObjectCast<cCameraController>(cGame::Existing()->GetWorld()->GetCameraController());
    CChildView& view = Frame()->GetView();
    wxWindow* canvas = NativeOf(&view);
    ASSERT_NE(canvas, nullptr);
    const wxPoint middle = canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
    wxUIActionSimulator user;
    const auto drag = [&](bool withCtrl) {
        user.MouseMove(middle);
        ASSERT_TRUE(RunFrames(2));
        if (withCtrl)
            user.KeyDown(WXK_CONTROL);
        user.MouseDown();
        ASSERT_TRUE(RunFrames(2));
        for (int step = 1; step <= 5; ++step)
        {
            user.MouseMove(middle + wxPoint(8, 4));
            ASSERT_TRUE(RunFrames(2));
        }
        user.MouseUp();
        if (withCtrl)
            user.KeyUp(WXK_CONTROL);
        ASSERT_TRUE(RunFrames(2));
    };

    const auto before = CameraAim(camera);
    drag(false);
    const auto plain = CameraAim(camera);
    EXPECT_FLOAT_EQ(plain.first, before.first) << "without Ctrl the left button belongs to the tools";
    EXPECT_FLOAT_EQ(plain.second, before.second);

    drag(true);
    const auto turned = CameraAim(camera);
    EXPECT_LT(turned.first, plain.first - 1) << "dragging right turns the camera";
    EXPECT_GT(turned.second, plain.second + 1) << "dragging down pitches it";
    EXPECT_FALSE(view.IsCtrlLatched()) << "Ctrl and the button are up again";
}

TEST_F(EditorAppTest, ThePreviewSpinsOnlyInThePlacementMode)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    CMainFrame& frame = *Frame();
    CPrototypeListDialog& prototypes = static_cast<cEditorWindows*>(frame.GetEditorWindows())->GetPrototypeList();
    ASSERT_TRUE(frame.RunCommand(cEditorWindows::kPrototypeListCommand));
    ASSERT_TRUE(WaitForRefill(prototypes));
    ASSERT_GE(prototypes.FindRow("House"), 1);
    prototypes.SelectAndShow("House");
    cEditor* screen = cDialog::Find<cEditor>();
    ASSERT_NE(screen, nullptr);
    // Paused, with the storm calmed, the world stands still; the preview
    // turns with the process clock. (Rain streaks crossing the preview's
    // place changed a few pixels of it from frame to frame, now and then
    // more than the few allowed below; a lightning flash would change all.)
    cGame::Existing()->SetPaused(true);
    if (auto* weather = ObjectCast<cWeather>(cGame::Existing()->GetWorld()->GetWeather()))
    {
        weather->GetRain()->SetEnable(false);
        weather->GetFlash()->SetEnable(false);
    }
    const auto changedOverTime = [&](int mode) {
        EXPECT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + mode));
        EXPECT_TRUE(RunFrames(3));
        const auto before = device->rows;
        wxMilliSleep(300);
        EXPECT_TRUE(RunFrames(2));
        // The preview is drawn where the screen's scene control shows it.
        const cPrismControl* scene = screen->GetScreen()->FindControl("PreviewScene");
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return 0;
        const cPrism2dAreas::cRect& area = scene->GetAreas().GetArea(0);
        return ChangedPixels(before, device->rows, cPrismScene::DeviceRect(area.x, area.y, area.width, area.height));
    };
    const int placing = changedOverTime(CMainFrame::eEntityPlacement);
    ASSERT_NE(screen->GetPreviewModel(), nullptr) << "the chosen prototype's model";
    const int moving = changedOverTime(CMainFrame::eEntityMove);
    // Over 300 ms the house turns by about 0.6 radians: some 600 pixels of
    // its backing change; out of the placement mode none should.
    EXPECT_GT(placing, 200) << "the preview spins";
    EXPECT_LT(moving, 20) << "no preview out of the placement mode";
    cGame::Existing()->SetPaused(false);
}
