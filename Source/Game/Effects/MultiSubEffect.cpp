/*
 * Lets a list of sub-effects stand where one is expected. The definition owns the child
 * definitions, offers them as an object array property and answers questions about the group by
 * asking the children. CreateSubEffect makes a running group whose constructor builds one running
 * child per definition, and Start, AfterStart and Stop then go to those children in list order.
 */
#include "Game/Effects/MultiSubEffect.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cMultiSubEffectTemplate);
IMPLEMENT_CLASS(cMultiSubEffect);

void cMultiSubEffectTemplate::DeclareClass(cClass1& c)
{
    c.AddProperty("SubEffects", &cMultiSubEffectTemplate::GetSubEffectCount, &cMultiSubEffectTemplate::GetSubEffect,
                  &cMultiSubEffectTemplate::InsertSubEffect, &cMultiSubEffectTemplate::RemoveSubEffect,
                  &cMultiSubEffectTemplate::SwapSubEffects)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cSubEffectTemplate::GetStaticClass()));
}

cSubEffect* cMultiSubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cMultiSubEffect(*this, effect); }

bool cMultiSubEffectTemplate::AnyChild(bool (cSubEffectTemplate::*test)() const) const
{
    // The first child that passes ends the walk; an empty group answers false.
    for (const cSubEffectTemplate* child : m_SubEffects)
        if ((child->*test)())
            return true;
    return false;
}

bool cMultiSubEffectTemplate::EndsOnVisualClock() const { return AnyChild(&cSubEffectTemplate::EndsOnVisualClock); }

bool cMultiSubEffectTemplate::ChangesGame() const { return AnyChild(&cSubEffectTemplate::ChangesGame); }

void cMultiSubEffectTemplate::GetStartedEffects(tArray<CString>& names) const
{
    for (const cSubEffectTemplate* child : m_SubEffects)
        child->GetStartedEffects(names);
}

cMultiSubEffect::cMultiSubEffect(cMultiSubEffectTemplate& subEffectTemplate, cEffect& effect)
    : cSubEffect(subEffectTemplate, effect)
{
    // Children are built once, in definition order, so later edits to the definition's list do not
    // change a group already made.
    for (int i = 0; i < subEffectTemplate.GetSubEffectCount(); ++i)
        m_Children.Add(subEffectTemplate.GetSubEffect(i)->CreateSubEffect(effect));
}

cMultiSubEffect::~cMultiSubEffect() { m_Children.DeleteAll(); }

void cMultiSubEffect::Start()
{
    for (cSubEffect* child : m_Children)
        child->Start();
}

void cMultiSubEffect::AfterStart()
{
    for (cSubEffect* child : m_Children)
        child->AfterStart();
}

void cMultiSubEffect::Stop()
{
    for (cSubEffect* child : m_Children)
        child->Stop();
}

cSubEffect* cMultiSubEffect::FindChild(const cClass* kind) const
{
    // Tests direct children only: a group inside this one can match by its own class, but its
    // children are not searched.
    for (cSubEffect* child : m_Children)
        if (child->IsDerivedFrom(kind))
            return child;
    return nullptr;
}
