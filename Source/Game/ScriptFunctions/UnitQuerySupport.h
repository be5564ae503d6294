// What the unit value functions and conditions share beyond the common
// call conventions: the acting unit as the game's unit entity, the unit
// entity a node argument names, the position of a target argument, and the
// weapon the running machine's "WeaponType" chooses.
#pragma once

#include "Common/Math/Vector.h"
#include "Game/ScriptFunctions/UnitCallSupport.h"

class cWeapon;
class cWeaponType;

// The acting unit by the call's mode, as the game's unit; null when none.
cUnit* FindActingUnitEntity(eActingUnit mode, cCommandTargetReturn* argument, cESContext* context);
// The node argument's entity when it is a unit; null otherwise.
cUnit* GetArgumentUnitEntity(cCommandTargetReturn* argument, cESContext* context);
// The position of the argument's target: the origin for an empty target.
tVec3<float> GetArgumentPosition(cCommandTargetReturn* argument, cESContext* context);
// The unit's first weapon of the "WeaponType" style; a weapon whose type is
// not in the weapon table is none.
cWeapon* GetStyledWeapon(cUnit& unit, cESContext* context);
const cWeaponType* GetStyledWeaponType(cUnit& unit, cESContext* context);
