/*
 * Describes one effect to the property system and builds running instances of it. CreateEffect
 * makes the bare instance, and Instantiate fills it by asking each sub-effect definition for a
 * part bound to that instance.
 */
#include "Game/Effects/EffectTemplate.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/SubEffect.h"

IMPLEMENT_CLASS(cEffectTemplate);

void cEffectTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("Name", &cEffectTemplate::GetName, &cEffectTemplate::SetName);
    c.AddProperty("Chain", &cEffectTemplate::GetChain, &cEffectTemplate::SetChain);
    c.AddProperty("SubEffects", &cEffectTemplate::GetSubEffectCount, &cEffectTemplate::GetSubEffect,
                  &cEffectTemplate::InsertSubEffect, &cEffectTemplate::RemoveSubEffect,
                  &cEffectTemplate::SwapSubEffects)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cSubEffectTemplate::GetStaticClass()));
}

// Defined here, where cSubEffectTemplate is a complete type, because the owning array deletes its
// elements.
cEffectTemplate::~cEffectTemplate() = default;

void cEffectTemplate::InsertSubEffect(cSubEffectTemplate* subEffect, int index) { m_SubEffects.InsertAt(subEffect, index); }

void cEffectTemplate::RemoveSubEffect(int index) { m_SubEffects.RemoveAt(index); }

cEffect* cEffectTemplate::CreateEffect(cEffectServer& server) { return new cEffect(server, *this); }

cEffect* cEffectTemplate::Instantiate(cEffectServer& server)
{
    // The call is virtual, so a derived definition that makes its own kind of effect still gets
    // its parts from the loop below.
    cEffect* effect = CreateEffect(server);
    for (cSubEffectTemplate* subEffect : m_SubEffects)
        effect->AddSubEffect(subEffect->CreateSubEffect(*effect));
    return effect;
}

void cEffectTemplate::Preload()
{
    for (cSubEffectTemplate* subEffect : m_SubEffects)
        subEffect->Preload();
}
