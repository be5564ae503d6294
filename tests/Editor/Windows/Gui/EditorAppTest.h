// The whole program in its editor form, with the editor library's windows,
// on a copy of the bundled data tree holding the demo level.
#pragma once

#include "Editor/Tools/LandscapeTestWorld.h"
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/PrototypeListDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/PropertyGrid.h"
#include "Game/App/World/World.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "Game/App/Gui/AppTestFixture.h"

#include <wx/grid.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A list refills when it is painted. A loaded X server exposes a newly
// docked pane late, and may drop the first paint: pump for up to a minute
// of the clock, asking for the paint again now and then.
inline bool WaitForRefill(cObjectListDialog& list)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto nextNudge = std::chrono::steady_clock::now();
    while (!list.IsFresh() && std::chrono::steady_clock::now() < limit)
    {
        if (std::chrono::steady_clock::now() >= nextNudge)
        {
            list.Invalidate();
            nextNudge += std::chrono::milliseconds(500);
        }
        PumpMessages();
        wxMilliSleep(2);
    }
    return list.IsFresh();
}

// The platform grid that shows a property window's rows or a list's (its
// rows are the model's less the header row).
inline wxGrid* GridView(CGridCtrl* grid) { return dynamic_cast<wxGrid*>(NativeOf(grid)); }

// A list's row as the user opens it: the row made current in the grid, then
// Enter released there.
inline void EditRow(cObjectListDialog& list, const CString& name)
{
    wxGrid* view = GridView(dynamic_cast<CGridCtrl*>(list.GetGrid()));
    const int row = list.FindRow(name);
    ASSERT_TRUE(view && row > 0) << name.GetString();
    view->SetGridCursor(row - 1, cObjectListDialog::kNameColumn);
    PumpFor(2);
    ReleaseKey(view->GetGridWindow(), WXK_RETURN);
    PumpFor(2);
}

// A list's rows chosen as the user clicks them: the first row made current
// in the grid, which selects it alone, and each other added as a Ctrl click
// adds it. The list's rows are filled first.
inline void ClickRows(cObjectListDialog& list, const std::vector<CString>& names)
{
    ASSERT_TRUE(WaitForRefill(list));
    wxGrid* view = GridView(dynamic_cast<CGridCtrl*>(list.GetGrid()));
    ASSERT_NE(view, nullptr);
    for (size_t i = 0; i < names.size(); ++i)
    {
        const int row = list.FindRow(names[i]);
        ASSERT_GT(row, 0) << names[i].GetString();
        if (i == 0)
            view->SetGridCursor(row - 1, cObjectListDialog::kNameColumn);
        else
            view->SelectRow(row - 1, true);
        PumpFor(2);
    }
}

// The row of the property shown at that outline level; -1 when none is.
inline int PropertyRow(const CPropertyDialog& window, const char* name, int level = 2)
{
    const CGridCtrl& model = *window.GetGridControl();
    for (int row = cPropertyGrid::kRootRow; row < model.GetRows(); ++row)
        if (model.GetCellText(row, cPropertyGrid::kNameCol) == name && model.GetRowOutlineLevel(row) == level)
            return row;
    return -1;
}

// The value cell made current, as a click on it would: whether the grid
// then lets the user type or choose there.
inline bool ValueCellEditable(const CPropertyDialog& window, int row)
{
    wxGrid* view = GridView(window.GetGridControl());
    view->SetGridCursor(row - 1, cPropertyGrid::kValueCol);
    PumpFor(2);
    return !view->IsReadOnly(row - 1, cPropertyGrid::kValueCol);
}

class EditorAppTest : public ReadBackAppTest
{
protected:
    void SetUp() override { previousFactory = SetEditorFormFactory(&MakeEditorWindows); }
    void TearDown() override
    {
        ReadBackAppTest::TearDown();
        SetEditorFormFactory(previousFactory);
    }

    // Starts the program on the demo level; the world it loaded. With
    // `debugMode` the program's debug switches and keys are on.
    cWorld* StartOnDemoLevel(bool debugMode = false)
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        if (debugMode)
            SwitchOnDebugMode();
        if (!app->InitInstance())
            return nullptr;
        app->SetActive(true);
        return cGame::Existing()->GetWorld();
    }

    // The prototype chosen in the prototype list, placed by a click on the
    // ground point; the new entity's name.
    CString PlaceByClick(const char* prototype, const tVec3<float>& at)
    {
        auto* editor = dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows());
        editor->GetPrototypeList().SelectAndShow(prototype);
        EXPECT_TRUE(Frame()->RunCommand(CMainFrame::kModeNormalCommand + CMainFrame::eEntityPlacement));
        cHandPick pick;
        pick.point = at;
        const LPARAM middle = MAKELPARAM(device->width / 2, device->height / 2);
        Frame()->GetView().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
        Frame()->GetView().SendMessage(WM_LBUTTONUP, 0, middle);
        return editor->GetEntityList().GetCurrentName();
    }

    void SwitchOnDebugMode()
    {
        constexpr const char* kOff = "DebugMode = 0";
        std::ifstream in(tree.Root() / "inf/program.inf");
        std::string program(std::istreambuf_iterator<char>(in), {});
        const size_t at = program.find(kOff);
        ASSERT_NE(at, std::string::npos);
        program.replace(at, std::strlen(kOff), "DebugMode = 1");
        tree.Write("inf/program.inf", program);
    }

    tEditorFormFactory previousFactory = nullptr;
};
