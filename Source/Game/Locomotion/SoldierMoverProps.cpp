/*
 * Registers the soldier mover's tuning values with the reflection system, so that each can be read
 * and written under its property name through a getter and setter pair. Each property passes
 * through one helper that gives it the same type bits, and the movement set's property gets an
 * enum attribute as well.
 */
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
    MarkSoldierMoverProperty(
        c.AddProperty("TargetAngleRange", &P::GetTargetAngleRangeAsWritten, &P::SetTargetAngleRange));
    MarkSoldierMoverProperty(c.AddProperty("StepLength", &P::GetStepLengthAsWritten, &P::SetStepLength));
    MarkSoldierMoverProperty(c.AddProperty("AimSustainTime", &P::GetAimSustainTimeAsWritten, &P::SetAimSustainTime));
    // MovementList is a string and reads through its plain getter, where the numeric properties
    // use their AsWritten ones. The helper returns a property reference, which lets the attribute
    // be chained on.
    MarkSoldierMoverProperty(c.AddProperty("MovementList", &P::GetMovementList, &P::SetMovementList))
        .SetAttribute(kAttrEnum, new cMovementSetEnum);
    MarkSoldierMoverProperty(
        c.AddProperty("WeaponAngleRange", &P::GetWeaponAngleRangeAsWritten, &P::SetWeaponAngleRange));
    MarkSoldierMoverProperty(
        c.AddProperty("SpineRotationSpeed", &P::GetSpineRotationSpeedAsWritten, &P::SetSpineRotationSpeed));
    MarkSoldierMoverProperty(
        c.AddProperty("SpineRotationRange", &P::GetSpineRotationRangeAsWritten, &P::SetSpineRotationRange));
    MarkSoldierMoverProperty(
        c.AddProperty("InjureMovementChance", &P::GetInjureMovementChanceAsWritten, &P::SetInjureMovementChance));
}
