/*
 * Answers yes-or-no script questions about a unit: identity, sight, state, attack and range. An
 * Evaluate method resolves ThisUnit and its argument nodes to entities, casts them to the class it
 * needs, then asks the unit, the sight server or the AI world; a missing piece usually ends it
 * with false. The two Who/At sight tests share JudgeWhoAt, which separates unit targets from
 * points. Some answers change state: the fired and triggered flags are taken, and the under-attack
 * test stores a script variable, so how often a script asks matters. DeclareClass ties argument
 * slots to property names, and WriteParameters prints them back as source.
 */
#include "Game/ScriptFunctions/UnitConditions.h"

#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/UnitQuerySupport.h"

IMPLEMENT_CLASS(cESCUnit);
IMPLEMENT_CLASS(cUIsEqual);
IMPLEMENT_CLASS(cUHasLineOfFire);
IMPLEMENT_CLASS(cUHasLineOfSight);
IMPLEMENT_CLASS(cUIsFrozen);
IMPLEMENT_CLASS(cUCanMount);
IMPLEMENT_CLASS(cUHasShotInLastFrame);
IMPLEMENT_CLASS(cUIsAnyMemberFiring);
IMPLEMENT_CLASS(cUIsUserCommand);
IMPLEMENT_CLASS(cUIsUnderAttack);
IMPLEMENT_CLASS(cUIsTurnCompleted);
IMPLEMENT_CLASS(cUIsInShootAngle);
IMPLEMENT_CLASS(cUHasTriggered);
IMPLEMENT_CLASS(cUHasFireCompleted);
IMPLEMENT_CLASS(cUCanAttack);
IMPLEMENT_CLASS(cUIsMoveTargetReached);
IMPLEMENT_CLASS(cUIsUnitInLOSBySide);
IMPLEMENT_CLASS(cUIsUnitInLOS);
IMPLEMENT_CLASS(cUIsSquadLOS);
IMPLEMENT_CLASS(cUIsTargetReachable);
IMPLEMENT_CLASS(cUIsInShootRange);
IMPLEMENT_CLASS(cUIsIdealShootPosition);

namespace
{
// The variable "Unit.IsUnderAttack" leaves the attacker in.
const char* const kAttackerUnitVariable = "AttackerUnit";
// Owned and kept, as a statement's stored value.
constexpr int kAttackerUnitFlags = kVarOwned | kVarKept;
// Every line-of-sight check, the squad's range of vision, the unit's own cone.
constexpr int kIdealShootMask = 63;
constexpr float kSquadRangeOfVision = -1.0f;

// ThisUnit, or the message posted and null.
cUnit* ConditionUnitOrPost(cESContext* context, const char* message)
{
    cUnit* unit = GetThisUnitEntity(context);
    // Null still goes back to the caller, which has to test it. The message is posted on each
    // evaluation that finds no unit, so a condition polled in a loop repeats it.
    if (!unit)
        PostScriptError(message);
    return unit;
}

// May be null; both users test the pointer and answer false without a sight server.
iSight* WorldSight() { return GetEntityHost().GetSight(); }

// Judged by owner alone. Two units of one owner give false, two different non-civilian owners give
// true, and any pairing with a civilian gives false, which makes a civilian target count as
// friendly in cUIsIdealShootPosition.
bool AreEnemies(const cUnit& a, const cUnit& b)
{
    // Civilians take no side.
    return a.GetOwner() != b.GetOwner() && a.GetOwner() != cEntityOwnerEnum::eCivilian && b.GetOwner() != cEntityOwnerEnum::eCivilian;
}

// Who's unit looks at At's target: a unit through the records (`byRecord`),
// a point through the sight line (`byPoint`).
template <class tByRecord, class tByPoint>
bool JudgeWhoAt(cCommandTargetReturn* who, cCommandTargetReturn* at, cESContext* context, tByRecord byRecord,
                tByPoint byPoint)
{
    // Both nodes must be set before either is evaluated. Who then runs first, and At is not
    // evaluated at all when Who yields no unit.
    if (!who || !at)
        return false;
    cUnit* observer = GetArgumentUnitEntity(who, context);
    if (!observer)
        return false;
    // At is evaluated once into a local, so the type, point and entity read below belong to the
    // same evaluation.
    const cCommandTarget target = at->GetCommandTarget(context);
    if (target.GetType() == cCommandTarget::ePosition)
    {
        const tVec3<float> point = target.GetPosition();
        return byPoint(*observer, point);
    }
    // Whatever is not a point has to be a cUnit; another kind of entity fails the cast and gives
    // false.
    auto* other = ObjectCast<cUnit>(target.GetEntity());
    // The argument order is the seen unit, then the observer, whereas byPoint takes the observer
    // first. Both parameters here are cUnit&, so a swapped lambda would still compile and ask the
    // question backwards.
    return other && byRecord(*other, *observer);
}

void WriteWhoAt(cSourceWriter& writer, const cESDebug* who, const cESDebug* at)
{
    WriteNodeSource(writer, who, "??");
    writer.Write(" At ");
    WriteNodeSource(writer, at, "??");
}
} // namespace

