// The editor's diagnostics in the running program on the bundled demo
// level: the console holds the start-up lines, draws them on the screen,
// answers HasLOS and splits a typed line into words; the ruler shows what the view picks under the mouse, on
// the ground and off it, and anchors where the right button comes up;
// Tools → Rescale Level resizes the level; Ctrl+L makes the level's script lines reach the World
// VM Log window.
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/RescaleLevel.h"
#include "Editor/Windows/RulerDialog.h"
#include "Editor/Windows/WorldVMLogViewDlg.h"

#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/System/TimerServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/App/Shell/ChildView.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/Tool.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/tglbtn.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace
{
constexpr UINT kRescaleCommand = 220;

bool HasLineWith(const std::vector<CString>& lines, const char* text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [text](const CString& line) { return std::string(line.GetString()).find(text) != std::string::npos; });
}

// The modal dialog of the given kind the program has open, if any.
template <class T>
T* OpenDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* native = dynamic_cast<cNativeWindow*>(window))
            if (auto* dialog = dynamic_cast<T*>(native->owner); dialog && window->IsShown())
                return dialog;
    return nullptr;
}

class DiagnosticsAppTest : public EditorAppTest
{
protected:
    cEditorWindows& Editor() { return *dynamic_cast<cEditorWindows*>(Frame()->GetEditorWindows()); }

    // Pumps the program until the condition holds, for up to a minute of the clock.
    static bool WaitUntil(const std::function<bool()>& condition)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!condition() && std::chrono::steady_clock::now() < limit)
        {
            PumpMessages();
            wxMilliSleep(2);
        }
        return condition();
    }

    // View → Console: the docked console's log list once it shows on the screen; null when it does not.
    wxWindow* OpenTheConsole()
    {
        if (!Frame()->RunCommand(cEditorWindows::kConsoleCommand))
            return nullptr;
        wxWindow* log = NativeItem(Editor().GetConsole(), cConsoleWindow::kLogId);
        return log && WaitUntil([log] { return log->IsShownOnScreen(); }) ? log : nullptr;
    }

    // Types a line into the console's command line and presses Return.
    void TypeIntoTheConsole(const char* line)
    {
        auto* command = dynamic_cast<wxComboBox*>(NativeItem(Editor().GetConsole(), cConsoleWindow::kCommandLineId));
        ASSERT_NE(command, nullptr);
        command->SetFocus();
        command->SetValue(line);
        PressKey(command, WXK_RETURN, false);
    }

    // The view's platform window reports a key pressed with Ctrl held.
    void PressWithControl(int key)
    {
        wxWindow* view = NativeOf(&Frame()->GetView());
        SetKeyState(VK_CONTROL, true);
        wxKeyEvent down(wxEVT_KEY_DOWN);
        down.m_keyCode = key;
        down.m_controlDown = true;
        down.SetEventObject(view);
        view->ProcessWindowEvent(down);
        SetKeyState(VK_CONTROL, false);
    }
};
} // namespace

TEST_F(DiagnosticsAppTest, TheConsoleHoldsTheStartUpLinesAnswersHasLOSAndSplitsLinesAtBlanksAndQuotes)
{
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    cConsoleWindow& console = Editor().GetConsole();
    EXPECT_TRUE(HasLineWith(console.GetLines(), "World construction."));
    EXPECT_TRUE(HasLineWith(console.GetLines(), "World init"));

    ASSERT_NE(OpenTheConsole(), nullptr);
    TypeIntoTheConsole("HasLOS 100, 100, 110, 110");
    ASSERT_FALSE(console.GetLines().empty());
    const std::vector<CString>& lines = console.GetLines();
    std::string last;
    for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
        last += std::string(lines[i].GetString()) + "\n";
    EXPECT_TRUE(HasLineWith({lines.back()}, "line of sight!")) << last;

    // Print echoes its words, each followed by a blank. A quote ends the
    // word before it; a quoted part is one word, blanks kept.
    const struct
    {
        const char* line;
        const char* printed;
    } cases[] = {
        {"print ab\"c d\"", "ab c d "},
        {"print a\"b\"c", "a b c "},
        {"print   \"x  y\"   z", "x  y z "},
        {"print say \"\"", "say  "},
        {"print x \"open rest", "x open rest "},
        {"\"PRINT\" quoted", "quoted "},
    };
    for (const auto& c : cases)
    {
        TypeIntoTheConsole(c.line);
        const CString shown = console.GetLines().back();
        EXPECT_EQ(shown.Mid(shown.Find(" - ") + 3), c.printed) << c.line;
    }
}

