// The program in its editor form on the bundled demo level: with a squad
// selected, Alt+I shows the Info window, whose pages follow the squad's
// member as the game runs; Alt+I again hides it.
#include "Common/Reflection/Class.h"
#include "Editor/Windows/CellText.h"
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Editor/Windows/UnitStatusInfo.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include <chrono>
#include <functional>

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

namespace
{
constexpr int kInfoStatusPage = 1;

class InfoWindowAppTest : public EditorAppTest
{
protected:
    // Alt+I as the frame's keys see it.
    void PressAltI()
    {
        SetKeyState(VK_MENU, true);
        MSG message;
        message.message = WM_SYSKEYDOWN;
        message.wParam = 'I';
        Frame()->PreTranslateMessage(&message);
        SetKeyState(VK_MENU, false);
    }
    // Runs the program until the condition holds or the time is up: frames
    // of the demo level are slow on a loaded machine.
    static bool WaitFor(const std::function<bool()>& condition, double seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            PumpMessages();
        }
        return true;
    }
    // Whether some row of the grid shows the text in its value column.
    static bool GridShows(const CGridCtrl& grid, const CString& text)
    {
        for (int row = 0; row < grid.GetRows(); ++row)
            if (grid.GetCellText(row, cPropertyGrid::kValueCol) == text)
                return true;
        return false;
    }
};
} // namespace

TEST_F(InfoWindowAppTest, AltIShowsTheSelectedSquadsPagesUpdating)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cInfoDlg& info = editor->GetInfo();
    EXPECT_FALSE(info.IsWindowVisible()) << "made hidden";

    // A squad of two placed on the level: its members join it by name.
    tEntityOf<cSquad> squadPrototype(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    tEntityOf<cUnit> unitPrototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    unitPrototype->GetStats()->InsertMaxHP(new cInt(100), -1);
    tEntityOf<cSquad> placed(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
    placed->SetName("InfoSquad");
    placed->SetPos({60, 60, 0});
    placed->Init();
    std::vector<tEntityOf<cUnit>> units;
    for (const char* name : {"InfoUnit0", "InfoUnit1"})
    {
        units.emplace_back(static_cast<cUnit*>(unitPrototype->Clone(&cEntity::kShareCompanions)));
        units.back()->SetName(name);
        units.back()->SetSquadName(placed->GetName());
        units.back()->SetPos(placed->GetPos());
        units.back()->Init();
    }
    cSquad* squad = placed.get();
    ASSERT_EQ(squad->GetMemberCount(), 2);
    cUnit& member = *squad->GetMember(0);
    world->GetSelector()->SelectOnly(squad);

    PressAltI();
    ASSERT_TRUE(info.IsWindowVisible());
    ASSERT_TRUE(WaitFor([&] { return info.GetCurrentPage() == 0; })) << "the page list was not filled";
    EXPECT_EQ(info.GetPageList()->GetCount(), cInfoPageRegistry::Instance()->GetCount());

    info.GetPageList()->SetCurSel(kInfoStatusPage);
    info.SendMessage(WM_COMMAND, MAKEWPARAM(cInfoDlg::kPageListId, CBN_SELCHANGE));
    auto* status = dynamic_cast<cUnitStatusInfo*>(info.GetObject());
    ASSERT_NE(status, nullptr);
    CGridCtrl& grid = *info.GetGridControl();
    ASSERT_TRUE(WaitFor([&] { return GridShows(grid, member.GetName()); }))
        << "the status page did not show the squad's member";

    // The page follows the game: a new direction shows at the next refresh.
    member.SetDirection(1.25f);
    ASSERT_TRUE(WaitFor([&] { return status->GetUnitDirection() == 1.25f; }));
    EXPECT_TRUE(WaitFor([&] { return GridShows(grid, FormatFloat(1.25f)); }))
        << "the grid shows the new value";

    PressAltI();
    EXPECT_FALSE(info.IsWindowVisible());
    world->GetSelector()->ClearSelection();
}
