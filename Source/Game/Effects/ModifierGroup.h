// The Group modifier: bundles modifier definitions, hands its Group number
// on to them (nested groups keep their own) and, while active, ticks and
// applies its children itself; emitters inside a group draw through it.
// A group definition owns its children; its LifeTime is 0 (endless).
#pragma once

#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Effects/Modifier.h"
#include "Platform/Framework/String.h"

#include <vector>

class cModifierGroupTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierGroupTemplate, cModifierTemplate);

public:
    cModifierGroupTemplate();
    ~cModifierGroupTemplate() override;
    cModifierGroupTemplate(const cModifierGroupTemplate&) = delete;
    cModifierGroupTemplate& operator=(const cModifierGroupTemplate&) = delete;

    cModifier* CreateModifier() override;
    // Every child but nested groups takes the number.
    void SetGroup(int group) override;

    virtual CString GetName() const { return m_Name; }
    virtual void SetName(const CString& name) { m_Name = name; }
    virtual int GetModifierCount() const { return m_Modifiers.GetCount(); }
    virtual cModifierTemplate* GetModifier(int index) const { return m_Modifiers.GetAt(index); }
    // Appends the child, which takes the group's Group.
    virtual void AddModifier(cModifierTemplate* modifier);
    // The last child takes the removed one's place; the removed one ends its life.
    virtual void RemoveModifier(int index) { m_Modifiers.RemoveAtUnordered(index); }
    // The list property's insert (-1 appends); the child takes the group's Group.
    void InsertModifier(cModifierTemplate* modifier, int index);
    void SwapModifiers(int first, int second) { m_Modifiers.SwapAt(first, second); }

    // "Modifiers", "Name".
    static void DeclareClass(cClass1& c);

private:
    void HandGroupTo(cModifierTemplate* child) const;

    tOwnedObjectArray<cModifierTemplate> m_Modifiers;
    CString m_Name;
};

class cModifierGroup : public cModifier
{
public:
    explicit cModifierGroup(cModifierGroupTemplate& definition);
    ~cModifierGroup() override;

    // Each child ticks, then applies while active.
    void Apply(cParticleSystem& system) override;
    void Draw(cCamera& camera, const Matrix4& viewProjection, cParticleSystem& system) override;

    const std::vector<cModifier*>& GetChildren() const { return m_Children; }

private:
    std::vector<cModifier*> m_Children; // owned
};
