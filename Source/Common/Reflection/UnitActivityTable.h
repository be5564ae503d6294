// The unit activity table: what a unit's current activity (idle, crawling,
// running, firing, ...) does to its stamina, sight, visibility, fire power
// and defence; one row per activity value, found by that value. Also the
// enumeration of the activity values that unit and script properties carry.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"

class cUnitActivity : public cNamedObject
{
    DECLARE_CLASS(cUnitActivity, cNamedObject);

public:
    int GetTableKey() const { return GetActivity(); }
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, DisplayedName, CString());
    VANTREL_ROW_FIELD(int, Activity, 0);
    VANTREL_ROW_FIELD(float, StaminaChange, 1.0f);
    VANTREL_ROW_FIELD(float, LOSAngleChange, 1.0f);
    VANTREL_ROW_FIELD(float, DetectingModifier, 1.0f);
    VANTREL_ROW_FIELD(float, VisibilityModifier, 1.0f);
    VANTREL_ROW_FIELD(float, FirePowerModifier, 1.0f);
    VANTREL_ROW_FIELD(float, DefenceModifier, 1.0f);
};

class cUnitActivityTable : public tGameTable<cUnitActivity, int>
{
public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\UnitActivityTable.inf";

    cUnitActivityTable() : tGameTable(true) {}

    // The row of the unit's "Activity"; throws cItemNotFoundException when no
    // row carries that activity.
    cUnitActivity* GetForUnit(const cObject* unit) const;
};

// The activity values 0 to 7 with their labels: "#0;0 - Idle|...".
class cUnitActivityEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
