// The program in its editor form on the bundled demo level, as a level
// designer places, deletes and moves entities: a squad placed with the
// placement tool goes with its two members whichever way it is deleted
// (the entity list, Delete in movement mode on the rows clicked in the
// entity list, the object list), a member that the list reaches before its
// squad refused on the way; Delete in movement mode asks first and empties
// the property window that showed the entity; a placement on a floor stands on the height map under it, and is
// numbered past the highest number held after its prototype's name (a
// blank before the number skipped); the "EntityInfo" window shows where a
// move, a turn and a button release leave the entity. In the property
// windows, a placed soldier and its prototype show their name in a row that
// cannot be edited, and the effect names of a kind without an effect-server
// template, and of a weapon type whose template the game lacks, offer only
// the empty list.
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Windows/EntityListDialog.h"
#include "Editor/Windows/PrototypeListDialog.h"
#include "Editor/Windows/TableEditor.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Terrain/HeightServer.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// A squad prototype of the bundled tree with two members.
constexpr const char* kTwoMemberSquad = "AlliedSnipers";
constexpr const char* kPole = "Pole";

class EntityEditingAppTest : public EditorAppTest
{
protected:
    void SetUp() override
    {
        EditorAppTest::SetUp();
        world = StartOnDemoLevel();
        ASSERT_NE(world, nullptr);
        editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(RunFrames(2));
        ASSERT_TRUE(GroundAtMiddle(*world, spot));
        ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kPrototypeListCommand));
        ASSERT_TRUE(WaitForRefill(editor->GetPrototypeList()));
    }

    // A new squad of two members: the names of the squad and its members.
    std::vector<CString> PlaceSquad()
    {
        const CString name = PlaceByClick(kTwoMemberSquad, spot);
        std::vector<CString> names{name};
        auto* squad = ObjectCast<cSquad>(world->GetEntities().Find(name));
        EXPECT_NE(squad, nullptr) << name.GetString();
        if (!squad)
            return names;
        EXPECT_EQ(squad->GetMemberCount(), 2);
        for (int i = 0; i < squad->GetMemberCount(); ++i)
            names.push_back(squad->GetMember(i)->GetName());
        return names;
    }

    int CountLeft(const std::vector<CString>& names) const
    {
        int left = 0;
        for (const CString& name : names)
            left += world->GetEntities().Find(name) != nullptr;
        return left;
    }

    // The list's rows chosen as the user's selection, then its Delete command.
    void DeleteFromList(cObjectListDialog& list, const CString& name)
    {
        ASSERT_TRUE(WaitForRefill(list));
        list.DeselectAll();
        list.Select(name);
        ASSERT_TRUE(list.IsSelected(name));
        list.SendMessage(WM_COMMAND, MAKEWPARAM(cObjectListDialog::kDeleteCommand, 0), 0);
    }

    // The list shown (by its command when hidden), its rows filled, and the named row opened.
    void Open(UINT command, UINT bar, cObjectListDialog& list, const CString& name)
    {
        if (!Frame()->IsDockingPaneShown(bar))
            ASSERT_TRUE(Frame()->RunCommand(command));
        ASSERT_TRUE(WaitForRefill(list));
        EditRow(list, name);
        CPropertyDialog* window = list.GetPropertyWindow();
        ASSERT_NE(window, nullptr);
        wxGrid* view = GridView(window->GetGridControl());
        ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen(); }));
    }

    // The name row: the object's name, not editable, while the scale beside it is.
    static void ExpectReadOnlyName(const CPropertyDialog& window, const CString& name)
    {
        const int row = PropertyRow(window, "Name");
        ASSERT_GT(row, 0) << "a Name row";
        EXPECT_EQ(window.GetGridControl()->GetCellText(row, cPropertyGrid::kValueCol), name);
        EXPECT_FALSE(ValueCellEditable(window, row));
        const int scale = PropertyRow(window, "Scale");
        ASSERT_GT(scale, 0);
        EXPECT_TRUE(ValueCellEditable(window, scale)) << "another row of the window is edited";
    }

    // What the cell's drop-down offers once its editor opens (wx row and
    // column); the editor is closed again without a change.
    static std::vector<std::string> Offered(wxGrid& view, int row, int col)
    {
        view.SetGridCursor(row, col);
        PumpFor(2);
        if (!view.CanEnableCellControl())
            return {"<not editable>"};
        view.EnableCellEditControl();
        if (!view.IsCellEditControlShown())
            return {"<not editable>"};
        wxGridCellEditor* cell = view.GetCellEditor(row, col);
        std::vector<std::string> entries;
        if (const auto* list = dynamic_cast<wxComboBox*>(cell->GetControl()))
            for (unsigned i = 0; i < list->GetCount(); ++i)
                entries.push_back(list->GetString(i).ToStdString());
        else
            entries.push_back("<free text>");
        cell->Reset();
        cell->DecRef();
        view.DisableCellEditControl();
        PumpFor(2);
        return entries;
    }

    struct cAskedBox
    {
        std::string text;
        std::string caption;
        unsigned type;
    };

    cWorld* world = nullptr;
    cEditorWindows* editor = nullptr;
    tVec3<float> spot{0, 0, 0};
    std::vector<cAskedBox> asked;
};

