// The squad goal manager: which goals it collects and how it ranks them,
// when it chooses, and what it runs when goals are off.
#include "Game/AI/SquadGoalManager.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Game/AI/SquadCommandManager.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Records the name of the event it runs in.
class cRunRecorder : public cESProcedure
{
public:
    // Keeps a reference, so the vector must exist for as long as an event holding this procedure
    // can run.
    explicit cRunRecorder(std::vector<std::string>& runs) : m_Runs(runs) {}
    bool Execute(cESContext* context) override
    {
        // The context's text is the name of the running event, so one recorder class serves both
        // the Eval and the Exec events.
        m_Runs.push_back(Str(context->GetText()));
        return true;
    }

private:
    std::vector<std::string>& m_Runs;
};

// Builds a one-statement script that returns a constant, which is how a goal's Eval event says
// whether the goal applies.
cESProcedure* Return(int value)
{
    auto* statement = new cESSetReturnValue;
    statement->SetValue(new cESFIntConst(value));
    return statement;
}

// AddGoal and AddRow only prepare events and text; Activate loads the table and attaches the event
// names, so it must come after them. Tests then call the goal step directly and compare the events
// that ran, in order.
class SquadGoalManager : public testing::Test
{
protected:
    SquadGoalManager() : m_Squad(m_Scene.AddSquad("Alpha", 2)), m_Goals(*m_Squad.GetGoalManager()) {}
    ~SquadGoalManager() override { EXPECT_TRUE(m_Scene.TakeMessageBoxes().empty()); }

    // A goal whose ".Eval" returns `applies` and whose ".Exec" is recorded.
    void AddGoal(const char* name, int applies)
    {
        const std::string goal = std::string("Goal.") + name;
        // Goal events are plain events: the squad machine's passes leave them alone.
        m_Scene.AddEvent((goal + ".Eval").c_str(), kEventEvent, {new cRunRecorder(m_Runs), Return(applies)});
        m_Scene.AddEvent((goal + ".Exec").c_str(), kEventEvent, {new cRunRecorder(m_Runs)});
        // Names are joined by bars, so adding goal A appends "Goal.A.Eval|Goal.A.Exec|". The order
        // of the calls becomes the attachment order, which settles ties in priority.
        m_Events += CString(goal.c_str()) + ".Eval|" + goal.c_str() + ".Exec|";
    }
    // The three numbers are the priorities for aggression levels 0, 1 and 2. One left out is 0 and
    // keeps the goal off that level's list.
    void AddRow(const char* goal, int aggressive, int defensive = 0, int cautious = 0)
    {
        m_Table += "[" + std::string(goal) + " : cGoalsPriority]\n{\nName = \"" + goal + "\"\nAgressive = " +
                   std::to_string(aggressive) + "\nDefensive = " + std::to_string(defensive) +
                   "\nCautious = " + std::to_string(cautious) + "\n}\n";
    }
    // Loads the table rows, attaches the events and activates the squad.
    void Activate()
    {
        // Without rows nothing is written or loaded, so the goals have no priorities from a table.
        if (!m_Table.empty())
        {
            m_Files.Write("Inf/Gamelogic/GoalsPriorityTable.inf", m_Table);
            m_Scene.goalsTable.Load(cGoalsPriorityTable::kFileName);
        }
        // Set before the activation, which attaches the events the goals are collected from.
        m_Squad.eventNames = m_Events;
        m_Squad.Activate();
    }
    std::vector<std::string> ListOf(int level) const
    {
        std::vector<std::string> names;
        for (const cSquadGoalManager::cGoalEntry& entry : m_Goals.GetGoalList(level))
            names.push_back(Str(entry.name) + ":" + std::to_string(entry.priority));
        return names;
    }
    // Runs the goal step `calls` times (10 ms each) and returns the runs.
    std::vector<std::string> Calls(int calls)
    {
        m_Runs.clear();
        for (int i = 0; i < calls; ++i)
            m_Goals.Update(cSquadGoalManager::kUpdateSlot);
        // Hands the runs over and leaves the list empty, so each call returns only its own.
        return std::exchange(m_Runs, {});
    }

