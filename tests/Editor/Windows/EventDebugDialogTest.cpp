// The event debugger without a display: breakpoints toggled on code rows
// and kept in the debug manager, the tree of events, the row images of a
// break, the locals and globals lists, the resume commands and the
// manager's choices for them, and the refusals while breaking.
#include "Editor/Windows/EventDebugDialog.h"

#include "Common/Script/ESContext.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESTextStatements.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Platform/Framework/ListCtrl.h"
#include "Platform/Framework/TreeCtrl.h"
#include "Platform/Framework/WindowMessages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Script services the fixture installs for the dialog: the game's event collection is the one
// thing handed out, while the level events and named objects are null and script running is off.
// What a test sees in the tree therefore comes from the events it added itself.
class cDebuggerServices : public cScriptServices
{
public:
    bool IsScriptRunningEnabled() const override { return false; }
    bool IsVMLogEnabled() const override { return false; }
    cESGlobalEvents* GetGameEvents() const override { return game; }
    cESGlobalEvents* GetLevelEvents() const override { return nullptr; }
    cNamedObjectCollection* GetNamedObjects() const override { return nullptr; }
    CString GetEntityEvents(const CString&) const override { return CString(); }
    int GetEventListSelection() const override { return 0; }

    // Null until the fixture's constructor points it at its own collection; the pointer is only
    // borrowed.
    cESGlobalEvents* game = nullptr;
};

// The break loop answers with what the test does in it.
class cTestDebugDialog : public cEventDebugDialog
{
public:
    // Runs inside ShowBreak, in place of the wait for a user, so it has to give the resume command
    // itself. Left empty, the loop returns at once.
    std::function<void(cTestDebugDialog&)> duringBreak;
    bool debugMode = false;
    // Lets a test tell that a break loop ran, or that a key press started none.
    int loops = 0;

    // Hands the message straight to PreTranslateMessage, past any queue, and returns whether the
    // dialog consumed it.
    BOOL Send(UINT type, UINT key)
    {
        MSG message{GetSafeHwnd(), type, key, 0};
        return PreTranslateMessage(&message);
    }
    // Sends both halves of a key press, because the debugger acts on the release; a WM_KEYDOWN
    // alone would run no command.
    void Press(UINT key)
    {
        Send(WM_KEYDOWN, key);
        Send(WM_KEYUP, key);
    }
    // Packs the control id in the low word and BN_CLICKED in the high word, the form in which a
    // button notifies its parent.
    void Click(int id) { SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

protected:
    // Returns as soon as the callback does, so ShowBreak runs to its end within the test's own
    // call and its result can be checked on the next line.
    void RunBreakLoop() override
    {
        ++loops;
        if (duringBreak)
            duringBreak(*this);
    }
    // Nothing traps into a debugger the tests run under.
    bool IsNativeDebuggerAttached() const override { return false; }
    // The tests set the flag before CreateWindow, since the property window is there, or null,
    // from creation on.
    bool IsDebugMode() const override { return debugMode; }
};

class EventDebugDialogTest : public testing::Test
{
protected:
    // The order matters: the services are installed and given their collection, then the events
    // are added, and the window is created last with all of them in place. The names are added
    // unsorted and in mixed case, so that a tree in plain character order (Alpha, Patrol, beta,
    // gamma) would differ from the expected Alpha, beta, gamma, Patrol.
    EventDebugDialogTest() : m_Events(kGameEventCollection)
    {
        m_Previous = SetScriptServices(&m_Services);
        m_Services.game = &m_Events;
        patrol = AddEvent("Patrol", {"first", "second", "third", "fourth"});
        AddEvent("beta", {"b"});
        AddEvent("Alpha", {"a"});
        AddEvent("gamma", {"g"});
        EXPECT_TRUE(dialog.CreateWindow(nullptr));
    }
    ~EventDebugDialogTest() override
    {
        // The debug manager is a single shared instance. Deleting it here keeps breakpoints set by
        // one test from showing up in the next.
        cESDebugManager::DeleteInstance();
        SetScriptServices(m_Previous);
    }

