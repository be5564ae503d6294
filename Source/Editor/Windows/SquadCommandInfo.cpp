/*
 * Fills the page's properties from the squad in the current selection at each update. The goal
 * comes from the squad's goal manager, the actual command and the tasks from its command manager,
 * and the remaining settings from the squad itself; either manager may be absent. Commands are
 * turned into text by one shared helper, so the command and the task list read alike.
 */
#include "Editor/Windows/SquadCommandInfo.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

IMPLEMENT_CLASS(cSquadCommandInfo);

void cSquadCommandInfo::DeclareClass(cClass1& c)
{
    using X = cSquadCommandInfo;
    c.AddProperty("Idle", &X::GetIdle, &X::SetIdle);
    c.AddProperty("Goal", &X::GetGoal, &X::SetGoal);
    c.AddProperty("Command", &X::GetCommand, &X::SetCommand);
    c.AddProperty("TaskList", &X::GetTaskList, &X::SetTaskList);
    c.AddProperty("ForceTaskExecution", &X::GetForceTaskExecution, &X::SetForceTaskExecution);
    c.AddProperty("AIMode", &X::GetAIMode, &X::SetAIMode);
    c.AddProperty("AggressionLevel", &X::GetAggressionLevel, &X::SetAggressionLevel);
    c.AddProperty("GuardMode", &X::GetGuardMode, &X::SetGuardMode);
    c.AddProperty("AnyMemberFiring", &X::GetAnyMemberFiring, &X::SetAnyMemberFiring);
}

// The entity's own name is preferred; when the target resolves to no entity, the name stored in
// the target stands in, so the text still tells what was meant.
CString cSquadCommandInfo::CommandText(const cAICommand& command)
{
    CString text = GetCommandTypeName(command.GetType());
    const cCommandTarget& target = command.GetTarget();
    if (target.GetType() != cCommandTarget::eEntity)
        return text;
    const cNamedObject* entity = target.GetEntity();
    return text + "(" + (entity ? entity->GetName() : target.GetEntityName()) + ")";
}

bool cSquadCommandInfo::Update()
{
    // Cleared before the selection is looked at, so these texts don't outlive a squad that is
    // deselected or has no manager.
    SetGoal(CString());
    SetCommand(CString());
    SetTaskList(CString());
    cInfoSelection selection;
    GetInfoSelection(selection);
    cSquad* squad = selection.squad;
    if (!squad)
        return false;
    SetName(squad->GetName());
    if (const cSquadGoalManager* goals = squad->GetGoalManager())
        SetGoal(goals->GetCurrentGoal());
    // A squad without a command manager has no command: it counts as idle.
    SetIdle(true);
    if (cSquadCommandManager* commands = squad->GetCommandManager())
    {
        const cAICommand& actual = commands->GetActualCommand();
        SetIdle(actual.GetType() == cAICommand::kEmptyType);
        SetCommand(CommandText(actual));
        CString tasks;
        // Each task is followed by a separator, the last one too: two tasks give "MOVE,
        // FIRE(Target), ". Empty slots are skipped.
        for (int i = 0; i < commands->GetTaskCount(); ++i)
            if (const cAICommand* task = commands->GetTask(i))
                tasks += CommandText(*task) + ", ";
        SetTaskList(tasks);
    }
    SetForceTaskExecution(squad->GetForceTaskExec());
    SetGuardMode(squad->GetGuardMode());
    // Read through the squad's reflected property, so the string must match the property name on
    // the squad's class.
    SetAIMode(GetEnumPropertyText(squad, "AIMode"));
    SetAggressionLevel(GetEnumPropertyText(squad, "AggressionLevel"));
    bool firing = false;
    // Stops at the first member that fired recently; empty member slots are passed over.
    for (int i = 0; i < squad->GetMemberCount() && !firing; ++i)
        if (cUnit* member = squad->GetMember(i))
            firing = member->IsRecentlyFired();
    SetAnyMemberFiring(firing);
    return false;
}
