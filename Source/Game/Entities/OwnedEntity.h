// cOwnedEntity: the vulnerable entity that belongs to a side, and
// cDamagerEntity, the owned entity that deals damage. Squads are owned
// entities; units and traps are damagers.
//
// The side decides whom the world's god mode protects (side 2) and whose
// maximum hit points follow the difficulty level (side 1).
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Game/Entities/VulnerableEntity.h"

#include <cstdint>

class c3dRoot;

// The sides: "#1;1 - Insurgent|#2;2 - Allied|#3;3 - Civilian|".
class cEntityOwnerEnum : public cEnumAttribute
{
public:
    enum eSide : int
    {
        eInsurgent = 1, // the side the difficulty scales
        eAllied = 2,    // the side god mode protects
        eCivilian = 3,  // the default
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cOwnedEntity : public cVulnerableEntity
{
    DECLARE_CLASS(cOwnedEntity, cVulnerableEntity);

public:
    // Nothing for a prototype, outside a running game, or for side 2 while
    // the world's god mode is on; otherwise the vulnerable entity's damage.
    bool Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position) override;
    // Side 1 outside a network game: the maximum times the difficulty's
    // "enemy_hp_mul_%d", at least 1.
    int GetMaxHP() override;

    virtual int GetOwner() const { return m_Owner; }
    virtual void SetOwner(int side) { m_Owner = side; }
    // The name the in-game interface shows for the entity.
    virtual CString GetDisplayedName() const { return m_DisplayedName; }
    virtual void SetDisplayedName(const CString& name) { m_DisplayedName = name; }

    static void DeclareClass(cClass1& c);

private:
    int m_Owner = cEntityOwnerEnum::eCivilian;
    CString m_DisplayedName;
};

class cDamagerEntity : public cOwnedEntity
{
    DECLARE_CLASS(cDamagerEntity, cOwnedEntity);

public:
    // Burst fire: the repeat shots left, the delay between them and the
    // countdown to the next (a shot sets the first two from its weapon type).
    virtual int GetDamagerValue1() const { return m_DamagerValues[0]; }
    virtual void SetDamagerValue1(int value) { m_DamagerValues[0] = value; }
    virtual int GetDamagerValue2() const { return m_DamagerValues[1]; }
    virtual void SetDamagerValue2(int value) { m_DamagerValues[1] = value; }
    virtual int GetDamagerValue3() const { return m_DamagerValues[2]; }
    virtual void SetDamagerValue3(int value) { m_DamagerValues[2] = value; }
    // Where shots leave the model: its "shootpos" node, else the entity's
    // position (with a message naming the entity).
    virtual tVec3<float> GetShootPos();

private:
    // The model's "shootpos" node when it is a node, else null; looked for
    // again when the model generation differs from the one it was found in.
    c3dRoot* FindShootPosNode();

    int m_DamagerValues[3] = {};
    c3dRoot* m_ShootPosNode = nullptr; // the model's
    uint32_t m_ShootPosGeneration = 0; // no entity without a model has another
};
