// cSquadCommandManager: a squad's actual command, its queue of further
// commands (the task list) and the last known position of the actual
// command's target.
//
// Commands reach it from the player (the task list is replaced by the
// order), from the Cmd script calls (executed at once or queued), from
// "Squad.SetCommand" / "Squad.ProcessNextTask" and from the goal manager,
// which starts the next task while the squad is idle. Executing a command
// hands a copy to every member in member order; each member draws its own
// delay from synchronised stream 2, so the order of the members is part of
// the lock-step state. Ten times a second the manager completes the command
// once every active member reports it done:
//
//     manager.AddTask(move);           // queued
//     manager.ExecuteNextTask();       // the members take it
//     ...                              // Update completes it and drops the task
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/AI/AICommand.h"

#include <cstdint>

class cAISquad;
class cTimerServer;

class cSquadCommandManager : public cObject
{
    DECLARE_CLASS(cSquadCommandManager, cObject);

public:
    // The timer slot of the completion check (every 100 ms).
    static constexpr int kUpdateSlot = 12;

    // The squad (not owned) owns the manager. `timers` is the server the
    // completion check runs on (tests hand in their own).
    explicit cSquadCommandManager(cAISquad* squad);
    cSquadCommandManager(cAISquad* squad, cTimerServer& timers);
    ~cSquadCommandManager() override;
    cSquadCommandManager(const cSquadCommandManager&) = delete;
    cSquadCommandManager& operator=(const cSquadCommandManager&) = delete;

    // "ActualCommand": the command being carried out; EMPTY when none is.
    virtual cAICommand& GetActualCommand() { return m_ActualCommand; }
    virtual void SetActualCommand(const cAICommand& command) { m_ActualCommand = command; }
    // "ExecutingTask": the actual command is the task list's first entry.
    virtual bool GetExecutingTask() const { return m_ExecutingTask; }
    virtual void SetExecutingTask(bool executing) { m_ExecutingTask = executing; }
    // "TaskList": the queued commands, the next (or running) one first.
    virtual int GetTaskCount() const { return m_Tasks.GetCount(); }
    // Null outside the list.
    virtual cAICommand* GetTask(int index) const { return m_Tasks.GetAt(index); }
    // Takes the command: -1 appends; a null command or a position outside
    // the list is refused (a refused command is destroyed).
    virtual void InsertTask(cAICommand* task, int index);
    // Destroys the command and closes the gap; nothing outside the list.
    virtual void RemoveTask(int index) { m_Tasks.RemoveAt(index); }
    // "LastKnownTargetPos": where the actual command's target was last known to be.
    virtual cCommandTarget& GetLastKnownTargetPos() { return m_LastKnownTargetPos; }
    virtual void SetLastKnownTargetPos(const cCommandTarget& target) { m_LastKnownTargetPos = target; }
    // Exchanges two tasks; nothing when either position is outside the list.
    void SwapTasks(int first, int second) { m_Tasks.SwapAt(first, second); }

    // Appends a copy of the command; the actual command keeps running.
    void AddTask(const cAICommand& command);
    // Makes a copy the actual command and hands it to every member.
    void ExecuteCommand(const cAICommand& command, bool executingTask);
    // ExecuteCommand of the first task as a task; nothing with no task.
    void ExecuteNextTask();
    // Ends the actual command: gives the player control back when the squad
    // asked for it, clears the command and drops a task that was running.
    void CompleteCommand();
    // Destroys every task, completes the actual command, ends task execution.
    void ClearTasks();
    // The player's order replaces the squad's orders: ClearTasks, then the
    // order queued as the only task.
    void ReplaceTasks(const cAICommand& order);
    // The actual command is not EMPTY and every active member is done with it.
    bool IsCommandDone() const;
    // Follows the actual command's target; an enemy squad is followed only
    // while this squad's side sees it.
    void RefreshLastKnownTargetPos();

    // Activation: the completion check runs every 100 ms; starting again
    // registers nothing more. Deactivation: it stops.
    void Start();
    void Stop();
    // The timer callback: completes a finished command and follows its
    // target, while the squad is active.
    uint32_t Update(int slot);

    static void DeclareClass(cClass1& c);

private:
    cAISquad* m_Squad;      // not owned
    cTimerServer& m_Timers; // not owned
    cAICommand m_ActualCommand;
    bool m_ExecutingTask = false;
    tOwnedObjectArray<cAICommand> m_Tasks;
    cCommandTarget m_LastKnownTargetPos;
};
