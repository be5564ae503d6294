// The program in its editor form on the bundled demo level, in entity
// movement mode: a rubber band over a pole selects it (and its row in the
// entity list, before the list was ever painted), an Alt drag moves it over
// the ground, Ctrl+D puts a copy beside it and Delete removes the copy
// whose row was clicked; with name labels shown, a click on a label
// selects the entity it names. With the list showing structures only, a
// band over a pole and a tree selects both in the world, and the moves, the
// turns and Delete act on the pole's row alone. The view the docked panes
// leave is not the 800 x 600 screen the world is picked on: hovering and
// clicking still name and select the entity under the cursor, in the world
// and in the list, Shift toggles it, and a click beside everything clears
// both.
#include "Common/Scene/Camera.h"
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Windows/EditorMoverHost.h"
#include "Editor/Windows/ListFilterSet.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/LabelRects.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <cmath>
#include <numbers>
#include <string>

namespace
{
class EntityMoverAppTest : public EditorAppTest
{
protected:
    // The left button from one ground point to another with the keys given held.
    void Drag(CChildView& view, cHandPick& pick, tVec3<float> from, tVec3<float> to)
    {
        const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
        pick.point = from;
        view.SendMessage(WM_MOUSEMOVE, 0, middle);
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
        pick.point = to;
        view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, middle);
        view.SendMessage(WM_LBUTTONUP, 0, middle);
    }
};
} // namespace

TEST_F(EntityMoverAppTest, RubberBandAltDragDuplicateAndDeleteOnTheDemoLevel)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    cRootEntityCollection& entities = world->GetEntities();
    auto* pole = ObjectCast<cEntity>(entities.Find("Pole2"));
    ASSERT_NE(pole, nullptr);
    ASSERT_NE(pole->GetModel(), nullptr);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    EXPECT_TRUE(frame.IsDockingPaneShown(cEditorWindows::kEntityListBarId)) << "the mover shows the entity list";
    cEntityListDialog& list = static_cast<cEditorWindows*>(frame.GetEditorWindows())->GetEntityList();
    cWorldSelector& selector = *world->GetSelector();
    selector.ClearSelection();

    // At once, whether or not the list has painted its rows yet.
    cHandPick pick;
    CChildView& view = frame.GetView();
    const tVec3<float> at = pole->GetPos();
    Drag(view, pick, at + tVec3<float>{-1.5f, -1.5f, 0}, at + tVec3<float>{1.5f, 1.5f, 0});
    ASSERT_EQ(selector.GetSelectionCount(), 1);
    EXPECT_EQ(selector.GetSelected(0), pole);
    EXPECT_TRUE(list.IsSelected("Pole2")) << "the list's row follows the band";
    EXPECT_EQ(list.GetSelectedRowList().size(), 1u);
    list.Invalidate();
    PumpFor(5);
    EXPECT_TRUE(list.IsSelected("Pole2")) << "and stays selected when the list paints";
    ASSERT_EQ(selector.GetSelectionCount(), 1) << "the band's selection outlives the list's paint";

    SetKeyState(VK_MENU, true);
    Drag(view, pick, at, at + tVec3<float>{3, -2, 0});
    SetKeyState(VK_MENU, false);
    EXPECT_NEAR(pole->GetPos().x, at.x + 3, 1e-3f);
    EXPECT_NEAR(pole->GetPos().y, at.y - 2, 1e-3f);
    EXPECT_NEAR(pole->GetPos().z, world->GetHeightServer()->GetHeight(at.x + 3, at.y - 2), 1e-3f);

    const int count = entities.GetCount();
    const CString copyName = cEntityCollection::MakeUniqueName(*pole, entities);
    SetKeyState(VK_LCONTROL, true);
    view.SendMessage(WM_KEYUP, 'D', 0);
    SetKeyState(VK_LCONTROL, false);
    ASSERT_EQ(entities.GetCount(), count + 1);
    auto* copy = ObjectCast<cEntity>(entities.Find(copyName));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPrototype(), pole->GetPrototype());
    EXPECT_GT(std::hypot(copy->GetPos().x - pole->GetPos().x, copy->GetPos().y - pole->GetPos().y), 0.01f);
    ASSERT_TRUE(RunFrames(2));

    ClickRows(list, {copyName});
    ASSERT_EQ(selector.GetSelectionCount(), 1) << "the world follows the clicked row";
    EXPECT_EQ(selector.GetSelected(0), copy);
    view.SendMessage(WM_KEYUP, VK_DELETE, 0);
    EXPECT_EQ(entities.GetCount(), count);
    EXPECT_EQ(entities.Find(copyName), nullptr);
    ASSERT_TRUE(RunFrames(2));

    // A label whose pixel the world alone would not pick its entity at.
    cGame& game = *cGame::Existing();
    game.SetNameLabels(true);
    ASSERT_TRUE(RunFrames(2));
    const cLabelRects& labels = game.GetLabelRects();
    cEntity* named = nullptr;
    POINT pixel{};
    for (int i = 0; i < labels.GetCount() && !named; ++i)
    {
        const cLabelRects::cLabelRect& label = labels.Get(i);
        const float x = label.x + label.width / 2, y = label.y + label.height / 2;
        pixel = {LONG(x * device->width / cControls::kVirtualWidth), LONG(y * device->height / cControls::kVirtualHeight)};
        if (labels.FindLabelEntityAt(x, y) == label.entity && PickEditedEntity(x, y) != label.entity)
            named = label.entity;
    }
    ASSERT_NE(named, nullptr) << "some label is drawn off its entity's model";
    selector.ClearSelection();
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pixel.x, pixel.y));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pixel.x, pixel.y));
    ASSERT_EQ(selector.GetSelectionCount(), 1);
    EXPECT_EQ(selector.GetSelected(0), named) << "the click on a name label selects the entity it names";
}