    cAITestScene m_Scene;
    cAITestSquad& m_Squad;
    cSquadGoalManager& m_Goals;
    std::vector<std::string> m_Runs;
    cTempTree m_Files;
    // Takes its root from the temporary tree, so it must be declared after it; it is also
    // destroyed first, while the tree still exists.
    cDataRootGuard m_DataRoot{m_Files.Root()};
    std::string m_Table;
    CString m_Events;
};

TEST_F(SquadGoalManager, GoalsAreTheAttachedEvalEventsRankedByTheTable)
{
    AddGoal("A", 1);
    AddGoal("B", 1);
    AddGoal("C", 1);
    // Has an Eval event and the highest row, but its name does not begin with "Goal.", so it must
    // not be listed.
    m_Scene.AddEvent("Other.Eval", kEventEvent, {});
    // A second attachment of an Exec event must not list goal A twice, since only Eval events
    // count as goals.
    m_Events += "Other.Eval|Goal.A.Exec";
    AddRow("Goal.A", 5, 2, 0);
    AddRow("Goal.B", 7, 2, 3);
    AddRow("Goal.C", 5, 0, 0);
    AddRow("Other", 9, 9, 9);
    Activate();
    EXPECT_EQ(ListOf(0), (std::vector<std::string>{"Goal.B:7", "Goal.A:5", "Goal.C:5"}))
        << "highest first, equal ones in attachment order";
    // Both have 2 here and keep their attachment order, while C has 0 at this level and drops out.
    EXPECT_EQ(ListOf(1), (std::vector<std::string>{"Goal.A:2", "Goal.B:2"}));
    EXPECT_EQ(ListOf(2), std::vector<std::string>{"Goal.B:3"}) << "priority 0 leaves a goal out";
    EXPECT_TRUE(ListOf(3).empty());

    m_Squad.aggressionLevel = 1;
    EXPECT_EQ(m_Goals.GetGoalPriority("Goal.B"), 2);
    // A goal that is unknown or has an empty name gets 1, as does a known one at a level without a
    // list.
    EXPECT_EQ(m_Goals.GetGoalPriority("Goal.Unknown"), 1);
    EXPECT_EQ(m_Goals.GetGoalPriority(""), 1);
    m_Squad.aggressionLevel = 3;
    EXPECT_EQ(m_Goals.GetGoalPriority("Goal.B"), 1);
}

TEST_F(SquadGoalManager, EvaluationIsTrueOnlyForANonZeroInt)
{
    AddGoal("Yes", 4);
    AddGoal("No", 0);
    // This event has no statements, so running it returns no value at all.
    m_Scene.AddEvent("Goal.Text.Eval", kEventEvent, {});
    m_Events += "Goal.Text.Eval";
    Activate();
    EXPECT_TRUE(m_Goals.EvaluateGoal("Goal.Yes"));
    EXPECT_FALSE(m_Goals.EvaluateGoal("Goal.No"));
    // Leaves a 1 behind on purpose: if it were still there after the run, a goal that returned
    // nothing would seem to apply.
    m_Squad.GetScriptMachine()->SetReturnValue(new cInt(1));
    EXPECT_FALSE(m_Goals.EvaluateGoal("Goal.Text")) << "the value is cleared before the run";
    EXPECT_FALSE(m_Goals.EvaluateGoal("Goal.Missing"));
    m_Scene.scriptRunning = false;
    EXPECT_FALSE(m_Goals.EvaluateGoal("Goal.Yes"));
}