    // Builds an event with one note statement for each text, so that the note's index is also its
    // code row and its breakpoint number. The collection keeps the event, and the returned pointer
    // is for the test to refer to it.
    cESEvent* AddEvent(const char* name, std::initializer_list<const char*> notes)
    {
        auto* event = new cESEvent;
        event->SetName(name);
        event->SetCollectionKind(kGameEventCollection);
        for (const char* note : notes)
        {
            auto* statement = new cESNote;
            statement->SetText(note);
            // The index -1 appends, which keeps the notes in the order given.
            event->GetProcedures().Insert(statement, -1);
        }
        m_Events.AddObject(event);
        return event;
    }

    // Sets the breakpoint on a row, or removes it if one is there. The event's source must be
    // listed first, as F9 works on the row that holds the selection mark.
    void Toggle(int row)
    {
        dialog.GetCodeList()->SetSelectionMark(row);
        dialog.Press(VK_F9);
    }

    // Gives the statement numbers in the manager's own order, unsorted, so that tests can see how
    // a removal rearranges them. An event without an entry and one with an empty entry both give
    // an empty vector.
    std::vector<int> Statements(const char* name)
    {
        std::vector<int> rows;
        if (ESBreakpoints* breakpoints = cESDebugManager::Instance()->FindBreakpoints(name))
            for (const cESBreakpoint& breakpoint : *breakpoints)
                rows.push_back(breakpoint.statement);
        return rows;
    }

    // The tree as "name[children]" entries in order.
    std::vector<std::string> Tree()
    {
        std::vector<std::string> items;
        // Walks the top-level items and one level of children: an event with breakpoints on rows 0
        // and 2 reads "Patrol[0][2]".
        const CTreeCtrl& tree = *dialog.GetTree();
        for (HTREEITEM item = tree.GetRootItem(); item; item = tree.GetNextSiblingItem(item))
        {
            std::string text = tree.GetItemText(item).GetString();
            for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
                text += "[" + std::string(tree.GetItemText(child).GetString()) + "]";
            items.push_back(text);
        }
        return items;
    }

    cDebuggerServices m_Services;
    const cScriptServices* m_Previous = nullptr;
    cESGlobalEvents m_Events;
    cESEvent* patrol = nullptr;
    cTestDebugDialog dialog;
};
} // namespace

TEST_F(EventDebugDialogTest, ShowingSourceListsNumberedLinesAndConnects)
{
    EXPECT_EQ(dialog.GetState(), cEventDebugDialog::eNotConnected);
    // Showing the source is enough to leave the unconnected state; no break is needed.
    dialog.ShowEventSource(patrol);
    EXPECT_EQ(dialog.GetState(), cEventDebugDialog::eEdited);
    EXPECT_EQ(dialog.GetWindowText(), "Event Debugger - Patrol");
    EXPECT_TRUE(dialog.IsWindowVisible());
    CListCtrl& code = *dialog.GetCodeList();
    // Stops the test here if rows are missing, because the lines below index rows 0 to 3.
    ASSERT_GE(code.GetItemCount(), 4);
    // Rows are numbered from 0, so the fourth note carries "3".
    EXPECT_EQ(code.GetItemText(0, 1), "0");
    EXPECT_EQ(code.GetItemText(3, 1), "3");
    EXPECT_NE(std::string(code.GetItemText(1, 2).GetString()).find("second"), std::string::npos);
    EXPECT_EQ(code.GetItemImage(0), cEventDebugDialog::eNoImage);
    EXPECT_EQ(code.GetColumnHeading(1), "Num");
    EXPECT_EQ(code.GetColumnHeading(2), "Code");
    EXPECT_EQ(code.GetImageCount(), 4);
    // Resuming makes sense only in a break, so Continue stays disabled while source is merely
    // shown.
    EXPECT_FALSE(dialog.GetDlgItem(cEventDebugDialog::kContinueId)->IsWindowEnabled());
    EXPECT_EQ(dialog.GetDlgItem(cEventDebugDialog::kStateTextId)->GetWindowText(), "Edited");
    // A null event is accepted, and the title falls back to "Unknown".
    dialog.ShowEventSource(nullptr);
    EXPECT_EQ(dialog.GetWindowText(), "Event Debugger - Unknown");
}

