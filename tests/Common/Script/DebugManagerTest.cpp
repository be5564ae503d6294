// The debug manager: whether any breakpoint is set, how the debugger
// window's answer at a break sets the frame's step fields, and runs that
// stop at breakpoints and step on from there, showing the run's locals.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/ESSubrutine.h"
#include "ScriptTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <utility>

namespace
{
// Answers each break with the next of its answers (then goes on) and
// records where it stopped: "event:row".
class cTestWindow : public cEventDebugWindow
{
public:
    explicit cTestWindow(std::deque<int> answers) : answers(std::move(answers)) {}
    // Only remembers the event. ShowBreak puts its name into the stop, so this has to come first;
    // with no event shown yet, a break on row 5 would be recorded as ":5".
    void ShowEventSource(cESEvent* event) override { shown = event; }
    // Called while the run is held, so it copies the state as it is before the stopped statement
    // runs. The text, the mark, ranBefore and the locals describe the latest break only, while
    // stops grows with each one.
    int ShowBreak(const cESContext* context, int32_t mark, const CString& sourceText) override
    {
        text = Str(sourceText);
        shownMark = mark;
        stops.push_back((shown ? Str(shown->GetName()) : std::string()) + ":" + std::to_string(mark));
        ranBefore = cESTestMark::runs;
        locals.clear();
        localClasses.clear();
        // A null context leaves both collections of locals empty.
        for (int i = 0; context && i < context->GetLocalCount(); ++i)
        {
            cObject* local = context->GetLocal(i);
            locals.emplace_back(Str(context->GetLocalName(i)), local);
            // Kept as text, so a test can check a local's class after the run without touching the
            // object, which may be gone by then. A null local gets an empty class name.
            localClasses[Str(context->GetLocalName(i))] = local ? Str(local->GetClass()->GetName()) : "";
        }
        // 2 sets no step field, so a window built without answers lets the run go on at each
        // break.
        if (answers.empty())
            return 2;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<int> answers;
    cESEvent* shown = nullptr;
    std::string text;
    int32_t shownMark = 0;
    std::vector<std::string> stops;
    std::vector<std::string> ranBefore;
    // The pointers are for comparing addresses after the run, not for reading through.
    std::vector<std::pair<std::string, cObject*>> locals;
    std::map<std::string, std::string> localClasses;
};

// The call is bound by name only, so the event it names can be added later: below, E is built with
// its call before S exists.
cESProcedure* SubroutineCall(const char* name)
{
    auto* call = new cESSubrutine;
    call->SetSubrutine(name);
    return call;
}

// The manager is a singleton, so it is deleted after each test; otherwise breakpoints set in one
// test would still be there in the next.
class DebugManager : public ScriptTest
{
protected:
    ~DebugManager() override { cESDebugManager::DeleteInstance(); }

