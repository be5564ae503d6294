/*
 * Describes an entity kind's static settings and effect template name to the reflection system,
 * and builds the choice texts for enumerated properties. The DeclareClass functions bind each
 * property name to a getter and setter, then attach editor attributes where a plain value is not
 * enough. Effect server and event set names are asked of the installed host at each GetText call,
 * so the choices follow the host of that moment.
 */
#include "Game/Entities/EntityCompanions.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"

#include <iterator>

IMPLEMENT_CLASS(cEntityCompanion);
IMPLEMENT_CLASS(cEntityProps);
IMPLEMENT_CLASS(cEntityEffects);

namespace
{
// The index is the stored value, so the order must match eSightObstacle: eLarge is 2 and LARGE
// stands at index 2.
constexpr const char* kSightObstacleNames[] = {"INVISIBLE", "SMALL", "LARGE", "DYNAMIC"};
} // namespace

cProperty& MarkCompanionProperty(cProperty& property)
{
    return SetTypeBits(property, kEditPrototypeWindow, kStorePrototype);
}

CString cEntitySOTEnum::GetText() const
{
    return MakeNumberedEnumText(kSightObstacleNames, int(std::size(kSightObstacleNames)), false);
}

CString cEffectServersEnum::GetText() const
{
    tArray<CString> names;
    GetEntityHost().GetEffectServerNames(names);
    return MakeBarListText(names);
}

CString EntityEventCollectionEnum::GetText() const
{
    tArray<CString> names;
    GetEntityHost().GetEntityEventNames(names);
    CString text;
    for (const CString& name : names)
        text += name + ";" + name + "|";
    return text;
}

void cEntityProps::SetModelName(const CString& name)
{
    m_ModelName = name;
    // The name is stored first, so GetModelName already gives the new one inside
    // OnModelNameChanged. The owner is null once ReplaceCompanion has detached the companion from
    // it.
    if (cEntity* owner = GetOwner())
        owner->OnModelNameChanged(name);
}

void cEntityProps::DeclareClass(cClass1& c)
{
    MarkCompanionProperty(c.AddProperty("Static", &cEntityProps::GetStatic, &cEntityProps::SetStatic));
    MarkCompanionProperty(c.AddProperty("Passable", &cEntityProps::GetPassable, &cEntityProps::SetPassable));
    MarkCompanionProperty(c.AddProperty("SelfShadow", &cEntityProps::GetSelfShadow, &cEntityProps::SetSelfShadow));
    MarkCompanionProperty(c.AddProperty("VertexColorShade", &cEntityProps::GetVertexColorShade,
                                        &cEntityProps::SetVertexColorShade));
    cProperty& model = c.AddProperty("ModelName", &cEntityProps::GetModelName, &cEntityProps::SetModelName);
    MarkCompanionProperty(model);
    model.SetAttribute(kAttrEditor, new cFileSelectorAttribute);
    cProperty& sight = c.AddProperty("SightObstacleType", &cEntityProps::GetSightObstacleType,
                                     &cEntityProps::SetSightObstacleType);
    MarkCompanionProperty(sight);
    // The attribute supplies choices only; SetSightObstacleType stores whatever int it is given.
    sight.SetAttribute(kAttrEnum, new cEntitySOTEnum);
}

void cEntityEffects::DeclareClass(cClass1& c)
{
    cProperty& effect = c.AddProperty("EffectName", &cEntityEffects::GetEffectName, &cEntityEffects::SetEffectName);
    MarkCompanionProperty(effect);
    effect.SetAttribute(kAttrEnum, new cEffectServersEnum);
}
