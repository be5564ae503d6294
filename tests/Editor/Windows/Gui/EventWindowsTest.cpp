// The event debugger and the predefined variables dialog in the running
// editor under Xvfb: a machine's run stops at a breakpoint set with F9, the
// debugger shows the event's code rows with their images and the run's
// locals (the chosen one in the property window, DebugMode being on) and
// waits, with the game's frames held, until F5; Continue with "BreakVisualC"
// ticked stops the run again at the next statement; the variables dialog
// puts its option list over the Type cell at the first option, Escape
// leaving the cell, and a double click there opens the list at once; on the demo level the View menu's Game and World
// commands show the two event lists bound to the game's and the level's
// events, and with a rifleman selected the list's Unit-Squad filter shows
// the events named anywhere in his props' entity event set, Unit-Squad-All
// those of his squad's set too. Return on a code row toggles its breakpoint; the close
// box hides the debugger and its property window; a stop brings the
// debugger left behind the frame above it.
#include "Editor/Windows/EditorWindows.h"
#include "Editor/Windows/EventDebugDialog.h"
#include "Editor/Windows/EventVariables.h"
#include "Editor/Windows/MultiEditListCtrl.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESContext.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Recorder.h"
#include "Game/App/StartupData.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Platform/Framework/ListCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"

#include "Editor/Windows/Gui/EditorAppTest.h"
#include "Editor/Windows/Gui/EditorFormFixture.h"
#include "Editor/Windows/Gui/EditorGuiSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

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

// The user's click on a row of a list control, as the platform reports it.
void SelectListRow(const CDialog& dialog, int id, int row)
{
    auto* list = static_cast<wxListCtrl*>(NativeItem(dialog, id));
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    event.m_itemIndex = row;
    event.SetEventObject(list);
    list->ProcessWindowEvent(event);
}

// The user selects a code row and toggles its breakpoint with F9.
void ToggleBreakpointWithF9(const CDialog& debugger, int row)
{
    SelectListRow(debugger, cEventDebugDialog::kCodeListId, row);
    PressKey(NativeOf(&debugger), WXK_F9, false);
    ReleaseKey(NativeOf(&debugger), WXK_F9);
}

// An address as the debugger's lists print it.
std::string HexAddress(const void* object)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
    return text;
}

// The pixels of a picture of text unlike its ground, the commonest colour:
// the letters, whatever the two colours are.
int InkPixels(const wxImage& picture)
{
    const unsigned char* data = picture.GetData();
    const long count = static_cast<long>(picture.GetWidth()) * picture.GetHeight();
    std::map<unsigned long, long> colours;
    for (long i = 0; i < count; ++i)
        ++colours[(unsigned long)data[i * 3] << 16 | (unsigned long)data[i * 3 + 1] << 8 | data[i * 3 + 2]];
    if (colours.empty())
        return 0;
    const auto commoner = [](const auto& a, const auto& b) { return a.second < b.second; };
    const unsigned long ground = std::max_element(colours.begin(), colours.end(), commoner)->first;
    const auto brightness = [](unsigned long r, unsigned long g, unsigned long b) { return int(r + g + b) / 3; };
    const int groundBrightness = brightness(ground >> 16, (ground >> 8) & 0xFF, ground & 0xFF);
    int ink = 0;
    for (long i = 0; i < count; ++i)
        if (std::abs(brightness(data[i * 3], data[i * 3 + 1], data[i * 3 + 2]) - groundBrightness) > 96)
            ++ink;
    return ink;
}

// Whether a drop-down list's picture shows text in each of its two
// options' halves (inside the frame of the list).
bool ShowsTwoOptions(const wxImage& list)
{
    constexpr int kInset = 4;
    constexpr int kLetterPixels = 10;
    const int half = list.GetHeight() / 2;
    for (int top : {0, half})
    {
        const wxRect option(kInset, top + kInset, list.GetWidth() - 2 * kInset, half - 2 * kInset);
        if (option.IsEmpty() || InkPixels(list.GetSubImage(option)) <= kLetterPixels)
            return false;
    }
    return true;
}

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

// A new event of the game's: the statement given, if any, then a note of each text.
cESEvent* AddGameEvent(const char* name, cESProcedure* first, std::initializer_list<const char*> notes)
{
    cESGlobalEvents* events = cGame::Existing()->GetScriptEvents();
    if (!events)
        return nullptr;
    auto* event = new cESEvent;
    event->SetName(name);
    if (first)
        event->GetProcedures().Insert(first, -1);
    for (const char* text : notes)
    {
        auto* note = new cESNote;
        note->SetText(text);
        event->GetProcedures().Insert(note, -1);
    }
    events->AddObject(event);
    return event;
}

