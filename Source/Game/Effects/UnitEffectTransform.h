// cUnitEffectTransform: the place a moving unit publishes as "UnitTransform"
// for the dust and track effects it starts, with the unit's speed, the life
// of the track marks it leaves and the unit itself (whose heading turns them).
#pragma once

#include "Game/Effects/EffectTransform.h"

class cUnit;

class cUnitEffectTransform : public cEffectTransform
{
    DECLARE_CLASS(cUnitEffectTransform, cEffectTransform);

public:
    virtual float GetUnitSpeedFloat() const { return m_UnitSpeedFloat; }
    virtual void SetUnitSpeedFloat(float speed) { m_UnitSpeedFloat = speed; }
    // Units of 24 ticks of the mark server.
    virtual int GetMarkFadeTime() const { return m_MarkFadeTime; }
    virtual void SetMarkFadeTime(int lifetime) { m_MarkFadeTime = lifetime; }
    virtual void SetOwner(cUnit* owner) { m_Owner = owner; }
    virtual cUnit*& GetOwner() { return m_Owner; }

    // "UnitSpeedFloat", "MarkFadeTime".
    static void DeclareClass(cClass1& c);

private:
    float m_UnitSpeedFloat = 0.0f;
    int m_MarkFadeTime = 0;
    cUnit* m_Owner = nullptr; // not owned
};
