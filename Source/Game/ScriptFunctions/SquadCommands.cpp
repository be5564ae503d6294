/*
 * Carries out the script calls that command a squad: queueing, stepping and clearing tasks,
 * switching player control, setting movement style, formation and aggression, reviving members and
 * calling supporting squads to help. An Execute first resolves a squad, from a Squad argument or
 * as the running one, then passes the node's properties on to that squad, its cSquadCommandManager
 * or, for help, the machines of other squads. WriteParameters turns properties back into source
 * text, and DeclareClass registers the script name and the properties by name. The result of
 * Execute follows no common rule: several calls answer true even when no squad was found, so read
 * each one before testing it in a script.
 */
#include "Game/ScriptFunctions/SquadCommands.h"

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/Random.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/CommandType.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/Formation.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

IMPLEMENT_CLASS(cSSquad);
IMPLEMENT_CLASS(cSSetCommand);
IMPLEMENT_CLASS(cSProcessNextTask);
IMPLEMENT_CLASS(cSClearTaskList);
IMPLEMENT_CLASS(cSSetForceTaskExec);
IMPLEMENT_CLASS(cSEnablePlayerControl);
IMPLEMENT_CLASS(cSSetMovementStyle);
IMPLEMENT_CLASS(cSSetFormation);
IMPLEMENT_CLASS(cSSetAggressionLevel);
IMPLEMENT_CLASS(cSRespawn);
IMPLEMENT_CLASS(cSRequestHelp);

namespace
{
// Empties the squad's task list and ends its actual command (giving control
// back when the squad asked for it).
void ClearSquadTasks(cSquad& squad)
{
    // A squad without a command manager is left as it is.
    if (cSquadCommandManager* manager = squad.GetCommandManager())
        manager->ClearTasks();
}
} // namespace

cSSquad::~cSSquad() = default;

void cSSquad::DeclareClass(cClass1& c) { SetScriptName(c, "Squad"); }

// ---------------------------------------------------------------- Squad.SetCommand

bool cSSetCommand::Execute(cESContext* context)
{
    // Without a Target node the command carries a default-constructed target. The node is
    // evaluated before the squad is looked up, so its script code runs even when no command gets
    // queued.
    cCommandTarget target;
    if (m_Target.Get())
        target = m_Target.Get()->GetCommandTarget(context);
    cSquad* squad = FindSquadOfArgument(m_Squad.Get(), context, true);
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    // True also when no squad or manager was found; a script can't tell from the result whether
    // the command was queued.
    if (!manager)
        return true;
    cAICommand command(m_Command, target);
    command.SetIntParam(m_IntParam);
    // Clearing has to come before AddTask, or the new command would be thrown away with the old
    // ones. Unlike Squad.ClearTaskList, this call doesn't ask the squad to clear its members'
    // waypoints.
    if (m_ClearQueue)
        manager->ClearTasks();
    manager->AddTask(command);
    return true;
}

void cSSetCommand::WriteParameters(cSourceWriter& writer) const
{
    // ClearQueue takes precedence in the text: with both flags set, "place:ClearQueue" is written
    // and PutInFirstToQueue doesn't show.
    writer.Write(m_ClearQueue ? "place:ClearQueue" : (m_PutInFirstToQueue ? "place:InsertQueue" : "place:AppendQueue"));
    writer.Write(",  Squad:");
    WriteNodeSource(writer, m_Squad.Get(), "ThisSquad");
    // The enumeration text is fetched by property name, so "Command" here must stay the same as
    // the name registered in DeclareClass.
    writer.Write(", Type:" + GetEnumPropertyText(this, "Command"));
    writer.Write(", Target:");
    WriteNodeSource(writer, m_Target.Get(), "NULL");
    CString value;
    value.Format(", IntParam:%d", m_IntParam);
    writer.Write(value);
}

void cSSetCommand::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SetCommand");
    c.AddProperty("ClearQueue", &cSSetCommand::GetClearQueue, &cSSetCommand::SetClearQueue);
    c.AddProperty("PutInFirstToQueue", &cSSetCommand::GetPutInFirstToQueue, &cSSetCommand::SetPutInFirstToQueue);
    AddNodeProperty(c, "Squad", &cSSetCommand::m_Squad);
    c.AddProperty("Command", &cSSetCommand::GetCommand, &cSSetCommand::SetCommand)
        .SetAttribute(kAttrEnum, new cCommandTypeEnum);
    AddNodeProperty(c, "Target", &cSSetCommand::m_Target);
    c.AddProperty("IntParam", &cSSetCommand::GetIntParam, &cSSetCommand::SetIntParam);
}

// ---------------------------------------------------------------- task list

