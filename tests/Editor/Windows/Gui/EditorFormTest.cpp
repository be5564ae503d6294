// The editor's part of the frame's editor form, in the running application:
// tool windows in docking panes that hide for play and come back, their
// state in the profile, and the dialogs installed behind the properties'
// editor attributes.
#include "Editor/Windows/DialogBarFrame.h"
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/MultiStringEditorDlg.h"
#include "Editor/Windows/ToolWindow.h"

#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/StartupData.h"
#include "Platform/Framework/MessageBox.h"

#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "Editor/Windows/Gui/ReflectedFixtures.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include <memory>

namespace
{
// The template and the windows made from it must agree on this id: it is given to the constructor
// and again to Create.
constexpr UINT kFixtureTemplate = 64200;
const cDialogItemTemplate kItems[] = {
    {1000, eDialogItem::eStatic, "Fixture", {4, 4, 80, 8}, 0},
    {1001, eDialogItem::eEdit, "", {4, 16, 100, 12}, 0},
};
const cDialogTemplate kTemplate(kFixtureTemplate, "Fixture window", {0, 0, 120, 80}, WS_THICKFRAME, kItems);

// The least a tool window needs: a template and the profile section its state is kept under. The
// section is a parameter so that several windows in one test keep separate entries.
class cFixtureWindow : public cToolWindow
{
public:
    explicit cFixtureWindow(const char* section) : cToolWindow(kFixtureTemplate, nullptr), m_Section(section) {}
    CString GetProfileSection() const override { return m_Section; }

private:
    CString m_Section;
};

class EditorFormTest : public tEditorFormFixture<>
{
protected:
    // A missing entry reads as -1, which keeps it apart from a stored 0.
    int Profile(const char* section, const char* entry) const { return app->GetProfileInt(section, entry, -1); }

    // A tool window docked in its own pane.
    void Dock(CDialogBarFrame& bar, cFixtureWindow& window, const char* section, UINT barId, eDockSide side)
    {
        // The order matters: the bar must exist before the window, whose parent it is, and both
        // before the bar is made a pane. An ASSERT that fails here leaves this helper only, not
        // the test that called it.
        ASSERT_TRUE(bar.Create(section, Frame(), barId));
        ASSERT_TRUE(window.Create(kFixtureTemplate, &bar));
        window.ShowWindow(SW_SHOW);
        Frame()->AddDockingPane(&bar, section, barId, side);
        // Window and bar are registered separately, as each keeps its own state: the window under
        // its section, the bar under a name built from the section and the bar's id, such as
        // "FixtureA-SCBar-10101".
        Frame()->RegisterStateful(&window);
        Frame()->RegisterStateful(&bar);
    }
};

// The rectangle is in screen coordinates, so windows with different parents can be compared
// directly.
RECT PlaceOf(const CWnd& window)
{
    RECT rect;
    window.GetWindowRect(&rect);
    return rect;
}
} // namespace

TEST_F(EditorFormTest, ToolWindowsHideForPlayAndExactlyTheVisibleOnesComeBack)
{
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = Frame();
    CDialogBarFrame barA;
    // Locals are destroyed in reverse order, so with the bars declared first the tool windows go
    // before the bars that hold them.
    CDialogBarFrame barB;
    cFixtureWindow shown("FixtureA");
    cFixtureWindow hidden("FixtureB");
    Dock(barA, shown, "FixtureA", 10101, eDockSide::eLeft);
    Dock(barB, hidden, "FixtureB", 10102, eDockSide::eRight);
    // Hidden before the editor's dress is taken off, so that bringing it back has one visible and
    // one hidden pane to tell apart.
    frame->ShowDockingPane(10102, false);
    ASSERT_TRUE(PumpUntil([&] { return NativeOf(&shown)->IsShownOnScreen(); }));
    PumpFor(5);
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_FALSE(hidden.IsWindowVisible()) << "its pane is hidden";
    EXPECT_EQ(PlaceOf(shown), PlaceOf(barA)) << "the tool window fills its pane";

    // Both panes are now hidden, A by this call and B since before. Turning the dress on again
    // must restore A alone, so the earlier visibility has to be remembered across the two calls.
    frame->ShowEditorDress(false);
    EXPECT_FALSE(shown.IsWindowVisible());
    EXPECT_FALSE(frame->IsDockingPaneShown(10101));
    frame->ShowEditorDress(true);
    PumpFor(3);
    EXPECT_TRUE(shown.IsWindowVisible());
    EXPECT_TRUE(frame->IsDockingPaneShown(10101));
    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_FALSE(frame->IsDockingPaneShown(10102));

    frame->SaveAllStates();
    const RECT place = PlaceOf(shown);
    EXPECT_EQ(Profile("FixtureA", "Left"), place.left);
    EXPECT_EQ(Profile("FixtureA", "Bottom"), place.bottom);
    EXPECT_EQ(Profile("FixtureA", "Visible"), 1);
    EXPECT_EQ(Profile("FixtureB", "Visible"), 0) << "a window in a hidden pane counts as hidden";
    RECT client;
    barA.GetClientRect(&client);
    EXPECT_EQ(Profile("FixtureA-SCBar-10101", "sizeVertCX"), client.right) << "docked on the left: the vertical size";
    EXPECT_EQ(Profile("FixtureA-SCBar-10101", "sizeVertCY"), client.bottom);
    // The bar has not been docked at the top or bottom in this test, so that size is stored as 0.
    EXPECT_EQ(Profile("FixtureA-SCBar-10101", "sizeHorzCX"), 0);
    // Checks only that the entry was written, since -1 is what Profile gives for a missing one.
    EXPECT_NE(Profile("FixtureB-SCBar-10102", "sizeFloatCX"), -1);

    // A docked window keeps to its pane whatever its profile says.
    app->WriteProfileInt("FixtureA", "Left", place.left + 50);
    // The stored left edge is now 50 to the right of the real one; loading it must not move the
    // window out of its pane.
    shown.LoadState();
    EXPECT_EQ(PlaceOf(shown), place);
    // Destroyed here because the bars and windows are locals of this test, while the fixture would
    // destroy the frame only after they are gone.
    frame->DestroyWindow();
}

