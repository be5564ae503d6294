#include "Game/Entities/EntityCompanions.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"

IMPLEMENT_CLASS(cEntityCompanion);
IMPLEMENT_CLASS(cEntityProps);
IMPLEMENT_CLASS(cEntityEffects);

namespace
{
// Companions are kept in prototype files and shown in the prototype list.
constexpr int kCompanionBits = kStorePrototype;
constexpr int kCompanionEditBits = kEditPrototypeWindow;

constexpr const char* kSightObstacleNames[] = {"INVISIBLE", "SMALL", "LARGE", "DYNAMIC"};

void MarkCompanionProperty(cProperty& property)
{
    property.SetAttribute(kAttrEditing, new cTypeAttribute(kCompanionEditBits));
    property.SetAttribute(kAttrStorage, new cTypeAttribute(kCompanionBits));
}

// "|" and each name followed by "|".
CString BarredEffectNames(const tArray<CString>& names)
{
    CString text("|");
    for (const CString& name : names)
    {
        text += name;
        text += '|';
    }
    return text;
}
} // namespace

void cEntityCompanion::DropReference()
{
    if (--m_References == 0)
        delete this;
}

CString cEntitySOTEnum::GetText() const
{
    CString text;
    for (int value = 0; value < int(std::size(kSightObstacleNames)); ++value)
        text.AppendFormat("#%d;%d - %s|", value, value, kSightObstacleNames[value]);
    return text;
}

CString cEffectServersEnum::GetText() const
{
    tArray<CString> names;
    GetEntityHost().GetEffectServerNames(names);
    return BarredEffectNames(names);
}

CString cEntityEffectEnum::GetText(const cObject* object) const
{
    tArray<CString> names;
    if (const auto* effects = ObjectCast<cEntityEffects>(const_cast<cObject*>(object)))
        GetEntityHost().GetEffectNames(effects->GetEffectName(), names);
    return BarredEffectNames(names);
}

void cEntityProps::SetModelName(const CString& name)
{
    m_ModelName = name;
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
    sight.SetAttribute(kAttrEnum, new cEntitySOTEnum);
}

void cEntityEffects::DeclareClass(cClass1& c)
{
    cProperty& effect = c.AddProperty("EffectName", &cEntityEffects::GetEffectName, &cEntityEffects::SetEffectName);
    MarkCompanionProperty(effect);
    effect.SetAttribute(kAttrEnum, new cEffectServersEnum);
}