bool cSProcessNextTask::Execute(cESContext* context)
{
    cSquad* squad = GetRunningSquad(context);
    if (!squad)
    {
        // A missing squad is the one case that posts an error and gives false; a squad without a
        // manager passes silently as true.
        PostScriptError("Squad.ProcessNextTask: ThisSquad not found");
        return false;
    }
    if (cSquadCommandManager* manager = squad->GetCommandManager())
        manager->ExecuteNextTask();
    return true;
}

void cSProcessNextTask::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.ProcessNextTask"); }

bool cSClearTaskList::Execute(cESContext* context)
{
    if (cSquad* squad = FindSquadOfTarget(m_Squad.Get(), context, true))
    {
        // Tasks and member waypoints are cleared by separate calls, the first through the manager
        // and the second on the squad, so waypoints are cleared even for a squad without a
        // manager.
        ClearSquadTasks(*squad);
        squad->ClearMemberWaypoints();
    }
    return true;
}

void cSClearTaskList::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.ClearTaskList");
    AddNodeProperty(c, "Squad", &cSClearTaskList::m_Squad);
}

bool cSSetForceTaskExec::Execute(cESContext* context)
{
    if (cSquad* squad = FindSquadOfTarget(m_Squad.Get(), context, true))
        squad->SetForceTaskExec(m_Force);
    return true;
}

void cSSetForceTaskExec::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "ThisSquad");
    writer.Write(m_Force ? ", ON" : ", OFF");
}

void cSSetForceTaskExec::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SetForceTaskExecMode");
    c.AddProperty("Force", &cSSetForceTaskExec::GetForce, &cSSetForceTaskExec::SetForce);
    AddNodeProperty(c, "Squad", &cSSetForceTaskExec::m_Squad);
}

// ---------------------------------------------------------------- player control

bool cSEnablePlayerControl::Execute(cESContext* context)
{
    cSquad* squad = nullptr;
    // A Squad argument that yields no entity ends the call quietly, and one that yields something
    // other than a squad posts an error. Neither falls back on the running squad, which is used
    // only when no argument was given.
    if (m_Squad.Get())
    {
        cNamedObject* entity = GetArgumentEntity(m_Squad.Get(), context);
        if (!entity)
            return true;
        squad = AsSquad(entity);
        if (!squad)
        {
            PostScriptError("EnablePlayerControl: Returned commandtarget is not a squad");
            return true;
        }
    }
    else if (!(squad = GetRunningSquad(context)))
        return true;
    // Both flags must be read before the setters below change them. AutoEnable takes effect only
    // for a squad that had control or was already marked for it. With Enabled off and AutoEnable
    // on, a controlled squad ends as control off, auto on; repeating the call keeps auto on,
    // because the auto flag alone makes hadControl true. A squad with neither flag gets auto off.
    const bool hadControl = squad->GetPlayerControlEnabled() || squad->GetAutoEnablePlayerControl();
    squad->SetAutoEnablePlayerControl(m_AutoEnable && hadControl);
    squad->SetPlayerControlEnabled(m_Enabled);
    // Deselecting depends on ClearSelection alone, not on whether control was switched on or off;
    // without a world host it is skipped.
    if (cWorldScriptHost* host = m_ClearSelection ? GetWorldScriptHost() : nullptr)
        host->Deselect(*squad);
    return true;
}

void cSEnablePlayerControl::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Squad:");
    WriteNodeSource(writer, m_Squad.Get(), "??");
    writer.Write(m_Enabled ? ", Enabled:TRUE" : ", Enabled:FALSE");
}

CString cSEnablePlayerControl::GetTargetName() const
{
    CString squad;
    if (m_Squad.Get())
    {
        // The editor reads the label while a test play runs: a machine of
        // its own and local draws keep the game's variables and streams.
        const cRandom::cLocalDrawScope localDraws;
        cESVirtualMachine scratch;
        cESContext context(&scratch);
        if (const cNamedObject* entity = m_Squad.Get()->GetCommandTarget(&context).GetEntity())
            squad = "T: " + entity->GetName();
    }
    CString text;
    // The cast is needed because a CString object shouldn't be passed through variadic arguments.
    // A squad entity named Alpha gives "T: Alpha, ON"; without an argument or entity the first
    // part is empty and the label reads ", ON".
    text.Format("%s, %s", static_cast<const char*>(squad), m_Enabled ? "ON" : "OFF");
    return text;
}

void cSEnablePlayerControl::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.EnablePlayerControl");
    // The label is looked up by this name, so it must match the property added next. That property
    // is computed from the others, hence hidden and marked as not stored.
    SetLabelProperty(c, "TargetName");
    c.AddProperty("TargetName", &cSEnablePlayerControl::GetTargetName, &cSEnablePlayerControl::SetTargetName)
        .SetAttribute(kAttrHidden, new cHiddenAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    AddNodeProperty(c, "Squad", &cSEnablePlayerControl::m_Squad);
    c.AddProperty("Enabled", &cSEnablePlayerControl::GetEnabled, &cSEnablePlayerControl::SetEnabled);
    c.AddProperty("AutoEnable", &cSEnablePlayerControl::GetAutoEnable, &cSEnablePlayerControl::SetAutoEnable);
    c.AddProperty("ClearSelection", &cSEnablePlayerControl::GetClearSelection,
                  &cSEnablePlayerControl::SetClearSelection);
}

