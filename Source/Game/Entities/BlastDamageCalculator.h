// cBlastDamageCalculator: a weapon type's area damage around a point. Every
// vulnerable entity of the running world inside the blast radius takes the
// blast curve's damage for its distance, and a blast caused by a unit tells
// the AI about the impact through the world's queue of heard events (one
// pending impact a squad). Made on the stack for each blast.
#pragma once

#include "Common/Math/Vector.h"

class cEntity;
class cWeaponType;

class cBlastDamageCalculator
{
public:
    virtual ~cBlastDamageCalculator() = default;

    // The whole blast of the weapon type at the centre on behalf of the
    // owner (the entity that caused it; null: nobody).
    virtual void Calculate(cEntity* owner, cWeaponType& weaponType, const tVec3<float>& centre);
    // The radius squared from the weapon type's MaxBlastRange.
    virtual void Prepare();
    // An enabled, shown vulnerable entity strictly inside the radius.
    virtual bool IsAffected(cEntity* entity) const;
    // The blast curve's damage at the entity's distance.
    virtual void Apply(cEntity& entity);

    float GetRadiusSquared() const { return m_RadiusSquared; }

private:
    void ReportImpact() const;

    tVec3<float> m_Centre = {0, 0, 0};
    cWeaponType* m_WeaponType = nullptr;
    cEntity* m_Owner = nullptr;
    float m_RadiusSquared = 0.0f;
};
