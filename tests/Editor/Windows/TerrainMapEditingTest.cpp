// The terrain map editing window without a display: its lists for a world,
// choosing and dropping the brush and modifier with the window's
// visibility, the settings windows sending values to their targets, the
// value window's legend and the undo of a stroke.
#include "Editor/Windows/TerrainMapEditing.h"

#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Tools/LandscapeTool.h"
#include "Editor/Windows/LandscapeSettings.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/SliderCtrl.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class TerrainMapEditingTest : public testing::Test
{
protected:
    // The configuration folder and registry key are set before the window exists, so profile
    // entries of the application land in the temporary tree. The window is created before
    // RebuildTools, which fills its lists from the world.
    TerrainMapEditingTest()
    {
        setenv("XDG_CONFIG_HOME", (config.Root() / "config").c_str(), 1);
        app.SetRegistryKey("VantrelTests");
        window.CreateHidden();
        window.RebuildTools(world.world);
    }

    // Ends each entry with a bar, so one comparison checks the texts, their number and their
    // order. An empty list gives an empty text.
    std::string ListText(const CListBox& list) const
    {
        std::string text;
        for (int i = 0; i < list.GetCount(); ++i)
            text += std::string(list.GetText(i).GetString()) + "|";
        return text;
    }

    // Types into an edit of a settings window and moves the focus away.
    static void Enter(CWnd& settings, int edit, const char* text)
    {
        GetDialogItem<CWnd>(static_cast<CDialog&>(settings), edit)->SetWindowText(text);
        // The message is built by hand: the edit's id goes in the low word and the focus-loss code
        // in the high word. The settings window sends its value on this notice.
        settings.SendMessage(WM_COMMAND, MAKEWPARAM(edit, EN_KILLFOCUS), 0);
    }

    // Members are destroyed in reverse, so the window goes first, while the world and the
    // application it was set up with still exist, and the temporary folder goes last.
    cTempTree config;
    CWinApp app{"TerrainMapEditingTest"};
    cLandscapeTestWorld world;
    cTerrainMapEditing window;
};
} // namespace

TEST_F(TerrainMapEditingTest, ListsTheToolsOfTheWorldAndChoosesNothing)
{
    // The order is relied on by the other tests, which pick by index: 0 is the height airbrush, 2
    // the height set and 6 the TerrainType set.
    EXPECT_EQ(ListText(*window.GetModifierList()),
              "Height airbrush|Height level|Height set|Height smooth|FOWMap set|LowResHeightMap set|TerrainType set|"
              "Passability set|Visibility set|");
    EXPECT_EQ(ListText(*window.GetBrushList()), "Circular|Rectangular|");
    // The list marks its first entry, yet nothing is chosen: a marked entry becomes the chosen
    // tool only when editing is shown or a selection message arrives.
    EXPECT_EQ(window.GetModifierList()->GetCurSel(), 0);
    EXPECT_EQ(window.GetSelection()->GetBrush(), nullptr);
    EXPECT_EQ(window.GetSelection()->GetModifier(), nullptr);
    EXPECT_EQ(world.coder->GetBrush(), nullptr);
}

TEST_F(TerrainMapEditingTest, ShowingChoosesWhatTheListsShowAndHidingDropsIt)
{
    // SetCurSel moves the mark without sending a notice, so ShowEditing has to read both lists
    // itself to find modifier 6 and brush 1.
    window.GetModifierList()->SetCurSel(6);
    window.GetBrushList()->SetCurSel(1);
    window.ShowEditing(true);
    cLandscapeTool& selection = *window.GetSelection();
    EXPECT_EQ(selection.GetBrush(), window.GetBrushes()[1].get());
    EXPECT_EQ(selection.GetModifier(), window.GetModifiers()[6].get());
    EXPECT_EQ(world.coder->GetBrush(), window.GetBrushes()[1].get());
    EXPECT_EQ(world.coder->GetOverlayMap(), world.maps->FindMap("TerrainType"));
    EXPECT_TRUE(window.GetSettingsWindow(selection.GetBrush())->IsWindowVisible());
    EXPECT_TRUE(window.GetSettingsWindow(selection.GetModifier())->IsWindowVisible());

    // Taken before hiding, because afterwards the selection has no brush by which its settings
    // window could be looked up.
    const CWnd* brushSettings = window.GetSettingsWindow(selection.GetBrush());
    window.ShowEditing(false);
    EXPECT_EQ(selection.GetBrush(), nullptr);
    EXPECT_EQ(selection.GetModifier(), nullptr);
    EXPECT_EQ(world.coder->GetBrush(), nullptr);
    EXPECT_EQ(world.coder->GetOverlayMap(), nullptr);
    EXPECT_FALSE(brushSettings->IsWindowVisible());

    window.ShowEditing(true);
    window.GetModifierList()->SetCurSel(2);
    // Setting the mark from code sends no LBN_SELCHANGE, so the notice a user's click would cause
    // is sent by hand.
    window.SendMessage(WM_COMMAND, MAKEWPARAM(cTerrainMapEditing::kModifierList, LBN_SELCHANGE), 0);
    EXPECT_EQ(selection.GetModifier(), window.GetModifiers()[2].get());
    EXPECT_EQ(selection.GetModifier()->GetMap(), &world.Heights());
}

