/*
 * Script nodes that query or change squads, units and the world. A call first resolves its
 * argument nodes against the context, mostly through FindSquad, and turns a failed lookup into a
 * fixed answer instead of an error. The group, targeting and stamina calls walk the world's
 * entities instead of, or besides, a named squad. Weapon calls share one override: the context
 * variable "WeaponType" takes precedence over the style they would otherwise use. DeclareClass
 * publishes each node's script name and properties, and WriteParameters prints the arguments back
 * as source.
 */
#include "Game/ScriptFunctions/GlobalCalls.h"

#include "Common/Reflection/TerrainTable.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/OwnedEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadEnums.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/ScriptFunctions/TargetReturns.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <cmath>

IMPLEMENT_CLASS(cGIsSquadDetonateClaymore);
IMPLEMENT_CLASS(cGIsSquadPlaceClaymore);
IMPLEMENT_CLASS(cGSChangeOwner);
IMPLEMENT_CLASS(cSSetAIMode);
IMPLEMENT_CLASS(cGIsSquadTargeted);
IMPLEMENT_CLASS(cGSquadLookSquad);
IMPLEMENT_CLASS(cGResetSquad);
IMPLEMENT_CLASS(cGSquadHasShootMe);
IMPLEMENT_CLASS(cGGetSumAmmo);
IMPLEMENT_CLASS(cGUGetAmmo);
IMPLEMENT_CLASS(cGGetSquadVisiblyModifier);
IMPLEMENT_CLASS(cGGetDeadUnitCount);
IMPLEMENT_CLASS(cGGetWeaponMinRange);
IMPLEMENT_CLASS(cGGetWeaponMaxRange);
IMPLEMENT_CLASS(cGSResetStamina);
IMPLEMENT_CLASS(cGGetClickCounter);

namespace
{
// Indexed by cGGetSquadVisiblyModifierEnum::eStance, so order and count must stay in step with
// that enum and with the 3 passed in GetText.
constexpr const char* kStanceNames[] = {"SQUAD", "STANDING", "LAYING"};
// The squad's MovementStyle values the calls look at.
constexpr int kCrawlStyle = 1;
constexpr int kNormalStyle = 2;
// A member's own style that follows the squad's.
constexpr int kFollowSquadStyle = 0;

// The style a "WeaponType" variable holding an integer function names, else the fallback.
int GlobalWeaponStyle(cESContext* context, int fallback)
{
    // A variable that is not an integer function fails the cast and counts as absent. The style it
    // returns is used as it comes, without a range check.
    auto* style = ObjectCast<cESFInt>(GetContextVariable(context, "WeaponType"));
    return style ? style->GetInt(context) : fallback;
}

// Drops the squad's orders and its members' paths; everybody walks normally.
void ResetSquadOrders(cSquad& squad)
{
    // A squad without a command manager has no tasks to clear, but its movement is still reset
    // below.
    if (cSquadCommandManager* manager = squad.GetCommandManager())
        manager->ClearTasks();
    squad.SetMovementStyle(kNormalStyle);
    for (int i = 0; i < squad.GetMemberCount(); ++i)
        if (cUnit* member = squad.GetMember(i))
        {
            member->ClearPath();
            // The squad's style alone would not reach a member that has a style of its own, so
            // each is set back to following the squad.
            member->SetMovementStyle(kFollowSquadStyle);
        }
}

int CountDeadMembers(const cSquad& squad)
{
    int dead = 0;
    // Dead members are counted from the squad's own list, where a slot may be null. Four slots
    // holding one null, two dead and one living unit give 2.
    for (int i = 0; i < squad.GetMemberCount(); ++i)
        if (cUnit* member = squad.GetMember(i); member && member->HasDeadStatus())
            ++dead;
    return dead;
}

// The weapon of the style on the squad's first member; null without one.
cWeapon* FirstMemberWeapon(const cSquad* squad, cESContext* context)
{
    // Only slot 0 is looked at: if it is null, the result is null even when later slots hold
    // units. Whether that member is alive is not checked.
    cUnit* first = squad && squad->GetMemberCount() > 0 ? squad->GetMember(0) : nullptr;
    // The range calls have no style property, so the primary style is their fallback. "WeaponType"
    // is evaluated only once a first member is found.
    return first ? first->GetWeaponByStyle(GlobalWeaponStyle(context, kPrimaryWeaponStyle)) : nullptr;
}

// The rounds of every weapon of the member; true (unlimited) as soon as one
// has no limit. Weapons of an unknown type are skipped.
bool AddAllRounds(cUnit& member, int& sum)
{
    for (int i = 0; i < member.GetWeaponCount(); ++i)
    {
        cWeapon* weapon = member.GetWeapon(i);
        if (!weapon || !weapon->GetWeaponType())
            continue;
        // On this early return sum keeps whatever was added so far, so a caller must ignore it
        // when the result is true.
        if (!weapon->HasLimitedAmmo())
            return true;
        sum += weapon->GetAmmo();
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- claymores

bool cGIsSquadDetonateClaymore::Evaluate(cESContext* context)
{
    const cSquad* squad = FindSquad(context);
    const cSquadClaymores* claymores = squad ? squad->GetClaymores() : nullptr;
    // Only the flag counts here; the trap list is not consulted.
    return claymores && claymores->detonated;
}

void cGIsSquadDetonateClaymore::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
}

void cGIsSquadDetonateClaymore::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.IsDetonateClaymore");
    // The template tGlobalSquadCall is not part of the reflected hierarchy, as DECLARE_CLASS names
    // cESCondition as the base. Each call built on it therefore has to register the inherited
    // m_Squad itself.
    AddNodeProperty(c, "Squad", &cGIsSquadDetonateClaymore::m_Squad);
}

bool cGIsSquadPlaceClaymore::Evaluate(cESContext* context)
{
    const cSquad* squad = FindSquad(context);
    const cSquadClaymores* claymores = squad ? squad->GetClaymores() : nullptr;
    // The detonated flag outranks the list: entries left in traps do not count once it is set, so
    // this call and IsDetonateClaymore are never both true for the same state.
    if (!claymores || claymores->detonated)
        return false;
    // Entries can be null, so a non-empty list is not enough: {null, trap} gives true, {null,
    // null} gives false.
    for (const cEntity* trap : claymores->traps)
        if (trap)
            return true;
    return false;
}

void cGIsSquadPlaceClaymore::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
}