TEST_F(SquadGoalManager, TheFirstApplyingGoalOfTheLevelIsChosenOnceASecond)
{
    AddGoal("Attack", 0);
    AddGoal("Defend", 1);
    AddGoal("Hide", 1);
    // Level 0 ranks Attack 8, Defend 6 and Hide 2. At level 1 only Hide has a priority, so it
    // stands alone there.
    AddRow("Goal.Attack", 8);
    AddRow("Goal.Defend", 6);
    AddRow("Goal.Hide", 2, 9);
    Activate();
    ASSERT_EQ(m_Goals.GetCounter(), 52) << "squad 1 starts at (1 x 251) mod 100 + 1";
    // From 52 the counter passes 40 and 20, goal steps without a choice; 0
    // wraps to 100 and chooses.
    EXPECT_EQ(Calls(32), std::vector<std::string>{});
    EXPECT_EQ(Str(m_Goals.GetCurrentGoal()), "");
    const std::vector<std::string> choice = Calls(20);
    // Attack is asked first and does not apply. Defend applies and runs, which ends the search, so
    // Hide is not even asked.
    EXPECT_EQ(choice, (std::vector<std::string>{"Goal.Attack.Eval", "Goal.Defend.Eval", "Goal.Defend.Exec"}));
    EXPECT_EQ(Str(m_Goals.GetCurrentGoal()), "Goal.Defend");
    EXPECT_EQ(m_Goals.GetChosenGoals().GetCount(), 1);
    // Any state but 0 will do; it shows that clearing the goal resets the state with it.
    m_Goals.SetGoalState(5);
    EXPECT_EQ(Calls(20), std::vector<std::string>{}) << "the next goal step clears the goal";
    EXPECT_EQ(Str(m_Goals.GetCurrentGoal()), "");
    EXPECT_EQ(m_Goals.GetGoalState(), 0);
    // The counter stood at 100 after the choice. The 20 calls above took it to 80, these 60 take
    // it to 20, and the next 20 reach the wrap and choose again.
    EXPECT_EQ(Calls(60), std::vector<std::string>{});
    EXPECT_EQ(Calls(20).size(), 3u) << "one choice every 100 calls";

    m_Squad.aggressionLevel = 1;
    EXPECT_EQ(Calls(100), (std::vector<std::string>{"Goal.Hide.Eval", "Goal.Hide.Exec"}));
    m_Squad.aggressionLevel = 3;
    EXPECT_TRUE(Calls(100).empty()) << "no list for level 3";
}

TEST_F(SquadGoalManager, ACounterStartingAtOneChoosesOnItsFirstCall)
{
    cAITestSquad& squad = m_Scene.AddSquad("Zero", 0);
    // The fixture's own squad has number 1, so the one above is 2 and this one is 3.
    m_Scene.AddSquad("Pad", 0);
    ASSERT_EQ(squad.GetSquadId(), 2u);
    EXPECT_EQ(squad.GetGoalManager()->GetCounter(), 3) << "(2 x 251) mod 100 + 1";
    {
        // A separate scene numbers its squads from 1 again, so the hundredth added is squad 100.
        cAITestScene other;
        cAITestSquad* last = nullptr;
        for (int i = 0; i < 100; ++i)
            last = &other.AddSquad("S", 0);
        EXPECT_EQ(last->GetGoalManager()->GetCounter(), 1) << "squad 100 starts at (100 x 251) mod 100 + 1";
    }

    AddGoal("Now", 1);
    AddRow("Goal.Now", 1);
    Activate();
    // Counts down from 52 and stops just before the wrap, so the single call that follows is the
    // one that chooses.
    while (m_Goals.GetCounter() != 1)
        Calls(1);
    EXPECT_EQ(Calls(1), (std::vector<std::string>{"Goal.Now.Eval", "Goal.Now.Exec"}));
    EXPECT_EQ(m_Goals.GetCounter(), 100);
}

TEST_F(SquadGoalManager, ThePlayersTaskComesFirst)
{
    // Has no row in the table, so ranking cannot choose it; it is taken by name when the player's
    // order or the force flag asks for it.
    AddGoal("RunTask_All_A", 1);
    AddGoal("Attack", 1);
    AddRow("Goal.Attack", 8);
    Activate();
    m_Squad.GetCommandManager()->AddTask(cAICommand(1));
    EXPECT_EQ(Str(m_Goals.ChooseGoal()), "Goal.Attack") << "a scripted task waits for its goal";
    cAICommand order(1);
    order.SetIssuedByUser(true);
    m_Squad.GetCommandManager()->ReplaceTasks(order);
    EXPECT_EQ(Str(m_Goals.ChooseGoal()), "Goal.RunTask_All_A");
    // Choosing alone records nothing; the record is kept by the update that acts on the choice.
    EXPECT_EQ(m_Goals.GetChosenGoals().GetCount(), 0);
    m_Squad.GetCommandManager()->ClearTasks();
    // The list is empty now, so the flag alone brings the task goal to the front.
    m_Squad.forceTaskExec = true;
    EXPECT_EQ(Str(m_Goals.ChooseGoal()), "Goal.RunTask_All_A");
}