TEST_F(EventDebugDialogTest, TogglingKeepsTheManagersBreakpointsAndTheTree)
{
    dialog.ShowEventSource(patrol);
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Alpha", "beta", "gamma", "Patrol"}));
    Toggle(0);
    Toggle(1);
    Toggle(2);
    EXPECT_TRUE(cESDebugManager::Instance()->IsAnySet());
    EXPECT_EQ(Statements("Patrol"), (std::vector<int>{0, 1, 2}));
    // An event with breakpoints moves ahead of the others, which keep their sorted order behind
    // it.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Patrol[0][1][2]", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(dialog.GetCodeList()->GetItemImage(1), cEventDebugDialog::eBreakpoint);

    // Removing the first: the last takes its place.
    Toggle(0);
    EXPECT_EQ(Statements("Patrol"), (std::vector<int>{2, 1}));
    // The children follow the manager's order, not the row order. From 0, 1, 2 the removal of 0
    // puts 2 in the first slot, which leaves 2, 1.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Patrol[2][1]", "Alpha", "beta", "gamma"}));
    EXPECT_EQ(dialog.GetCodeList()->GetItemImage(0), cEventDebugDialog::eNoImage);
    Toggle(1);
    Toggle(2);
    EXPECT_FALSE(cESDebugManager::Instance()->IsAnySet());
    // With its last breakpoint gone, Patrol drops back to its sorted place at the end.
    EXPECT_EQ(Tree(), (std::vector<std::string>{"Alpha", "beta", "gamma", "Patrol"}));

    // No selection mark: nothing.
    dialog.GetCodeList()->SetSelectionMark(-1);
    dialog.Press(VK_F9);
    EXPECT_TRUE(Statements("Patrol").empty());
}

TEST_F(EventDebugDialogTest, ConditionFieldsFollowTheSelectedBreakpoint)
{
    dialog.ShowEventSource(patrol);
    CWnd& variable = *dialog.GetDlgItem(cEventDebugDialog::kVariableId);
    EXPECT_FALSE(variable.IsWindowEnabled());
    // Toggling also leaves the mark on row 3, whose new breakpoint is what the condition fields
    // now edit.
    Toggle(3);
    EXPECT_TRUE(variable.IsWindowEnabled());
    variable.SetWindowText("Counter");
    // Copies the text from the field into the selected breakpoint, the step that makes the
    // manager's copy read "Counter".
    dialog.StoreConditionField(cEventDebugDialog::kVariableId);
    EXPECT_EQ(cESDebugManager::Instance()->FindBreakpoints("Patrol")->data[0].variable, "Counter");

    // Opening the breakpoint from the tree selects its row and shows its fields.
    dialog.ShowEventSource(nullptr);
    // The null event above clears the listing, so that the row and the field text checked below
    // must come from the tree item.
    CTreeCtrl& tree = *dialog.GetTree();
    // Patrol holds the only breakpoint and so heads the tree; the first child of the root item is
    // its breakpoint on statement 3.
    tree.SelectItem(tree.GetChildItem(tree.GetRootItem()));
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(cEventDebugDialog::kTreeId, NM_DBLCLK), 0);
    EXPECT_EQ(dialog.GetListedEventName(), "Patrol");
    EXPECT_EQ(dialog.GetSelectedStatement(), 3);
    EXPECT_TRUE(dialog.GetCodeList()->IsItemSelected(3));
    EXPECT_EQ(variable.GetWindowText(), "Counter");
}