// What the docked console shows on the screen: its start-up lines as
// pixels of the list's text colour on several rows of the log's area, which
// clearing the log takes away.
TEST_F(DiagnosticsAppTest, TheDockedConsoleDrawsItsStartUpLinesOnTheScreen)
{
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    wxWindow* log = OpenTheConsole();
    ASSERT_NE(log, nullptr);
    ASSERT_GE(Editor().GetConsole().GetLines().size(), 2u);
    const wxColour ink = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    const wxColour paper = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    ASSERT_NE(ink, paper);
    // How many pixels of each row of the log's area, inside its frame, are
    // nearer the text colour than the background's.
    const auto inkRows = [&] {
        constexpr int kFrame = 4;
        const wxRect area = log->GetScreenRect().Deflate(kFrame);
        const wxImage shot = ScreenshotOfWindow(
            wxGetTopLevelParent(log), {area.x, area.y, area.GetRight() + 1, area.GetBottom() + 1},
            [log] {
                log->Refresh();
                log->Update();
            },
            [](const wxImage&) { return true; });
        const auto distance = [&shot](int x, int y, const wxColour& colour) {
            return std::abs(shot.GetRed(x, y) - colour.Red()) + std::abs(shot.GetGreen(x, y) - colour.Green()) +
                   std::abs(shot.GetBlue(x, y) - colour.Blue());
        };
        std::vector<int> rows(size_t(shot.GetHeight()), 0);
        for (int y = 0; y < shot.GetHeight(); ++y)
            for (int x = 0; x < shot.GetWidth(); ++x)
                rows[size_t(y)] += distance(x, y, ink) * 3 < distance(x, y, paper);
        return rows;
    };
    const auto total = [](const std::vector<int>& rows) { return std::accumulate(rows.begin(), rows.end(), 0); };
    // Rows of text are separated by rows without any: count the bands.
    const auto bands = [](const std::vector<int>& rows) {
        int count = 0;
        for (size_t y = 0; y < rows.size(); ++y)
            count += rows[y] > 0 && (y == 0 || rows[y - 1] == 0);
        return count;
    };

    const std::vector<int> written = inkRows();
    TypeIntoTheConsole("Clear");
    ASSERT_TRUE(Editor().GetConsole().GetLines().empty());
    const std::vector<int> cleared = inkRows();
    ASSERT_TRUE(Editor().GetConsole().GetLines().empty()) << "nothing logged while the picture was taken";
    // What the lines drew: the ink that clearing the log took away, row by row.
    std::vector<int> text(written.size(), 0);
    for (size_t y = 0; y < text.size() && y < cleared.size(); ++y)
        text[y] = std::max(0, written[y] - cleared[y]);
    EXPECT_GT(total(text), 100) << "the lines' text: " << total(written) << " ink pixels, " << total(cleared)
                                << " once cleared";
    EXPECT_GE(bands(text), 2) << "on rows of their own";
}