    cESDebugManager* m_Manager = cESDebugManager::Instance();
};
} // namespace

TEST_F(DebugManager, AnySetFollowsTheBreakpoints)
{
    // FindBreakpoints only looks, and gives null for an event that has no entry, while
    // GetBreakpoints creates the entry. An entry without a row in it does not count as set.
    EXPECT_EQ(m_Manager->FindBreakpoints("Patrol"), nullptr);
    ESBreakpoints* patrol = m_Manager->GetBreakpoints("Patrol");
    m_Manager->GetBreakpoints("Guard");
    m_Manager->RefreshAnySet();
    EXPECT_FALSE(m_Manager->IsAnySet()) << "events without breakpoints";
    // The last field is the row. RefreshAnySet follows each change before IsAnySet is asked; the
    // tests that run a machine keep the same order.
    patrol->Add(cESBreakpoint{"", "", "", 3});
    EXPECT_EQ(m_Manager->GetBreakpoints("Patrol"), patrol);
    m_Manager->RefreshAnySet();
    EXPECT_TRUE(m_Manager->IsAnySet());
    patrol->Clear();
    m_Manager->RefreshAnySet();
    EXPECT_FALSE(m_Manager->IsAnySet());
}

TEST_F(DebugManager, TheWindowsAnswerSetsTheStepFields)
{
    cESEvent event;
    cESBreak statement;
    statement.SetDebuggerMark(5);
    // Answer 0 sets step alone, 1 also sets stepEvent to the frame's event, and 3 also sets
    // stepInto. 2 leaves them all unset, and so does 9, which stands for a value outside the known
    // answers.
    const struct
    {
        int answer;
        bool step;
        bool stepOverEvent;
        bool stepInto;
    } cases[] = {
        {0, true, false, false}, {1, true, true, false}, {2, false, false, false}, {3, true, false, true},
        {9, false, false, false},
    };
    for (const auto& c : cases)
    {
        auto* window = new cTestWindow({c.answer});
        m_Manager->SetDebugWindow(window);
        // A new frame for each case, so no step field is left over from the answer before.
        cESCallFrame frame;
        frame.event = &event;
        m_Manager->OnBreak(&statement, nullptr, &frame);
        EXPECT_EQ(window->shown, &event);
        EXPECT_EQ(window->text, "Script.Break()");
        EXPECT_EQ(window->shownMark, 5);
        EXPECT_EQ(frame.step, c.step) << "answer " << c.answer;
        EXPECT_EQ(frame.stepEvent, c.stepOverEvent ? &event : nullptr) << "answer " << c.answer;
        EXPECT_EQ(frame.stepInto, c.stepInto) << "answer " << c.answer;
    }
}

TEST_F(DebugManager, ARunStopsBeforeTheStatementOnABreakpointsRow)
{
    auto* window = new cTestWindow({});
    m_Manager->SetDebugWindow(window);
    // Rows: 0 a, 1 the If, 2 b inside it, 3 c.
    cESEvent* patrol = AddEvent(m_Level, "Patrol", kEventProcedure,
                                {new cESTestMark("a"), If(Compare<cESCNumLess>(Int(1), Int(2)), {new cESTestMark("b")}),
                                 new cESTestMark("c")});
    cESVirtualMachine machine;
    machine.AttachEvent("Patrol");
    m_Manager->GetBreakpoints("Patrol")->Add(cESBreakpoint{"", "", "", 2});
    m_Manager->RefreshAnySet();
    // The breakpoint on row 2 is already set, but rows are given to the statements by
    // GetSourceText(true), so this run has nothing to match it with.
    machine.RunEvents(kEventProcedure);
    EXPECT_TRUE(window->stops.empty()) << "never listed, the statements have no rows";

    patrol->GetSourceText(true);
    // The run above has already recorded its marks; without clearing, ranBefore would hold them
    // too.
    cESTestMark::runs.clear();
    machine.RunEvents(kEventProcedure);
    EXPECT_EQ(window->stops, std::vector<std::string>{"Patrol:2"});
    EXPECT_EQ(window->text, "Procedure()") << "the stopped statement's text";
    EXPECT_EQ(window->ranBefore, std::vector<std::string>{"Patrol:a"});
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Patrol:a", "Patrol:b", "Patrol:c"}));

    m_Manager->GetBreakpoints("Patrol")->Clear();
    m_Manager->RefreshAnySet();
    machine.RunEvents(kEventProcedure);
    // stops still holds the stop of the run before, so a size of 1 means that no new one was
    // added.
    EXPECT_EQ(window->stops.size(), 1u) << "no breakpoint, no stop";
}

TEST_F(DebugManager, TheLocalsAtABreakAreTheMachinesVariablesInItsOrder)
{
    auto* window = new cTestWindow({});
    m_Manager->SetDebugWindow(window);
    // Row 0 sets Count and row 1 is the mark, so a break on row 1 comes when Count already exists.
    cESEvent* patrol = AddEvent(m_Level, "Patrol", kEventProcedure, {IntToVar("Count", Int(3)), new cESTestMark("a")});
    cESVirtualMachine machine;
    cESVariable owner;
    // owner is a local of the test, so it is given without kVarOwned, unlike the Count set further
    // down.
    machine.SetVariable("ThisUnit", &owner, kVarKept);
    machine.AttachEvent("Patrol");
    patrol->GetSourceText(true);
    m_Manager->GetBreakpoints("Patrol")->Add(cESBreakpoint{"", "", "", 1});
    m_Manager->RefreshAnySet();
    machine.RunEvents(kEventProcedure);
    ASSERT_EQ(window->stops, std::vector<std::string>{"Patrol:1"});
    ASSERT_EQ(window->locals.size(), 2u) << "ThisUnit and the temporary Count";
    EXPECT_EQ(window->localClasses,
              (std::map<std::string, std::string>{{"Count", "cESFIntConst"}, {"ThisUnit", "cESVariable"}}));
    std::map<std::string, cObject*> byName(window->locals.begin(), window->locals.end());
    EXPECT_EQ(byName["ThisUnit"], &owner);

    // The order is the machine's: Count kept this time, the same rows.
    machine.SetVariable("Count", Int(3), kVarKept | kVarOwned);
    // Also keeps the index below within the two locals recorded at the break.
    EXPECT_EQ(machine.GetVariableCount(), 2);
    for (int i = 0; i < machine.GetVariableCount(); ++i)
        EXPECT_EQ(window->locals[static_cast<size_t>(i)].first, Str(machine.GetVariableName(i)));
}

// Event E: row 0 mark, row 1 the call of S, row 2 mark; S: rows 0 and 1,
// marks. A breakpoint on the call; the window answers in turn.
TEST_F(DebugManager, StepsFromABreakFollowTheAnswers)
{
    // The last case traced: 3 at E:1 enters the call and stops at S:0, 1 moves on to S:1, and 1 on
    // that last row of S comes out at E:2, where 2 lets the run finish.
    const struct
    {
        const char* what;
        std::deque<int> answers;
        std::vector<std::string> stops;
    } cases[] = {
        {"continue", {2}, {"E:1"}},
        {"step over the call", {1, 2}, {"E:1", "E:2"}},
        {"step into the call", {3, 2}, {"E:1", "S:0"}},
        {"step", {0, 0, 0, 0}, {"E:1", "S:0", "S:1", "E:2"}},
        {"into, then over to the end of S and back", {3, 1, 1, 2}, {"E:1", "S:0", "S:1", "E:2"}},
    };
    cESEvent* e =
        AddEvent(m_Level, "E", kEventProcedure, {new cESTestMark("e1"), SubroutineCall("S"), new cESTestMark("e2")});
    cESEvent* sub = AddEvent(m_Level, "S", kEventSubroutine, {new cESTestMark("s1"), new cESTestMark("s2")});
    // Both events are listed, since a stop such as "S:0" needs rows in S as well.
    e->GetSourceText(true);
    sub->GetSourceText(true);
    // The only breakpoint is in E, so the stops in S and at E:2 come from stepping alone.
    m_Manager->GetBreakpoints("E")->Add(cESBreakpoint{"", "", "", 1});
    m_Manager->RefreshAnySet();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* window = new cTestWindow(c.answers);
        m_Manager->SetDebugWindow(window);
        cESVirtualMachine machine;
        machine.AttachEvents("E|S");
        cESTestMark::runs.clear();
        // S is of another kind and is not started by this call, so its marks come from the call in
        // E, once. The expected runs are the same for all cases: stepping changes where the run
        // pauses, not what it executes.
        machine.RunEvents(kEventProcedure);
        EXPECT_EQ(window->stops, c.stops);
        EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"E:e1", "S:s1", "S:s2", "E:e2"}));
    }
}

// The slot belongs to the class, not to the object: the second cESBreak gets the slot that the
// first one was given. Once entered, the slot is not negative and serves as the index for
// GetBlockAt.
TEST_F(DebugManager, TheProfilerHookEntersEachClassOnce)
{
    cESBreak first;
    cESBreak second;
    cESDebugManager::EnterProfiler(&first);
    cESDebugManager::EnterProfiler(&second);
    EXPECT_GE(first.GetProfilerSlot(), 0);
    EXPECT_EQ(second.GetProfilerSlot(), first.GetProfilerSlot());
    const cCodeProfilerBlock* block = cCodeProfiler::Instance()->GetBlockAt(first.GetProfilerSlot());
    EXPECT_EQ(Str(block->name), "cESBreak");
    EXPECT_EQ(Str(block->parent->name), "Functions");
}
