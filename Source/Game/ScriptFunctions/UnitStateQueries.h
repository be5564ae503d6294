// The unit value functions that read a unit's state: its name, speed,
// health multiplier and kind, its movement style, its squad's aggression,
// the command it carries out and the targets it and its squad hold.
//
//     Unit.GetSpeed(Unit.GetByName(Scout))   the scout's speed; 0 for no unit
//     Unit.GetCommandType()                  ThisUnit's command; -1 and a script error without one
//
// A call reads ThisUnit (class-tested) unless it takes an argument; without
// its unit it gives its neutral value, -1 for the integers.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Game/ScriptFunctions/UnitQueryBase.h"

using tEntityFloatQuery = tUnitArgumentCall<cESFFloat>;
using tEntityIntQuery = tUnitArgumentCall<cESFInt>;

// "Unit.GetName": ThisUnit's name; empty without one.
class cUGetUnitName : public cESStringReturn
{
    DECLARE_CLASS(cUGetUnitName, cESStringReturn);

public:
    CString GetString(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Unit.GetSpeed" and "Unit.GetHPMultiplier": of Entity's unit, ThisUnit's
// for an empty Entity; 0 when Entity names no unit. "???" for an empty Entity.
VANTREL_UNIT_CALL_WRITTEN(cUGetSpeed, tEntityFloatQuery, float, GetFloat);
VANTREL_UNIT_CALL_WRITTEN(cUGetHPMultiplier, tEntityFloatQuery, float, GetFloat);
// "Unit.GetUnitType": Entity's kind, 1 soldier, 2 tank, 3 helicopter,
// 4 truck, else 0 (also for an empty Entity). The argument is not written.
VANTREL_UNIT_CALL(cUGetUnitType, tEntityIntQuery, int, GetInt);

// ThisUnit's "ActualMovementStyle" (traced to MultiLog), the style before
// its last refresh, its squad's "AggressionLevel" (also left in "Return"),
// its command's type, "CommandState", "CommandSubState" and the command's
// "IntParam"; -1 without ThisUnit (and for a unit outside any squad's
// aggression). The command type posts "[UGetCommandType] ThisUnit not found".
VANTREL_UNIT_CALL(cUGetMovementStyle, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetPrevMovementStyle, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetAggressionLevel, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetCommandType, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetCommandState, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetCommandSubState, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetCommandIntParam, cESFInt, int, GetInt);

// ThisUnit's command's target, its attack target, and the last known
// position of its squad's command target; an empty target without them.
// "Unit.GetSquadAttackTarget" is always empty.
VANTREL_UNIT_CALL(cUGetCommandTarget, cCommandTargetReturn, cCommandTarget, GetCommandTarget);
VANTREL_UNIT_CALL(cUGetAttackTarget, cCommandTargetReturn, cCommandTarget, GetCommandTarget);
VANTREL_UNIT_CALL(cUGetSquadAttackTarget, cCommandTargetReturn, cCommandTarget, GetCommandTarget);
VANTREL_UNIT_CALL(cUGetSquadLastKnownTargetPos, cCommandTargetReturn, cCommandTarget, GetCommandTarget);