TEST_F(TerrainMapEditingTest, SettingsReachTheirTargetsOnlyWhenSent)
{
    auto& circular = static_cast<cCircularBrush&>(*window.GetBrushes()[0]);
    CWnd& circularSettings = *window.GetSettingsWindow(&circular);
    EXPECT_EQ(GetDialogItem<CWnd>(static_cast<CDialog&>(circularSettings), 1017)->GetWindowText(), "100");
    EXPECT_EQ(*circular.GetPressure(), 0.5f) << "the brush keeps its own default until a value is sent";
    // The edit holds a percentage and the brush a fraction, so 40 is stored as 0.4. The diameter
    // below is passed on unscaled: 30 stays 30.
    Enter(circularSettings, 1017, "40");
    EXPECT_FLOAT_EQ(*circular.GetPressure(), 0.4f);
    Enter(circularSettings, 1018, "30");
    EXPECT_EQ(circular.GetSize().x, 30.0f);
    // 250 percent is cut to 100 before it is scaled, which gives 1.0 and not 2.5.
    Enter(circularSettings, 1019, "250");
    EXPECT_FLOAT_EQ(*circular.GetHardness(), 1.0f) << "kept within 0..100 percent";

    auto& rectangular = static_cast<cRectangularBrush&>(*window.GetBrushes()[1]);
    // Only the edited side changes: y becomes 8 while x keeps its 5.
    Enter(*window.GetSettingsWindow(&rectangular), 1022, "8");
    EXPECT_EQ(rectangular.GetSize().x, 5.0f);
    EXPECT_EQ(rectangular.GetSize().y, 8.0f);

    auto& airbrush = static_cast<cLandscapeToolAirbrush&>(*window.GetModifiers()[0]);
    auto& airbrushSettings = static_cast<CDialog&>(*window.GetSettingsWindow(&airbrush));
    GetDialogItem<CButton>(airbrushSettings, cAirbrushProperties::kSinkCheck)->SetCheck(BST_CHECKED);
    // SetCheck changes the box without a notice, so the click is sent separately. With the box
    // checked the strength arrives negative, here -5.
    airbrushSettings.SendMessage(WM_COMMAND, MAKEWPARAM(cAirbrushProperties::kSinkCheck, BN_CLICKED), 0);
    EXPECT_EQ(*airbrush.GetStrength(), -5.0f);

    auto& set = static_cast<cHeightSet&>(*window.GetModifiers()[2]);
    Enter(*window.GetSettingsWindow(&set), 1045, "20");
    EXPECT_EQ(*set.GetHeight(), 20.0f);
    // Text that is no number leaves the last good value of 20 in place, where a plain conversion
    // would have stored 0.
    Enter(*window.GetSettingsWindow(&set), 1045, "not a number");
    EXPECT_EQ(*set.GetHeight(), 20.0f);
}

