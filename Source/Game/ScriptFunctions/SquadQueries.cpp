/*
 * Gives scripts values read from squads: names, command targets, enumeration numbers, positions
 * and the squads themselves. A function finds its squad through the running script, an argument, a
 * variable or a search of the world, then reads it without changing it. When nothing is found it
 * returns a fixed substitute, such as -1, an empty target or null, and the script goes on. Two
 * functions also put their result in the context's return variable.
 */
#include "Game/ScriptFunctions/SquadQueries.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadEnums.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/ScriptFunctions/SoundEventCalls.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

IMPLEMENT_CLASS(cSGetSquadName);
IMPLEMENT_CLASS(cSGetCommandTarget);
IMPLEMENT_CLASS(cSGetMovementStyle);
IMPLEMENT_CLASS(cSGetAggressionLevel);
IMPLEMENT_CLASS(cSHelpReasonEnum);
IMPLEMENT_CLASS(cSEnumAggressionLevel);
IMPLEMENT_CLASS(cSGetCommand);
IMPLEMENT_CLASS(cSGetNearestEnemySquad);
IMPLEMENT_CLASS(cSGetSingleMember);
IMPLEMENT_CLASS(cSGetSountEventPos);
IMPLEMENT_CLASS(cSGetByThisSquad);
IMPLEMENT_CLASS(cSGetByThisUnit);
IMPLEMENT_CLASS(cSGetByVariable);
IMPLEMENT_CLASS(cSGetByName);

namespace
{
int ActualCommandType(cSquad* squad)
{
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    // -1 means no squad or no command manager. It stays distinct from EMPTY, which is 0 and means
    // that the squad has a manager but nothing to do.
    return manager ? manager->GetActualCommand().GetType() : -1;
}

bool IsEnemyCandidate(const cSquad& source, cSquad& candidate, bool requiresSight, int maxLevel)
{
    const int side = source.GetOwner();
    const int other = candidate.GetOwner();
    // The owner and activity tests come first, so that sight is worked out only for active squads
    // of another fighting side.
    if (other == cEntityOwnerEnum::eCivilian || other == side || !candidate.IsActive())
        return false;
    if (requiresSight && !SquadSeesSquadThisTick(source, candidate))
        return false;
    const cVulnerableEntityStats* stats = candidate.GetStats();
    // The level limit is inclusive: with maxLevel 2, a squad at damage level 2 qualifies and one
    // at 3 does not. A squad without stats has no level to compare and qualifies.
    return !stats || stats->GetDamageLevel() <= maxLevel;
}
} // namespace

// ---------------------------------------------------------------- running squad

CString cSGetSquadName::GetString(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    return squad ? squad->GetName() : CString();
}

void cSGetSquadName::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetName"); }

cCommandTarget cSGetCommandTarget::GetCommandTarget(cESContext* context)
{
    cSquad* squad = GetRunningSquad(context);
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    // Reads the actual command, not the waiting tasks; without a squad or manager the answer is a
    // default target.
    return manager ? manager->GetActualCommand().GetTarget() : cCommandTarget();
}

void cSGetCommandTarget::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetCommandTarget"); }

int cSGetMovementStyle::GetInt(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    return squad ? squad->GetMovementStyle() : -1;
}

void cSGetMovementStyle::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetMovementStyle"); }

int cSGetAggressionLevel::GetInt(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    const int level = squad ? squad->GetAggressionLevel() : -1;
    // The level is boxed for the return variable as well as returned directly, and both carry -1
    // when there is no squad. The box is not deleted here; kVarOwned marks it as belonging to the
    // variable.
    SetReturnVariable(context, new cInt(level), kVarOwned | kVarTemporary);
    return level;
}

void cSGetAggressionLevel::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetAggressionLevel"); }

int cSHelpReasonEnum::GetInt(cESContext* context)
{
    const cSquad* squad = GetRunningSquad(context);
    return squad ? squad->GetHelpReason() : 0;
}

void cSHelpReasonEnum::WriteSource(cSourceWriter& writer) const
{
    writer.Write(GetEnumPropertyText(this, "HelpReason"));
}

