// cSquadGoalManager: how a squad the computer drives chooses what to do.
//
// A goal is a pair of script events attached to the squad's machine:
// "Goal.<name>.Eval" decides whether the goal applies now (it leaves a
// non-zero cInt as the machine's return value) and "Goal.<name>.Exec"
// carries it out, typically by queuing commands. The manager ranks the goals
// of the squad's aggression level by the goals priority table, asks them in
// order and runs the first that applies; "Goal.RunTask_All_A" comes first
// while the player's order is the squad's next task. Squads whose goals are
// off (the world's "SquadPlayerControlEnabled" clear, or the cover up) work
// through their task list instead.
//
// The body of Update runs every 200 ms and chooses a goal every second;
// squads are spread over the steps by their identifiers.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cAISquad;
class cESVirtualMachine;
class cGoalsPriorityTable;
class cTimerServer;

class cSquadGoalManager : public cObject
{
    DECLARE_CLASS(cSquadGoalManager, cObject);

public:
    // The timer slot of the goal steps (every 10 ms).
    static constexpr int kUpdateSlot = 15;
    // The aggression levels with a goal list: 0 AGGRESSIVE, 1 DEFENSIVE, 2 CAUTIOUS.
    static constexpr int kLevelCount = 3;

    // One goal of a level's list.
    struct cGoalEntry
    {
        CString name;      // the event name without ".Eval"
        CString evalEvent; // the name with ".Eval", made once
        int priority;
    };

    // The squad (not owned) owns the manager. `timers` is the server the
    // steps run on (tests hand in their own).
    explicit cSquadGoalManager(cAISquad* squad);
    cSquadGoalManager(cAISquad* squad, cTimerServer& timers);
    ~cSquadGoalManager() override;
    cSquadGoalManager(const cSquadGoalManager&) = delete;
    cSquadGoalManager& operator=(const cSquadGoalManager&) = delete;

    // "CurrentGoal": the goal chosen last, without ".Eval" or ".Exec".
    virtual CString GetCurrentGoal() const { return m_CurrentGoal; }
    virtual void SetCurrentGoal(const CString& goal) { m_CurrentGoal = goal; }
    // "GoalState": free for the goal's scripts; 0 whenever the goal changes.
    virtual int GetGoalState() const { return m_GoalState; }
    virtual void SetGoalState(int state) { m_GoalState = state; }

    // Activation: takes the squad's machine and the game's table, builds
    // the goal lists from the events attached now, clears the goal and runs
    // Update every 10 ms (registered once). Deactivation: no more steps.
    void Start();
    void Stop();
    // The timer callback.
    uint32_t Update(int slot);

    // Runs the goal's ".Eval" event; true when it left a non-zero cInt.
    bool EvaluateGoal(const CString& goal);
    // The first goal of the squad's level that applies; empty when none does.
    CString PickGoal();
    // The goal for this choice: the task goal while the squad must run its
    // tasks and the task goal applies, otherwise PickGoal.
    CString ChooseGoal();
    // The goal's priority for the squad's aggression level; 1 for an
    // unknown goal or level.
    int GetGoalPriority(const CString& goal) const;

    int GetCounter() const { return m_Counter; }
    // The goals of one level, highest priority first; empty outside the levels.
    const tArray<cGoalEntry>& GetGoalList(int level) const;
    // The goal the last choice found by priority (none or one).
    const tArray<CString>& GetChosenGoals() const { return m_Chosen; }

    static void DeclareClass(cClass1& c);

private:
    // The step countdown's start for a squad: (identifier x 251) mod 100 + 1.
    static int FirstCounter(uint32_t squadId);
    void BuildGoalLists();
    // Runs the ".Eval" event of that name; true when it left a non-zero cInt.
    bool RunEvaluation(const CString& evalEvent);
    void RunGoalStep();
    void RunTaskStep();
    // The priority of a goal in a table row's column of the level; 0 when
    // the level has no column.
    int RowPriority(const CString& goal, int level) const;

    cAISquad* m_Squad;      // not owned
    cTimerServer& m_Timers; // not owned
    CString m_CurrentGoal;
    int m_GoalState = 0;
    int m_Counter;
    cESVirtualMachine* m_Machine = nullptr;        // not owned; set by Start
    const cGoalsPriorityTable* m_Table = nullptr;  // not owned; set by Start
    tArray<cGoalEntry> m_Goals[kLevelCount];
    tArray<CString> m_Chosen;
};
