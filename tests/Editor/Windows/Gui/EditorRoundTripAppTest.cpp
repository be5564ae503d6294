// The program in its editor form on the bundled demo level, as a level
// designer uses it: a squad of riflemen chosen in the prototype list is
// placed by a click with its soldiers, the level is saved and reopened,
// played from the editor and left again; the editor comes back with its
// windows and the level as they were.
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Screens/Editor.h"
#include "Game/Terrain/TerrainMap.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr UINT kSaveCommand = 57603;
constexpr UINT kReopenCommand = 226;
constexpr UINT kSwitchToGameCommand = 32821;
constexpr const char* kPlacedPrototype = "AlliedRiflemen";

// What a level holds that the editor shows: each entity's name, prototype
// and place, and every height cell. A squad's own place follows its members
// and is left out.
struct cLevelSnapshot
{
    std::map<std::string, std::pair<std::string, tVec3<float>>> entities;
    std::vector<int> heights;
};

cLevelSnapshot TakeSnapshot(cWorld& world)
{
    cLevelSnapshot snapshot;
    cRootEntityCollection& entities = world.GetEntities();
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        const auto* entity = ObjectCast<cEntity>(entities.GetAt(i));
        if (!entity)
            continue;
        const cEntity* prototype = entity->GetPrototype();
        const bool squad = ObjectCast<cSquad>(entity) != nullptr;
        snapshot.entities[entity->GetName().GetString()] = {prototype ? prototype->GetName().GetString() : "",
                                                            squad ? tVec3<float>{0, 0, 0} : entity->GetPos()};
    }
    if (const cWorldTerrainMap* heights = world.GetTerrainMaps()->FindMap("HeightMap"))
        for (int row = 0; row < heights->GetRows(); ++row)
            for (int column = 0; column < heights->GetColumns(); ++column)
                snapshot.heights.push_back(heights->GetCell(column, row));
    return snapshot;
}

// The same entities of the same prototypes within `tolerance` units of their
// places, and the same heights. A helicopter's height is left out: in play
// it climbs or sinks to its flying height, which the level does not keep.
void ExpectSameLevel(const cLevelSnapshot& now, const cLevelSnapshot& before, float tolerance)
{
    EXPECT_TRUE(now.heights == before.heights) << "the height cells";
    ASSERT_EQ(now.entities.size(), before.entities.size());
    for (const auto& [name, was] : before.entities)
    {
        const auto found = now.entities.find(name);
        ASSERT_NE(found, now.entities.end()) << name;
        EXPECT_EQ(found->second.first, was.first) << name;
        const int axes = was.first == "Helicopter" ? 2 : 3;
        for (int axis = 0; axis < axes; ++axis)
            EXPECT_NEAR(Component(found->second.second, axis), Component(was.second, axis), tolerance)
                << name << " axis " << axis;
    }
}
} // namespace

TEST_F(EditorAppTest, APlacedSquadSurvivesSaveReopenAndPlayInTheEditor)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *Frame();
    // As in the program: the editor screen shows and hides the editor's windows.
    auto* screen = cDialog::Find<cEditor>();
    ASSERT_NE(screen, nullptr);
    screen->onShown = [](bool shown) {
        if (CMainFrame* main = GetMainFrame())
            main->ShowEditorDress(shown);
    };
    auto* editor = dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    const CString levelPath = frame.GetLastFilePath();
    ASSERT_FALSE(levelPath.IsEmpty()) << "the demo level was opened from its file";

    // The squad chosen in the prototype list, placed by a click: it makes
    // its members.
    ASSERT_TRUE(frame.RunCommand(cEditorWindows::kPrototypeListCommand));
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    ASSERT_TRUE(WaitForRefill(prototypes));
    prototypes.SelectAndShow(kPlacedPrototype);
    ASSERT_TRUE(frame.RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityPlacement));
    tVec3<float> spot{0, 0, 0};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    CString placedName;
    {
        cHandPick pick;
        pick.point = spot;
        const int count = world->GetEntities().GetCount();
        const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
        frame.GetView().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
        frame.GetView().SendMessage(WM_LBUTTONUP, 0, middle);
        placedName = editor->GetEntityList().GetCurrentName();
        auto* placed = ObjectCast<cSquad>(world->GetEntities().Find(placedName));
        ASSERT_NE(placed, nullptr) << placedName.GetString();
        ASSERT_NE(placed->GetPrototype(), nullptr);
        EXPECT_STREQ(placed->GetPrototype()->GetName().GetString(), kPlacedPrototype);
        ASSERT_GT(placed->GetMemberCount(), 0);
        ASSERT_EQ(world->GetEntities().GetCount(), count + 1 + placed->GetMemberCount());
    }
    const cLevelSnapshot edited = TakeSnapshot(*world);

    // Saved over its file and reopened: the same level, the squad in it.
    ASSERT_TRUE(frame.RunCommand(kSaveCommand));
    ASSERT_TRUE(frame.RunCommand(kReopenCommand));
    world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_NE(ObjectCast<cSquad>(world->GetEntities().Find(placedName)), nullptr);
    ExpectSameLevel(TakeSnapshot(*world), edited, 1e-3f);

    // Played from the editor: the editor's windows go, the game's screens come.
    ASSERT_TRUE(frame.IsDockingPaneShown(cEditorWindows::kPrototypeListBarId));
    ASSERT_TRUE(frame.RunCommand(kSwitchToGameCommand));
    EXPECT_EQ(cGame::Existing()->GetState(), cGame::ePlay);
    EXPECT_FALSE(frame.IsEditorDressShown());
    EXPECT_FALSE(frame.IsDockingPaneShown(cEditorWindows::kPrototypeListBarId));
    EXPECT_TRUE(cGame::Existing()->GetGui().IsScreenActive("InGameScreen"));
    ASSERT_TRUE(RunFrames(10));

    // And left again: editing, with the windows and the level as they were.
    ASSERT_TRUE(frame.RunCommand(kSwitchToGameCommand));
    EXPECT_EQ(cGame::Existing()->GetState(), cGame::eEditing);
    EXPECT_TRUE(frame.IsEditorDressShown());
    EXPECT_TRUE(cGame::Existing()->GetGui().IsScreenActive(cEditor::kName));
    EXPECT_TRUE(frame.IsDockingPaneShown(cEditorWindows::kPrototypeListBarId));
    EXPECT_TRUE(prototypes.IsWindowVisible()) << "the list fills its pane again";
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(cGame::Existing()->GetWorld(), world);
    // Vehicles settle on the ground by a few hundredths while the game runs.
    ExpectSameLevel(TakeSnapshot(*world), edited, 0.05f);
}