// What a drop-down with no entries offers.
const std::vector<std::string> kEmptyList{"Empty list"};
} // namespace

TEST_F(EntityEditingAppTest, ASquadGoesWithItsMembersWhicheverWayItIsDeleted)
{
    // The entity list's Delete.
    const std::vector<CString> listed = PlaceSquad();
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(CountLeft(listed), 3);
    ASSERT_TRUE(Frame()->IsDockingPaneShown(cEditorWindows::kEntityListBarId)) << "placing shows the list";
    DeleteFromList(editor->GetEntityList(), listed[0]);
    EXPECT_EQ(CountLeft(listed), 0) << "the squad and both its members";

    // Delete in entity movement mode, on the list's selected rows, after the question.
    const std::vector<CString> moved = PlaceSquad();
    ASSERT_EQ(moved.size(), 3u);
    ASSERT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    ClickRows(editor->GetEntityList(), {moved[0]});
    Frame()->GetView().SendMessage(WM_KEYUP, VK_DELETE, 0);
    EXPECT_EQ(CountLeft(moved), 0);

    // The same with the members selected with their squad. Reached after
    // it (the squad renamed to sort first), they are gone with it, neither
    // refused nor ended twice; reached before it (renamed to sort last),
    // each is refused, and the squad then takes them along.
    std::vector<std::string> refused;
    for (const char* squadName : {"0Squad", "ZetaSquad"})
    {
        std::vector<CString> alongside = PlaceSquad();
        ASSERT_EQ(alongside.size(), 3u);
        world->GetEntities().Rename(world->GetEntities().Find(alongside[0]), squadName);
        alongside[0] = squadName;
        ASSERT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
        ClickRows(editor->GetEntityList(), alongside);
        ASSERT_EQ(world->GetSelector()->GetSelectionCount(), 3);
        if (alongside[0] == "ZetaSquad")
            for (size_t i = 1; i < alongside.size(); ++i)
                refused.push_back(std::string(cEntityListDialog::kRefusalCaption) + ": " +
                                  alongside[i].GetString() + cEntityListDialog::kUnitRefusal);
        Frame()->GetView().SendMessage(WM_KEYUP, VK_DELETE, 0);
        EXPECT_EQ(CountLeft(alongside), 0) << squadName;
    }

    // The object list, showing the level's entities.
    const std::vector<CString> objects = PlaceSquad();
    ASSERT_EQ(objects.size(), 3u);
    cObjectListDialog& list = editor->GetObjectList();
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kObjectListCommand));
    list.SetCollection(&world->GetEntities());
    DeleteFromList(list, objects[0]);
    EXPECT_EQ(CountLeft(objects), 0);

    ASSERT_TRUE(RunFrames(2));
    std::vector<std::string> refusals;
    std::ranges::copy_if(boxes, std::back_inserter(refusals),
                         [](const std::string& box) { return box.find("cannot be deleted") != std::string::npos; });
    std::ranges::sort(refusals);
    std::ranges::sort(refused);
    EXPECT_EQ(refusals, refused) << "the members reached before their squad, each once";
}