void cGIsSquadPlaceClaymore::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.IsPlaceClaymore");
    AddNodeProperty(c, "Squad", &cGIsSquadPlaceClaymore::m_Squad);
}

// ---------------------------------------------------------------- side, mode, orders

bool cGSChangeOwner::Execute(cESContext* context)
{
    if (cSquad* squad = FindSquad(context))
        squad->SetOwner(m_Owner);
    // True is returned even when no squad was found, so the result does not tell whether a side
    // changed.
    return true;
}

void cGSChangeOwner::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "???");
    writer.Write(",");
    // The text is fetched by property name, so "Owner" must match the name registered in
    // DeclareClass, where the enum attribute is attached.
    writer.Write(GetEnumPropertyText(this, "Owner"));
}

void cGSChangeOwner::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.ChangeOwner");
    AddNodeProperty(c, "Squad", &cGSChangeOwner::m_Squad);
    c.AddProperty("Owner", &cGSChangeOwner::GetOwner, &cGSChangeOwner::SetOwner)
        .SetAttribute(kAttrEnum, new cEntityOwnerEnum);
}

bool cSSetAIMode::Execute(cESContext* context)
{
    if (cSquad* squad = FindSquad(context))
        squad->SetAIMode(m_AIMode);
    return true;
}

void cSSetAIMode::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), "???"); }

void cSSetAIMode::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.SetAIMode");
    AddNodeProperty(c, "Squad", &cSSetAIMode::m_Squad);
    c.AddProperty("AIMode", &cSSetAIMode::GetAIMode, &cSSetAIMode::SetAIMode).SetAttribute(kAttrEnum, new cAIModeEnum);
}

bool cGIsSquadTargeted::Evaluate(cESContext* context)
{
    const cSquad* squad = FindSquad(context);
    // This must come before the visit: side is read from the squad, and a null squad would also
    // compare equal to the missing squad of a target that belongs to none.
    if (!squad)
        return false;
    const int side = squad->GetOwner();
    // The lambda returns true for a squad that is ordered against ours, and a non-null result
    // means one was found.
    return VisitWorldSquads([&](cSquad& other) {
               // Wiped-out squads, squads of the same side and civilians cannot count as a threat,
               // whatever their command says.
               if (other.AreAllMembersDead() || other.GetOwner() == side || other.GetOwner() == cEntityOwnerEnum::eCivilian)
                   return false;
               cSquadCommandManager* manager = other.GetCommandManager();
               cNamedObject* target = manager ? manager->GetActualCommand().GetTarget().GetEntity() : nullptr;
               // SquadOfEntity maps the target to its squad, so an order against a single unit
               // counts as well as one against the squad itself.
               return target && SquadOfEntity(target) == squad;
           }) != nullptr;
}

