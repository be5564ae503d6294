/*
 * Publishes the fields of an activity row by name, finds the row that matches a unit's current
 * activity, and builds the text of the activity enumeration. Lookup and enumeration share the same
 * integer values, so a row's Activity and the position of its label must agree.
 */
#include "Common/Reflection/UnitActivityTable.h"

#include "Common/Reflection/Class.h"

#include <iterator>

namespace
{
// The labels of the activity values 0 to 7, in value order.
constexpr const char* kActivityLabels[] = {"Idle",   "Crawling",   "Moving", "Running",
                                           "Firing", "Assaulting", "Laying", "Laying&Firing"};
} // namespace

IMPLEMENT_CLASS(cUnitActivity);

void cUnitActivity::DeclareClass(cClass1& c)
{
    c.AddProperty("DisplayedName", &cUnitActivity::GetDisplayedName, &cUnitActivity::SetDisplayedName);
    // The row's key: GetTableKey returns this value.
    c.AddProperty("Activity", &cUnitActivity::GetActivity, &cUnitActivity::SetActivity);
    c.AddProperty("StaminaChange", &cUnitActivity::GetStaminaChange, &cUnitActivity::SetStaminaChange);
    c.AddProperty("LOSAngleChange", &cUnitActivity::GetLOSAngleChange, &cUnitActivity::SetLOSAngleChange);
    c.AddProperty("DetectingModifier", &cUnitActivity::GetDetectingModifier, &cUnitActivity::SetDetectingModifier);
    c.AddProperty("VisibilityModifier", &cUnitActivity::GetVisibilityModifier,
                  &cUnitActivity::SetVisibilityModifier);
    c.AddProperty("FirePowerModifier", &cUnitActivity::GetFirePowerModifier, &cUnitActivity::SetFirePowerModifier);
    c.AddProperty("DefenceModifier", &cUnitActivity::GetDefenceModifier, &cUnitActivity::SetDefenceModifier);
}

cUnitActivity* cUnitActivityTable::GetForUnit(const cObject* unit) const
{
    return Get(ReadIntProperty(unit, "Activity"));
}

CString cUnitActivityEnum::GetText() const
{
    // A label's position is its value, so "Laying", the seventh entry, stands for 6; a label
    // inserted in the middle would renumber those after it.
    return MakeNumberedEnumText(kActivityLabels, static_cast<int>(std::size(kActivityLabels)), false);
}