// The destructor is pure in the header, which keeps the group abstract, but derived destructors
// still call it, so it needs this body for the program to link.
cESCUnit::~cESCUnit() = default;

void cESCUnit::DeclareClass(cClass1& c) { SetScriptName(c, "Unit"); }

// ---------------------------------------------------------------- identity and sight

bool cUIsEqual::Evaluate(cESContext* context)
{
    if (!m_Argument.Get())
        return false;
    // Compares entity pointers, not names: two units that share a name are still different.
    return GetArgumentUnitEntity(m_Argument.Get(), context) == GetThisUnitEntity(context);
}

void cUIsEqual::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsEqual");
    AddNodeProperty(c, "Target", &cUIsEqual::m_Argument);
}

bool cUHasLineOfFire::Evaluate(cESContext* context)
{
    // A unit target depends on the sight server's records, while a point is put to the observer
    // itself. Without a sight server the unit case is false, but the point case still gets its
    // answer from CanShootAtPoint.
    return JudgeWhoAt(
        m_Argument.Get(), m_Second.Get(), context,
        [](cUnit& other, cUnit& observer) {
            iSight* sight = WorldSight();
            return sight && sight->HasSightRecord(other, observer);
        },
        [](cUnit& observer, const tVec3<float>& point) { return observer.CanShootAtPoint(point.x, point.y, point.z); });
}

void cUHasLineOfFire::WriteParameters(cSourceWriter& writer) const
{
    WriteWhoAt(writer, m_Argument.Get(), m_Second.Get());
}

void cUHasLineOfFire::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.HasLineOfFire");
    AddNodeProperty(c, "Who", &cUHasLineOfFire::m_Argument);
    AddNodeProperty(c, "At", &cUHasLineOfFire::m_Second);
}

bool cUHasLineOfSight::Evaluate(cESContext* context)
{
    // Same split as cUHasLineOfFire, except that both branches ask the observing unit, so this
    // code does not go through WorldSight.
    return JudgeWhoAt(
        m_Argument.Get(), m_Second.Get(), context, [](cUnit& other, cUnit& observer) { return observer.Sees(other); },
        [](cUnit& observer, const tVec3<float>& point) { return observer.SeesPoint(point.x, point.y, point.z); });
}

void cUHasLineOfSight::WriteParameters(cSourceWriter& writer) const
{
    WriteWhoAt(writer, m_Argument.Get(), m_Second.Get());
}

void cUHasLineOfSight::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.HasLineOfSight");
    AddNodeProperty(c, "Who", &cUHasLineOfSight::m_Argument);
    AddNodeProperty(c, "At", &cUHasLineOfSight::m_Second);
}

bool cUIsUnitInLOSBySide::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Argument.Get())
        return false;
    const cCommandTarget target = m_Argument.Get()->GetCommandTarget(context);
    // A point passes without any sight test; only entities go on to the unit, enabled and side
    // checks.
    if (target.GetType() == cCommandTarget::ePosition)
        return true;
    auto* other = ObjectCast<cUnit>(target.GetEntity());
    // The question is put for ThisUnit's owner, not for ThisUnit, so this can be true where
    // cUIsUnitInLOS, which asks the unit itself, is false.
    return other && other->IsEnabled() && other->IsSeenBySide(unit->GetOwner());
}