void cGIsSquadTargeted::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
    writer.Write(" , ");
}

void cGIsSquadTargeted::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.IsSquadTargetted");
    AddNodeProperty(c, "Squad", &cGIsSquadTargeted::m_Squad);
}

bool cGSquadLookSquad::Evaluate(cESContext* context)
{
    const cSquad* target = FindSquadOfTarget(m_TargetSquad.Get(), context, false);
    // Squad is resolved only when TargetSquad was found. The order of the arguments below matters:
    // the watcher comes first, the watched squad second.
    const cSquad* looking = target ? FindSquad(context) : nullptr;
    return looking && SquadSeesSquadThisTick(*looking, *target);
}

void cGSquadLookSquad::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
    writer.Write(" , ");
    WriteNodeSource(writer, m_TargetSquad.Get(), "??");
}

void cGSquadLookSquad::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.SquadLookSquad");
    AddNodeProperty(c, "Squad", &cGSquadLookSquad::m_Squad);
    AddNodeProperty(c, "TargetSquad", &cGSquadLookSquad::m_TargetSquad);
}

bool cGResetSquad::Execute(cESContext* context)
{
    if (cSquad* squad = FindSquad(context))
        ResetSquadOrders(*squad);
    // Without this check an empty GroupName would match, and reset, every squad that has no group.
    // The group pass runs in addition to the named squad, so a squad covered by both is reset
    // twice.
    if (!m_GroupName.IsEmpty())
        VisitWorldSquads([this](cSquad& squad) {
            if (squad.GetGroupName() == m_GroupName)
                ResetSquadOrders(squad);
            // False keeps the visit going, so that all squads of the group are reached.
            return false;
        });
    // The other procedures here return true; this one returns false even after it has reset
    // squads.
    return false;
}

void cGResetSquad::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), "??"); }

void cGResetSquad::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.ResetSquad");
    AddNodeProperty(c, "Squad", &cGResetSquad::m_Squad);
    c.AddProperty("GroupName", &cGResetSquad::GetGroupName, &cGResetSquad::SetGroupName);
}

bool cGSquadHasShootMe::Evaluate(cESContext* context)
{
    const cSquad* target = FindSquadOfTarget(m_TargetSquad.Get(), context, false);
    // The table belongs to the squad that was hit and is asked by shooter, so the direction is
    // "damage TargetSquad took from this squad".
    const auto* damage = target ? ObjectCast<cSquadDamageTable>(target->GetDamageTable()) : nullptr;
    if (!damage)
        return false;
    for (int i = 0; i < m_Squads.Count(); ++i)
    {
        const cSquad* shooter = FindSquadOfTarget(m_Squads.At(i), context, false);
        // Any non-zero entry is enough, and one matching shooter settles the answer. Entries of
        // Squads that resolve to no squad are skipped, and an empty list gives false.
        if (shooter && damage->GetDP(shooter) != 0)
            return true;
    }
    return false;
}

void cGSquadHasShootMe::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_TargetSquad.Get(), "??");
}

void cGSquadHasShootMe::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.SquadHasShootSquad");
    // Squads is a list property, so it is registered with count, read, insert, remove and swap
    // accessors instead of a single getter and setter.
    c.AddProperty("Squads", &cGSquadHasShootMe::GetSquadCount, &cGSquadHasShootMe::GetSquadAt,
                  &cGSquadHasShootMe::InsertSquad, &cGSquadHasShootMe::RemoveSquad, &cGSquadHasShootMe::SwapSquads);
    AddNodeProperty(c, "TargetSquad", &cGSquadHasShootMe::m_TargetSquad);
}

// ---------------------------------------------------------------- ammunition and ranges