TEST_F(EntityEditingAppTest, DeleteInMovementModeAsksAndLeavesNoFreedEntityInThePropertyWindow)
{
    // Each box with its buttons, answered as the fixture answers (it puts its own handler back).
    SetMessageBoxHandler([this](const char* text, const char* caption, unsigned type) {
        asked.push_back({text, caption, type});
        return answer;
    });

    // A structure placed, then opened from its row of the entity list.
    const CString name = PlaceByClick(kPole, spot);
    Open(cEditorWindows::kEntityListCommand, cEditorWindows::kEntityListBarId, editor->GetEntityList(), name);
    CPropertyDialog& window = editor->GetEntityProperties();
    cNamedObject* pole = world->GetEntities().Find(name);
    ASSERT_NE(pole, nullptr);
    ASSERT_EQ(window.GetObject(), pole);
    wxGrid* view = GridView(window.GetGridControl());
    const int groupRow = PropertyRow(window, "GroupName");
    ASSERT_GT(groupRow, 0);
    // An edit as the user makes it: the cell's editor opened, a text typed and committed.
    const auto typeInto = [&](int row, const char* text) {
        if (!ValueCellEditable(window, row) || !view->CanEnableCellControl())
            return;
        view->EnableCellEditControl();
        if (!view->IsCellEditControlShown())
            return;
        wxGridCellEditor* cell = view->GetCellEditor(row - 1, cPropertyGrid::kValueCol);
        static_cast<wxTextCtrl*>(cell->GetControl())->SetValue(text);
        cell->DecRef();
        view->DisableCellEditControl();
        PumpFor(2);
    };
    typeInto(groupRow, "Guards");
    ASSERT_EQ(ObjectCast<cEntity>(pole)->GetGroupName(), "Guards") << "the window edits the entity";

    ASSERT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    ClickRows(editor->GetEntityList(), {name});
    ASSERT_TRUE(world->GetSelector()->IsSelected(pole));
    answer = IDNO;
    Frame()->GetView().SendMessage(WM_KEYUP, VK_DELETE, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Are you sure want to delete 1 Entity(s)?");
    EXPECT_EQ(asked[0].caption, "");
    EXPECT_EQ(asked[0].type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(world->GetEntities().Find(name), pole) << "No keeps it";
    EXPECT_EQ(window.GetObject(), pole);

    answer = IDYES;
    Frame()->GetView().SendMessage(WM_KEYUP, VK_DELETE, 0);
    EXPECT_EQ(asked.size(), 2u) << "one question a Delete";
    EXPECT_EQ(world->GetEntities().Find(name), nullptr);
    EXPECT_EQ(window.GetObject(), nullptr) << "the window shows nothing";
    EXPECT_FALSE(window.IsWindowVisible());
    EXPECT_EQ(window.GetGridControl()->GetRows(), cPropertyGrid::kRootRow + 1) << "the Root row alone";

    // Shown again, the window has no row left to edit the deleted entity
    // through: an edit where its group name was reaches nothing freed.
    window.ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return view->IsShownOnScreen(); }));
    typeInto(std::min(groupRow, window.GetGridControl()->GetRows() - 1), "Ghosts");
}