void cUIsUnitInLOSBySide::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsUnitInLOSBySide");
    AddNodeProperty(c, "Unit", &cUIsUnitInLOSBySide::m_Argument);
}

bool cUIsUnitInLOS::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // The argument is evaluated only once ThisUnit is known to exist, so a node with side effects
    // does not run without it.
    cUnit* other = unit ? GetArgumentUnitEntity(m_Argument.Get(), context) : nullptr;
    return other && unit->Sees(*other);
}

void cUIsUnitInLOS::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsUnitInLOS");
    AddNodeProperty(c, "Unit", &cUIsUnitInLOS::m_Argument);
}

bool cUIsSquadLOS::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // The argument has to name a squad; any entity that is not a cSquad fails the cast and answers
    // false.
    auto* squad = unit ? ObjectCast<cSquad>(GetArgumentEntity(m_Argument.Get(), context)) : nullptr;
    return squad && unit->SeesSquad(*squad);
}

void cUIsSquadLOS::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "??"); }

void cUIsSquadLOS::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsSquadLOS");
    AddNodeProperty(c, "Squad", &cUIsSquadLOS::m_Argument);
}

// ---------------------------------------------------------------- state

bool cUIsFrozen::Evaluate(cESContext* context)
{
    cNamedObject* entity = m_Argument.Get() ? GetArgumentEntity(m_Argument.Get(), context) : nullptr;
    auto* unit = ObjectCast<cUnit>(entity);
    // A squad is judged by member 0 alone: if only the second of four members is frozen, the
    // answer is false. An empty squad, or one whose first member is null, supplies no unit here
    // and falls through to ThisUnit.
    if (auto* squad = ObjectCast<cSquad>(entity); squad && squad->GetMemberCount() > 0)
        unit = squad->GetMember(0);
    if (!unit)
        unit = GetThisUnitEntity(context);
    return unit && unit->IsFrozen();
}

void cUIsFrozen::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "??"); }

void cUIsFrozen::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsFrozen");
    AddNodeProperty(c, "Unit", &cUIsFrozen::m_Argument);
}

bool cUCanMount::Evaluate(cESContext* context)
{
    // Passenger is settled first, so when it is not a squad, Target is never evaluated.
    auto* squad = ObjectCast<cSquad>(GetArgumentEntity(m_Second.Get(), context));
    if (!squad)
        return false;
    // The acting unit must be a cVehicle. When ThisUnit stands in for a missing Target and is not
    // a vehicle, the answer is false.
    auto* vehicle = ObjectCast<cVehicle>(FindActingUnitEntity(eActingUnit::eArgumentElseThisUnit, m_Argument.Get(), context));
    return vehicle && vehicle->CanMount(*squad);
}

void cUCanMount::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.CanMount");
    // The slots follow the script's argument order, Target then Passenger, although Evaluate reads
    // m_Second first.
    AddNodeProperty(c, "Target", &cUCanMount::m_Argument);
    AddNodeProperty(c, "Passenger", &cUCanMount::m_Second);
}

bool cUHasShotInLastFrame::Evaluate(cESContext* context)
{
    cUnit* unit = ConditionUnitOrPost(context, "Unit.HasShotInLastFrame: No ThisUnit found");
    // Asking consumes the flag. After one shot, the first condition to ask gets true and a second
    // one gets false unless the unit has fired again in between, so a script that needs the answer
    // twice should store it.
    return unit && unit->TakeFiredFlag();
}

void cUHasShotInLastFrame::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.HasShotInLastFrame"); }

bool cUIsAnyMemberFiring::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    // A unit without a squad answers false, even if it is firing itself.
    cSquad* squad = unit ? GetSquadOfUnit(*unit) : nullptr;
    if (!squad)
        return false;
    // Stops at the first enabled member that fired recently. Null and disabled members are
    // skipped, so a disabled member's recent shot does not count.
    for (int i = 0; i < squad->GetMemberCount(); ++i)
        if (cUnit* member = squad->GetMember(i); member && member->IsEnabled() && member->IsRecentlyFired())
            return true;
    return false;
}