cEditorWindows* EditorWindowsOf(const CMainFrame& frame)
{
    return dynamic_cast<cEditorWindows*>(frame.GetEditorWindows());
}

cEventDebugDialog* Debugger()
{
    return dynamic_cast<cEventDebugDialog*>(cESDebugManager::Instance()->GetDebugWindow());
}
} // namespace

TEST_F(EventWindowsTest, ARunStopsAtABreakpointShowsItsLocalsAndWaitsForF5)
{
    tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    ASSERT_TRUE(app->InitInstance());
    cESDebugManager* manager = cESDebugManager::Instance();
    cEventDebugDialog* debugger = Debugger();
    ASSERT_NE(debugger, nullptr);
    ASSERT_NE(debugger->GetPropertyWindow(), nullptr) << "made with DebugMode on";
    // Rows: 0 Count = 5, 1 and 2 notes.
    auto* store = new cESIntToVar;
    store->SetVariableName("Count");
    store->SetValue(new cESFIntConst(5));
    cESEvent* event = AddGameEvent("DebuggedEvent", store, {"second", "third"});
    ASSERT_NE(event, nullptr);

    // The user lists the event and sets a breakpoint on row 1 with F9.
    debugger->ShowEventSource(event);
    wxWindow* window = NativeOf(debugger);
    ASSERT_NE(window, nullptr);
    SelectListRow(*debugger, cEventDebugDialog::kCodeListId, 1);
    PressKey(window, WXK_F9, false);
    EXPECT_FALSE(manager->IsAnySet()) << "the debugger's keys act as they come up";
    ReleaseKey(window, WXK_F9);
    ASSERT_TRUE(manager->IsAnySet());

    std::unique_ptr<cEntity> scout(static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject()));
    scout->SetName("Scout");
    cESVirtualMachine machine;
    machine.SetVariable("ThisUnit", scout.get(), kVarKept);
    machine.AttachEvent("DebuggedEvent");
    bool checked = false;
    wxTheApp->CallAfter([&] {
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

        // The locals: the machine's two variables, in its order.
        auto* locals = dynamic_cast<wxListCtrl*>(NativeItem(*debugger, cEventDebugDialog::kLocalsListId));
        ASSERT_NE(locals, nullptr);
        ASSERT_EQ(locals->GetItemCount(), 2);
        ASSERT_EQ(machine.GetVariableCount(), 2);
        int scoutRow = -1;
        for (int i = 0; i < 2; ++i)
        {
            const std::string name = locals->GetItemText(i, 0).ToStdString();
            EXPECT_EQ(name, machine.GetVariableName(i).GetString());
            const cObject* object = machine.GetVariableObject(i);
            const std::string expected = name == "ThisUnit" ? "cEntity - (0x" + HexAddress(object) + ") - Scout"
                                                            : "cESFIntConst - (0x" + HexAddress(object) + ") - ";
            EXPECT_EQ(locals->GetItemText(i, 1).ToStdString(), expected);
            if (name == "ThisUnit")
                scoutRow = i;
        }
        ASSERT_GE(scoutRow, 0);
        EXPECT_EQ(locals->GetItemText(1 - scoutRow, 0).ToStdString(), "Count");

        // Choosing the entity's row shows it in the property window.
        SelectListRow(*debugger, cEventDebugDialog::kLocalsListId, scoutRow);
        CPropertyDialog* properties = debugger->GetPropertyWindow();
        EXPECT_EQ(properties->GetObject(), scout.get());
        EXPECT_TRUE(WaitForEventWindow([&] { return NativeOf(properties)->IsShownOnScreen(); }));

        // The game's frames wait while the break does.
        const int idles = app->idlePasses;
        for (int i = 0; i < 20; ++i)
        {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
        EXPECT_EQ(app->idlePasses, idles);
        // F5 held down repeats its press; the break ends once, as it comes
        // up in the code list.
        for (int repeat = 0; repeat < 3; ++repeat)
            PressKey(window, WXK_F5, false);
        wxTheApp->Yield(true);
        EXPECT_EQ(debugger->GetState(), cEventDebugDialog::eBreaking);
        ReleaseKey(NativeItem(*debugger, cEventDebugDialog::kCodeListId), WXK_F5);
        checked = true;
    });
    machine.RunEvents(kEventProcedure);
    EXPECT_TRUE(checked);
    EXPECT_EQ(debugger->GetResumeCommand(), cEventDebugDialog::eContinue);
    EXPECT_FALSE(debugger->IsWindowVisible());
    EXPECT_EQ(debugger->GetPropertyWindow()->GetObject(), nullptr);
    EXPECT_EQ(machine.GetVariableCount(), 1) << "the run went on to the end of its pass";
}

