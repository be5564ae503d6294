// The program in its editor form on the bundled demo level: the editor
// screen draws the entity mover's rubber band as a translucent box on the
// ground while the band is dragged, and no longer once it is released; the
// lists show the level, and the placement mode places the chosen prototype.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Scene.h"
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/GridCtrl.h"
#include "Game/Screens/Editor.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <cstdlib>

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