TEST_F(EntityEditingAppTest, APlacementOnAFloorStandsOnTheHeightMapUnderIt)
{
    // A floor 5 units above the ground round the spot, as a bridge's deck would be.
    auto* heights = dynamic_cast<cHeightServer*>(world->GetHeightServer());
    ASSERT_NE(heights, nullptr);
    const float ground = heights->GetHeight(spot.x, spot.y);
    const float deck = ground + 5;
    const int floorKey = 0;
    heights->AddFloorModel(&floorKey, {{{{spot.x - 4, spot.y - 4, deck}, {spot.x + 4, spot.y - 4, deck},
                                         {spot.x, spot.y + 4, deck}}}});
    heights->Rebuild();
    ASSERT_NEAR(heights->GetHeight(spot.x, spot.y), deck, 1e-3f) << "the ground's height counts the floor";

    const CString name = PlaceByClick(kPole, spot);
    const auto* pole = ObjectCast<cEntity>(world->GetEntities().Find(name));
    ASSERT_NE(pole, nullptr) << name.GetString();
    const cWorldTerrainMap* heightMap = world->GetTerrainMaps()->FindMap("HeightMap");
    ASSERT_NE(heightMap, nullptr);
    EXPECT_NEAR(pole->GetPos().z, heightMap->GetInterpolatedValue(spot.x, spot.y), 1e-3f);
    EXPECT_LT(pole->GetPos().z, deck - 1) << "not on the floor";
}

TEST_F(EntityEditingAppTest, APlacementIsNumberedPastTheNumberAfterABlankInAHeldName)
{
    // The level's second pole, named as a designer may type it.
    cRootEntityCollection& entities = world->GetEntities();
    ASSERT_NE(entities.Find("Pole1"), nullptr);
    ASSERT_NE(entities.Find("Pole2"), nullptr);
    entities.Rename(entities.Find("Pole2"), "Pole 5");

    const CString name = PlaceByClick(kPole, spot);
    EXPECT_STREQ(name.GetString(), "Pole6") << "the blank before the 5 is skipped";
    EXPECT_NE(entities.Find("Pole6"), nullptr);
}

TEST_F(EntityEditingAppTest, TheEntityInfoShowsWhereAMoveATurnAndAButtonReleaseLeaveTheEntity)
{
    cEntityInfoDlg& info = editor->GetEntityInfo();
    ASSERT_TRUE(info.IsCreated());
    auto* pole = ObjectCast<cEntity>(world->GetEntities().Find("Pole2"));
    ASSERT_NE(pole, nullptr);
    ASSERT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityMove));
    ClickRows(editor->GetEntityList(), {"Pole2"});
    ASSERT_EQ(world->GetSelector()->GetSelectionCount(), 1);
    const auto shownX = [&] { return std::floor(pole->GetPos().x * 100) * 0.01f; };
    ASSERT_NEAR(info.GetPosition(0), shownX(), 1e-3f) << "filled as the selection changed";

    // An Alt drag: the fields follow the move before the button comes up.
    cHandPick pick;
    CChildView& view = Frame()->GetView();
    const int cx = device->width / 2, cy = device->height / 2;
    const tVec3<float> from = pole->GetPos();
    pick.point = from;
    SetKeyState(VK_MENU, true);
    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(cx, cy));
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    pick.point = from + tVec3<float>{3, -2, 0};
    view.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cx, cy));
    EXPECT_NEAR(pole->GetPos().x, from.x + 3, 1e-3f);
    EXPECT_NEAR(info.GetPosition(0), shownX(), 1e-3f) << "after the move";
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    SetKeyState(VK_MENU, false);

    // A right drag of 90 pixels to the left turns the pole a quarter round.
    const auto shownRotation = [&] {
        return std::vector<float>{info.GetRotation(0), info.GetRotation(1), info.GetRotation(2)};
    };
    const std::vector<float> rotationBefore = shownRotation();
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(cx, cy));
    view.SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(cx - 90, cy));
    EXPECT_NE(shownRotation(), rotationBefore) << "after the turn";
    view.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(cx - 90, cy));

    // Moved by other means, the entity is shown anew at the next release.
    pole->SetPos(from);
    SetKeyState(VK_MENU, true);
    view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cx, cy));
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cx, cy));
    SetKeyState(VK_MENU, false);
    EXPECT_NEAR(info.GetPosition(0), shownX(), 1e-3f) << "after the release";
    EXPECT_EQ(world->GetSelector()->GetSelectionCount(), 1);
}