// "BreakVisualC" ticked during a break turns Continue into a native break:
// no native debugger traces the tests, so the run stops again at the next
// statement, where the box is clear again and Continue goes on to the end.
TEST_F(EventWindowsTest, ContinueWithBreakVisualCStopsAtTheNextStatement)
{
    ASSERT_TRUE(app->InitInstance());
    cEventDebugDialog* debugger = Debugger();
    ASSERT_NE(debugger, nullptr);
    cESEvent* event = AddGameEvent("NativeBreakEvent", nullptr, {"first", "second", "third"});
    ASSERT_NE(event, nullptr);
    debugger->ShowEventSource(event);
    wxWindow* window = NativeOf(debugger);
    ASSERT_NE(window, nullptr);
    ToggleBreakpointWithF9(*debugger, 0);
    ASSERT_TRUE(cESDebugManager::Instance()->IsAnySet());

    auto* code = dynamic_cast<wxListCtrl*>(NativeItem(*debugger, cEventDebugDialog::kCodeListId));
    auto* box = dynamic_cast<wxCheckBox*>(NativeItem(*debugger, cEventDebugDialog::kBreakVisualCId));
    ASSERT_TRUE(code && box);
    // The user answers each stop the window shows: the row it selects, and
    // whether the box is ticked then; the first time he ticks it.
    std::vector<long> stoppedRows;
    std::vector<bool> tickedAtStop;
    wxTimer user;
    user.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (debugger->GetState() != cEventDebugDialog::eBreaking || !window->IsShownOnScreen())
            return;
        stoppedRows.push_back(code->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
        tickedAtStop.push_back(box->GetValue());
        if (stoppedRows.size() == 1)
        {
            box->SetValue(true);
            wxCommandEvent tick(wxEVT_CHECKBOX, box->GetId());
            tick.SetInt(1);
            tick.SetEventObject(box);
            box->ProcessWindowEvent(tick);
        }
        Click(*debugger, cEventDebugDialog::kContinueId);
    });
    user.Start(20);
    cESVirtualMachine machine;
    machine.AttachEvent("NativeBreakEvent");
    machine.RunEvents(kEventProcedure);
    user.Stop();
    EXPECT_EQ(stoppedRows, (std::vector<long>{0, 1}));
    EXPECT_EQ(tickedAtStop, (std::vector<bool>{false, false})) << "a stop clears the box";
    EXPECT_EQ(debugger->GetResumeCommand(), cEventDebugDialog::eContinue);
    EXPECT_FALSE(debugger->IsWindowVisible());
    ToggleBreakpointWithF9(*debugger, 0);
}

// The debugger the user left behind the frame comes back above it when
// the run stops at a breakpoint.
TEST_F(EventWindowsTest, AStopBringsTheDebuggerLeftBehindTheFrameAboveIt)
{
    ASSERT_TRUE(app->InitInstance());
    cESDebugManager* manager = cESDebugManager::Instance();
    cEventDebugDialog* debugger = Debugger();
    ASSERT_NE(debugger, nullptr);
    cESEvent* event = AddGameEvent("RaisedEvent", nullptr, {"first", "second"});
    ASSERT_NE(event, nullptr);

    // The user lists the event, sets a breakpoint on row 1 and goes back to the frame.
    debugger->ShowEventSource(event);
    wxWindow* window = NativeOf(debugger);
    ASSERT_NE(window, nullptr);
    ToggleBreakpointWithF9(*debugger, 1);
    ASSERT_TRUE(manager->IsAnySet());
    ASSERT_TRUE(PumpUntil([&] { return window->IsShownOnScreen(); }));
    Frame()->BringWindowToTop();
    ASSERT_TRUE(PumpUntil([&] { return IsStackedAbove(*Frame(), *debugger); }));
    ASSERT_TRUE(debugger->IsWindowVisible());

    cESVirtualMachine machine;
    machine.AttachEvent("RaisedEvent");
    bool raised = false;
    wxTheApp->CallAfter([&] {
        raised = WaitForEventWindow([&] { return IsStackedAbove(*debugger, *Frame()); }, 5);
        ReleaseKey(NativeItem(*debugger, cEventDebugDialog::kCodeListId), WXK_F5);
    });
    machine.RunEvents(kEventProcedure);
    EXPECT_TRUE(raised) << "the stop brings the debugger to the top";
    EXPECT_EQ(debugger->GetResumeCommand(), cEventDebugDialog::eContinue);
    ToggleBreakpointWithF9(*debugger, 1);
}