// The list shows structures only, the second pole's row clicked: a band over
// the first pole and the tree beside it adds both to the world's selection,
// the pole's row alone to the list's, and the Alt drag, the turn and Delete
// act on the two poles' rows alone. The world holds the second pole first:
// the list gives its rows in row order.
TEST_F(EntityMoverAppTest, WithTheListShowingStructuresOnlyTheMovesTurnsAndDeleteLeaveTheBandsTreeAlone)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    cRootEntityCollection& entities = world->GetEntities();
    auto* first = ObjectCast<cEntity>(entities.Find("Pole1"));
    auto* pole = ObjectCast<cEntity>(entities.Find("Pole2"));
    auto* tree = ObjectCast<cEntity>(entities.Find("Tree6"));
    ASSERT_TRUE(first && pole && tree && pole->GetModel() && tree->GetModel());
    ASSERT_TRUE(RunFrames(2));
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    cEntityListDialog& list = static_cast<cEditorWindows*>(frame.GetEditorWindows())->GetEntityList();
    // "Structures", the fourth entry of the list's Filter menu.
    list.SendMessage(WM_COMMAND, MAKEWPARAM(cListFilterSet::kFirstCommand + 3, 0), 0);
    ClickRows(list, {"Pole2"});
    ASSERT_EQ(std::string(list.GetFilterName().GetString()), "Structures");
    cWorldSelector& selector = *world->GetSelector();
    ASSERT_EQ(selector.GetSelectionCount(), 1);
    ASSERT_EQ(selector.GetSelected(0), pole);

    cHandPick pick;
    CChildView& view = frame.GetView();
    const tVec3<float> firstAt = first->GetPos(), poleAt = pole->GetPos(), treeAt = tree->GetPos();
    const Quaternion treeTurn = tree->GetRot();
    ASSERT_LT(list.FindRow("Pole1"), list.FindRow("Pole2"));
    Drag(view, pick, {firstAt.x - 1, treeAt.y - 1, 0}, {treeAt.x + 1, firstAt.y + 1, 0});
    EXPECT_TRUE(selector.IsSelected(first));
    EXPECT_TRUE(selector.IsSelected(pole)) << "the band only adds";
    EXPECT_TRUE(selector.IsSelected(tree)) << "the band selects in the world what the list does not show";
    EXPECT_EQ(selector.GetSelected(0), pole) << "the clicked row's pole leads the world's selection";
    EXPECT_LT(list.FindRow("Tree6"), 0) << "the list shows no tree";
    ASSERT_EQ(list.GetSelectedEntities(), (std::vector<cEntity*>{first, pole}))
        << "the rows, in row order, not in the world's order";

    SetKeyState(VK_MENU, true);
    Drag(view, pick, poleAt, poleAt + tVec3<float>{2, 1, 0});
    SetKeyState(VK_MENU, false);
    EXPECT_NEAR(first->GetPos().x, firstAt.x + 2, 1e-3f);
    EXPECT_NEAR(first->GetPos().y, firstAt.y + 1, 1e-3f);
    EXPECT_NEAR(pole->GetPos().x, poleAt.x + 2, 1e-3f);
    EXPECT_NEAR(pole->GetPos().y, poleAt.y + 1, 1e-3f);
    EXPECT_NEAR(pole->GetPos().z, world->GetHeightServer()->GetHeight(poleAt.x + 2, poleAt.y + 1), 1e-3f);
    EXPECT_EQ(tree->GetPos(), treeAt) << "the tree has no row to move";

    // 90 pixels to the left: a quarter turn of both poles about their centre.
    const auto heading = [](const cEntity& entity) {
        const Quaternion q = entity.GetRot();
        return 2.0f * std::atan2(q.z, q.w);
    };
    const float before = heading(*pole);
    const tVec3<float> centre = (first->GetPos() + pole->GetPos()) * 0.5f;
    const int cx = device->width / 2, cy = device->height / 2;
    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cx, cy));
    view.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(cx - 90, cy));
    view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cx - 90, cy));
    constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
    EXPECT_NEAR(std::remainder(heading(*pole) - before - kFullTurn / 4, kFullTurn), 0.0f, 1e-3f);
    const tVec3<float> turnedCentre = (first->GetPos() + pole->GetPos()) * 0.5f;
    EXPECT_NEAR(turnedCentre.x, centre.x, 1e-3f) << "about the rows' centre";
    EXPECT_NEAR(turnedCentre.y, centre.y, 1e-3f);
    EXPECT_GT(std::fabs(pole->GetPos().x - poleAt.x - 2), 1.0f) << "the pole went round it";
    EXPECT_EQ(tree->GetPos(), treeAt);
    const Quaternion treeNow = tree->GetRot();
    EXPECT_TRUE(treeNow.x == treeTurn.x && treeNow.y == treeTurn.y && treeNow.z == treeTurn.z && treeNow.w == treeTurn.w)
        << "nor to turn";

    const int count = entities.GetCount();
    view.SendMessage(WM_KEYUP, VK_DELETE, 0);
    EXPECT_EQ(entities.Find("Pole1"), nullptr);
    EXPECT_EQ(entities.Find("Pole2"), nullptr);
    EXPECT_EQ(entities.Find("Tree6"), tree) << "nor to delete";
    EXPECT_EQ(entities.GetCount(), count - 2);
}