TEST_F(SquadGoalManager, WithGoalsOffTheSquadWorksThroughItsTasks)
{
    AddGoal("Attack", 1);
    AddRow("Goal.Attack", 8);
    Activate();
    m_Scene.squadPlayerControlEnabled = false;
    cSquadCommandManager& commands = *m_Squad.GetCommandManager();
    commands.AddTask(cAICommand(24));
    commands.AddTask(cAICommand(27));
    // Counting down from 52, 13 calls take the counter past 40, the first step at which a task can
    // start.
    EXPECT_TRUE(Calls(13).empty());
    EXPECT_EQ(commands.GetActualCommand().GetType(), 24) << "the next body step starts the first task";
    // Passes the step at 20 as well, where the running command keeps the second task waiting.
    Calls(20);
    EXPECT_EQ(commands.GetActualCommand().GetType(), 24) << "a busy squad waits";
    for (cAITestUnit* member : m_Squad.members)
        member->done = true;
    m_Scene.Advance(100);
    EXPECT_EQ(commands.GetActualCommand().GetType(), cAICommand::kEmptyType);
    // Steps lie 20 calls apart, so any 20 calls contain one, wherever the clock above left the
    // counter.
    Calls(20);
    EXPECT_EQ(commands.GetActualCommand().GetType(), 27);

    m_Scene.squadPlayerControlEnabled = true;
    // Control is on again, so the cover alone must now keep the goals off while the tasks go on.
    m_Scene.coversShown = true;
    commands.ClearTasks();
    commands.AddTask(cAICommand(24));
    EXPECT_TRUE(Calls(100).empty()) << "no goal runs behind the cover";
    EXPECT_EQ(commands.GetActualCommand().GetType(), 24);
}

TEST_F(SquadGoalManager, AnInactiveSquadOrAStoppedManagerRunsNothing)
{
    AddGoal("Attack", 1);
    AddRow("Goal.Attack", 8);
    Activate();
    // A second activation on top of the first. If it registered the update twice, the counter
    // would run at double speed and choose twice in the second below.
    m_Squad.Activate();
    // Advances in steps of 10, the interval of the goal step, so 100 steps bring the counter round
    // once.
    for (int step = 0; step < 100; ++step)
        m_Scene.Advance(10);
    EXPECT_EQ(m_Runs.size(), 2u) << "started twice, registered once: one choice a second";

    m_Squad.active = false;
    EXPECT_TRUE(Calls(200).empty());
    // Active again, so the stopped manager is the only reason left for nothing to run.
    m_Squad.active = true;
    m_Squad.Deactivate();
    EXPECT_FALSE(m_Scene.timers.HasCallback(&m_Goals, &cSquadGoalManager::Update));
    m_Runs.clear();
    // Long enough for two choices if the update were still registered.
    for (int step = 0; step < 200; ++step)
        m_Scene.Advance(10);
    EXPECT_TRUE(m_Runs.empty());
}

TEST_F(SquadGoalManager, Reflection)
{
    cClass* metaclass = cClass::FindClass("cSquadGoalManager");
    std::vector<std::string> names;
    for (const CString& name : metaclass->GetPropertyNames())
        names.push_back(Str(name));
    // Only the current goal and its state are reflected; the lists and the counter are not
    // properties.
    EXPECT_EQ(names, (std::vector<std::string>{"CurrentGoal", "GoalState"}));
    EXPECT_EQ(ThrownMessage([&] { delete metaclass->CreateObject(); }),
              "cSquadGoalManager cannot be created indirectly.");
}
} // namespace