TEST_F(EventWindowsTest, ReturnOnACodeRowTogglesItsBreakpointAndTheCloseBoxHidesTheWindows)
{
    tree.Write("inf/program.inf", "[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    ASSERT_TRUE(app->InitInstance());
    cESDebugManager* manager = cESDebugManager::Instance();
    cEventDebugDialog* debugger = Debugger();
    ASSERT_NE(debugger, nullptr);
    CPropertyDialog* properties = debugger->GetPropertyWindow();
    ASSERT_NE(properties, nullptr) << "made with DebugMode on";
    cESEvent* event = AddGameEvent("ToggledEvent", nullptr, {"first", "second"});
    ASSERT_NE(event, nullptr);
    debugger->ShowEventSource(event);
    wxWindow* code = NativeItem(*debugger, cEventDebugDialog::kCodeListId);
    ASSERT_NE(code, nullptr);

    const ESBreakpoints& breakpoints = *manager->GetBreakpoints(event->GetName());
    SelectListRow(*debugger, cEventDebugDialog::kCodeListId, 1);
    PressKey(code, WXK_RETURN, false);
    ASSERT_EQ(breakpoints.count, 1) << "Return on the row sets its breakpoint";
    EXPECT_EQ(breakpoints[0].statement, 1);
    EXPECT_TRUE(debugger->IsWindowVisible()) << "and is not the window's OK";
    PressKey(code, WXK_RETURN, false);
    EXPECT_EQ(breakpoints.count, 0) << "and a second Return clears it";

    properties->SetObject(event);
    properties->ShowWindow(SW_SHOW);
    NativeOf(debugger)->Close();
    EXPECT_FALSE(debugger->IsWindowVisible());
    EXPECT_FALSE(properties->IsWindowVisible()) << "the property window goes with it";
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
        EXPECT_EQ(combo->GetStringSelection(), "VARIABLE") << "every edit starts at the first option";
        EXPECT_EQ(combo->GetCount(), 2u);
        // Over the Type cell: its left edge and top, in the dialog.
        const RECT cell = list->GetCellRect(0, 1);
        const wxPoint listAt = native->GetPosition();
        EXPECT_NEAR(combo->GetPosition().x, listAt.x + cell.left, 2);
        EXPECT_NEAR(combo->GetPosition().y, listAt.y + cell.top, 2);
        // Escape leaves the cell as it was.
        PressKey(combo, WXK_ESCAPE, false);
        EXPECT_EQ(list->GetEditor(), nullptr);
        EXPECT_EQ(list->GetItemText(0, 1), "TIMER");
        Click(dialog, cEventVariables::kCloseId);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(events.GetPredefinedVariables().count, 1);
    EXPECT_EQ(events.GetPredefinedVariables()[0].type, ePredefTimer) << "kept through the cancelled edit";
}

TEST_F(EditorAppTest, TheEventListsShowTheGamesAndTheLevelsEvents)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    CMainFrame& frame = *dynamic_cast<CMainFrame*>(app->GetMainWnd());
    cEditorWindows* editor = EditorWindowsOf(frame);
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

    // A rifleman selected, the designer filters the game's events by him
    // from the list's menu: the events whose names the "Soldier" set his
    // props name holds anywhere (his own "Command.Move" is in
    // "Unit.Command.Move"), then those of his squad's set too.
    ASSERT_NE(AddGameEvent("Command.Move", nullptr, {}), nullptr);
    auto* rifleman = ObjectCast<cUnit>(world->GetEntities().Find("AlliedRiflemen1_0"));
    ASSERT_NE(rifleman, nullptr);
    auto* squad = ObjectCast<cSquad>(world->GetEntities().Find(rifleman->GetSquadName()));
    ASSERT_TRUE(squad && rifleman->GetSquad() == squad);
    world->GetSelector()->SelectOnly(rifleman);
    const auto filterBy = [&](const char* label) {
        const tPopupMenuHandler previous = SetPopupMenuHandler([label](const CMenu& menu) {
            for (UINT id : cEventListDialog::kFilterCommands)
                if (const CMenu::cItem* item = menu.FindItem(id); item && item->text == label)
                    return id;
            return 0u;
        });
        gameList.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
        SetPopupMenuHandler(previous);
        std::vector<std::string> rows;
        if (!WaitForRefill(gameList))
            return rows;
        for (int row = 1; row < gameList.GetGrid()->GetRows(); ++row)
            rows.emplace_back(gameList.RowName(row).GetString());
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    const std::vector<std::string> soldierSet = {"Command.Move", "Unit.Command.Attack", "Unit.Command.Care",
                                                 "Unit.Command.Move", "Unit.Command.Vehicle"};
    EXPECT_EQ(filterBy("Unit-Squad"), soldierSet);
    const std::vector<std::string> withSquadSet = {"Command.Move", "Goal.Defend.Eval", "Goal.Defend.Exec",
                                                   "Goal.RunTask_All_A.Eval", "Goal.RunTask_All_A.Exec",
                                                   "Unit.Command.Attack", "Unit.Command.Care",
                                                   "Unit.Command.Move", "Unit.Command.Vehicle"};
    EXPECT_EQ(filterBy("Unit-Squad-All"), withSquadSet);
    world->GetSelector()->ClearSelection();
}

// The designer opens the level's variables from the World Events list's
// menu and double-clicks the Type cell of a new row: the option list opens
// over the cell at once, both options drawn on the screen, while the edit
// runs; the option he clicks there is what Close stores.
TEST_F(EditorAppTest, ADoubleClickOnATypeCellOpensItsOptionList)
{
    cWorld* world = StartOnDemoLevel();
    ASSERT_NE(world, nullptr);
    auto* frame = dynamic_cast<CMainFrame*>(app->GetMainWnd());
    ASSERT_TRUE(frame && EditorWindowsOf(*frame));
    ASSERT_TRUE(frame->RunCommand(cEditorWindows::kWorldEventListCommand));
    cEventListDialog& worldList = EditorWindowsOf(*frame)->GetWorldEventList();
    ASSERT_TRUE(WaitForEventWindow([&] { return NativeOf(&worldList) && NativeOf(&worldList)->IsShownOnScreen(); }));
    const tArray<cPredefVarEntry>& entries = world->GetScriptEvents()->GetPredefinedVariables();
    const int before = entries.count;

    void* display = wxGetX11Display();
    wxUIActionSimulator user;
    wxPoint cellCorner;
    std::vector<cScreenRect> opened;
    bool listDrawn = false;
    bool editingMeanwhile = false;
    bool closedByThePick = false;
    wxTheApp->CallAfter([&] {
        auto* dialog = OpenModalDialog<cEventVariables>();
        ASSERT_NE(dialog, nullptr);
        cMultiEditListCtrl* variables = dialog->GetList();
        wxWindow* native = NativeOf(variables);
        ASSERT_TRUE(WaitForEventWindow([&] { return native->IsShownOnScreen(); }));
        Click(*dialog, cEventVariables::kNewId);
        const RECT cell = variables->GetCellRect(variables->GetItemCount() - 1, 1);
        cellCorner = native->ClientToScreen(wxPoint(cell.left, cell.top));
        user.MouseMove(native->ClientToScreen(wxPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2)));
        user.MouseDblClick();
        EXPECT_TRUE(WaitForEventWindow([&] { return !MappedPopupWindows(display).empty(); }, 10));
        opened = MappedPopupWindows(display);
        editingMeanwhile = variables->GetCombo() != nullptr;
        if (opened.size() == 1)
        {
            // Mapped first, drawn a moment later.
            const cScreenRect& at = opened.front();
            const RECT place{at.left, at.top, at.left + at.width, at.top + at.height};
            listDrawn = WaitForEventWindow([&] { return ShowsTwoOptions(Screenshot(place)); }, 10);
            // The lower of the two options.
            user.MouseMove(wxPoint(at.left + at.width / 2, at.top + at.height * 3 / 4));
            user.MouseClick();
            closedByThePick = WaitForEventWindow([&] { return MappedPopupWindows(display).empty(); }, 10);
        }
        Click(*dialog, cEventVariables::kCloseId);
    });
    const tPopupMenuHandler previous =
        SetPopupMenuHandler([](const CMenu&) { return cEventListDialog::kVariablesCommand; });
    worldList.SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(10, 10));
    SetPopupMenuHandler(previous);

    ASSERT_EQ(opened.size(), 1u) << "the option list opened with the double click";
    EXPECT_TRUE(editingMeanwhile);
    const cScreenRect& at = opened.front();
    EXPECT_NEAR(at.left, cellCorner.x, 2) << "over the cell";
    EXPECT_LT(std::abs(at.top - cellCorner.y), at.height);
    EXPECT_TRUE(listDrawn) << "its two options on the screen";
    EXPECT_TRUE(closedByThePick);
    ASSERT_EQ(entries.count, before + 1);
    EXPECT_EQ(entries[before].type, ePredefTimer) << "the option picked in the list";
}
