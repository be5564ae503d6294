/*
 * Answers script calls about a unit by finding the unit, reading one value from it and falling
 * back to a neutral value when the search fails. The speed and health calls search through
 * StateQueryUnit and so accept an argument, the unit type looks at its argument alone, and most
 * others start from ThisUnit. Plain integer reads share ReadThisUnitInt; the calls that need the
 * squad or post an error do their own lookup. No unit is kept between calls, so a script sees the
 * unit as it is at that moment.
 */
#include "Game/ScriptFunctions/UnitStateQueries.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Truck.h"
#include "Game/ScriptFunctions/UnitQuerySupport.h"

IMPLEMENT_CLASS(cUGetUnitName);
IMPLEMENT_CLASS(cUGetSpeed);
IMPLEMENT_CLASS(cUGetHPMultiplier);
IMPLEMENT_CLASS(cUGetUnitType);
IMPLEMENT_CLASS(cUGetMovementStyle);
IMPLEMENT_CLASS(cUGetPrevMovementStyle);
IMPLEMENT_CLASS(cUGetAggressionLevel);
IMPLEMENT_CLASS(cUGetCommandType);
IMPLEMENT_CLASS(cUGetCommandState);
IMPLEMENT_CLASS(cUGetCommandSubState);
IMPLEMENT_CLASS(cUGetCommandIntParam);
IMPLEMENT_CLASS(cUGetCommandTarget);
IMPLEMENT_CLASS(cUGetAttackTarget);
IMPLEMENT_CLASS(cUGetSquadAttackTarget);
IMPLEMENT_CLASS(cUGetSquadLastKnownTargetPos);

namespace
{
// The integer ThisUnit gives through the reader; -1 without ThisUnit.
template <class tRead>
int ReadThisUnitInt(cESContext* context, tRead read)
{
    // The reader runs only once a unit is found, so the lambdas passed in may use their reference
    // without a test. A reader that itself yields -1 looks the same to the script as a missing
    // unit.
    cUnit* unit = GetThisUnitEntity(context);
    return unit ? read(*unit) : -1;
}

// The unit of Entity, ThisUnit for an empty one; null when Entity names no unit.
cUnit* StateQueryUnit(cCommandTargetReturn* entity, cESContext* context)
{
    return FindActingUnitEntity(eActingUnit::eArgumentOrThisUnit, entity, context);
}

// The command manager of the unit's squad; null outside any squad.
cSquadCommandManager* SquadCommandManagerOf(const cUnit& unit)
{
    // The squad's own answer is passed on untested, so the caller's one null test covers both a
    // unit without a squad and a squad that returns no manager.
    cSquad* squad = GetSquadOfUnit(unit);
    return squad ? squad->GetCommandManager() : nullptr;
}
} // namespace

CString cUGetUnitName::GetString(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    return unit ? unit->GetName() : CString();
}

void cUGetUnitName::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetName"); }

float cUGetSpeed::GetFloat(cESContext* context)
{
    cUnit* unit = StateQueryUnit(m_Argument.Get(), context);
    // Zero stands for "no unit" here, so a script can't tell that case from a unit whose speed is
    // 0.
    return unit ? unit->GetSpeed() : 0.0f;
}

void cUGetSpeed::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "???"); }

void cUGetSpeed::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetSpeed");
    // The argument template has no script name for its node, so the name is given here. The member
    // is protected in that template, which is why its address must be taken through this class and
    // not through the base.
    AddNodeProperty(c, "Entity", &cUGetSpeed::m_Argument);
}

float cUGetHPMultiplier::GetFloat(cESContext* context)
{
    cUnit* unit = StateQueryUnit(m_Argument.Get(), context);
    return unit ? unit->GetHPMultiplier() : 0.0f;
}

void cUGetHPMultiplier::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "???");
}

void cUGetHPMultiplier::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetHPMultiplier");
    AddNodeProperty(c, "Entity", &cUGetHPMultiplier::m_Argument);
}