TEST_F(TerrainMapEditingTest, SlidersFollowTheEditsAndAMovedSliderSendsEveryValue)
{
    auto& circular = static_cast<cCircularBrush&>(*window.GetBrushes()[0]);
    auto& settings = static_cast<CDialog&>(*window.GetSettingsWindow(&circular));
    auto& pressure = *GetDialogItem<CSliderCtrl>(settings, 1010);
    auto& diameter = *GetDialogItem<CSliderCtrl>(settings, 1020);
    // The slider starts at 100 while the brush still holds 0.5, so the window and the brush may
    // differ until something is sent.
    EXPECT_EQ(pressure.GetPos(), 100);
    EXPECT_EQ(diameter.GetRangeMin(), 1);
    EXPECT_EQ(diameter.GetPos(), 10);
    EXPECT_EQ(*circular.GetPressure(), 0.5f) << "showing the window sends nothing";

    Enter(settings, 1018, "250");
    EXPECT_EQ(diameter.GetPos(), 100) << "the edit's value, kept within the range";
    EXPECT_EQ(*circular.GetPressure(), 0.5f) << "only the edited value is sent";

    // Both sliders are moved silently, and only one scroll message follows. It names the diameter
    // slider, so the pressure of 0.3 below shows that the other sliders are read as well.
    pressure.SetPos(30);
    diameter.SetPos(12);
    settings.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 12), reinterpret_cast<LPARAM>(&diameter));
    EXPECT_EQ(GetDialogItem<CWnd>(settings, 1017)->GetWindowText(), "30");
    EXPECT_EQ(GetDialogItem<CWnd>(settings, 1018)->GetWindowText(), "12");
    EXPECT_FLOAT_EQ(*circular.GetPressure(), 0.3f) << "a moved slider sends every value";
    EXPECT_EQ(circular.GetSize().x, 12.0f);
    EXPECT_FLOAT_EQ(*circular.GetHardness(), 0.5f);

    auto& set = static_cast<cHeightSet&>(*window.GetModifiers()[2]);
    auto& target = *GetDialogItem<CSliderCtrl>(static_cast<CDialog&>(*window.GetSettingsWindow(&set)), 1046);
    EXPECT_EQ(target.GetRangeMin(), -200);
    target.SetPos(-500);
    EXPECT_EQ(target.GetPos(), -200) << "a position stays within the range";
    // The value goes from the edit to the slider too: -20 lies within the range and is taken as it
    // is, unlike the -500 above, which stops at -200.
    Enter(*window.GetSettingsWindow(&set), 1045, "-20");
    EXPECT_EQ(target.GetPos(), -20);
}

TEST_F(TerrainMapEditingTest, ValueWindowListsTheLegendAndPicksAnEntry)
{
    auto& painter = static_cast<cTerrainMapValueModifier&>(*window.GetModifiers()[6]);
    ASSERT_EQ(painter.GetMap(), world.maps->FindMap("TerrainType"));
    auto& values = static_cast<cTerrainMapValues&>(*window.GetSettingsWindow(&painter));
    const CGridCtrl& grid = *values.GetGrid();
    // One header row and two legend entries.
    ASSERT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetCellText(0, 0), "Name");
    EXPECT_EQ(grid.GetCellText(0, 1), "Color");
    EXPECT_EQ(grid.GetCellText(2, 0), "Road");
    // A platform colour keeps red in its lowest byte, so pure red is 0x000000FF and not
    // 0x00FF0000.
    EXPECT_EQ(grid.GetCellBackColor(1, 1), 0x000000FFu) << "red in the platform's order";
    // A value of 5 is set first, so that the 0 read afterwards can only come from moving to grid
    // row 1.
    painter.SetValue(5);
    values.OnRowColChange(0, 0, 1, 0);
    EXPECT_EQ(*painter.GetValue(), 0);
}

TEST_F(TerrainMapEditingTest, UndoTakesBackTheLastStrokeOfTheChosenModifier)
{
    window.GetModifierList()->SetCurSel(2);
    window.ShowEditing(true);
    cLandscapeTool& selection = *window.GetSelection();
    static_cast<cHeightSet*>(selection.GetModifier())->SetHeight(12);
    // The copy has to be taken before the stroke, since RestoreMap can only bring back what was
    // saved. The map is flat at 0 here, and that is what returns.
    selection.GetModifier()->BackupMap();
    selection.GetBrush()->SetPosition(6, 6, 0);
    // The stroke moves the height part of the way to its target: 0 + (12 - 0) * 0.5 = 6 at the
    // brush's centre.
    selection.Apply();
    EXPECT_EQ(world.Heights().GetValue(6, 6), 6u) << "pressure 0.5 halfway to 12";
    window.RestoreMap();
    EXPECT_EQ(world.Heights().GetValue(6, 6), 0u);
    EXPECT_FALSE(world.mesh.rebuilds.empty());

    window.ShowEditing(false);
    window.RestoreMap(); // nothing chosen: nothing happens
}
