/*
 * Publishes the fields of an experience level by name and picks the level that fits an amount of
 * experience. The pick is a linear scan in row order, so MinXP must rise from row to row for the
 * answer to be the highest level reached.
 */
#include "Common/Reflection/UnitXPTable.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"

IMPLEMENT_CLASS(cUnitXP);

void cUnitXP::DeclareClass(cClass1& c)
{
    c.AddProperty("Level", &cUnitXP::GetLevel, &cUnitXP::SetLevel).SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("MinXP", &cUnitXP::GetMinXP, &cUnitXP::SetMinXP);
    c.AddProperty("MaxStamina", &cUnitXP::GetMaxStamina, &cUnitXP::SetMaxStamina);
    c.AddProperty("DetectingModifier", &cUnitXP::GetDetectingModifier, &cUnitXP::SetDetectingModifier);
    c.AddProperty("HidingModifier", &cUnitXP::GetHidingModifier, &cUnitXP::SetHidingModifier);
    c.AddProperty("AccuracyModifier", &cUnitXP::GetAccuracyModifier, &cUnitXP::SetAccuracyModifier);
    c.AddProperty("DefenceModifier", &cUnitXP::GetDefenceModifier, &cUnitXP::SetDefenceModifier);
    c.AddProperty("MedicHealModifier", &cUnitXP::GetMedicHealModifier, &cUnitXP::SetMedicHealModifier);
    c.AddProperty("TrapDetectingModifier", &cUnitXP::GetTrapDetectingModifier, &cUnitXP::SetTrapDetectingModifier);
}

cUnitXP* cUnitXPTable::FindByXP(int xp) const
{
    const int count = GetRowCount();
    if (count == 0)
    {
        // The table must give one level at least. Every unit asks, every
        // tick: one fault, whatever the experience, raised at its first
        // meeting (told once in the editor form).
        cDataErrors::RaiseOnce(cItemNotFoundException::WithMessage("The unit XP table has no rows"));
        // Reached when RaiseOnce returns instead of throwing, so callers must be ready for null.
        return nullptr;
    }
    // Starting at 1 keeps i - 1 valid. With MinXP 0, 100 and 300, an xp of 150 stops at row 2 and
    // gives row 1; exactly 100 also gives row 1.
    for (int i = 1; i < count; ++i)
    {
        if (RowAt(i)->GetMinXP() > xp)
            return RowAt(i - 1);
    }
    return RowAt(count - 1);
}

cUnitXP* cUnitXPTable::GetForUnit(const cObject* unit) const { return FindByXP(ReadIntProperty(unit, "XP")); }