TEST_F(EventDebugDialogTest, ResumeCommandsAreTheManagersChoices)
{
    // Each case resumes in one way and names the value ShowBreak must return. The two that check
    // the BreakVisualC box stand last, so a box left checked could not change the outcome of the
    // plain ones.
    struct cCase
    {
        const char* what;
        std::function<void(cTestDebugDialog&)> action;
        int resume;
    };
    const cCase cases[] = {
        {"F12", [](cTestDebugDialog& d) { d.Press(VK_F12); }, cEventDebugDialog::eStepInto},
        {"F11", [](cTestDebugDialog& d) { d.Press(VK_F11); }, cEventDebugDialog::eStepOver},
        {"F5", [](cTestDebugDialog& d) { d.Press(VK_F5); }, cEventDebugDialog::eContinue},
        {"Step Into", [](cTestDebugDialog& d) { d.Click(cEventDebugDialog::kStepIntoId); },
         cEventDebugDialog::eStepInto},
        {"BreakVisualC and Continue",
         [](cTestDebugDialog& d) {
             // The checked box overrides the command: Continue here, and Step Over in the next
             // case, both come back as a native break.
             d.GetBreakVisualC()->SetCheck(BST_CHECKED);
             d.Click(cEventDebugDialog::kContinueId);
         },
         cEventDebugDialog::eNativeBreak},
        {"BreakVisualC and Step Over",
         [](cTestDebugDialog& d) {
             d.GetBreakVisualC()->SetCheck(BST_CHECKED);
             d.Press(VK_F11);
         },
         cEventDebugDialog::eNativeBreak},
    };
    // The manager's choices: 0 step, 1 step over the event, 2 go on, 3 step into.
    static_assert(cEventDebugDialog::eStepInto == 0 && cEventDebugDialog::eStepOver == 1 &&
                  cEventDebugDialog::eContinue == 2 && cEventDebugDialog::eNativeBreak == 3);
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        dialog.duringBreak = c.action;
        // The window is hidden when a break ends, so each round starts again from a shown source.
        dialog.ShowEventSource(patrol);
        // The context may be null, as here; the break then has no script machine to take locals
        // from.
        EXPECT_EQ(dialog.ShowBreak(nullptr, 1, "Note: second"), c.resume);
        EXPECT_EQ(dialog.GetResumeCommand(), c.resume);
        EXPECT_FALSE(dialog.IsWindowVisible());
    }
}

TEST_F(EventDebugDialogTest, ABreakShowsTheStoppedRowAndRefusesToClose)
{
    dialog.ShowEventSource(patrol);
    Toggle(0);
    // Collects the image of row 0 from both breaks, to be compared at the end.
    std::vector<int> images;
    dialog.duringBreak = [&](cTestDebugDialog& d) {
        EXPECT_EQ(d.GetState(), cEventDebugDialog::eBreaking);
        EXPECT_TRUE(d.GetDlgItem(cEventDebugDialog::kContinueId)->IsWindowEnabled());
        EXPECT_EQ(d.GetDlgItem(cEventDebugDialog::kMessageId)->GetWindowText(), "the statement");
        images.push_back(d.GetCodeList()->GetItemImage(0));
        EXPECT_TRUE(d.GetCodeList()->IsItemSelected(0));
        // A close request in a break is refused: the window must stay until a resume command has
        // been given.
        d.SendMessage(WM_CLOSE, 0, 0);
        EXPECT_TRUE(d.IsWindowVisible());
        d.Press(VK_F5);
    };
    dialog.ShowBreak(nullptr, 0, "the statement");
    // Takes the breakpoint off between the breaks. The first break therefore shows the combined
    // breakpoint and stop image, the second the plain stop image on the same row.
    Toggle(0);
    dialog.ShowEventSource(patrol);
    dialog.ShowBreak(nullptr, 0, "the statement");
    EXPECT_EQ(images, (std::vector<int>{cEventDebugDialog::eBreakpointStopped, cEventDebugDialog::eStopped}));
    // Outside a break the window closes.
    dialog.ShowWindow(SW_SHOW);
    dialog.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
}

TEST_F(EventDebugDialogTest, AHeldKeyActsOnceWhenReleased)
{
    dialog.ShowEventSource(patrol);
    dialog.duringBreak = [](cTestDebugDialog& d) {
        // Plays the repeated key-down messages of a held key. The odd count matters: if each press
        // toggled, three of them would leave a breakpoint set, and the check before the release
        // would fail.
        for (int repeat = 0; repeat < 3; ++repeat)
        {
            EXPECT_TRUE(d.Send(WM_KEYDOWN, VK_F11)) << "the press goes nowhere else";
            EXPECT_TRUE(d.Send(WM_KEYDOWN, VK_F9));
        }
        EXPECT_NE(d.GetResumeCommand(), cEventDebugDialog::eStepOver) << "not yet released";
        EXPECT_FALSE(cESDebugManager::Instance()->IsAnySet());
        // F9 is released first, so the toggle happens while the break still lasts, before F11
        // resumes.
        EXPECT_TRUE(d.Send(WM_KEYUP, VK_F9));
        EXPECT_TRUE(d.Send(WM_KEYUP, VK_F11));
    };
    EXPECT_EQ(dialog.ShowBreak(nullptr, 0, "held"), 1);
    EXPECT_EQ(dialog.GetResumeCommand(), cEventDebugDialog::eStepOver);
    EXPECT_TRUE(cESDebugManager::Instance()->IsAnySet()) << "F9 toggled once";
    // The release of a key that is no command is not consumed, so it can go on to the control with
    // the focus.
    EXPECT_FALSE(dialog.Send(WM_KEYUP, 'A'));
}

