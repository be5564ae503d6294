/*
 * Answers the yes-or-no questions that scripts ask about a squad. Each Evaluate first settles
 * which squad is meant, from its Squad argument or the running squad, then reads that squad's
 * state afresh and changes nothing in it. The lookups differ in how they treat a unit, a wrong
 * entity or an unset argument, so they cannot be swapped freely. WriteParameters turns the
 * arguments back into script text, and DeclareClass ties each class to its script name and
 * properties.
 */
#include "Game/ScriptFunctions/SquadConditions.h"

#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

IMPLEMENT_CLASS(cESCSquad);
IMPLEMENT_CLASS(cSIsDead);
IMPLEMENT_CLASS(cSIsActive);
IMPLEMENT_CLASS(cSIsIdle);
IMPLEMENT_CLASS(cSHasTask);
IMPLEMENT_CLASS(cSIsAnyMemberMoving);
IMPLEMENT_CLASS(cSIsForceTaskExecMode);
IMPLEMENT_CLASS(cSIsGuardMode);
IMPLEMENT_CLASS(cSIsIdealDefendPosition);
IMPLEMENT_CLASS(cSCanReact);
IMPLEMENT_CLASS(cSIsEnemyUnitInLOS);

namespace
{
// Squad's entity when it names one, else the running squad; null when that is no squad.
cSquad* ConditionSquadOfEntity(cCommandTargetReturn* argument, cESContext* context)
{
    cNamedObject* entity = GetArgumentEntity(argument, context);
    // Falls back to the running squad whenever the argument yields no entity, even if an argument
    // was given. An entity that is not a squad gives null instead, so a wrong argument is not
    // silently replaced by the running squad.
    return entity ? AsSquad(entity) : GetRunningSquad(context);
}

// The squad's actual command; null without a command manager.
const cAICommand* ConditionActualCommand(cSquad& squad)
{
    cSquadCommandManager* manager = squad.GetCommandManager();
    // The pointer leads into the manager's own command, so callers use it at once and do not keep
    // it.
    return manager ? &manager->GetActualCommand() : nullptr;
}

void WriteLabelledSquad(cSourceWriter& writer, const cESDebug* squad)
{
    // An unset Squad prints nothing, and the call then reads as one about the running squad.
    if (squad)
    {
        writer.Write("Squad:");
        squad->WriteSource(writer);
    }
}
} // namespace

// The destructor is pure in the header to keep the group abstract, yet every derived destructor
// still calls it, so this body must exist or the program does not link.
cESCSquad::~cESCSquad() = default;

void cESCSquad::DeclareClass(cClass1& c) { SetScriptName(c, "Squad"); }

// ---------------------------------------------------------------- squad state

bool cSIsDead::Evaluate(cESContext* context)
{
    // Here the presence of the argument decides, not its result: a Squad that is set but yields no
    // squad leads to the posted line and false, without trying the running squad.
    cSquad* squad = m_Squad.Get() ? AsSquad(GetArgumentEntity(m_Squad.Get(), context)) : GetRunningSquad(context);
    if (!squad)
    {
        PostScriptError("cSIsDead: Squad not specified or invalid and no ThisSquad found");
        return false;
    }
    return squad->AreAllMembersDead();
}

void cSIsDead::WriteParameters(cSourceWriter& writer) const { WriteLabelledSquad(writer, m_Squad.Get()); }

CString cSIsDead::GetTargetName() const
{
    const CString name = GetEntityNameAside(m_Squad.Get());
    // The prefix is left off an empty name, so that the label stays empty rather than reading "T:
    // ".
    return name.IsEmpty() ? name : "T: " + name;
}

void cSIsDead::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsDead");
    // Must be the same string as the property added below, which supplies the label.
    SetLabelProperty(c, "TargetName");
    AddNodeProperty(c, "Squad", &cSIsDead::m_Squad);
    // The text is derived from Squad at each read and the setter drops what it is given, so a
    // stored value would be of no use when loaded.
    c.AddProperty("TargetName", &cSIsDead::GetTargetName, &cSIsDead::SetTargetName)
        .SetAttribute(kAttrHidden, new cHiddenAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}

bool cSIsActive::Evaluate(cESContext* context)
{
    // SquadOfEntity comes before AsSquad so that a unit leads to its squad; "Squad.IsDead" and
    // "Squad.IsIdle" leave this step out.
    const cSquad* squad = m_Squad.Get() ? AsSquad(SquadOfEntity(GetArgumentEntity(m_Squad.Get(), context)))
                                        : GetRunningSquad(context);
    if (!squad)
    {
        PostScriptError("cSIsActive: Squad not specified or invalid and no ThisSquad found");
        return false;
    }
    return squad->IsActive();
}

void cSIsActive::WriteParameters(cSourceWriter& writer) const { WriteLabelledSquad(writer, m_Squad.Get()); }

void cSIsActive::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsActive");
    AddNodeProperty(c, "Squad", &cSIsActive::m_Squad);
}

bool cSIsIdle::Evaluate(cESContext* context)
{
    cSquad* squad = ConditionSquadOfEntity(m_Squad.Get(), context);
    if (!squad)
    {
        PostScriptError("Squad.IsIdle: invalid squad");
        return false;
    }
    const cAICommand* actual = ConditionActualCommand(*squad);
    // A squad without a command manager has no actual command and counts as idle.
    return !actual || actual->GetType() == cAICommand::kEmptyType;
}

