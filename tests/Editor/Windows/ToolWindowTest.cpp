// Tool windows without a display: their remembered visibility, their place
// and visibility in a temporary application profile, the trace lines of the
// saver and the cursor over them.
#include "Editor/Windows/ToolWindow.h"

#include "Editor/Windows/DialogBarFrame.h"

#include "Common/System/InfAnalyzer/InfLogSwitches.h"
#include "Common/System/LogChannel.h"
#include "Common/System/LogSwitches.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/PathResolver.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
constexpr UINT kTemplateId = 64100;
const cDialogItemTemplate kItems[] = {{1000, eDialogItem::eStatic, "Fixture", {4, 4, 60, 8}, 0}};
const cDialogTemplate kTemplate(kTemplateId, "Fixture window", {0, 0, 100, 60}, WS_THICKFRAME, kItems);
constexpr const char* kSection = "Fixture";

class cFixtureWindow : public cToolWindow
{
public:
    // Creates the platform window at once, so a test can move, show or save it right after
    // construction.
    explicit cFixtureWindow(CWnd* parent = nullptr) : cToolWindow(kTemplateId, parent) { Create(kTemplateId, parent); }
    // The same section name is read by Profile, which ties the saved entries to the checks.
    CString GetProfileSection() const override { return kSection; }
};

class ToolWindowTest : public testing::Test
{
protected:
    // The configuration folder and key come first, so profile entries go to the temporary tree.
    // Input state is shared by the whole process and is reset, so that an earlier test cannot
    // affect this one.
    ToolWindowTest()
    {
        setenv("XDG_CONFIG_HOME", (tree.Root() / "config").c_str(), 1);
        app.SetRegistryKey("VantrelTests");
        ResetInputState();
    }

    // A missing entry gives -1, which keeps it apart from a stored 0 such as that of a hidden
    // window.
    int Profile(const char* entry) const { return app.GetProfileInt(kSection, entry, -1); }

    // The result holds edges and not sizes: a window moved to 30, 40 with a size of 200 by 100
    // reads 30, 40, 230, 140.
    RECT Place(const CWnd& window) const
    {
        RECT rect;
        window.GetWindowRect(&rect);
        return rect;
    }

    // Declared first because the guard below needs its root. It is also destroyed last, after the
    // application and the guard.
    cTempTree tree;
    cDataRootGuard dataRoot{tree.Root()};
    CWinApp app{"ToolWindowTest"};
};

// The counter of the system cursor without changing it.
int CursorCount()
{
    const int count = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    return count;
}
} // namespace

TEST_F(ToolWindowTest, ShowWithEditorBringsBackExactlyTheWindowsThatWereVisible)
{
    struct cCase
    {
        bool visibleAtFirst;
        std::vector<bool> calls;
        bool visibleAtEnd;
    };
    const cCase cases[] = {
        {true, {false, true}, true},
        {true, {false, false, true}, false}, // the second hide finds it hidden
        {false, {false, true}, false},
        {false, {true}, false},              // show first: a hidden window stays hidden
        {true, {true}, true},
        {true, {true, false, true}, true},
    };
    // A hide remembers the visibility it finds, and a show brings back only what was remembered.
    // In the second case the first hide notes a visible window, the second notes a hidden one, and
    // so the final show leaves it hidden.
    for (const cCase& c : cases)
    {
        cFixtureWindow window;
        window.ShowWindow(c.visibleAtFirst ? SW_SHOW : SW_HIDE);
        for (bool show : c.calls)
            window.ShowWithEditor(show);
        EXPECT_EQ(window.IsWindowVisible() != FALSE, c.visibleAtEnd)
            << "visible at first " << c.visibleAtFirst << ", " << c.calls.size() << " calls";
    }
}

