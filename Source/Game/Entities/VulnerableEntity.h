// cVulnerableEntity: the controlled entity with hit points. Weapons, blasts
// and traps hurt it through Damage; its model shows one of three versions,
// intact, damaged and destroyed, chosen by the hit points.
//
// The hit points are not stored as a number: the entity keeps the fraction
// of its maximum (HPMultiplier), and the maximum comes from its statistics
// companion (VulnerableEntityCompanions.h), shared with its prototype. So
// a prototype whose maximum changes scales the hit points of every clone.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Game/Entities/ControlledEntity.h"

class c3dNode;
class cVulnerableEntityEffects;
class cVulnerableEntityStats;

// The kinds of damage: "#0;0 - "BULLET"|#1;1 - "BLAST"|#2;2 - "ALL"|".
class DamageTypeEnum : public cEnumAttribute
{
public:
    enum eDamageType : int
    {
        eBullet,
        eBlast,
        eAll,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cVulnerableEntity : public cControlledEntity
{
    DECLARE_CLASS(cVulnerableEntity, cControlledEntity);

public:
    cVulnerableEntity() = default;
    ~cVulnerableEntity() override;

    void CreateCompanions() override;
    void CreateEffects() override;
    // The root's, then (prototypes too) the model versions found and the
    // one for the hit points shown.
    void Reinit() override;

    virtual void CreateStats();
    // A hit of `amount` at the attack level (kind and position are for the
    // kinds that override it). True when it was applied, also when it took
    // nothing; false for a prototype, outside a running game and while the
    // world's NoDamage is on.
    virtual bool Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position);
    // No hit points left. Not virtual: a hit tests the hit points it has read.
    bool IsDead() { return GetHP() == 0; }
    // The first MaxHP value, at least 1.
    virtual int GetMaxHP();
    // Sets the fraction of the maximum; with AutoCrush on, a change of the
    // integer hit points shows the matching model version.
    virtual void SetHP(int hp);
    virtual int GetHP();
    virtual cVulnerableEntityStats* GetStats() const { return m_Stats; }
    virtual void SetStats(cVulnerableEntityStats* stats);
    virtual float GetHPMultiplier() const { return m_HPMultiplier; }
    // In the editor (no game running) the model version follows at once.
    virtual void SetHPMultiplier(float multiplier);
    virtual void PlayDestroyEffect();
    virtual void PlayHitEffect();
    // Finds the three model versions among the model's direct children.
    virtual void LoadDamageModels();
    virtual void ShowIntactModel();
    // Full hit points show the intact version, below 1 the destroyed one,
    // above half the maximum (rounded down) the intact one, else the damaged.
    virtual void RefreshDamageLevel(int hp);
    virtual void ShowDamagedModel();
    virtual void ShowDestroyedModel();

    c3dNode* GetIntactNode() const { return m_IntactNode; }
    c3dNode* GetDamagedNode() const { return m_DamagedNode; }
    c3dNode* GetDestroyedNode() const { return m_DestroyedNode; }

    static void DeclareClass(cClass1& c);

protected:
    // The effects companion as the vulnerable kind it is; null before it is made.
    cVulnerableEntityEffects* GetVulnerableEffects() const;

private:
    // The amount after the armour rule: above the attack level the amount
    // is multiplied by a global parameter (one level above or more).
    int ApplyArmour(int level, int amount) const;
    // The hit points at the maximum given.
    int HPOf(int maxHP) const;
    // SetHP with the hit points before and the maximum already known; the
    // hit points after.
    int ChangeHP(int hp, int before, int maxHP);
    // Shows the one node tree given and hides the other two.
    void ShowOnly(c3dNode* shown);

    cVulnerableEntityStats* m_Stats = nullptr; // one reference
    float m_HPMultiplier = 1.0f;
    c3dNode* m_IntactNode = nullptr;    // the model's
    c3dNode* m_DamagedNode = nullptr;   // the model's
    c3dNode* m_DestroyedNode = nullptr; // the model's
};
