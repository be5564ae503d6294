/*
 * Registers speed and mark fade time as named properties bound to their accessors; the owner is
 * not registered.
 */
#include "Game/Effects/UnitEffectTransform.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cUnitEffectTransform);

void cUnitEffectTransform::DeclareClass(cClass1& c)
{
    using T = cUnitEffectTransform;
    c.AddProperty("UnitSpeedFloat", &T::GetUnitSpeedFloat, &T::SetUnitSpeedFloat);
    c.AddProperty("MarkFadeTime", &T::GetMarkFadeTime, &T::SetMarkFadeTime);
}