// Play hides the editor while a pane is closed; the pane opened afterwards
// must show its window, not an empty frame.
TEST_F(ToolWindowTest, AWindowDockedInAHiddenPaneIsShownWithItsPaneAfterPlay)
{
    // The outer frame has to be shown, because IsWindowVisible is true only when all parents are
    // visible as well.
    CFrameWnd frame;
    frame.ShowWindow(SW_SHOW);
    CDialogBarFrame pane;
    ASSERT_TRUE(pane.Create(kSection, &frame, 59500));
    cFixtureWindow window(&pane);
    window.ShowWindow(SW_SHOW);
    pane.ShowWindow(SW_HIDE);
    // The hide in the middle comes while the closed pane already makes the window invisible. If it
    // remembered that as hidden, the last show would leave the window off and the reopened pane
    // empty.
    for (bool show : {true, false, true})
        window.ShowWithEditor(show);
    pane.ShowWindow(SW_SHOW);
    EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(ToolWindowTest, AFreshProfileMovesAndHidesNothing)
{
    cFixtureWindow window;
    window.MoveWindow(30, 40, 200, 100);
    window.ShowWindow(SW_SHOW);
    // Nothing has been stored for the section in this fresh tree, so there is neither a place nor
    // a visibility to apply.
    window.LoadState();
    EXPECT_EQ(Place(window), (RECT{30, 40, 230, 140}));
    EXPECT_TRUE(window.IsWindowVisible());
}

TEST_F(ToolWindowTest, StateGoesToTheProfileAndThePlaceComesBack)
{
    cFixtureWindow saved;
    saved.MoveWindow(30, 40, 200, 100);
    // The window has not been shown yet, so Visible is stored as 0. The edges follow from the
    // move: 30 + 200 = 230 and 40 + 100 = 140.
    saved.SaveState();
    EXPECT_EQ(Profile("Top"), 40);
    EXPECT_EQ(Profile("Left"), 30);
    EXPECT_EQ(Profile("Bottom"), 140);
    EXPECT_EQ(Profile("Right"), 230);
    EXPECT_EQ(Profile("Visible"), 0);
    saved.ShowWindow(SW_SHOW);
    saved.SaveState();
    EXPECT_EQ(Profile("Visible"), 1);

    // A second window is used so that the matching place can only come from the profile.
    cFixtureWindow loaded;
    loaded.LoadState();
    EXPECT_EQ(Place(loaded), (RECT{30, 40, 230, 140})) << "\"right\" reads what \"Right\" wrote";
    EXPECT_FALSE(loaded.IsWindowVisible()) << "the stored visibility is not applied";
}

TEST_F(ToolWindowTest, RectanglesThatAreNoPlaceAreIgnored)
{
    struct cCase
    {
        // The fields follow the order of the profile entries, top first, while RECT below lists
        // left first.
        int top, left, bottom, right;
    };
    // The first two are well-formed rectangles and are refused only because bottom plus right is
    // not above zero, as in 100 - 100 = 0 and 50 - 60 = -10. In the last, right minus left is
    // 4294967294, which does not fit an int.
    const cCase cases[] = {
        {-300, -200, 100, -100}, // Bottom + Right = 0
        {-300, -400, 50, -60},   // Bottom + Right < 0
        {10, 500, 200, 400},     // right before left
        {300, 10, 200, 400},     // bottom above top
        {10, 10, 10, 400},       // no height
        {0, -2147483647, 100, 2147483647}, // wider than any window
    };
    for (const cCase& c : cases)
    {
        app.WriteProfileInt(kSection, "Top", c.top);
        app.WriteProfileInt(kSection, "Left", c.left);
        app.WriteProfileInt(kSection, "Bottom", c.bottom);
        app.WriteProfileInt(kSection, "Right", c.right);
        cFixtureWindow window;
        // Gives the window a known place, edges 1, 2, 4, 6, which a refused rectangle has to leave
        // unchanged.
        window.MoveWindow(1, 2, 3, 4);
        window.LoadPosition();
        EXPECT_EQ(Place(window), (RECT{1, 2, 4, 6})) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    }
}

TEST_F(ToolWindowTest, TheSaverTracesToTheReleaseLogOnlyWhileItIsOn)
{
    tree.MakeFolder("log");
    cPathResolver::Instance().SetLogFolder(tree.Root() / "log");
    // Returns the reader in use, kept so that it can be put back at the end of the test.
    const tLogSwitchReader previous = SetLogSwitchReader(nullptr);
    InstallInfLogSwitches();
    cFixtureWindow window;
    // The off pass runs first, so it cannot find a file that the on pass wrote.
    for (int on : {0, 1})
    {
        tree.Write("inf/program.inf", "[Log]\n{\nReleaseLogRelease = " + std::to_string(on) + "\n}\n");
        // The switch file is written before it is read, and the log is emptied after that, so that
        // it holds only the lines of this pass. It is closed before the test looks at the file.
        ReleaseLog.ReadSwitches();
        ReleaseLog.Truncate();
        SaveWindowPosition(kSection, &window);
        ReleaseLog.Close();
        const bool written = std::filesystem::exists(tree.Root() / "log" / "ReleaseLog.!");
        EXPECT_EQ(written ? tree.Read("log/ReleaseLog.!") : "",
                  on ? "SaveWindowPosition1\nSaveWindowPosition2\nSaveWindowPosition3\nSaveWindowPosition4\n" : "");
        // The window was never moved, so this edge comes from the template, whose width of 100 is
        // given in dialog units and not in pixels.
        EXPECT_EQ(Profile("Right"), 150) << "the position is written either way";
    }
    SetLogSwitchReader(previous);
    // The log is a global object. Removing the switch file and reading the switches again keeps
    // the last pass's setting from reaching later tests.
    std::filesystem::remove(tree.Root() / "inf/program.inf");
    ReleaseLog.ReadSwitches();
}

TEST_F(ToolWindowTest, TheCursorShowsOverAToolWindowWithItsCountAtZeroOrOne)
{
    struct cCase
    {
        int before;
        int after;
    };
    // A hidden cursor is raised just to 0, however far below it was, while a visible one ends at
    // 1: 0 goes up by one and 5 comes down by four.
    const cCase cases[] = {{-3, 0}, {-1, 0}, {0, 1}, {1, 1}, {5, 1}};
    cFixtureWindow window;
    for (const cCase& c : cases)
    {
        ResetInputState();
        // At most one of the two loops runs, and it brings the counter to the start value of the
        // case from either side.
        while (CursorCount() < c.before)
            ShowCursor(TRUE);
        while (CursorCount() > c.before)
            ShowCursor(FALSE);
        window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        EXPECT_EQ(CursorCount(), c.after) << "from " << c.before;
    }
    // The last case leaves the counter at 1, so the shared input state is reset for the tests that
    // follow.
    ResetInputState();
}