TEST_F(EditorFormTest, AFloatingToolWindowMovesToItsStoredRectangle)
{
    ASSERT_TRUE(app->InitInstance());
    app->WriteProfileInt("FixtureC", "Top", 120);
    app->WriteProfileInt("FixtureC", "Left", 100);
    app->WriteProfileInt("FixtureC", "Bottom", 380);
    app->WriteProfileInt("FixtureC", "Right", 400);
    cFixtureWindow floating("FixtureC");
    // The frame itself is the parent and no pane is added, which is what makes this window a
    // floating one that obeys its profile.
    ASSERT_TRUE(floating.Create(kFixtureTemplate, Frame()));
    floating.LoadState();
    floating.ShowWindow(SW_SHOW);
    PumpUntil([&] { return NativeOf(&floating)->IsShownOnScreen(); });
    // RECT lists left, top, right, bottom, unlike the order of the writes above. The window ends
    // up 300 wide and 260 high.
    EXPECT_EQ(PlaceOf(floating), (RECT{100, 120, 400, 380}));
    Frame()->DestroyWindow();
}

TEST_F(EditorFormTest, AMultiStringPropertyIsEditedThroughTheInstalledDialogs)
{
    ASSERT_TRUE(app->InitInstance());
    std::unique_ptr<cObject> colours(NewColourSet());
    // Queued before the edit starts, because EditColours does not return until the dialog is
    // closed. The dialog's own modal loop runs this function, which picks both colours and presses
    // OK.
    wxTheApp->CallAfter([] {
        if (auto* editor = OpenModalDialog<CMultiStringEditorDlg>())
        {
            // Available: green, red.
            PickEntries(*editor, CMultiStringEditorDlg::kAvailableListId, {0, 1}, false);
            Click(*editor, CMultiStringEditorDlg::kAddId);
            Click(*editor, CMultiStringEditorDlg::kOkId);
        }
    });
    EditColours(*colours);
    // Blue was selected from the start, so it is not among the available names; the two added ones
    // join it in sorted order.
    EXPECT_EQ(GetColours(*colours), "blue|green|red");

    Frame()->DestroyWindow();
    // The setter returns the choosers installed before, so null shows that destroying the frame
    // had already removed them.
    EXPECT_EQ(SetEditorChoosers(nullptr), nullptr) << "the dialogs go with the frame";
}

TEST_F(EditorFormTest, TheEntityInfoWindowComesOnlyInDebugMode)
{
    ASSERT_TRUE(app->InitInstance());
    CMainFrame* frame = Frame();
    bool enabled = true, checked = true;
    frame->OnUpdateCommand(cEditorWindows::kEntityInfoCommand, enabled, checked);
    EXPECT_FALSE(enabled);
    // The command still counts as handled while it is disabled, so the result is true; what must
    // not change is the pane.
    EXPECT_TRUE(frame->RunCommand(cEditorWindows::kEntityInfoCommand));
    EXPECT_FALSE(frame->IsDockingPaneShown(cEditorWindows::kEntityInfoBarId));

    app->SetDebugMode(true);
    // The same frame is asked again: the debug switch has to take effect without restarting the
    // program.
    frame->OnUpdateCommand(cEditorWindows::kEntityInfoCommand, enabled, checked);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(frame->RunCommand(cEditorWindows::kEntityInfoCommand));
    EXPECT_TRUE(frame->IsDockingPaneShown(cEditorWindows::kEntityInfoBarId));
    frame->DestroyWindow();
}
