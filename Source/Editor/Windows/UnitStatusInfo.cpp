/*
 * Fills the Info window's status page for the selected unit: identity, health, states, the enemies
 * it sees and a breakdown of its attack. Update reads the unit on each call and formats most
 * figures into text, then FillAttack works out the shot at the current target, drawing on the
 * unit, its weapon type, the target and the global parameters. The attack figures live in a record
 * owned by the page and exposed as the property "Attack". Figures that cannot be worked out are
 * not cleared, so the record can still show those of an earlier target.
 */
#include "Editor/Windows/UnitStatusInfo.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <initializer_list>

IMPLEMENT_CLASS(cUnitStatusInfo);
IMPLEMENT_CLASS(cUnitStatusInfo::cAttackInfo);
IMPLEMENT_CLASS(cUnitStatusInfo::cDefenceInfo);

namespace
{
// Units of this owner have their fire power scaled by the enemy difficulty factor; others count
// with 1.
constexpr int kAttackerOwner = 1;

CString StatusFigure(float value)
{
    CString text;
    text.Format("%.2f", value);
    return text;
}

struct cStatusFlagText
{
    int bit;
    const char* text;
};

// The texts of the flags set, in the order given.
CString FlagsText(int value, std::initializer_list<cStatusFlagText> flags)
{
    // Each text brings its own separator, so Active and Mounted together give "Active | Mounted |
    // ", and no flag at all gives an empty text.
    CString text;
    for (const cStatusFlagText& flag : flags)
        if (value & flag.bit)
            text += flag.text;
    return text;
}

// With no table, or no row for the unit's experience, the modifier of a default-constructed row is
// used.
float DefenceOfExperience(const cUnit& unit)
{
    const cUnitXPTable* table = GetEntityHost().GetXPTable();
    const cUnitXP* row = table ? table->FindByXP(unit.GetXP()) : nullptr;
    return row ? row->GetDefenceModifier() : cUnitXP().GetDefenceModifier();
}
} // namespace

void cUnitStatusInfo::cAttackInfo::DeclareClass(cClass1& c)
{
    using X = cAttackInfo;
    c.AddProperty("Distance", &X::GetDistance, &X::SetDistance);
    c.AddProperty("BaseFirePower", &X::GetBaseFirePower, &X::SetBaseFirePower);
    c.AddProperty("FPTimeBonus", &X::GetFPTimeBonus, &X::SetFPTimeBonus);
    c.AddProperty("FPInvisibleMod", &X::GetFPInvisibleMod, &X::SetFPInvisibleMod);
    c.AddProperty("FPActivityMod", &X::GetFPActivityMod, &X::SetFPActivityMod);
    c.AddProperty("FPEnemyDifficultyMod", &X::GetFPEnemyDifficultyMod, &X::SetFPEnemyDifficultyMod);
    c.AddProperty("FPModSum", &X::GetFPModSum, &X::SetFPModSum);
    c.AddProperty("DefenceTerrain", &X::GetDefenceTerrain, &X::SetDefenceTerrain);
    c.AddProperty("DefenceActivity", &X::GetDefenceActivity, &X::SetDefenceActivity);
    c.AddProperty("DefenceXP", &X::GetDefenceXP, &X::SetDefenceXP);
    c.AddProperty("DefenceModSum", &X::GetDefenceModSum, &X::SetDefenceModSum);
    c.AddProperty("FirePower", &X::GetFirePower, &X::SetFirePower);
}

void cUnitStatusInfo::cDefenceInfo::DeclareClass(cClass1& c)
{
    using X = cDefenceInfo;
    c.AddProperty("DefenceMod", &X::GetDefenceMod, &X::SetDefenceMod);
    c.AddProperty("TerrainDefenceMod", &X::GetTerrainDefenceMod, &X::SetTerrainDefenceMod);
    c.AddProperty("ActivityDefenceMod", &X::GetActivityDefenceMod, &X::SetActivityDefenceMod);
    c.AddProperty("XPDefenceMod", &X::GetXPDefenceMod, &X::SetXPDefenceMod);
    c.AddProperty("Defence", &X::GetDefence, &X::SetDefence);
}

