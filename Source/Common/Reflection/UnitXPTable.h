// The unit experience table: one row per experience level, from the
// experience points at which it starts, with the level's stamina and the
// factors it puts on detecting, hiding, accuracy, defence, healing and trap
// detection. Units and weapons ask it for the row of a unit's experience.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"

class cUnitXP : public cNamedObject
{
    DECLARE_CLASS(cUnitXP, cNamedObject);

public:
    int GetTableKey() const { return GetLevel(); }
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(int, Level, 0);
    VANTREL_ROW_FIELD(int, MinXP, 0);
    VANTREL_ROW_FIELD(int, MaxStamina, 0);
    VANTREL_ROW_FIELD(float, DetectingModifier, 1.0f);
    VANTREL_ROW_FIELD(float, HidingModifier, 1.0f);
    VANTREL_ROW_FIELD(float, AccuracyModifier, 1.0f);
    VANTREL_ROW_FIELD(float, DefenceModifier, 1.0f);
    VANTREL_ROW_FIELD(float, MedicHealModifier, 1.0f);
    VANTREL_ROW_FIELD(float, TrapDetectingModifier, 1.0f);
};

class cUnitXPTable : public tGameTable<cUnitXP, int>
{
public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\UnitXPTable.inf";

    cUnitXPTable() : tGameTable(true) {}

    // The level row of an experience value: rows are taken in file order, and
    // the row before the first later row whose MinXP exceeds `xp` answers
    // (the last row when none does). The first row's own threshold is never
    // compared, so anything below the second row's gives the first row.
    // Null for an empty table, which is raised at its first meeting (told
    // once in the editor form).
    cUnitXP* FindByXP(int xp) const;
    // FindByXP of the unit's "XP".
    cUnitXP* GetForUnit(const cObject* unit) const;
};
