// The debug manager: whether any breakpoint is set, and how the debugger
// window's answer at a break sets the frame's step fields.
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Script/ESDebugManager.h"
#include "ScriptTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

namespace
{
class cTestWindow : public cEventDebugWindow
{
public:
    explicit cTestWindow(int answer) : answer(answer) {}
    void ShowEventSource(cESEvent* event) override { shown = event; }
    int ShowBreak(const CString& sourceText, int32_t mark, cESCallFrame*) override
    {
        text = Str(sourceText);
        shownMark = mark;
        return answer;
    }

    int answer;
    cESEvent* shown = nullptr;
    std::string text;
    int32_t shownMark = 0;
};

class DebugManager : public ScriptTest
{
protected:
    ~DebugManager() override { cESDebugManager::DeleteInstance(); }

    cESDebugManager* m_Manager = cESDebugManager::Instance();
};
} // namespace

TEST_F(DebugManager, AnySetFollowsTheBreakpoints)
{
    EXPECT_EQ(m_Manager->FindBreakpoints("Patrol"), nullptr);
    ESBreakpoints* patrol = m_Manager->GetBreakpoints("Patrol");
    m_Manager->GetBreakpoints("Guard");
    m_Manager->RefreshAnySet();
    EXPECT_FALSE(m_Manager->IsAnySet()) << "events without breakpoints";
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
        auto* window = new cTestWindow(c.answer);
        m_Manager->SetDebugWindow(window);
        cESCallFrame frame;
        frame.event = &event;
        m_Manager->OnBreak(&statement, &frame);
        EXPECT_EQ(window->shown, &event);
        EXPECT_EQ(window->text, "Script.Break()");
        EXPECT_EQ(window->shownMark, 5);
        EXPECT_EQ(frame.step, c.step) << "answer " << c.answer;
        EXPECT_EQ(frame.stepEvent, c.stepOverEvent ? &event : nullptr) << "answer " << c.answer;
        EXPECT_EQ(frame.stepInto, c.stepInto) << "answer " << c.answer;
    }
}

TEST_F(DebugManager, ARunNeverStopsAtABreakpoint)
{
    m_Manager->SetDebugWindow(new cTestWindow(0));
    m_Manager->GetBreakpoints("Patrol")->Add(cESBreakpoint{"", "", "", 0});
    m_Manager->RefreshAnySet();
    AddEvent(m_Level, "Patrol", kEventProcedure, {new cESTestMark("ran")});
    cESVirtualMachine machine;
    machine.AttachEvent("Patrol");
    machine.RunEvents(kEventProcedure);
    EXPECT_EQ(cESTestMark::runs, std::vector<std::string>{"Patrol:ran"});
}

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