void cUnitStatusInfo::DeclareClass(cClass1& c)
{
    using X = cUnitStatusInfo;
    c.AddProperty("UnitName", &X::GetUnitName, &X::SetUnitName);
    c.AddProperty("DisplayName", &X::GetDisplayName, &X::SetDisplayName);
    c.AddProperty("Activity", &X::GetActivity, &X::SetActivity);
    c.AddProperty("MovementStyle", &X::GetMovementStyle, &X::SetMovementStyle);
    c.AddProperty("HP", &X::GetHP, &X::SetHP);
    c.AddProperty("Stamina", &X::GetStamina, &X::SetStamina);
    c.AddProperty("UnitStatus", &X::GetUnitStatus, &X::SetUnitStatus);
    c.AddProperty("SquadStatus", &X::GetSquadStatus, &X::SetSquadStatus);
    // The list of seen units can grow long, hence the multiline editor.
    c.AddProperty("Seeing", &X::GetSeeing, &X::SetSeeing).SetAttribute(kAttrEditor, new cMultilineTextEditorAttribute);
    c.AddProperty("Attack", &X::GetAttack, &X::SetAttack);
    c.AddProperty("UnitDirection", &X::GetUnitDirection, &X::SetUnitDirection);
}

cUnitStatusInfo::cUnitStatusInfo() : m_Attack(std::make_unique<cAttackInfo>()) { SetName(kPageName); }

cUnitStatusInfo::~cUnitStatusInfo() = default;

cObject* cUnitStatusInfo::GetAttack() const { return m_Attack.get(); }

// Takes ownership of the record. Null and objects of another class are ignored, so m_Attack is
// never empty and FillAttack may use it unchecked. The comparison with the present record keeps
// reset from deleting the very object it is given.
void cUnitStatusInfo::SetAttack(cObject* attack)
{
    auto* record = ObjectCast<cAttackInfo>(attack);
    if (record && record != m_Attack.get())
        m_Attack.reset(record);
}

bool cUnitStatusInfo::Update()
{
    cInfoSelection selection;
    // Returns the same result with or without a selection; without one the page keeps its last
    // contents.
    if (!GetInfoSelection(selection))
        return false;
    cUnit& unit = *selection.unit;
    SetUnitName(unit.GetName());
    SetDisplayName(unit.GetDisplayedName());
    SetUnitDirection(unit.GetDirection());
    // Read through reflection, which gives the text of the enum value and not its number.
    SetMovementStyle(GetEnumPropertyText(&unit, "ActualMovementStyle"));
    SetActivity(GetEnumPropertyText(&unit, "Activity"));
    CString figures;
    figures.Format("%d/%d", unit.GetHP(), unit.GetMaxHP());
    SetHP(figures);
    figures.Format("%3.2f/%3.2f", unit.GetStamina(), static_cast<float>(unit.GetMaxStamina()));
    SetStamina(figures);
    FillAttack(unit);
    SetUnitStatus(StatusText(unit.GetUnitStatus()));
    SetSquadStatus(SquadStatusText(selection.squad->GetStatus()));
    SetSeeing(SeenEnemies(unit));
    return false;
}

CString cUnitStatusInfo::StatusText(int unitStatus)
{
    return FlagsText(unitStatus, {{cUnit::eEnabled, "Active | "}, {cUnit::eDead, "Dead | "}, {cUnit::eMounted, "Mounted | "}});
}

CString cUnitStatusInfo::SquadStatusText(int squadStatus)
{
    return FlagsText(squadStatus, {{cSquadStatusEnum::eMounted, "Mounted | "},
                                   {cSquadStatusEnum::eUnmounting, "Unmounting | "},
                                   {cSquadStatusEnum::eMounting, "Mounting | "}});
}

