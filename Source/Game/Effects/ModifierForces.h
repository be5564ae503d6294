// The force modifiers, which change where particles go: Wind pushes along a
// direction, Vacuum pulls toward a point between two ranges, Tornado pulls
// and spins about the vertical, Propeller turns and pushes particles near a
// point, Gravity bends directions down, Friction slows. Each works on the
// alive particles of its Group (ParticleSelection.h).
#pragma once

#include "Common/System/KeyedValue.h"
#include "Game/Effects/Modifier.h"

class cModifierWindTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierWindTemplate, cModifierTemplate);

public:
    cModifierWindTemplate();
    cModifier* CreateModifier() override;
    virtual tVec3<float> GetDirection() const { return m_Direction; }
    virtual void SetDirection(const tVec3<float>& direction) { m_Direction = direction; }
    virtual cKeyedFloat* GetPower() { return &m_Power; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    // Used at its own length, so a longer vector blows harder. At the initial zero the wind does
    // nothing, whatever the Power.
    tVec3<float> m_Direction{0.0f, 0.0f, 0.0f};
    cKeyedFloat m_Power;
};

class cModifierVacuumTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierVacuumTemplate, cModifierTemplate);

public:
    cModifierVacuumTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedVec3* GetPosition() { return &m_Position; }
    virtual cKeyedFloat* GetInnerRange() { return &m_InnerRange; }
    virtual cKeyedFloat* GetOuterRange() { return &m_OuterRange; }
    virtual cKeyedFloat* GetVacuum() { return &m_Vacuum; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    cKeyedVec3 m_Position;
    cKeyedFloat m_InnerRange;
    // The pull fades to 0 here. If this is not above the inner range, no particle is affected.
    cKeyedFloat m_OuterRange;
    // Positive values pull toward the centre, negative ones push away from it.
    cKeyedFloat m_Vacuum;
};

class cModifierTornadoTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierTornadoTemplate, cModifierTemplate);

public:
    cModifierTornadoTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedFloat* GetSpin() { return &m_Spin; }
    virtual cKeyedFloat* GetVacuum() { return &m_Vacuum; }
    virtual cKeyedFloat* GetDistanceFactor() { return &m_DistanceFactor; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_Spin;
    cKeyedFloat m_Vacuum;
    // Scales the squared distance that divides the force. At the centre's height, 0.01 keeps full
    // force out to 10 units and leaves a quarter at 20; 0 turns the falloff off.
    cKeyedFloat m_DistanceFactor;
    // Has no accessor or property, so the centre stays at the system's position.
    tVec3<float> m_CentreOffset{0.0f, 0.0f, 0.0f};
    // Must stay at unit length, as the spin push scales with it. Being vertical, it keeps that
    // push level.
    tVec3<float> m_Axis{0.0f, 0.0f, 1.0f};
};

class cModifierPropellerTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierPropellerTemplate, cModifierTemplate);

public:
    cModifierPropellerTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedFloat* GetMinDistance() { return &m_MinDistance; }
    virtual cKeyedVec3* GetPosition() { return &m_Position; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    // Acts as the limit below which particles are affected, despite its name. It also sets the
    // turn: 100 gives 0.03 radians per call, 10 gives 0.3.
    cKeyedFloat m_MinDistance;
    // Particles turn about its x and y; its z counts only in the distance test.
    cKeyedVec3 m_Position;
};

class cModifierGravityTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierGravityTemplate, cModifierTemplate);

public:
    cModifierGravityTemplate();
    cModifier* CreateModifier() override;
    virtual bool GetParticleTime() const { return m_ParticleTime; }
    virtual void SetParticleTime(bool own) { m_ParticleTime = own; }
    virtual cKeyedFloat* GetGravity() { return &m_Gravity; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    // Passed to ParticleEvaluationTime, which gives the time at which the track is read for each
    // particle.
    bool m_ParticleTime = true;
    // Measured against the particle's Direction: at length 1, a value of 1 bends level flight down
    // by 45 degrees. The same value is added to Speed in a steep fall.
    cKeyedFloat m_Gravity;
};

class cModifierFrictionTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierFrictionTemplate, cModifierTemplate);

public:
    cModifierFrictionTemplate();
    cModifier* CreateModifier() override;
    virtual bool GetParticleTime() const { return m_ParticleTime; }
    virtual void SetParticleTime(bool own) { m_ParticleTime = own; }
    virtual cKeyedFloat* GetFriction() { return &m_Friction; }
    void ApplyTo(cParticleSystem& system, float progress);
    static void DeclareClass(cClass1& c);

private:
    bool m_ParticleTime = true;
    // Multiplies Speed on each call: 0 stops a particle, 1 leaves it as it is.
    cKeyedFloat m_Friction;
};

using cModifierWind = tDefinitionModifier<cModifierWindTemplate>;
// Its debug marker: a box at its Position (the system's own left out) and
// its two ranges as circles about it.
class cModifierVacuum : public tDefinitionModifier<cModifierVacuumTemplate>
{
public:
    using tDefinitionModifier::tDefinitionModifier;
    // Reads the tracks at the current progress, so the marker moves and its circles resize as the
    // keys play.
    void DrawDebug() override;
};
using cModifierTornado = tDefinitionModifier<cModifierTornadoTemplate>;
using cModifierPropeller = tDefinitionModifier<cModifierPropellerTemplate>;
using cModifierGravity = tDefinitionModifier<cModifierGravityTemplate>;
using cModifierFriction = tDefinitionModifier<cModifierFrictionTemplate>;