TEST_F(EventDebugDialogTest, F5WhileOnlyShowingSourceChangesNothing)
{
    dialog.ShowEventSource(patrol);
    // Without a break there is nothing to resume, so the key must leave the state, its text and
    // the breakpoints alone and start no loop.
    dialog.Press(VK_F5);
    EXPECT_EQ(dialog.GetState(), cEventDebugDialog::eEdited);
    EXPECT_EQ(dialog.GetDlgItem(cEventDebugDialog::kStateTextId)->GetWindowText(), "Edited");
    EXPECT_FALSE(cESDebugManager::Instance()->IsAnySet());
    EXPECT_EQ(dialog.loops, 0);
}

TEST_F(EventDebugDialogTest, TheManagersBreakHookRunsTheWindow)
{
    auto* window = new cTestDebugDialog;
    ASSERT_TRUE(window->CreateWindow(nullptr));
    // A native break with no native debugger attached: the run steps on.
    window->duringBreak = [](cTestDebugDialog& d) {
        d.GetBreakVisualC()->SetCheck(BST_CHECKED);
        d.Press(VK_F5);
    };
    // From here the manager sends its breaks to this window and not to the fixture's dialog.
    cESDebugManager::Instance()->SetDebugWindow(window);
    cESNote statement;
    statement.SetText("stop here");
    // The mark is the statement's row in the listing, and it comes back below as the stopped
    // statement 2.
    statement.SetDebuggerMark(2);
    cESCallFrame frame;
    // The frame names the running event, from which the window takes its title and source.
    frame.event = patrol;
    cESDebugManager::Instance()->OnBreak(&statement, nullptr, &frame);
    EXPECT_EQ(window->loops, 1);
    EXPECT_EQ(window->GetWindowText(), "Event Debugger - Patrol");
    EXPECT_EQ(window->GetStoppedStatement(), 2);
    // The native break turns into a step into: step and stepInto are set, and stepEvent stays
    // null.
    EXPECT_TRUE(frame.step);
    EXPECT_EQ(frame.stepEvent, nullptr);
    EXPECT_TRUE(frame.stepInto);
}

TEST_F(EventDebugDialogTest, GlobalsListTheirObjectsAndDebugModeShowsThemInProperties)
{
    EXPECT_EQ(dialog.GetPropertyWindow(), nullptr) << "only with DebugMode";
    auto* target = new cESEvent;
    target->SetName("Scout");
    cESGlobalVariables::Instance()->Add("Target", target, true);
    // A second dialog is needed because the fixture's was created with the flag off and so has no
    // property window.
    cTestDebugDialog debugging;
    debugging.debugMode = true;
    ASSERT_TRUE(debugging.CreateWindow(nullptr));
    ASSERT_NE(debugging.GetPropertyWindow(), nullptr);
    debugging.ShowEventSource(patrol);
    CListCtrl& globals = *debugging.GetGlobalsList();
    // Looks the row up by name, since the globals are shared and their position in the list is not
    // fixed; -1 means not found.
    int row = -1;
    for (int i = 0; i < globals.GetItemCount(); ++i)
        if (globals.GetItemText(i, 0) == "Target")
            row = i;
    ASSERT_GE(row, 0);
    char address[32];
    // Writes the address in plain hexadecimal without padding, the form used in the list. The
    // casts make the argument fit %llx whatever the pointer size, and 16 digits with the closing
    // zero fit well within the buffer.
    std::snprintf(address, sizeof address, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(target)));
    EXPECT_EQ(std::string(globals.GetItemText(row, 1).GetString()),
              "cESEvent - (0x" + std::string(address) + ") - Scout");

    globals.SetItemSelected(row, true);
    // The notification is sent by hand, and the dialog answers it by showing the selected row's
    // object in the property window.
    debugging.SendMessage(WM_COMMAND, MAKEWPARAM(cEventDebugDialog::kGlobalsListId, LVN_ITEMCHANGED), 0);
    EXPECT_EQ(debugging.GetPropertyWindow()->GetObject(), target);
    EXPECT_TRUE(debugging.GetPropertyWindow()->IsWindowVisible());
    debugging.duringBreak = [](cTestDebugDialog& d) { d.Press(VK_F5); };
    // The end of a break empties and hides the property window, even for an object chosen before
    // the break.
    debugging.ShowBreak(nullptr, 0, "");
    EXPECT_EQ(debugging.GetPropertyWindow()->GetObject(), nullptr);
    EXPECT_FALSE(debugging.GetPropertyWindow()->IsWindowVisible());
    // The globals outlive the fixture, so the variable is taken out again for the tests that
    // follow.
    cESGlobalVariables::Instance()->Remove("Target");
}