void cSIsIdle::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsIdle");
    AddNodeProperty(c, "Squad", &cSIsIdle::m_Squad);
}

bool cSHasTask::Evaluate(cESContext* context)
{
    cSquad* squad = ConditionSquadOfEntity(m_Squad.Get(), context);
    const cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    // Looks at the waiting list, not at the actual command. A squad can be idle and still have a
    // task, for instance after "Squad.SetCommand" has queued one that "Squad.ProcessNextTask" has
    // not yet handed out.
    return manager && manager->GetTaskCount() > 0;
}

void cSHasTask::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), ""); }

void cSHasTask::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.HasTask");
    AddNodeProperty(c, "Squad", &cSHasTask::m_Squad);
}

// ---------------------------------------------------------------- members and modes

bool cSIsAnyMemberMoving::Evaluate(cESContext* context)
{
    cSquad* squad = FindSquadOfArgument(m_Squad.Get(), context, false);
    // An unset Squad answers false here; it does not stand for the running squad.
    if (!m_Squad.Get() || !squad)
        return false;
    for (int i = 0; i < squad->GetMemberCount(); ++i)
    {
        cUnit* member = squad->GetMember(i);
        // One member still on its way is enough. Null members are passed over, and a squad without
        // members answers false.
        if (member && !member->IsCommandTargetReached())
            return true;
    }
    return false;
}

void cSIsAnyMemberMoving::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "???");
}

void cSIsAnyMemberMoving::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsAnyMemberMoving");
    AddNodeProperty(c, "Squad", &cSIsAnyMemberMoving::m_Squad);
}

bool cSIsForceTaskExecMode::Evaluate(cESContext* context)
{
    cSquad* squad = FindSquadOfArgument(m_Squad.Get(), context, true);
    if (!squad)
        return false;
    // The squad's own flag settles the answer first; the actual command matters only when the flag
    // is off.
    if (squad->GetForceTaskExec())
        return true;
    const cAICommand* actual = ConditionActualCommand(*squad);
    // The issuer counts only for a real command: an EMPTY one gives false even if it is marked as
    // the player's.
    return actual && actual->GetType() != cAICommand::kEmptyType && actual->GetIssuedByUser();
}

void cSIsForceTaskExecMode::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "\"ThisSquad\"");
}

void cSIsForceTaskExecMode::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsInForceTaskExecMode");
    AddNodeProperty(c, "Squad", &cSIsForceTaskExecMode::m_Squad);
}

bool cSIsGuardMode::Evaluate(cESContext* context)
{
    const cSquad* squad = FindSquadOfArgument(m_Squad.Get(), context, true);
    return squad && squad->GetGuardMode();
}

void cSIsGuardMode::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "\"ThisSquad\"");
}

void cSIsGuardMode::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsGuard");
    AddNodeProperty(c, "Squad", &cSIsGuardMode::m_Squad);
}

// ---------------------------------------------------------------- ground and enemies

bool cSIsIdealDefendPosition::Evaluate(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    // Without members there is no average ground to compare with; an empty
    // table has no ground at all.
    if (!squad || !m_Source.Get() || !table || squad->GetMemberCount() == 0)
        return false;
    // The target's ground is looked up once, before the members are visited, as the fixed side of
    // the comparison.
    const cTerrainTableEntry* target = table->GetEntryAt(m_Source.Get()->GetCommandTarget(context).GetPosition());
    if (!target)
        return false;
    float sum = 0.0f;
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (const cUnit* member = squad->GetMember(i))
            sum += table->GetEntryAt(member->GetPos())->GetDefenceModifier();
    // Equal ground is good enough. With three members on modifiers 1.0, 2.0 and 3.0 the average is
    // 6.0 / 3 = 2.0, so a target of 2.0 answers true and one of 1.5 answers false.
    return target->GetDefenceModifier() >= sum / float(squad->GetMemberCount());
}

void cSIsIdealDefendPosition::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.IsIdealDefendPosition");
    AddNodeProperty(c, "SourceTerrainTypeEntity", &cSIsIdealDefendPosition::m_Source);
}

bool cSCanReact::Evaluate(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    if (!squad)
        return false;
    const int count = squad->GetMemberCount();
    for (int i = 0; i < count; ++i)
    {
        cUnit* member = squad->GetMember(i);
        // Asks each member's own command, not the squad's actual one. Members that are not enabled
        // cannot block the reaction, and a squad with no members can react.
        if (member && member->IsEnabled() && member->GetCommand().GetIssuedByUser())
            return false;
    }
    return true;
}

void cSCanReact::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.CanReact"); }

bool cSIsEnemyUnitInLOS::Evaluate(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    if (!squad || squad->GetOwner() == cEntityOwnerEnum::eCivilian)
        return false;
    // The visit stops at the first squad for which the lambda answers true and returns it, so a
    // non-null result means an enemy is seen. The sight test stands last to run only for squads of
    // another fighting side; the squad itself drops out by its owner.
    return VisitWorldSquads([&](cSquad& other) {
               const int side = other.GetOwner();
               return side != cEntityOwnerEnum::eCivilian && side != squad->GetOwner() && SquadSeesSquadThisTick(*squad, other);
           }) != nullptr;
}

void cSIsEnemyUnitInLOS::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.IsEnemyUnitInLOS"); }