void cSHelpReasonEnum::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.HelpReasonEnum");
    c.AddProperty("HelpReason", &cSHelpReasonEnum::GetHelpReason, &cSHelpReasonEnum::SetHelpReason)
        .SetAttribute(kAttrEnum, new cHelpReasonEnum);
}

// A constant in the script: it answers the value chosen in the node and needs no running squad,
// unlike "Squad.GetAggressionLevel".
int cSEnumAggressionLevel::GetInt(cESContext*) { return m_AggressionLevel; }

void cSEnumAggressionLevel::WriteSource(cSourceWriter& writer) const
{
    // The string must match the property name registered in DeclareClass, since the text is
    // fetched through that property.
    writer.Write(GetEnumPropertyText(this, "AggressionLevel"));
}

void cSEnumAggressionLevel::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.AggressionLevelEnum");
    c.AddProperty("AggressionLevel", &cSEnumAggressionLevel::GetAggressionLevel,
                  &cSEnumAggressionLevel::SetAggressionLevel)
        .SetAttribute(kAttrEnum, new cAggressionLevelEnum);
}

// ---------------------------------------------------------------- named squads

int cSGetCommand::GetInt(cESContext* context)
{
    // Only an unset Squad means the running squad. One that is set but names no squad gives -1.
    if (!m_Squad.Get())
        return ActualCommandType(GetRunningSquad(context));
    return ActualCommandType(AsSquad(GetArgumentEntity(m_Squad.Get(), context)));
}

void cSGetCommand::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.GetCommandType");
    AddNodeProperty(c, "Squad", &cSGetCommand::m_Squad);
}

cCommandTarget cSGetNearestEnemySquad::GetCommandTarget(cESContext* context)
{
    cSquad* source = FindSquadOfTarget(m_Squad.Get(), context, true);
    // Civilians have no enemies, so the search is not even started for them.
    if (!source || source->GetOwner() == cEntityOwnerEnum::eCivilian)
        return cCommandTarget();
    const tVec3<float> from = source->GetPos();
    // Serves as both the range limit and the best distance so far. The comparison below is strict,
    // so a squad exactly at kSearchRange is not found. For candidates at 30, 20 and 20 within
    // range, the first sets best to 30, the second lowers it to 20, and the third does not replace
    // it.
    float best = kSearchRange;
    cSquad* nearest = nullptr;
    VisitWorldSquads([&](cSquad& candidate) {
        if (IsEnemyCandidate(*source, candidate, m_RequiresLOS, m_MaxLevel))
        {
            const float distance = Length(candidate.GetPos() - from);
            if (distance < best)
            {
                best = distance;
                nearest = &candidate;
            }
        }
        // False keeps the visit going through all squads; true would end it at the first one,
        // which need not be the nearest.
        return false;
    });
    return cCommandTarget(nearest);
}

void cSGetNearestEnemySquad::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("Source:");
    WriteNodeSource(writer, m_Squad.Get(), "ThisSquad");
    writer.Write(m_RequiresLOS ? ", RequiresLOS:True" : ", RequiresLOS:False");
    CString level;
    level.Format("MaxLevel: %d", m_MaxLevel);
    writer.Write(level);
}

void cSGetNearestEnemySquad::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.GetNearestEnemy");
    AddNodeProperty(c, "Squad", &cSGetNearestEnemySquad::m_Squad);
    c.AddProperty("RequiresLOS", &cSGetNearestEnemySquad::GetRequiresLOS, &cSGetNearestEnemySquad::SetRequiresLOS);
    c.AddProperty("MaxLevel", &cSGetNearestEnemySquad::GetMaxLevel, &cSGetNearestEnemySquad::SetMaxLevel);
}

cCommandTarget cSGetSingleMember::GetCommandTarget(cESContext* context)
{
    const cSquad* squad = AsSquad(GetArgumentEntity(m_Squad.Get(), context));
    // Takes the member at index 0, after checking that there is one. The running squad is not
    // tried when Squad yields none.
    return cCommandTarget(squad && squad->GetMemberCount() > 0 ? squad->GetMember(0) : nullptr);
}