void cUIsAnyMemberFiring::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.IsAnyMemberFiring"); }

bool cUIsUserCommand::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    return unit && unit->GetCommand().GetIssuedByUser();
}

void cUIsUserCommand::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.IsUserCommand"); }

bool cUIsTurnCompleted::Evaluate(cESContext* context)
{
    cUnit* unit = ConditionUnitOrPost(context, "cUIsTurnCompleted: ThisUnit not found");
    return unit && unit->IsTurnedToTarget();
}

void cUIsTurnCompleted::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.IsTurnCompleted"); }

bool cUIsInShootAngle::Evaluate(cESContext* context)
{
    cUnit* unit = ConditionUnitOrPost(context, "cUIsInShootAngle: ThisUnit not found");
    return unit && unit->IsInShootAngle();
}

void cUIsInShootAngle::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.IsInShootAngle"); }

bool cUHasTriggered::Evaluate(cESContext* context)
{
    cUnit* unit = ConditionUnitOrPost(context, "cUHasTriggered: ThisUnit not found");
    // Taken like the fired flag: one trigger satisfies one evaluation, and a second condition on
    // the same unit sees false until it is triggered again.
    return unit && unit->TakeTriggered();
}

void cUHasTriggered::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.HasTriggered"); }

bool cUHasFireCompleted::Evaluate(cESContext* context)
{
    cUnit* unit = ConditionUnitOrPost(context, "cUHasFireCompleted: ThisUnit not found");
    return unit && unit->GetFireCompleted();
}

void cUHasFireCompleted::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.HasFireCompleted"); }

bool cUIsMoveTargetReached::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    return unit && unit->IsCommandTargetReached();
}

void cUIsMoveTargetReached::DeclareClass(cClass1& c) { SetScriptName(c, "Unit.IsMoveTargetReached"); }

// ---------------------------------------------------------------- attack

bool cUIsUnderAttack::Evaluate(cESContext* context)
{
    auto* unit = ObjectCast<cUnit>(GetArgumentUnit(m_Argument.Get(), context));
    // The fallback covers both an unset argument and one whose result is not a cUnit, so a wrong
    // argument quietly asks about ThisUnit instead of failing.
    if (!unit)
        unit = GetThisUnitEntity(context);
    const cAIWorld* world = GetAIWorld();
    if (!unit || !world)
        return false;
    // Searches from the attackers' side, because the answer is held in their attack targets. The
    // cost grows with the members of all squads of other owners, and is highest when nobody is
    // attacking.
    for (int s = 0; s < world->GetSquadCount(); ++s)
    {
        cAISquad* squad = world->GetSquad(s);
        // Only a different owner matters here; AreEnemies and its civilian exception are not used.
        // With squads owned by A, A and B and a unit of A, the first two are skipped and only B's
        // members are checked.
        if (!squad || squad->GetSquadOwner() == unit->GetOwner())
            continue;
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            cAIUnit* member = squad->GetAIMember(m);
            // The target must be this very entity. A member aiming at a point, or at another unit
            // of the same squad, does not count.
            if (!member || !member->IsUnitActive() || member->GetAttackTarget().GetEntity() != unit)
                continue;
            // The target is allocated only when there is a machine to receive it, and kVarOwned
            // goes with it, so it is not deleted here. Without a machine the answer is still true,
            // but no variable is set.
            if (cESVirtualMachine* machine = context ? context->GetMachine() : nullptr)
                machine->SetVariable(kAttackerUnitVariable, new cCommandTarget(member->GetUnitEntity()),
                                     kAttackerUnitFlags);
            // Leaves at the first match so that a later attacker cannot overwrite the variable. A
            // false answer never reaches SetVariable, so scripts should read AttackerUnit only
            // after a true one.
            return true;
        }
    }
    return false;
}

void cUIsUnderAttack::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsUnderAttack");
    AddNodeProperty(c, "Unit", &cUIsUnderAttack::m_Argument);
}

