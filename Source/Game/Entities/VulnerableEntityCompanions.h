// The companions a vulnerable entity reads from its kind: its statistics
// (armour level, maximum hit points, whether the model follows the damage)
// and the effects it plays when hit and when destroyed. Like every
// companion they are shared between a prototype and its clones
// (EntityCompanions.h).
#pragma once

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/EntityCompanions.h"

class cVulnerableEntityStats : public cEntityCompanion
{
    DECLARE_CLASS(cVulnerableEntityStats, cEntityCompanion);

public:
    // Made by name too (a prototype file names the class): then it has no owner.
    explicit cVulnerableEntityStats(cEntity* owner = nullptr) : cEntityCompanion(owner) {}

    virtual int GetDamageLevel() const { return m_DamageLevel; }
    virtual void SetDamageLevel(int level) { m_DamageLevel = level; }
    // The maximum hit points: the entity reads the first element only.
    virtual int GetMaxHPCount() const { return m_MaxHP.GetCount(); }
    virtual cInt* GetMaxHPAt(int index) const { return m_MaxHP.GetAt(index); }
    // Index -1 appends.
    virtual void InsertMaxHP(cInt* value, int index) { m_MaxHP.InsertAt(value, index); }
    // Destroys the element; the later ones move down.
    virtual void RemoveMaxHP(int index) { m_MaxHP.RemoveAt(index); }
    virtual void SwapMaxHP(int first, int second) { m_MaxHP.SwapAt(first, second); }
    virtual bool GetAutoCrush() const { return m_AutoCrush; }
    virtual void SetAutoCrush(bool value) { m_AutoCrush = value; }

    static void DeclareClass(cClass1& c);

private:
    int m_DamageLevel = 0;
    tOwnedObjectArray<cInt> m_MaxHP;
    bool m_AutoCrush = false;
};

class cVulnerableEntityEffects : public cEntityEffects
{
    DECLARE_CLASS(cVulnerableEntityEffects, cEntityEffects);

public:
    explicit cVulnerableEntityEffects(cEntity* owner) : cEntityEffects(owner) {}

    // A new template name clears the effect names chosen from the old one.
    void SetEffectName(const CString& name) override;

    virtual CString GetDestroyEffect() const { return m_DestroyEffect; }
    virtual void SetDestroyEffect(const CString& name) { m_DestroyEffect = name; }
    virtual CString GetHitEffect() const { return m_HitEffect; }
    virtual void SetHitEffect(const CString& name) { m_HitEffect = name; }
    // Empties the effect names of the template.
    virtual void ClearEffectNames();

    static void DeclareClass(cClass1& c);

private:
    CString m_DestroyEffect;
    CString m_HitEffect;
};
