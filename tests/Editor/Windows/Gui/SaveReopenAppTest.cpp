// The program in its editor form on the bundled demo level: a level edited
// with the editor's tools (a height cell, an entity moved, a copy made by
// the entity mover), saved and opened again, comes back as it was saved.
#include "Common/System/Exception.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

TEST_F(EditorAppTest, ASavedLevelReopensWithItsHeightsAndEntities)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    ASSERT_TRUE(RunFrames(2));

    cWorldTerrainMap* heights = world->GetTerrainMaps()->FindMap("HeightMap");
    ASSERT_NE(heights, nullptr);
    const int column = heights->GetColumns() / 3, row = heights->GetRows() / 4;
    const int raised = heights->GetCell(column, row) + 321;
    heights->SetCell(column, row, raised);

    cRootEntityCollection& entities = world->GetEntities();
    auto* pole = ObjectCast<cEntity>(entities.Find("Pole2"));
    ASSERT_NE(pole, nullptr);
    const tVec3<float> moved = pole->GetPos() + tVec3<float>{3.5f, -2.5f, 0.25f};
    pole->SetPos(moved);
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    world->GetSelector()->SelectOnly(pole);
    const CString copyName = cEntityCollection::MakeUniqueName(*pole, entities);
    SetKeyState(VK_LCONTROL, true);
    frame.GetView().SendMessage(WM_KEYUP, 'D', 0);
    SetKeyState(VK_LCONTROL, false);
    auto* copy = ObjectCast<cEntity>(entities.Find(copyName));
    ASSERT_NE(copy, nullptr);
    const tVec3<float> copyAt = copy->GetPos();
    const int count = entities.GetCount();

    // As the level's own path is written: inside the data tree.
    const CString path = "levels/saved.level";
    try
    {
        world->SaveLevel(path);
        frame.OpenLevel(path);
    }
    catch (const cException& error)
    {
        FAIL() << error.GetMessage().GetString();
    }
    world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(RunFrames(2));

    heights = world->GetTerrainMaps()->FindMap("HeightMap");
    ASSERT_NE(heights, nullptr);
    EXPECT_EQ(heights->GetCell(column, row), raised);
    EXPECT_EQ(world->GetEntities().GetCount(), count);
    auto* reopenedPole = ObjectCast<cEntity>(world->GetEntities().Find("Pole2"));
    auto* reopenedCopy = ObjectCast<cEntity>(world->GetEntities().Find(copyName));
    ASSERT_NE(reopenedPole, nullptr);
    ASSERT_NE(reopenedCopy, nullptr);
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_NEAR(Component(reopenedPole->GetPos(), axis), Component(moved, axis), 1e-3f) << axis;
        EXPECT_NEAR(Component(reopenedCopy->GetPos(), axis), Component(copyAt, axis), 1e-3f) << axis;
    }
    ASSERT_NE(reopenedCopy->GetPrototype(), nullptr);
    EXPECT_EQ(reopenedCopy->GetPrototype()->GetName(), reopenedPole->GetPrototype()->GetName());
}
