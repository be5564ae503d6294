// The editor's diagnostics in the running program on the bundled demo
// level: the console holds the start-up lines and answers HasLOS; the ruler follows the mouse over the view; Tools → Rescale Level
// resizes the level; Ctrl+L makes the level's script lines reach the World
// VM Log window.
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/RescaleLevel.h"
#include "Editor/Windows/RulerDialog.h"
#include "Editor/Windows/WorldVMLogViewDlg.h"

#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESTextStatements.h"
#include "Game/App/Game.h"
#include "Game/App/MainFrame.h"
#include "Game/App/WorldServices.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/LogListBox.h"
#include "Platform/Framework/WindowMessages.h"

// Last: wx's headers define names of ours as macros.
#include "Editor/Windows/Gui/EditorAppTest.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/tglbtn.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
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

TEST_F(DiagnosticsAppTest, TheConsoleHoldsTheStartUpLinesAndAnswersHasLOS)
{
    ASSERT_NE(StartOnDemoLevel(), nullptr);
    cConsoleWindow& console = Editor().GetConsole();
    EXPECT_TRUE(HasLineWith(console.GetLines(), "World construction."));
    EXPECT_TRUE(HasLineWith(console.GetLines(), "World init"));

    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kConsoleCommand));
    wxWindow* log = NativeItem(console, cConsoleWindow::kLogId);
    ASSERT_NE(log, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return log->IsShownOnScreen(); }));
    auto* command = dynamic_cast<wxComboBox*>(NativeItem(console, cConsoleWindow::kCommandLineId));
    ASSERT_NE(command, nullptr);
    const auto type = [command](const char* line) {
        command->SetFocus();
        command->SetValue(line);
        PressKey(command, WXK_RETURN, false);
    };
    type("HasLOS 100, 100, 110, 110");
    ASSERT_FALSE(console.GetLines().empty());
    const std::vector<CString>& lines = console.GetLines();
    std::string last;
    for (size_t i = lines.size() > 4 ? lines.size() - 4 : 0; i < lines.size(); ++i)
        last += std::string(lines[i].GetString()) + "\n";
    EXPECT_TRUE(HasLineWith({lines.back()}, "line of sight!")) << last;
}

TEST_F(DiagnosticsAppTest, TheRulerFollowsTheMouseOverTheView)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(Frame()->RunCommand(cEditorWindows::kRulerCommand));
    ASSERT_TRUE(RunFrames(2));
    cRulerDialog& ruler = Editor().GetRuler();
    const auto shown = [&ruler](int axis) {
        return std::string(ruler.GetDlgItem(cRulerDialog::kCurrentIds[axis])->GetWindowText().GetString());
    };
    wxWindow* view = NativeOf(&Frame()->GetView());
    const wxSize size = view->GetClientSize();
    std::string before[3];
    for (const wxPoint& at : {wxPoint(size.x / 3, size.y / 2), wxPoint(size.x * 2 / 3, size.y * 2 / 3)})
    {
        for (int axis = 0; axis < 3; ++axis)
            before[axis] = shown(axis);
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(at);
        move.SetEventObject(view);
        view->ProcessWindowEvent(move);
        EXPECT_NE(shown(0) + shown(1), before[0] + before[1]) << "moved to " << at.x << ", " << at.y;
        const float x = std::stof(shown(0)), y = std::stof(shown(1));
        EXPECT_NEAR(std::stof(shown(2)), world->GetHeightServer()->GetHeight(x, y), 0.05f) << "on the ground";
    }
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