int cUGetUnitType::GetInt(cESContext* context)
{
    // This goes straight to the argument's entity and not through StateQueryUnit, so an empty
    // Entity does not fall back to ThisUnit. A script that wants its own unit's kind has to pass
    // that unit.
    cNamedObject* entity = GetArgumentEntity(m_Argument.Get(), context);
    // The casts are tried in order and the first match decides. A helicopter fails the soldier and
    // tank casts and returns 3; an entity that fails all four, or none at all, reaches the final
    // 0. Scripts compare these numbers, so a new kind needs a new number, not a shifted one.
    if (ObjectCast<cSoldier>(entity))
        return 1;
    if (ObjectCast<cTank>(entity))
        return 2;
    if (ObjectCast<cHelicopter>(entity))
        return 3;
    if (ObjectCast<cTruck>(entity))
        return 4;
    return 0;
}

void cUGetUnitType::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.GetUnitType");
    AddNodeProperty(c, "Entity", &cUGetUnitType::m_Argument);
}

int cUGetMovementStyle::GetInt(cESContext* context)
{
    return ReadThisUnitInt(context, [](cUnit& unit) {
        // The style is read once into a local so that the traced number and the returned one are
        // the same. Without ThisUnit the reader isn't run, and the -1 leaves no trace line.
        const int style = unit.GetActualMovementStyle();
        MultiLog.Printf("cUGetMovementStyle::GetInt : %d, %s", style, unit.GetName().GetString());
        return style;
    });
}

void cUGetMovementStyle::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetMovementStyle"); }

int cUGetPrevMovementStyle::GetInt(cESContext* context)
{
    return ReadThisUnitInt(context, [](cUnit& unit) { return unit.GetPreviousMovementStyle(); });
}

void cUGetPrevMovementStyle::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetPrevMovementStyle"); }

int cUGetAggressionLevel::GetInt(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // Two lookups can fail, the unit and then its squad, and both end in the same -1. The squad is
    // only asked for once the unit is known, because GetSquadOfUnit takes a reference.
    const cSquad* squad = unit ? GetSquadOfUnit(*unit) : nullptr;
    if (!squad)
        return -1;
    const int level = squad->GetAggressionLevel();
    // The level also goes into the return variable as a new boxed integer, handed over with the
    // owned flag, so it must not be deleted here. The early -1 above skips this step, so this call
    // then leaves the variable as it was.
    SetReturnVariable(context, new cInt(level), kVarOwned | kVarTemporary);
    return level;
}

void cUGetAggressionLevel::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetAggressionLevel"); }

int cUGetCommandType::GetInt(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit)
    {
        // A missing unit is reported as well as answered with -1, which is why this call doesn't
        // use ReadThisUnitInt: that helper fails silently.
        PostScriptError("[UGetCommandType] ThisUnit not found");
        return -1;
    }
    return unit->GetCommand().GetType();
}

void cUGetCommandType::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetCommandType"); }

int cUGetCommandState::GetInt(cESContext* context)
{
    return ReadThisUnitInt(context, [](cUnit& unit) { return unit.GetCommandState(); });
}

void cUGetCommandState::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetCommandState"); }

int cUGetCommandSubState::GetInt(cESContext* context)
{
    return ReadThisUnitInt(context, [](cUnit& unit) { return unit.GetCommandSubState(); });
}

void cUGetCommandSubState::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetCommandSubState"); }

int cUGetCommandIntParam::GetInt(cESContext* context)
{
    return ReadThisUnitInt(context, [](cUnit& unit) { return unit.GetCommand().GetIntParam(); });
}

void cUGetCommandIntParam::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetCommandIntParam"); }

cCommandTarget cUGetCommandTarget::GetCommandTarget(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    return unit ? unit->GetCommand().GetTarget() : cCommandTarget();
}

void cUGetCommandTarget::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetCommandTarget"); }

cCommandTarget cUGetAttackTarget::GetCommandTarget(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    return unit ? unit->GetAttackTarget() : cCommandTarget();
}

void cUGetAttackTarget::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetAttackTarget"); }

cCommandTarget cUGetSquadAttackTarget::GetCommandTarget(cESContext*) { return cCommandTarget(); }

void cUGetSquadAttackTarget::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetSquadAttackTarget"); }

cCommandTarget cUGetSquadLastKnownTargetPos::GetCommandTarget(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // The chain runs from unit to squad to manager, and a null at any link ends in the empty
    // target below.
    cSquadCommandManager* manager = unit ? SquadCommandManagerOf(*unit) : nullptr;
    return manager ? manager->GetLastKnownTargetPos() : cCommandTarget();
}

void cUGetSquadLastKnownTargetPos::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.GetSquadLastKnownTargetPos"); }
