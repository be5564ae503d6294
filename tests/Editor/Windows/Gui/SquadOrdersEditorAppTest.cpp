// A squad's orders as the editor's user sees them, in the running program
// in its editor form on the bundled demo level, test played: the property
// window shows the selected squad's command manager and follows its command
// once the order is given; a right click on open ground starts the squad's
// members one after the other within two tenths of a second and turns the
// squad to the order's heading; a Cmd call of a world event, which has no
// squad to order, shows its line in the editor's console. The squad's
// MayHelpTo button offers the other squads of its side and stores the one
// chosen.
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/MultiStringEditorDlg.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/PropertyGrid.h"

#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "Platform/Framework/GridCtrl.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"
#include "Game/App/Gui/TestGameClock.h"

#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr UINT kTestPlayCommand = 32821;
constexpr const char* kOrderedSquad = "AlliedRiflemen1";
constexpr int kMoveType = 1;
constexpr float kBodyHeight = 1.2f;

class SquadOrdersEditorAppTest : public EditorAppTest
{
protected:
    cEditorWindows& Editor() { return *dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows()); }

    // The first row of the grid from `from` on named `name`; -1 when none is.
    static int RowOf(const cGridModel& grid, const char* name, int from = cPropertyGrid::kRootRow)
    {
        for (int row = std::max(from, 0); row < grid.GetRows(); ++row)
            if (grid.GetCellText(row, cPropertyGrid::kNameCol) == name)
                return row;
        return -1;
    }

    // A world event that orders "its" squad to run: a world has no squad.
    static cESEvent* AddMisplacedCmdCall(cWorld& world)
    {
        auto* event = new cESEvent;
        event->SetName("OrdersWithoutASquad");
        event->SetType(kEventGlobal);
        event->SetCollectionKind(kLevelEventCollection);
        event->GetProcedures().Insert(new cCRun, -1);
        world.GetScriptEvents()->AddObject(event);
        return event;
    }

    bool ConsoleHas(const char* text)
    {
        const std::vector<CString> lines = Editor().GetConsole().GetLines();
        return std::any_of(lines.begin(), lines.end(),
                           [text](const CString& line) { return std::string(line.GetString()).find(text) != std::string::npos; });
    }

    // Each frame 50 ms of game time, however long a loaded machine takes to
    // draw it: the members' starts are told apart by the game's own clock.
    cTestGameClock m_Clock{10, 5};
};
} // namespace

TEST_F(SquadOrdersEditorAppTest, TheGridFollowsARightClickOrderThatStartsTheMembersInTurnAndACmdCallsLineShows)
{
    stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    m_Clock.Start();
    cWorld& world = *cGame::Existing()->GetWorld();
    cESEvent* misplaced = AddMisplacedCmdCall(world);
    ASSERT_TRUE(Frame()->RunCommand(kTestPlayCommand));
    ASSERT_TRUE(FramesUntil([&] { return world.GetSquadPlayerControlEnabled(); }));
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(kOrderedSquad));
    ASSERT_NE(squad, nullptr);
    ASSERT_GT(squad->GetMemberCount(), 1);

    // The world event's Cmd call has no squad: its line reaches the console.
    EXPECT_TRUE(FramesUntil([&] { return ConsoleHas("cCRun: invalid ThisSquad"); }));
    misplaced->SetEnabled(false);

    // The squad selected with a left click on a member, and shown in the property window.
    ASSERT_TRUE(LookAt(world, squad->GetPos()));
    ASSERT_TRUE(PointTheMouseAt(world, squad->GetMember(0)->GetPos() + tVec3<float>{0, 0, kBodyHeight}));
    ClickMouse(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON);
    ASSERT_TRUE(world.GetSelector()->IsSelected(squad));
    CPropertyDialog& properties = Editor().GetProperties();
    properties.SetExpandAll(true);
    properties.SetObject(squad);
    const cGridModel& grid = *properties.GetGridControl();
    const int manager = RowOf(grid, "CommandManager");
    ASSERT_GE(manager, 0);
    EXPECT_EQ(grid.GetCellText(manager, cPropertyGrid::kEditableCol), "0") << "read-only";
    ASSERT_GE(RowOf(grid, "GoalManager"), 0);
    const int type = RowOf(grid, "Type", RowOf(grid, "ActualCommand", manager));
    ASSERT_GE(type, 0);
    EXPECT_EQ(grid.GetCellText(type, cPropertyGrid::kValueCol), "0") << "EMPTY";

    // A right click on open ground beside the squad orders it there.
    tVec3<float> goal = squad->GetPos() + tVec3<float>{8, 8, 0};
    goal.z = world.GetHeightServer()->GetHeight(goal.x, goal.y);
    ASSERT_TRUE(PointTheMouseAt(world, goal));
    const int members = squad->GetMemberCount();
    std::vector<int> startedAt(size_t(members), -1);
    cSquadCommandManager& commands = *squad->GetCommandManager();
    float heading = NAN;
    frameWatch = [&] {
        if (commands.GetActualCommand().GetType() == kMoveType)
            heading = commands.GetActualCommand().GetFloatParam();
        for (int m = 0; m < members; ++m)
            if (startedAt[size_t(m)] < 0 && squad->GetMember(m)->GetCommand().GetType() == kMoveType)
                startedAt[size_t(m)] = world.GetGameTime();
    };
    ClickMouse(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON);
    EXPECT_TRUE(FramesUntil([&] { return std::none_of(startedAt.begin(), startedAt.end(), [](int t) { return t < 0; }); }));
    frameWatch = nullptr;
    ASSERT_TRUE(std::isfinite(heading)) << "the squad took the move";
    EXPECT_FLOAT_EQ(squad->GetRotation(), heading) << "the squad turns to the order's heading";
    const auto [first, last] = std::minmax_element(startedAt.begin(), startedAt.end());
    ASSERT_GE(*first, 0);
    EXPECT_LE(*last - *first, 20) << "the members start within two tenths of a second (game time in hundredths)";

    // The property window shows the order once it is refreshed.
    properties.GetGrid()->RefreshAll();
    const int refreshed = RowOf(grid, "Type", RowOf(grid, "ActualCommand", RowOf(grid, "CommandManager")));
    ASSERT_GE(refreshed, 0);
    EXPECT_EQ(grid.GetCellText(refreshed, cPropertyGrid::kValueCol), "1") << "MOVE";

    ASSERT_TRUE(Frame()->RunCommand(kTestPlayCommand));
}

