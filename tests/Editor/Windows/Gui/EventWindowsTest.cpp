// The event debugger and the predefined variables dialog in the running
// editor under Xvfb: a break through the debug manager's hook shows the
// event's code rows with their images and waits, with the game's frames
// held, until F5; the variables dialog puts its option list over the Type
// cell; on the demo level the View menu's Game and World commands show the
// two event lists bound to the game's and the level's events.
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/EventDebugDialog.h"
#include "Editor/Windows/EventVariables.h"
#include "Editor/Windows/MultiEditListCtrl.h"

#include "Common/Script/ESContext.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESTextStatements.h"
#include "Game/App/Game.h"
#include "Game/App/MainFrame.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/App/VantrelApp.h"
#include "Platform/Framework/ListCtrl.h"
#include "Platform/Framework/MessageBox.h"

#include "Editor/Windows/Gui/EditorAppTest.h"
#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/listctrl.h>

#include <chrono>
#include <memory>

namespace
{
// Counts the application's idle passes: each runs a game frame.
class cIdleCountingApp : public CVantrelApp
{
public:
    BOOL OnIdle(LONG count) override
    {
        ++idlePasses;
        return CVantrelApp::OnIdle(count);
    }
    int idlePasses = 0;
};

bool WaitForEventWindow(const std::function<bool()>& condition, double seconds = 20)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        wxTheApp->Yield(true);
        wxMilliSleep(2);
    }
    return true;
}

using EventWindowsTest = tEditorFormFixture<cIdleCountingApp>;
} // namespace

TEST_F(EventWindowsTest, TheDebuggerShowsABreakAndWaitsForF5)
{
    ASSERT_TRUE(app->InitInstance());
    cESDebugManager* manager = cESDebugManager::Instance();
    auto* debugger = dynamic_cast<cEventDebugDialog*>(manager->GetDebugWindow());
    ASSERT_NE(debugger, nullptr);
    cESGlobalEvents* events = cGame::Existing()->GetScriptEvents();
    ASSERT_NE(events, nullptr);
    auto* event = new cESEvent;
    event->SetName("DebuggedEvent");
    for (const char* text : {"first", "second", "third"})
    {
        auto* note = new cESNote;
        note->SetText(text);
        event->GetProcedures().Insert(note, -1);
    }
    events->AddObject(event);
    manager->GetBreakpoints("DebuggedEvent")->Add(cESBreakpoint{CString(), CString(), CString(), 1});
    manager->RefreshAnySet();

    cESNote stopped;
    stopped.SetText("second");
    stopped.SetDebuggerMark(1);
    cESCallFrame frame;
    frame.event = event;
    bool checked = false;
    wxTheApp->CallAfter([&] {
        wxWindow* window = NativeOf(debugger);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(WaitForEventWindow([&] { return window->IsShownOnScreen(); }));
        auto* code = dynamic_cast<wxListCtrl*>(NativeItem(*debugger, cEventDebugDialog::kCodeListId));
        ASSERT_NE(code, nullptr);
        EXPECT_GE(code->GetItemCount(), 3);
        wxListItem row;
        row.SetId(1);
        row.SetMask(wxLIST_MASK_IMAGE);
        ASSERT_TRUE(code->GetItem(row));
        EXPECT_EQ(row.GetImage(), cEventDebugDialog::eBreakpointStopped);
        row.SetId(0);
        ASSERT_TRUE(code->GetItem(row));
        EXPECT_EQ(row.GetImage(), cEventDebugDialog::eNoImage);
        EXPECT_EQ(code->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount(), 4);
        EXPECT_EQ(debugger->GetState(), cEventDebugDialog::eBreaking);
        // The game's frames wait while the break does.
        const int idles = app->idlePasses;
        for (int i = 0; i < 20; ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(app->idlePasses, idles);
        PressKey(window, WXK_F5, false);
        checked = true;
    });
    manager->OnBreak(&stopped, &frame);
    EXPECT_TRUE(checked);
    EXPECT_EQ(debugger->GetResumeCommand(), cEventDebugDialog::eContinue);
    EXPECT_FALSE(frame.step);
    EXPECT_FALSE(debugger->IsWindowVisible());
}

TEST_F(EventWindowsTest, TheVariablesDialogsComboCoversTheTypeCell)
{
    ASSERT_TRUE(app->InitInstance());
    cESGlobalEvents events(kLevelEventCollection);
    cPredefVarEntry entry;
    entry.name = "Alarm";
    entry.type = ePredefTimer;
    events.GetPredefinedVariables().Add(entry);
    cEventVariables dialog(events);
    const int result = RunScripted(dialog, [&] {
        cMultiEditListCtrl* list = dialog.GetList();
        wxWindow* native = NativeOf(list);
        ASSERT_NE(native, nullptr);
        ASSERT_TRUE(WaitForEventWindow([&] { return native->IsShownOnScreen(); }));
        ASSERT_TRUE(list->EditSubLabel(0, 1));
        auto* combo = dynamic_cast<wxChoice*>(NativeOf(list->GetCombo()));
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(WaitForEventWindow([&] { return combo->IsShownOnScreen(); }));
        EXPECT_EQ(combo->GetStringSelection(), "TIMER");
        EXPECT_EQ(combo->GetCount(), 2u);
        // Over the Type cell: its left edge and top, in the dialog.
        const RECT cell = list->GetCellRect(0, 1);
        const wxPoint listAt = native->GetPosition();
        EXPECT_NEAR(combo->GetPosition().x, listAt.x + cell.left, 2);
        EXPECT_NEAR(combo->GetPosition().y, listAt.y + cell.top, 2);
        Click(dialog, cEventVariables::kCloseId);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(events.GetPredefinedVariables().count, 1);
    EXPECT_EQ(events.GetPredefinedVariables()[0].type, ePredefTimer);
}

TEST_F(EditorAppTest, TheEventListsShowTheGamesAndTheLevelsEvents)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto& frame = *dynamic_cast<CMainFrame*>(app->GetMainWnd());
    auto* editor = dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
    ASSERT_NE(editor, nullptr);
    cEventListDialog& gameList = editor->GetGameEventList();
    cEventListDialog& worldList = editor->GetWorldEventList();
    EXPECT_EQ(gameList.GetCollection(), cGame::Existing()->GetScriptEvents());
    EXPECT_EQ(worldList.GetCollection(), world->GetScriptEvents());
    EXPECT_EQ(gameList.GetScope(), kGameEventCollection);
    EXPECT_EQ(worldList.GetScope(), kLevelEventCollection);
    for (UINT command : {cEditorWindows::kGameEventListCommand, cEditorWindows::kWorldEventListCommand})
    {
        bool enabled = false, checked = true;
        frame.OnUpdateCommand(command, enabled, checked);
        EXPECT_TRUE(enabled);
        EXPECT_FALSE(checked) << "the lists start hidden";
        ASSERT_TRUE(frame.RunCommand(command));
        frame.OnUpdateCommand(command, enabled, checked);
        EXPECT_TRUE(checked);
    }
    EXPECT_TRUE(WaitForEventWindow([&] { return NativeOf(&gameList) && NativeOf(&gameList)->IsShownOnScreen(); }));
}