int cGGetSumAmmo::GetInt(cESContext* context)
{
    const cSquad* squad = FindSquad(context);
    if (!squad || squad->GetMemberCount() == 0)
        return 0;
    // The AmmoType property is only the fallback for "WeaponType". With AnyWeapon set, the style
    // is not used at all.
    const int style = GlobalWeaponStyle(context, m_AmmoType);
    int sum = 0;
    for (int i = 0; i < squad->GetMemberCount(); ++i)
    {
        cUnit* member = squad->GetMember(i);
        if (!member)
            continue;
        if (m_AnyWeapon)
        {
            // An unlimited weapon replaces the total instead of adding to it: members with 30 and
            // 12 rounds give 42, but a third with an unlimited weapon makes the answer 1. Scripts
            // can rely on 0 against non-zero, yet cannot tell unlimited from a single round left.
            if (AddAllRounds(*member, sum))
                return 1;
            continue;
        }
        cWeapon* weapon = member->GetWeaponByStyle(style);
        if (!weapon)
            continue;
        if (!weapon->HasLimitedAmmo())
            return 1;
        // Members are not checked for being alive, so the weapon of a dead one still in the list
        // adds its rounds too.
        sum += weapon->GetAmmo();
    }
    return sum;
}

void cGGetSumAmmo::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Squad.Get(), "???"); }

void cGGetSumAmmo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.GetSumAmmo");
    c.AddProperty("AmmoType", &cGGetSumAmmo::GetAmmoType, &cGGetSumAmmo::SetAmmoType)
        .SetAttribute(kAttrEnum, new cWeaponStyleEnum);
    AddNodeProperty(c, "Squad", &cGGetSumAmmo::m_Squad);
    c.AddProperty("AnyWeapon", &cGGetSumAmmo::GetAnyWeapon, &cGGetSumAmmo::SetAnyWeapon);
}

int cGUGetAmmo::GetInt(cESContext* context)
{
    if (!m_Unit.Get())
        return 0;
    const int style = GlobalWeaponStyle(context, m_AmmoType);
    // A target that is not a cUnit ends up as "no weapon" and gives 0.
    auto* unit = ObjectCast<cUnit>(GetArgumentEntity(m_Unit.Get(), context));
    cWeapon* weapon = unit ? unit->GetWeaponByStyle(style) : nullptr;
    if (!weapon)
        return 0;
    // Unlimited is -1 here but 1 in GetSumAmmo, so scripts must test the two calls differently.
    return weapon->HasLimitedAmmo() ? weapon->GetAmmo() : -1;
}

void cGUGetAmmo::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Unit.Get(), "???"); }

void cGUGetAmmo::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Unit.GetAmmo");
    c.AddProperty("AmmoType", &cGUGetAmmo::GetAmmoType, &cGUGetAmmo::SetAmmoType)
        .SetAttribute(kAttrEnum, new cWeaponStyleEnum);
    AddNodeProperty(c, "Unit", &cGUGetAmmo::m_Unit);
}

int cGGetWeaponMinRange::GetInt(cESContext* context)
{
    cWeapon* weapon = FirstMemberWeapon(FindSquad(context), context);
    const cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
    // This range is read from the weapon type, while GetWeaponMaxRange asks the weapon itself.
    return type ? type->GetMinRange() : -1;
}

void cGGetWeaponMinRange::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
    writer.Write(" , ");
}

void cGGetWeaponMinRange::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.GetWeaponMinRange");
    AddNodeProperty(c, "Squad", &cGGetWeaponMinRange::m_Squad);
}

int cGGetWeaponMaxRange::GetInt(cESContext* context)
{
    cWeapon* weapon = FirstMemberWeapon(FindSquad(context), context);
    // The type is required although the range comes from the weapon, so that both range calls give
    // -1 in the same cases. The fraction is cut off, not rounded: 149.9 becomes 149.
    return weapon && weapon->GetWeaponType() ? int(std::trunc(weapon->GetMaxRange())) : -1;
}

void cGGetWeaponMaxRange::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "??");
    writer.Write(" , ");
}

void cGGetWeaponMaxRange::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.GetWeaponMaxRange");
    AddNodeProperty(c, "Squad", &cGGetWeaponMaxRange::m_Squad);
}

// ---------------------------------------------------------------- ground and losses

CString cGGetSquadVisiblyModifierEnum::GetText() const { return MakeNumberedEnumText(kStanceNames, 3, true); }