TEST_F(SquadOrdersEditorAppTest, TheMayHelpToButtonOffersTheOtherSquadsOfTheSquadsSideAndStoresTheChoice)
{
    MakeReadBackApp("", true);
    OpenTheDemoInEditorForm();
    cWorld& world = *cGame::Existing()->GetWorld();
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(kOrderedSquad));
    ASSERT_NE(squad, nullptr);
    std::vector<std::string> allies;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        const auto* other = ObjectCast<cSquad>(squads.GetAt(i));
        if (other && other != squad && other->GetOwner() == squad->GetOwner())
            allies.emplace_back(other->GetName().GetString());
    }
    ASSERT_FALSE(allies.empty());
    std::sort(allies.begin(), allies.end()); // the dialog lists them sorted

    CPropertyDialog& properties = Editor().GetProperties();
    properties.SetObject(squad);
    const cGridModel& grid = *properties.GetGridControl();
    const int row = RowOf(grid, "MayHelpTo");
    ASSERT_GE(row, 0);
    // The view shows the rows a pass later, without the model's header row.
    auto* view = static_cast<wxGrid*>(NativeOf(properties.GetGridControl()));
    ASSERT_TRUE(YieldUntil([&] { return view->GetNumberRows() >= row; }));
    // The dialog that opens: what it offers is read, the first entry chosen.
    std::vector<std::string> offered;
    wxTheApp->CallAfter([&] {
        if (auto* editor = OpenModalDialog<CMultiStringEditorDlg>())
        {
            for (const wxString& name : static_cast<wxListBox*>(
                     NativeItem(*editor, CMultiStringEditorDlg::kAvailableListId))->GetStrings())
                offered.emplace_back(name.utf8_str().data());
            PickEntries(*editor, CMultiStringEditorDlg::kAvailableListId, {0}, false);
            Click(*editor, CMultiStringEditorDlg::kAddId);
            Click(*editor, CMultiStringEditorDlg::kOkId);
        }
    });
    // The row's button, clicked as the user clicks it.
    view->SetGridCursor(row - 1, cPropertyGrid::kButtonCol);
    wxGridEvent click(view->GetId(), wxEVT_GRID_CELL_LEFT_CLICK, view, row - 1, cPropertyGrid::kButtonCol);
    view->ProcessWindowEvent(click);
    EXPECT_EQ(offered, allies) << "the other squads of the squad's side";
    EXPECT_EQ(std::string(squad->GetMayHelpTo().GetString()), allies.front());
    properties.GetGrid()->RefreshAll();
    EXPECT_EQ(std::string(grid.GetCellText(RowOf(grid, "MayHelpTo"), cPropertyGrid::kValueCol).GetString()),
              allies.front());
}