TEST_F(EntityEditingAppTest, ASoldierAndItsPrototypeShowTheirNameReadOnly)
{
    const auto* squad = ObjectCast<cSquad>(world->GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    const cUnit* soldier = squad->GetMember(0);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->GetPrototype(), nullptr);

    Open(cEditorWindows::kEntityListCommand, cEditorWindows::kEntityListBarId, editor->GetEntityList(),
         soldier->GetName());
    const CPropertyDialog& entityWindow = editor->GetEntityProperties();
    ASSERT_EQ(entityWindow.GetObject(), soldier);
    ExpectReadOnlyName(entityWindow, soldier->GetName());

    const CString prototype = soldier->GetPrototype()->GetName();
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    Open(cEditorWindows::kPrototypeListCommand, cEditorWindows::kPrototypeListBarId, prototypes, prototype);
    const CPropertyDialog& prototypeWindow = *prototypes.GetPropertyWindow();
    ASSERT_EQ(prototypeWindow.GetObject(), soldier->GetPrototype());
    ExpectReadOnlyName(prototypeWindow, prototype);
}

TEST_F(EntityEditingAppTest, EffectNamesOfAMissingOrUnknownTemplateOfferOnlyTheEmptyList)
{
    // A kind whose effects companion names no template.
    CPrototypeListDialog& prototypes = editor->GetPrototypeList();
    Open(cEditorWindows::kPrototypeListCommand, cEditorWindows::kPrototypeListBarId, prototypes, "Barrel");
    CPropertyDialog& window = *prototypes.GetPropertyWindow();
    const auto* barrel = ObjectCast<cEntity>(window.GetObject());
    ASSERT_NE(barrel, nullptr);
    ASSERT_EQ(barrel->GetEffects()->GetEffectName(), "");
    const int effects = PropertyRow(window, "Effects");
    ASSERT_GT(effects, 0);
    window.GetGridControl()->SetIsCollapsed(effects, kGridExpanded);
    PumpFor(2);
    wxGrid& view = *GridView(window.GetGridControl());
    for (const char* name : {"DestroyEffect", "HitEffect"})
    {
        const int row = PropertyRow(window, name, 3);
        ASSERT_GT(row, effects) << name;
        EXPECT_EQ(Offered(view, row - 1, cPropertyGrid::kValueCol), kEmptyList) << name;
    }

    // A weapon type naming a template the game does not have, in the table editor.
    cWeaponTypeCollection* weapons = cGame::Existing()->GetWeaponTypes();
    ASSERT_NE(weapons, nullptr);
    ASSERT_GT(weapons->GetRowCount(), 0);
    auto* weapon = static_cast<cWeaponType*>(weapons->GetRow(0));
    weapon->SetEffectServerName("Nowhere");
    const CString chosen = weapon->GetEffectNameImpact();
    ASSERT_TRUE(Frame()->RunCommand(kWeaponTypesCommand));
    cTableEditor& table = editor->GetTableEditor();
    wxGrid& cells = *GridView(table.GetGrid());
    ASSERT_TRUE(PumpUntil([&] { return cells.IsShownOnScreen() && table.IsFilled(); }));
    int impact = 0;
    while (impact < table.GetGrid()->GetCols() && table.GetGrid()->GetCellText(0, impact) != "EffectNameImpact")
        ++impact;
    ASSERT_LT(impact, table.GetGrid()->GetCols());
    EXPECT_EQ(Offered(cells, 0, impact), kEmptyList);
    EXPECT_EQ(weapon->GetEffectNameImpact(), chosen) << "looking changed nothing";
}
