#include "Game/Locomotion/SoldierMoverProps.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Locomotion/MovementSets.h"

IMPLEMENT_CLASS(cSoldierMoverProps);

namespace
{
// Level and prototype files keep them; both lists show them.
cProperty& MarkSoldierMoverProperty(cProperty& property)
{
    return SetTypeBits(property, kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
}
} // namespace

void cSoldierMoverProps::DeclareClass(cClass1& c)
{
    using P = cSoldierMoverProps;
    MarkSoldierMoverProperty(c.AddProperty("TargetAngleRange", &P::GetTargetAngleRange, &P::SetTargetAngleRange));
    MarkSoldierMoverProperty(c.AddProperty("StepLength", &P::GetStepLength, &P::SetStepLength));
    MarkSoldierMoverProperty(c.AddProperty("AimSustainTime", &P::GetAimSustainTime, &P::SetAimSustainTime));
    MarkSoldierMoverProperty(c.AddProperty("MovementList", &P::GetMovementList, &P::SetMovementList))
        .SetAttribute(kAttrEnum, new cMovementSetEnum);
    MarkSoldierMoverProperty(c.AddProperty("WeaponAngleRange", &P::GetWeaponAngleRange, &P::SetWeaponAngleRange));
    MarkSoldierMoverProperty(
        c.AddProperty("SpineRotationSpeed", &P::GetSpineRotationSpeed, &P::SetSpineRotationSpeed));
    MarkSoldierMoverProperty(
        c.AddProperty("SpineRotationRange", &P::GetSpineRotationRange, &P::SetSpineRotationRange));
    MarkSoldierMoverProperty(
        c.AddProperty("InjureMovementChance", &P::GetInjureMovementChance, &P::SetInjureMovementChance));
}