TEST_F(EventDebugDialogTest, ABreakListsTheContextsLocalsAndDebugModeShowsTheChosenOne)
{
    cESEvent scout;
    scout.SetName("Scout");
    cESVirtualMachine machine;
    // The scout lives on the stack, so it goes in without kVarOwned; the constant made with new
    // below carries that flag, which leaves it to the machine.
    machine.SetVariable("ThisUnit", &scout, kVarKept);
    auto* count = new cESFIntConst(4);
    machine.SetVariable("Count", count, kVarTemporary | kVarOwned);
    cESContext context(&machine);
    cTestDebugDialog debugging;
    debugging.debugMode = true;
    ASSERT_TRUE(debugging.CreateWindow(nullptr));
    debugging.ShowEventSource(patrol);

    // Builds the list's text for an object. An empty name still leaves the closing " - ", as for
    // the constant.
    const auto text = [](const char* className, const void* object, const char* name) {
        char address[32];
        std::snprintf(address, sizeof address, "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
        return std::string(className) + " - (0x" + address + ") - " + name;
    };
    std::vector<std::string> rows;
    int scoutRow = -1;
    // The rows are read inside the break, the only time the list holds the context's variables.
    debugging.duringBreak = [&](cTestDebugDialog& d) {
        CListCtrl& locals = *d.GetLocalsList();
        for (int i = 0; i < locals.GetItemCount(); ++i)
        {
            rows.push_back(std::string(locals.GetItemText(i, 0).GetString()) + " | " +
                           locals.GetItemText(i, 1).GetString());
            if (locals.GetItemText(i, 0) == "ThisUnit")
                scoutRow = i;
        }
        // A failed ASSERT leaves only this lambda, not the test; ShowBreak still returns, and the
        // checks after it run.
        ASSERT_GE(scoutRow, 0);
        locals.SetItemSelected(scoutRow, true);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(cEventDebugDialog::kLocalsListId, LVN_ITEMCHANGED), 0);
        EXPECT_EQ(d.GetPropertyWindow()->GetObject(), &scout);
        EXPECT_TRUE(d.GetPropertyWindow()->IsWindowVisible());
        d.Press(VK_F5);
    };
    debugging.ShowBreak(&context, 1, "Note: second");

    // In the machine's order of its variables.
    std::vector<std::string> expected;
    // Takes the order from the machine, so the test depends on the list following it and not on a
    // fixed order of names.
    for (int i = 0; i < machine.GetVariableCount(); ++i)
        expected.push_back(std::string(machine.GetVariableName(i).GetString()) + " | " +
                           (machine.GetVariableObject(i) == &scout ? text("cESEvent", &scout, "Scout")
                                                                   : text("cESFIntConst", count, "")));
    EXPECT_EQ(rows, expected);
    // Guards the comparison above, which two empty lists would pass as well.
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(debugging.GetPropertyWindow()->GetObject(), nullptr) << "emptied when the break ends";

    // The next event shown has no locals.
    debugging.ShowEventSource(patrol);
    EXPECT_EQ(debugging.GetLocalsList()->GetItemCount(), 0);
}