bool cUCanAttack::Evaluate(cESContext* context)
{
    cUnit* attacker = FindActingUnitEntity(eActingUnit::eArgumentElseThisUnit, m_Argument.Get(), context);
    // Both arguments are evaluated before the attacker is checked, so TargetUnit's node runs even
    // when the call ends in the error below.
    cUnit* target = GetArgumentUnitEntity(m_Second.Get(), context);
    if (!attacker)
    {
        PostScriptError("cUCanAttack: Source unit not found");
        return false;
    }
    // No target counts as attackable. Range, sight, side and weapon are not consulted here; other
    // conditions answer for those.
    return !target || !target->HasDeadStatus();
}

void cUCanAttack::WriteParameters(cSourceWriter& writer) const
{
    // The placeholders mirror Evaluate: a missing source means ThisUnit, and a missing target
    // means none.
    WriteNodeSource(writer, m_Argument.Get(), "\"ThisUnit\"");
    writer.Write(",");
    WriteNodeSource(writer, m_Second.Get(), "NULL");
}

void cUCanAttack::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.CanAttack");
    AddNodeProperty(c, "SourceUnit", &cUCanAttack::m_Argument);
    AddNodeProperty(c, "TargetUnit", &cUCanAttack::m_Second);
}

// ---------------------------------------------------------------- reach and range

bool cUIsTargetReachable::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Argument.Get())
        return false;
    // The target is reduced to a position, so a unit and a bare point at the same spot ask the
    // same question. The style is passed on as stored, including the -1 default.
    return unit->IsTargetReachable(GetArgumentPosition(m_Argument.Get(), context), m_MovementStyle);
}

void cUIsTargetReachable::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUIsTargetReachable::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsTargetReachable");
    AddNodeProperty(c, "Target", &cUIsTargetReachable::m_Argument);
    // Registered through the accessors, not as a node: the style is a fixed number on the
    // condition, picked from an enumeration rather than evaluated at run time.
    c.AddProperty("MovementStyle", &cUIsTargetReachable::GetMovementStyle, &cUIsTargetReachable::SetMovementStyle)
        .SetAttribute(kAttrEnum, new cMovementStyleEnum);
}

bool cUIsInShootRange::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Argument.Get())
        return false;
    const tVec3<float> point = GetArgumentPosition(m_Argument.Get(), context);
    // The weapon is looked up on each run, so the range follows the unit's current weapon; finding
    // none gives false.
    const cWeaponType* type = GetStyledWeaponType(*unit, context);
    // The limit is inclusive. A unit at (0,0,0) and a point at (30,40,0) are 50 apart: a MaxRange
    // of 50 passes and 49 does not. Sight and angle play no part.
    return type && Length(unit->GetPos() - point) <= float(type->GetMaxRange());
}

void cUIsInShootRange::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Argument.Get(), "??"); }

void cUIsInShootRange::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsInShootRange");
    AddNodeProperty(c, "Target", &cUIsInShootRange::m_Argument);
}

bool cUIsIdealShootPosition::Evaluate(cESContext* context)
{
    cUnit* unit = GetThisUnitEntity(context);
    if (!unit || !m_Argument.Get())
        return false;
    const cCommandTarget target = m_Argument.Get()->GetCommandTarget(context);
    // Unit targets are settled here without a new sight line. A friendly or civilian unit passes
    // even when unseen, and only an enemy has to be seen by ThisUnit.
    if (auto* other = ObjectCast<cUnit>(target.GetEntity()))
        return !AreEnemies(*unit, *other) || unit->Sees(*other);
    const tVec3<float> point = target.GetPosition();
    iSight* sight = WorldSight();
    // Reached for points and for entities that are not units, both judged by the target's
    // position.
    return sight && sight->HasLineOfSightToPoint(*unit, point.x, point.y, point.z, kIdealShootMask, kSquadRangeOfVision);
}

void cUIsIdealShootPosition::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Argument.Get(), "??");
}

void cUIsIdealShootPosition::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Unit.IsIdealShootPosition");
    AddNodeProperty(c, "Target", &cUIsIdealShootPosition::m_Argument);
}
