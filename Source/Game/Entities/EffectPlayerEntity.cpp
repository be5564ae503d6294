/*
 * Gives a placed marker its own effects companion, which adds a chosen effect to the template
 * name, and starts that effect on request. The companion's SubEffect is offered from the
 * template's own list.
 */
#include "Game/Entities/EffectPlayerEntity.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/EffectEnum.h"
#include "Game/Entities/EntityProperties.h"

IMPLEMENT_CLASS(cEffectPlayerEntityEffects);
IMPLEMENT_CLASS(cEffectPlayerEntity);

void cEffectPlayerEntityEffects::SetEffectName(const CString& name)
{
    // The old name is still needed for the comparison, so this comes before the base setter
    // overwrites it.
    if (ReplacesEffectTemplate(GetEffectName(), name))
        ClearSubEffect();
    cEntityEffects::SetEffectName(name);
}

void cEffectPlayerEntityEffects::DeclareClass(cClass1& c)
{
    cProperty& effect = c.AddProperty("SubEffect", &cEffectPlayerEntityEffects::GetSubEffect,
                                      &cEffectPlayerEntityEffects::SetSubEffect);
    SetEntityPropertyBits(effect, kEditPrototypeWindow, kStorePrototype);
    effect.SetAttribute(kAttrEnum, new cEntityEffectEnum);
}

void cEffectPlayerEntity::CreateEffects()
{
    auto* effects = new cEffectPlayerEntityEffects(this);
    SetEffects(effects);
    // SetEffects has taken the entity's own reference by now, so the maker's is given back.
    effects->DropReference();
}

cEffectPlayerEntityEffects* cEffectPlayerEntity::GetPlayerEffects() const
{
    return ObjectCast<cEffectPlayerEntityEffects>(GetEffects());
}

void cEffectPlayerEntity::UpdateEffectTransform()
{
    PublishEffectTransform(kSourceTransform);
    PublishEffectTransform(kWeaponTransform);
}

void cEffectPlayerEntity::PlayEffect()
{
    // Null when the entity holds another kind of effects companion; nothing is started then.
    if (const cEffectPlayerEntityEffects* effects = GetPlayerEffects())
        StartEffect(effects->GetSubEffect());
}