// Walks the members of each squad with a different owner and keeps those that are enabled and seen
// by the unit. Each name is followed by a comma, the last one too.
CString cUnitStatusInfo::SeenEnemies(cUnit& unit)
{
    CString seen;
    const cInfoGame& game = GetInfoGame();
    for (int i = 0; i < game.GetSquadCount(); ++i)
    {
        const cSquad* squad = game.GetSquad(i);
        // Squad slots can be null, as can the member slots below.
        if (!squad || squad->GetOwner() == unit.GetOwner())
            continue;
        for (int m = 0; m < squad->GetMemberCount(); ++m)
        {
            cUnit* member = squad->GetMember(m);
            if (member && (member->GetUnitStatus() & cUnit::eEnabled) && unit.Sees(*member))
                seen += member->GetName() + ", ";
        }
    }
    return seen;
}

void cUnitStatusInfo::FillAttack(cUnit& unit)
{
    const cCommandTarget& aim = unit.GetAttackTarget();
    // An attack can also be aimed at something other than an entity, and an entity need not be a
    // unit; both leave the record untouched.
    cUnit* target = aim.GetType() == cCommandTarget::eEntity ? ObjectCast<cUnit>(aim.GetEntity()) : nullptr;
    if (!target)
        return;
    cAttackInfo& attack = *m_Attack;
    const float distance = Length(unit.GetPos() - target->GetPos());
    attack.SetDistance(StatusFigure(distance) + " m");
    cWeapon* weapon = unit.GetWeaponByStyle(unit.GetSelectedWeapon());
    cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
    // The distance is already updated here, but without a weapon type the remaining figures stay
    // as they were.
    if (!type)
        return;
    const float terrainRange = GetGlobalParameter("terraindefence_lose_range");
    const float activityRange = GetGlobalParameter("activitydefence_lose_range");
    // The target's own terrain defence counts only beyond the range; at or within it the global
    // replacement value is shown. Activity defence follows the same pattern but drops to 0.
    const float terrain =
        distance > terrainRange ? target->GetTerrainDefence() : GetGlobalParameter("terraindefence_lose_value");
    const float activity = distance > activityRange ? target->GetActivityRow().GetDefenceModifier() : 0.0f;
    // Taken from the unit itself and not summed from the parts shown, which only explain it.
    const float defence = target->GetDefence(distance);
    attack.SetDefenceTerrain(StatusFigure(terrain));
    attack.SetDefenceActivity(StatusFigure(activity));
    attack.SetDefenceXP(StatusFigure(DefenceOfExperience(*target)));
    attack.SetDefenceModSum(StatusFigure(defence));
    // The base fire power depends on the distance, between the weapon's two fire power figures
    // over its range.
    const float base = LerpByDistance(float(type->GetFirePowerMin()), float(type->GetFirePowerMax()),
                                      float(type->GetMinRange()), float(type->GetMaxRange()), distance);
    attack.SetBaseFirePower(StatusFigure(base));
    // The bonus applies while the target does not see the attacker.
    attack.SetFPInvisibleMod(StatusFigure(target->Sees(unit) ? 0.0f : GetGlobalParameter("fpbonus_invisible_attacker")));
    attack.SetFPActivityMod(StatusFigure(unit.GetActivityRow().GetFirePowerModifier()));
    attack.SetFPTimeBonus(StatusFigure(unit.GetFPTimeBonus()));
    const float modifiers = unit.GetFirePowerMultiplier(*target);
    attack.SetFPModSum(StatusFigure(modifiers));
    // The result multiplies the base by both factors and divides by the defence: a base of 10,
    // modifiers of 1.5, a factor of 1 and a defence of 2 give 7.50.
    const float enemy = unit.GetOwner() == kAttackerOwner ? cGlobalParameters::GetEnemyFpMul() : 1.0f;
    attack.SetFPEnemyDifficultyMod(StatusFigure(enemy));
    // A target without any defence would divide by zero: the last figure stays.
    if (defence != 0.0f)
        attack.SetFirePower(StatusFigure(base * modifiers * enemy / defence));
}
