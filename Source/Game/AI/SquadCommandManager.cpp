/*
 * Runs a squad's orders one at a time. ExecuteCommand copies a command into the actual command and
 * passes it to the members, Update polls them through IsCommandDone, and CompleteCommand clears it
 * and drops the task it came from. A task stays at the head of the list while it runs, and
 * m_ExecutingTask records that link. Completion is checked only between Start and Stop, and a
 * finished task does not start the next one by itself.
 */
#include "Game/AI/SquadCommandManager.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EmbeddedProperty.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/CommandTypeNames.h"

#include <cmath>

IMPLEMENT_CLASS(cSquadCommandManager);

namespace
{
// The command type whose FloatParam turns the squad ("MOVE").
constexpr int kMoveCommandType = 1;
} // namespace

cSquadCommandManager::cSquadCommandManager(cAISquad* squad) : cSquadCommandManager(squad, GameLogicTimerServer) {}

cSquadCommandManager::cSquadCommandManager(cAISquad* squad, cTimerServer& timers) : m_Squad(squad), m_Timers(timers)
{
}

// The timer must let go of this object before its members are destroyed.
cSquadCommandManager::~cSquadCommandManager() { Stop(); }

void cSquadCommandManager::InsertTask(cAICommand* task, int index)
{
    if (!task)
        return;
    // An index equal to the count is allowed and appends, just as -1 does.
    if (index < -1 || index > m_Tasks.GetCount())
    {
        task->Destruct();
        return;
    }
    m_Tasks.InsertAt(task, index);
}

void cSquadCommandManager::AddTask(const cAICommand& command) { m_Tasks.InsertAt(new cAICommand(command), -1); }

void cSquadCommandManager::ExecuteCommand(const cAICommand& command, bool executingTask)
{
    // The command is copied, so the running order does not depend on the list entry it came from.
    m_ActualCommand = command;
    m_ExecutingTask = executingTask;
    // A heading that is not a number would spread to every member's formation place.
    if (m_ActualCommand.GetType() == kMoveCommandType && std::isfinite(m_ActualCommand.GetFloatParam()))
        m_Squad->SetRotation(m_ActualCommand.GetFloatParam());
    // The squad has already turned by now, so members receive the command with the new heading in
    // force.
    m_Squad->HandCommandToMembers(m_ActualCommand);
    RefreshLastKnownTargetPos();
}

void cSquadCommandManager::ExecuteNextTask()
{
    // The task is not removed here. CompleteCommand does that, so the running task still shows as
    // the first entry.
    if (const cAICommand* task = m_Tasks.GetAt(0))
        ExecuteCommand(*task, true);
}

void cSquadCommandManager::CompleteCommand()
{
    if (m_Squad->GetAutoEnablePlayerControl())
    {
        // The request is good for one command only, so it is reset as it is honoured.
        m_Squad->SetAutoEnablePlayerControl(false);
        m_Squad->SetPlayerControlEnabled(true);
    }
    m_ActualCommand.Clear();
    // A command executed directly leaves the list alone, since its first entry is still waiting.
    if (m_ExecutingTask)
        m_Tasks.RemoveAt(0);
}

void cSquadCommandManager::ClearTasks()
{
    // With the list emptied first, the removal inside CompleteCommand finds nothing to drop.
    // CompleteCommand leaves the flag as it was, so it is reset afterwards. Otherwise a second
    // completion could drop a task added since.
    m_Tasks.DeleteAll();
    CompleteCommand();
    m_ExecutingTask = false;
}

void cSquadCommandManager::ReplaceTasks(const cAICommand& order)
{
    // The order must not refer to a task in this list or to the actual command, because both are
    // gone before it is copied.
    ClearTasks();
    AddTask(order);
}

bool cSquadCommandManager::IsCommandDone() const
{
    // Without this test an idle squad would count as done on every tick, and Update would complete
    // again and again, each time dropping a waiting task while the flag is set.
    if (m_ActualCommand.GetType() == cAICommand::kEmptyType)
        return false;
    for (int i = 0; i < m_Squad->GetMemberCount(); ++i)
    {
        const cAIUnit* member = m_Squad->GetAIMember(i);
        // Empty slots and inactive members hold nothing up, so with no active member at all the
        // command counts as done.
        if (member && member->IsUnitActive() && !member->IsIdle())
            return false;
    }
    return true;
}

void cSquadCommandManager::RefreshLastKnownTargetPos()
{
    const cCommandTarget& target = m_ActualCommand.GetTarget();
    switch (target.GetType())
    {
    case cCommandTarget::eEmpty: m_LastKnownTargetPos.Clear(); return;
    case cCommandTarget::eEntity:
    {
        // A target gone from the world, or an enemy squad out of sight, stays where it was last known.
        cNamedObject* entity = target.GetEntity();
        if (!entity)
            return;
        const cAISquad* squad = AsAISquad(entity);
        // Only squads are subject to sight. Any other entity is followed wherever it goes.
        if (squad && !squad->IsSeenBySide(m_Squad->GetSquadOwner()))
            return;
        break;
    }
    default: break;
    }
    m_LastKnownTargetPos.SetPosition(target.GetPosition());
}

void cSquadCommandManager::Start()
{
    // Without the check, a second Start would make Update run twice per period.
    if (!m_Timers.HasCallback(this, &cSquadCommandManager::Update))
        m_Timers.AddTimer(kUpdateSlot, this, &cSquadCommandManager::Update);
}

void cSquadCommandManager::Stop() { m_Timers.RemoveCallbacks(this); }

uint32_t cSquadCommandManager::Update(int)
{
    // An inactive squad keeps its command and tasks untouched until it is active again.
    if (!m_Squad->IsSquadActive())
        return 0;
    // Completion comes first, so the refresh below already works on the cleared command.
    if (IsCommandDone())
        CompleteCommand();
    RefreshLastKnownTargetPos();
    return 0;
}

void cSquadCommandManager::DeclareClass(cClass1& c)
{
    SetTypeBits(AddEmbeddedProperty(c, "ActualCommand", &cSquadCommandManager::GetActualCommand,
                                    &cSquadCommandManager::SetActualCommand),
                0, kStoreSaveGame)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cAICommand::GetStaticClass()));
    // Saved along with the list, since it tells whether the first task is running or still
    // waiting.
    SetTypeBits(
        c.AddProperty("ExecutingTask", &cSquadCommandManager::GetExecutingTask, &cSquadCommandManager::SetExecutingTask),
        0, kStoreSaveGame);
    SetTypeBits(c.AddProperty("TaskList", &cSquadCommandManager::GetTaskCount, &cSquadCommandManager::GetTask,
                              &cSquadCommandManager::InsertTask, &cSquadCommandManager::RemoveTask,
                              &cSquadCommandManager::SwapTasks),
                0, kStoreSaveGame)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cAICommand::GetStaticClass()));
    SetTypeBits(AddEmbeddedProperty(c, "LastKnownTargetPos", &cSquadCommandManager::GetLastKnownTargetPos,
                                    &cSquadCommandManager::SetLastKnownTargetPos),
                0, kStoreSaveGame)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cCommandTarget::GetStaticClass()));
}
