/*
 * Reduces what the shared call helpers find to cUnit and its weapon. The casts and null tests let
 * a missing unit, an entity of another class or an absent weapon come out as null, so callers need
 * a single test.
 */
#include "Game/ScriptFunctions/UnitQuerySupport.h"

#include "Game/AI/AIActors.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Weapon.h"
#include "Game/ScriptFunctions/TargetReturns.h"

cUnit* FindActingUnitEntity(eActingUnit mode, cCommandTargetReturn* argument, cESContext* context)
{
    cAIUnit* unit = FindActingUnit(mode, argument, context);
    return unit ? ObjectCast<cUnit>(unit->GetUnitEntity()) : nullptr;
}

cUnit* GetArgumentUnitEntity(cCommandTargetReturn* argument, cESContext* context)
{
    return ObjectCast<cUnit>(GetArgumentEntity(argument, context));
}

tVec3<float> GetArgumentPosition(cCommandTargetReturn* argument, cESContext* context)
{
    // A null argument gives the origin, which a caller can't tell from a real target standing
    // there.
    return argument ? argument->GetCommandTarget(context).GetPosition() : tVec3<float>{0.0f, 0.0f, 0.0f};
}

cWeapon* GetStyledWeapon(cUnit& unit, cESContext* context) { return unit.GetWeaponByStyle(GetWeaponStyle(context)); }

const cWeaponType* GetStyledWeaponType(cUnit& unit, cESContext* context)
{
    cWeapon* weapon = GetStyledWeapon(unit, context);
    return weapon ? weapon->GetWeaponType() : nullptr;
}