// ---------------------------------------------------------------- style and formation

bool cSSetMovementStyle::Execute(cESContext* context)
{
    if (cSquad* squad = GetRunningSquad(context))
        squad->SetMovementStyle(m_Style);
    return true;
}

void cSSetMovementStyle::WriteParameters(cSourceWriter& writer) const
{
    writer.Write(GetEnumPropertyText(this, "Style"));
}

void cSSetMovementStyle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SetMovementStyle");
    c.AddProperty("Style", &cSSetMovementStyle::GetStyle, &cSSetMovementStyle::SetStyle)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
}

bool cSSetFormation::Execute(cESContext* context)
{
    // Unlike Squad.SetMovementStyle, a missing squad gives false here, so a script can test
    // whether the formation was passed on.
    cSquad* squad = FindSquadOfTarget(m_Squad.Get(), context, true);
    if (!squad)
        return false;
    squad->SetActualFormation(m_Name);
    return true;
}

void cSSetFormation::WriteParameters(cSourceWriter& writer) const
{
    // The squad part appears only when an argument is set; otherwise the text is the formation
    // name alone.
    if (m_Squad.Get())
    {
        writer.Write("Squad:");
        m_Squad.Get()->WriteSource(writer);
        writer.Write(", ");
    }
    writer.Write(m_Name);
}

void cSSetFormation::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SetFormation");
    AddNodeProperty(c, "Squad", &cSSetFormation::m_Squad);
    c.AddProperty("Name", &cSSetFormation::GetName, &cSSetFormation::SetName)
        .SetAttribute(kAttrEnum, new cFormationsEnum);
}

bool cSSetAggressionLevel::Execute(cESContext* context)
{
    if (!m_Level.Get())
        return true;
    // Level is evaluated only once a squad is found. Without a Level node or a squad nothing
    // changes and the result is still true.
    if (cSquad* squad = GetRunningSquad(context))
        squad->SetAggressionLevel(m_Level.Get()->GetInt(context));
    return true;
}

void cSSetAggressionLevel::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.SetAggressionLevel");
    AddNodeProperty(c, "Level", &cSSetAggressionLevel::m_Level);
}

// ---------------------------------------------------------------- respawn and help

bool cSRespawn::Execute(cESContext* context)
{
    const cSquad* squad = AsSquad(GetArgumentEntity(m_Squad.Get(), context));
    // The squad is tested in the loop condition, so a missing one means no rounds at all. Member
    // slots may be null and are skipped. The result is false whether or not anyone was revived.
    for (int i = 0; squad && i < squad->GetMemberCount(); ++i)
        if (cUnit* member = squad->GetMember(i))
            member->Revive();
    return false;
}

void cSRespawn::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), "???"); }

void cSRespawn::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.Respawn");
    AddNodeProperty(c, "Squad", &cSRespawn::m_Squad);
}

bool cSRequestHelp::Execute(cESContext* context)
{
    // Without a Target node the Squad argument isn't even evaluated, as helpers would have nowhere
    // to go.
    cSquad* squad = m_Target.Get() ? AsSquad(GetArgumentEntity(m_Squad.Get(), context)) : nullptr;
    if (!squad)
        return false;
    for (cSquad* helper : squad->GetSupportSquads())
    {
        const cObject* helping = helper->GetHelpingTo();
        cESVirtualMachine* machine = helper->GetMachine();
        // A helper already serving another squad is left to it, while one already helping this
        // squad gets the target again. Of three supporters, one idle, one helping elsewhere and
        // one helping here, the first and third are given the target. The machine is checked
        // before SetHelpingTo, so a squad that couldn't receive the target isn't marked as
        // helping.
        if ((helping && helping != squad) || !machine)
            continue;
        helper->SetHelpingTo(squad);
        // Target is evaluated afresh for each helper, and each machine gets a cCommandTarget of
        // its own. Since the variable is set with kVarOwned, one object must not be shared between
        // machines.
        machine->SetVariable(kHelpTargetVariable, new cCommandTarget(m_Target.Get()->GetCommandTarget(context)),
                             kVarKept | kVarOwned);
    }
    // False on every path, even when helpers were called.
    return false;
}

void cSRequestHelp::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Target.Get(), "???");
    WriteNodeSource(writer, m_Squad.Get(), "???");
}

void cSRequestHelp::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.RequestHelp");
    AddNodeProperty(c, "Target", &cSRequestHelp::m_Target);
    AddNodeProperty(c, "Squad", &cSRequestHelp::m_Squad);
}