TEST_F(DiagnosticsAppTest, TheRulerShowsWhatTheViewPicksOnTheGroundAndOffIt)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kRulerCommand));
    cRulerDialog& ruler = Editor().GetRuler();
    const auto text = [&ruler](int id) { return std::string(ruler.GetDlgItem(id)->GetWindowText().GetString()); };
    const auto point = [&](const int (&ids)[3]) {
        return tVec3<float>{std::stof(text(ids[0])), std::stof(text(ids[1])), std::stof(text(ids[2]))};
    };
    // The tool of the edit mode hears each move after the ruler has taken it.
    struct cRulerWatcher : cTool
    {
        std::function<std::string()> ruler;
        std::string seen;
        void OnMouseMove(UINT, int, int) override { seen = ruler(); }
    } watcher;
    watcher.ruler = [&] { return text(cRulerDialog::kCurrentIds[0]) + "," + text(cRulerDialog::kMouseOverId); };
    CChildView& view = Frame()->GetView();
    cTool* modeTool = view.GetTool();
    view.SetTool(&watcher);

    // A rifleman's body under the cursor: his name, and the ground just behind him.
    auto* squad = ObjectCast<cSquad>(world->GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    const cUnit& rifleman = *squad->GetMember(0);
    ASSERT_TRUE(LookAt(*world, rifleman.GetPos()));
    ASSERT_TRUE(PointTheMouseAt(*world, rifleman.GetPos() + tVec3<float>{0, 0, 1.2f}));
    view.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(text(cRulerDialog::kMouseOverId), rifleman.GetName().GetString());
    const tVec3<float> ground = point(cRulerDialog::kCurrentIds);
    EXPECT_LT(std::hypot(ground.x - rifleman.GetPos().x, ground.y - rifleman.GetPos().y), 3.0f);
    EXPECT_NEAR(ground.z, world->GetHeightServer()->GetHeight(ground.x, ground.y), 0.05f) << "on the ground";
    EXPECT_EQ(watcher.seen, watcher.ruler()) << "the tool came after the ruler";
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    view.SendMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(point(cRulerDialog::kOriginIds), ground) << "a right click anchors the ruler there";

    // The camera laid flat, the cursor at the top of the view looks over the
    // horizon: the view picks no ground, which it keeps as the zero point.
    auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
    camera->SetPitchTarget(10.0f);
    ASSERT_TRUE(FramesUntil([&] { return !camera->GetPitchTargetSet(); }));
    RECT window, client;
    view.GetWindowRect(&window);
    view.GetClientRect(&client);
    SetCursorPos(window.left + client.right / 2, window.top + 2);
    const int32_t from = VisualTimerServer.GetClock();
    ASSERT_TRUE(FramesUntil([&] { return VisualTimerServer.GetClock() - from >= 200; }));
    tVec3<float> picked;
    ASSERT_FALSE(GetViewportPick()->GetPickedPoint(picked)) << "the sky";
    view.SendMessage(WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(point(cRulerDialog::kCurrentIds), (tVec3<float>{0, 0, 0}));
    EXPECT_EQ(text(cRulerDialog::kMouseOverId), cRulerDialog::kNoEntity);
    view.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    view.SendMessage(WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(point(cRulerDialog::kOriginIds), (tVec3<float>{0, 0, 0})) << "released off the ground, too";
    view.SetTool(modeTool);
}

TEST_F(DiagnosticsAppTest, RescaleLevelFromTheToolsMenuResizesTheLevelAtItsTopLeft)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto* frame = dynamic_cast<wxFrame*>(NativeOf(Frame()));
    ASSERT_NE(frame, nullptr);
    wxMenuItem* item = frame->GetMenuBar()->FindItem(WxIdFromCommand(kRescaleCommand));
    ASSERT_NE(item, nullptr) << "Tools → Rescale Level";
    bool answered = false;
    wxTheApp->CallAfter([&] {
        CRescaleLevel* dialog = nullptr;
        ASSERT_TRUE(YieldUntil([&] { return (dialog = OpenDialog<CRescaleLevel>()) != nullptr; }));
        for (int id : {CRescaleLevel::kNewWidthId, CRescaleLevel::kNewHeightId})
            static_cast<wxTextCtrl*>(NativeItem(*dialog, id))->SetValue("129");
        auto* topLeft = static_cast<wxToggleButton*>(NativeItem(*dialog, CRescaleLevel::kFirstAnchorId));
        topLeft->SetValue(true);
        wxCommandEvent toggled(wxEVT_TOGGLEBUTTON, topLeft->GetId());
        toggled.SetEventObject(topLeft);
        toggled.SetInt(1);
        topLeft->ProcessWindowEvent(toggled);
        answered = true;
        Click(*dialog, IDOK);
    });
    wxCommandEvent chosen(wxEVT_MENU, item->GetId());
    frame->ProcessWindowEvent(chosen);
    ASSERT_TRUE(answered);
    world = cGame::Existing()->GetWorld();
    EXPECT_FLOAT_EQ(world->GetWidth(), 129.0f);
    EXPECT_FLOAT_EQ(world->GetLength(), 129.0f);
    ASSERT_TRUE(RunFrames(2));
}

TEST_F(DiagnosticsAppTest, CtrlLSendsTheLevelsScriptLinesToTheWorldVMLog)
{
    cWorld* world = StartOnDemoLevel(true);
    ASSERT_NE(world, nullptr);
    auto* event = new cESEvent;
    event->SetName("LogsEachTick");
    event->SetType(kEventGlobal);
    event->SetCollectionKind(kLevelEventCollection);
    auto* line = new cESLog;
    line->SetText("the level's script ran");
    event->GetProcedures().Insert(line, -1);
    world->GetScriptEvents()->AddObject(event);

    ASSERT_FALSE(world->GetVMLogEnabled());
    PressWithControl('L');
    EXPECT_TRUE(world->GetVMLogEnabled());
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kWorldVMLogCommand));
    WorldVMLogViewDlg& log = Editor().GetWorldVMLog();
    ASSERT_TRUE(Frame()->RunCommand(32821));
    EXPECT_TRUE(WaitUntil([&] { return HasLineWith(log.GetList()->GetLines(), "the level's script ran"); }));
    ASSERT_TRUE(Frame()->RunCommand(32821));
}
