// The Info window without a display: the page list filled at the first
// paint with "Terrain" current, the "VM Log" page's lists in place of the
// grid, the caption naming the unit after one tick, and no ticks while the
// window is hidden.
#include "Editor/Windows/InfoDlg.h"

#include "Common/System/TimerServer.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Editor/Windows/SquadCommandInfo.h"
#include "Editor/Windows/TerrainInfo.h"
#include "Editor/Windows/UnitCommandInfo.h"
#include "Editor/Windows/UnitStatusInfo.h"
#include "Editor/Windows/VMLogInfo.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/ResetOnOwnTime.h"

#include "InfoTestScene.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
constexpr int kInfoVMLogPage = 4;
constexpr int kInfoUnitCommandsPage = 2;

class InfoDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        NameThePagesAsMade();
        info.SetProfileSection(cInfoDlg::kSection);
        ASSERT_TRUE(info.CreateWindow(nullptr));
        info.SetSortNames(false);
        info.SetExpandAll(true);
        VisualTimerServer.SetSourceTime(0);
        ResetOnOwnTime(VisualTimerServer);
    }
    void TearDown() override { info.Show(false); }

    // The registry's pages are the process's one set and keep the names
    // their last update gave them (a terrain's, a unit's, a squad's): each
    // case starts from the names they are made with, whatever ran before.
    static void NameThePagesAsMade()
    {
        const CString made[] = {cTerrainInfo().GetName(), cUnitStatusInfo().GetName(), cUnitCommandInfo().GetName(),
                                cSquadCommandInfo().GetName(), cVMLogInfo().GetName()};
        cInfoPageRegistry& registry = *cInfoPageRegistry::Instance();
        ASSERT_EQ(registry.GetCount(), int(std::size(made)));
        for (int i = 0; i < registry.GetCount(); ++i)
            registry.GetAt(i)->SetName(made[i]);
    }

    // One 100 ms step of the visual timer server.
    void Tick()
    {
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 100);
        VisualTimerServer.Update();
    }
    static std::string Text(const CString& text) { return text.GetString(); }
    static RECT Place(const CWnd& window)
    {
        RECT rect;
        window.GetRectInParent(&rect);
        return rect;
    }

    cInfoTestScene scene;
    cInfoDlg info;
};

std::vector<long> InfoRectOf(const RECT& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }
} // namespace

TEST_F(InfoDlgTest, TheFirstPaintFillsThePageListWithTerrainCurrent)
{
    EXPECT_EQ(info.GetCurrentPage(), -1);
    info.SendMessage(WM_PAINT);
    CComboBox* list = info.GetPageList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 5);
    // The pages' names as they are now: some take the terrain's, unit's or squad's name as they update.
    for (int i = 0; i < 5; ++i)
    {
        CString name;
        list->GetLBText(i, name);
        EXPECT_EQ(name, cInfoPageRegistry::Instance()->GetAt(i)->GetName());
    }
    EXPECT_EQ(Text(cInfoPageRegistry::Instance()->GetAt(4)->GetName()), "VM Log");
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_EQ(info.GetCurrentPage(), 0);
    EXPECT_EQ(info.GetObject(), cInfoPageRegistry::Instance()->GetAt(0));
    EXPECT_EQ(info.GetWindowText(), "Info - " + cInfoPageRegistry::Instance()->GetAt(0)->GetName());

    info.SendMessage(WM_PAINT);
    EXPECT_EQ(list->GetCount(), 5) << "filled once";
}

TEST_F(InfoDlgTest, TheVMLogPageSplitsTheClientAreaBelowThePageList)
{
    info.SendMessage(WM_PAINT);
    RECT frame{}, client{};
    info.GetWindowRect(&frame);
    info.GetClientRect(&client);
    // A client area of 200 x 300.
    info.MoveWindow(0, 0, 200 + (frame.right - frame.left) - client.right,
                    300 + (frame.bottom - frame.top) - client.bottom);
    info.GetClientRect(&client);
    ASSERT_EQ(client.right, 200);
    ASSERT_EQ(client.bottom, 300);

    info.GetPageList()->SetCurSel(kInfoVMLogPage);
    info.SendMessage(WM_COMMAND, MAKEWPARAM(cInfoDlg::kPageListId, CBN_SELCHANGE));
    auto* page = dynamic_cast<cVMLogInfo*>(info.GetObject());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetSquadList(), nullptr);
    EXPECT_FALSE(info.GetGridControl()->IsWindowVisible());
    EXPECT_EQ(InfoRectOf(Place(*page->GetSquadList())), (std::vector<long>{0, 25, 200, 160}));
    EXPECT_EQ(InfoRectOf(Place(*page->GetUnitList())), (std::vector<long>{0, 165, 200, 300}));
    EXPECT_EQ(page->GetSquadList()->GetCount(), 0);

    info.SelectPage(0);
    EXPECT_EQ(page->GetSquadList(), nullptr) << "the lists go with the page";
    info.Show(true);
    EXPECT_TRUE(info.GetGridControl()->IsWindowVisible());
}

TEST_F(InfoDlgTest, TicksUpdateTheShownPageAndStopWhenHidden)
{
    cSquad& squad = scene.AddSquad("Alpha", 1, 2, {0, 0, 0});
    scene.game.SelectOnly(&squad);
    info.SendMessage(WM_PAINT);
    info.SelectPage(kInfoUnitCommandsPage);
    Tick();
    EXPECT_EQ(Text(info.GetWindowText()), "Info - Unit Commands") << "not shown: no ticks";

    info.Show(true);
    Tick();
    EXPECT_EQ(Text(info.GetWindowText()), "Info - Alpha0") << "the caption names the unit after one tick";

    info.Show(false);
    scene.game.currentMember = 1;
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(Text(info.GetWindowText()), "Info - Alpha0") << "hidden: no updates";
    info.Show(true);
    Tick();
    EXPECT_EQ(Text(info.GetWindowText()), "Info - Alpha1") << "shown again: at once";
}
