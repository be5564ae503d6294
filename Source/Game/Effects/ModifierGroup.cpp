/*
 * Turns a group definition into a modifier that runs its own set of children. Building the
 * modifier creates one child for each definition in the list at that moment, and later changes to
 * the list do not reach it. Apply and Draw then pass the calls on in list order, and a nested
 * group does the same for its own children.
 */
#include "Game/Effects/ModifierGroup.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cModifierGroupTemplate);

void cModifierGroupTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierGroupTemplate;
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Group"));
    c.SetAttribute(kAttrLabelProperty, new cPropertyNameAttribute("Name"));
    c.AddProperty("Modifiers", &T::GetModifierCount, &T::GetModifier, &T::InsertModifier, &T::RemoveModifier,
                  &T::SwapModifiers)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cModifierTemplate::GetStaticClass()));
    c.AddProperty("Name", &T::GetName, &T::SetName);
}

cModifierGroupTemplate::cModifierGroupTemplate() { SetLifeTime(0.0f); }

cModifierGroupTemplate::~cModifierGroupTemplate() = default;

void cModifierGroupTemplate::HandGroupTo(cModifierTemplate* child) const
{
    // The list may hold null entries, which have no number to take.
    if (child && !child->IsDerivedFrom(cModifierGroupTemplate::GetStaticClass()))
        child->SetGroup(GetGroup());
}

void cModifierGroupTemplate::AddModifier(cModifierTemplate* modifier) { InsertModifier(modifier, -1); }

void cModifierGroupTemplate::InsertModifier(cModifierTemplate* modifier, int index)
{
    m_Modifiers.InsertAt(modifier, index);
    // A nested group takes the number too when it joins; only later changes pass it by.
    if (modifier)
        modifier->SetGroup(GetGroup());
}

void cModifierGroupTemplate::SetGroup(int group)
{
    // Stored first, because HandGroupTo reads the number back through GetGroup.
    cModifierTemplate::SetGroup(group);
    for (cModifierTemplate* child : m_Modifiers)
        HandGroupTo(child);
}

cModifier* cModifierGroupTemplate::CreateModifier() { return new cModifierGroup(*this); }

cModifierGroup::cModifierGroup(cModifierGroupTemplate& definition) : cModifier(definition)
{
    // Null entries are skipped, so child indices can differ from the definition's.
    for (int i = 0; i < definition.GetModifierCount(); ++i)
        if (cModifierTemplate* child = definition.GetModifier(i))
            m_Children.push_back(child->CreateModifier());
}

cModifierGroup::~cModifierGroup()
{
    for (cModifier* child : m_Children)
        delete child;
}

void cModifierGroup::Apply(cParticleSystem& system)
{
    for (cModifier* child : m_Children)
    {
        // Ticked before the test, so IsActive answers for this tick.
        child->Tick(system);
        if (child->IsActive())
            child->Apply(system);
    }
}

void cModifierGroup::Draw(cCamera& camera, const Matrix4& viewProjection, cParticleSystem& system)
{
    // Not tied to IsActive, so an emitter that has stopped still draws the particles it left.
    for (cModifier* child : m_Children)
        child->Draw(camera, viewProjection, system);
}
