// The two companions an entity reads from its kind: cEntityProps (the
// static data of the kind, such as its model file) and cEntityEffects (the
// name of its effect-server template).
//
// A placed entity cloned from its prototype with copy flag 1 shares the
// prototype's very companions. They are therefore counted (CountedObject.h):
// every entity that holds one holds one reference, and Destruct drops a
// reference, so a prototype that goes first leaves its clones' companions alive.
#pragma once

#include "Common/Reflection/CountedObject.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Platform/Framework/String.h"

class cEntity;
class cProperty;

// Companion properties are kept in prototype files and shown in the
// prototype list (type bits 2 and 2).
cProperty& MarkCompanionProperty(cProperty& property);

class cEntityCompanion : public cCountedObject
{
    DECLARE_CLASS(cEntityCompanion, cCountedObject);

public:
    explicit cEntityCompanion(cEntity* owner) : m_Owner(owner) {}

    cEntity* GetOwner() const { return m_Owner; }
    void SetOwner(cEntity* owner) { m_Owner = owner; }

private:
    cEntity* m_Owner; // not owned
};

// Makes `slot` of `holder` hold `companion` (null holds none): one reference
// taken on the new companion, the old one's dropped, and the old one's
// owner cleared when it was the holder (for the kinds that know an owner).
template <class tCompanion>
void ReplaceCompanion(tCompanion*& slot, tCompanion* companion, const cEntity* holder)
{
    if (companion == slot)
        return;
    if (companion)
        companion->AddReference();
    tCompanion* old = slot;
    slot = companion;
    if (!old)
        return;
    if constexpr (requires { old->GetOwner(); })
    {
        if (old->GetOwner() == holder)
            old->SetOwner(nullptr);
    }
    old->DropReference();
}

// How an object blocks sight: "#0;0 - INVISIBLE|#1;1 - SMALL|..." with the value twice.
class cEntitySOTEnum : public cEnumAttribute
{
public:
    enum eSightObstacle : int
    {
        eInvisible,
        eSmall,
        eLarge,
        eDynamic,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The effect-server templates an entity kind may name: "|" and then each
// template's name followed by "|", in the collection's order ("|" for none).
class cEffectServersEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The game's entity event sets as an enumeration: each set's name, ";", the
// name again and "|" ("A;A|B;B|"); the empty text without a game.
class EntityEventCollectionEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cEntityProps : public cEntityCompanion
{
    DECLARE_CLASS(cEntityProps, cEntityCompanion);

public:
    explicit cEntityProps(cEntity* owner) : cEntityCompanion(owner) {}

    virtual CString GetModelName() const { return m_ModelName; }
    // Stores the name, then tells the owner entity.
    virtual void SetModelName(const CString& name);
    virtual bool GetStatic() const { return m_Static; }
    virtual void SetStatic(bool value) { m_Static = value; }
    virtual int GetSightObstacleType() const { return m_SightObstacleType; }
    virtual void SetSightObstacleType(int type) { m_SightObstacleType = type; }
    virtual bool GetPassable() const { return m_Passable; }
    virtual void SetPassable(bool value) { m_Passable = value; }
    virtual bool GetSelfShadow() const { return m_SelfShadow; }
    virtual void SetSelfShadow(bool value) { m_SelfShadow = value; }
    virtual bool GetVertexColorShade() const { return m_VertexColorShade; }
    virtual void SetVertexColorShade(bool value) { m_VertexColorShade = value; }

    static void DeclareClass(cClass1& c);

private:
    CString m_ModelName;
    bool m_Static = true;
    int m_SightObstacleType = cEntitySOTEnum::eInvisible;
    bool m_Passable = false;
    bool m_SelfShadow = true;
    bool m_VertexColorShade = true;
};

// Whether giving `given` as EffectName replaces another named template, so
// that an effect chosen from the old one no longer applies. A first name
// replaces nothing: an effect read before EffectName (from a prototype)
// survives it.
inline bool ReplacesEffectTemplate(const CString& held, const CString& given)
{
    return !held.IsEmpty() && held != given;
}

class cEntityEffects : public cEntityCompanion
{
    DECLARE_CLASS(cEntityEffects, cEntityCompanion);

public:
    explicit cEntityEffects(cEntity* owner) : cEntityCompanion(owner) {}

    virtual CString GetEffectName() const { return m_EffectName; }
    virtual void SetEffectName(const CString& name) { m_EffectName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_EffectName;
};