TEST_F(EntityMoverAppTest, HoverAndClickFindTheEntityUnderTheCursorInAViewOfAnySize)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    CChildView& view = frame.GetView();
    RECT client;
    ASSERT_TRUE(PumpUntil([&] {
        view.GetClientRect(&client);
        return RunFrames(1) && device->width == client.right && device->height == client.bottom;
    }));
    ASSERT_TRUE(client.right != 800 || client.bottom != 600) << "the docked panes take some of the view";

    auto* squad = ObjectCast<cSquad>(world->GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    const cUnit& rifleman = *squad->GetMember(0);
    ASSERT_TRUE(LookAt(*world, rifleman.GetPos()));
    tVec2 body;
    ASSERT_TRUE(cCamera::ProjectToScreen(rifleman.GetPos() + tVec3<float>{0, 0, 1.2f},
                                         *world->GetScene()->GetCamera(), body, true));
    // The body picks his squad, the first of the level's entities it belongs to.
    cNamedObject* under = PickEditedEntity(body.x, body.y);
    ASSERT_NE(under, nullptr) << "his body on the 800 x 600 screen";
    const POINT pixel{LONG(body.x * float(client.right) / cControls::kVirtualWidth),
                      LONG(body.y * float(client.bottom) / cControls::kVirtualHeight)};
    ASSERT_NE(PickEditedEntity(float(pixel.x), float(pixel.y)), under) << "the view pixel read as a screen point";

    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(pixel.x, pixel.y));
    EXPECT_EQ(std::string(frame.GetStatusText(0).GetString()), under->GetName().GetString());

    cWorldSelector& selector = *world->GetSelector();
    cEntityListDialog& list = static_cast<cEditorWindows*>(frame.GetEditorWindows())->GetEntityList();
    selector.ClearSelection();
    const auto click = [&](POINT at) {
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    };
    click(pixel);
    ASSERT_EQ(selector.GetSelectionCount(), 1);
    EXPECT_EQ(selector.GetSelected(0), under);
    EXPECT_TRUE(list.IsSelected(under->GetName())) << "and its row";

    // Shift toggles the entity under the cursor in the list and the world.
    SetKeyState(VK_LSHIFT, true);
    click(pixel);
    EXPECT_EQ(selector.GetSelectionCount(), 0);
    EXPECT_FALSE(list.IsSelected(under->GetName()));
    click(pixel);
    SetKeyState(VK_LSHIFT, false);
    EXPECT_TRUE(selector.IsSelected(under));
    EXPECT_TRUE(list.IsSelected(under->GetName()));

    // A plain click where no entity is clears both.
    const POINT corner{1, 1};
    ASSERT_EQ(PickEditedEntity(float(corner.x) * cControls::kVirtualWidth / float(client.right),
                               float(corner.y) * cControls::kVirtualHeight / float(client.bottom)),
              nullptr)
        << "nothing under the view's corner";
    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(corner.x, corner.y));
    EXPECT_EQ(std::string(frame.GetStatusText(0).GetString()), cEntityMoverTool::kNoEntity);
    click(corner);
    EXPECT_EQ(selector.GetSelectionCount(), 0);
    EXPECT_TRUE(list.GetSelectedEntities().empty());
}