void cSGetSingleMember::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), ""); }

void cSGetSingleMember::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.GetSingleMember");
    AddNodeProperty(c, "Squad", &cSGetSingleMember::m_Squad);
}

// ---------------------------------------------------------------- squad functions

tVec3<float> cSGetSountEventPos::GetPos(cESContext* context)
{
    const cSoundEvent* heard = FindHeardSound(context);
    // Without a heard sound the point is a default vector, and that same point also goes into the
    // return variable.
    const tVec3<float> point = heard ? heard->GetPosition() : tVec3<float>();
    SetReturnVariable(context, new cVec3o(point), kVarOwned | kVarTemporary);
    return point;
}

// Scripts know the function by this string, whose spelling differs from the class name; changing
// it would break scripts that call it.
void cSGetSountEventPos::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetSoundEventPos"); }

cNamedObject* cSGetByThisSquad::GetSquad(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    // A missing context, a missing machine and a ThisSquad that is no cNamedObject all end in
    // null.
    return machine ? ObjectCast<cNamedObject>(machine->GetThisSquad()) : nullptr;
}

void cSGetByThisSquad::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetByThisSquad"); }

cNamedObject* cSGetByThisUnit::GetSquad(cESContext* context)
{
    cAIUnit* unit = GetThisUnit(context);
    // Goes from the running AI unit to its entity in the world, and from there to the squad it
    // belongs to.
    return unit ? SquadOfEntity(unit->GetUnitEntity()) : nullptr;
}

void cSGetByThisUnit::DeclareClass(cClass1& c) { SetScriptName(c, "Squad.GetByThisUnit"); }

cNamedObject* cSGetByVariable::GetSquad(cESContext* context)
{
    // The variable may hold anything a script stored there: only a command
    // target counts.
    cObject* held = m_VariableName.Get() ? m_VariableName.Get()->GetObjectPtr(context) : nullptr;
    const cCommandTarget* target = ObjectCast<cCommandTarget>(held);
    // Covers an unset VariableName, an empty variable and a value of another class at once, since
    // each leaves target null. The type is checked before GetEntity because a target may also be
    // something other than an entity.
    if (!target || target->GetType() != cCommandTarget::eEntity)
        return nullptr;
    cNamedObject* entity = target->GetEntity();
    // The stored entity may be a unit, which then stands for its squad.
    return entity ? SquadOfEntity(entity) : nullptr;
}

void cSGetByVariable::WriteParameters(cSourceWriter& writer) const
{
    if (m_VariableName.Get())
    {
        writer.Write("Var:");
        m_VariableName.Get()->WriteSource(writer);
    }
}

void cSGetByVariable::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.GetByVariable");
    AddNodeProperty(c, "VariableName", &cSGetByVariable::m_VariableName);
}

cNamedObject* cSGetByName::GetSquad(cESContext*)
{
    // Compares names across the whole world at each call. If two squads share a name, the first
    // one visited is the answer.
    cSquad* squad = VisitWorldSquads([this](cSquad& candidate) { return candidate.GetName() == m_SquadName; });
    if (!squad)
        PostScriptError("cSGetByName: " + m_SquadName + " squad not found");
    return squad;
}

// Prints the bare name in place of a call to "Squad.GetByName".
void cSGetByName::WriteSource(cSourceWriter& writer) const { writer.Write(m_SquadName); }

void cSGetByName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Squad.GetByName");
    // The enumeration offers the names of the squads now in the world as choices for SquadName.
    c.AddProperty("SquadName", &cSGetByName::GetSquadName, &cSGetByName::SetSquadName)
        .SetAttribute(kAttrEnum, new SquadNamesEnum);
}

CString SquadNamesEnum::GetText() const
{
    CString text;
    VisitWorldSquads([&text](cSquad& squad) {
        // Each squad adds its name twice, split by a semicolon and closed by a bar: squads Alpha
        // and Bravo give "Alpha;Alpha|Bravo;Bravo|". The text is built anew at each call, so it
        // follows the squads present, and it is empty when there are none.
        text += squad.GetName() + ";" + squad.GetName() + "|";
        return false;
    });
    return text;
}