int cGGetSquadVisiblyModifier::GetInt(cESContext* context)
{
    // The node is used directly below, so it has to be checked here. A missing argument gives -1,
    // while ground without a table entry gives 0.
    if (!m_Squad.Get())
        return -1;
    // The position comes from the command target, not from the squad, so the ground can be read
    // even when FindSquad finds nothing.
    const tVec3<float> position = m_Squad.Get()->GetCommandTarget(context).GetPosition();
    int stance = m_GetType;
    if (stance == cGGetSquadVisiblyModifierEnum::eSquad)
    {
        const cSquad* squad = FindSquad(context);
        // Only the crawl style counts as laying. Any other style, or no squad at all, is treated
        // as standing.
        stance = squad && squad->GetMovementStyle() == kCrawlStyle ? cGGetSquadVisiblyModifierEnum::eLaying
                                                                   : cGGetSquadVisiblyModifierEnum::eStanding;
    }
    const cTerrainTable* table = GetEntityHost().GetTerrainTable();
    const cTerrainTableEntry* entry = table ? table->GetEntryAt(position) : nullptr;
    if (!entry)
        return 0;
    // Every stance other than eStanding reads the laying range. The value is truncated, so 37.8
    // gives 37.
    return int(std::trunc(stance == cGGetSquadVisiblyModifierEnum::eStanding ? entry->GetVisibleInRangeStanding()
                                                                             : entry->GetVisibleInRangeLaying()));
}

void cGGetSquadVisiblyModifier::WriteParameters(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Squad.Get(), "???");
}

void cGGetSquadVisiblyModifier::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.GetSquadVisiblyModifier");
    c.AddProperty("GetType", &cGGetSquadVisiblyModifier::GetGetType, &cGGetSquadVisiblyModifier::SetGetType)
        .SetAttribute(kAttrEnum, new cGGetSquadVisiblyModifierEnum);
    AddNodeProperty(c, "Squad", &cGGetSquadVisiblyModifier::m_Squad);
}

int cGGetDeadUnitCount::GetInt(cESContext* context)
{
    // A set Squad node takes precedence over GroupName for good: if it resolves to no squad the
    // answer is 0, with no fall back to the group.
    if (m_Squad.Get())
    {
        const cSquad* squad = FindSquad(context);
        return squad ? CountDeadMembers(*squad) : 0;
    }
    // An empty name would otherwise match every squad that has no group.
    if (m_GroupName.IsEmpty())
        return 0;
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    int dead = 0;
    // The world list holds entities of all kinds, so AsSquad filters it. Two squads of the group
    // with 2 and 3 dead give 5.
    for (cEntity* entity : entities)
        if (const cSquad* squad = AsSquad(entity); squad && squad->GetGroupName() == m_GroupName)
            dead += CountDeadMembers(*squad);
    return dead;
}

void cGGetDeadUnitCount::WriteParameters(cSourceWriter& writer) const
{
    if (m_Squad.Get())
        m_Squad.Get()->WriteSource(writer);
    else
        writer.Write(m_GroupName.IsEmpty() ? CString("??") : m_GroupName);
}

void cGGetDeadUnitCount::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Global.Squad.GetDeadUnitCount");
    AddNodeProperty(c, "Squad", &cGGetDeadUnitCount::m_Squad);
    c.AddProperty("GroupName", &cGGetDeadUnitCount::GetGroupName, &cGGetDeadUnitCount::SetGroupName);
}

// ---------------------------------------------------------------- the whole world

bool cGSResetStamina::Execute(cESContext*)
{
    // Visits squads of every side, and false from the lambda keeps the visit going to the last
    // one. Null member slots are skipped.
    VisitWorldSquads([](cSquad& squad) {
        for (int i = 0; i < squad.GetMemberCount(); ++i)
            if (cUnit* member = squad.GetMember(i))
                member->SetStamina(float(member->GetMaxStamina()));
        return false;
    });
    return true;
}

void cGSResetStamina::DeclareClass(cClass1& c) { SetScriptName(c, "Global.ResetStaminas"); }

int cGGetClickCounter::GetInt(cESContext*)
{
    const cWorldScriptHost* host = GetWorldScriptHost();
    // Without a world script host the answer is 0, the same as when nothing has been clicked yet.
    return host ? host->GetClickCounter() : 0;
}

void cGGetClickCounter::DeclareClass(cClass1& c) { SetScriptName(c, "Global.GetClickCounter"); }
