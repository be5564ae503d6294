/*
 * Changes the particles of a system in place, with one ApplyTo per kind of force. Each reads its
 * keyed tracks, then hands ForEachSelectedParticle a small function to run on the chosen
 * particles. Wind, vacuum and tornado add to Direction, gravity replaces it with a unit vector and
 * may raise Speed, friction scales Speed, and the propeller moves Position itself. Since gravity
 * drops the length the others gave Direction, the order in which modifiers run changes the result.
 * No elapsed time enters the sums: a call is one full step.
 */
#include "Game/Effects/ModifierForces.h"

#include "Common/Math/Vector.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Effects/ParticleSelection.h"

#include <algorithm>
#include <cmath>

namespace
{
// Wind Power counts in hundredths: a Power of 50 along a unit direction adds 0.5 to Direction per
// call.
constexpr float kWindScale = 0.01f;
// Compared with the z of a unit vector, so it means within about 41 degrees of straight down.
constexpr float kGravitySteepFall = 0.75f;
// Radians times distance: divided by the reach it gives the angle per call, so a particle near the
// rim travels an arc of about 3 units whatever the reach.
constexpr float kPropellerTurn = 0.6f * 5.0f;
constexpr float kPropellerPush = 0.1f;
// The vacuum's debug marker: a box of this half side and circles of this many segments.
constexpr float kVacuumMarkerHalfSide = 1.5f;
constexpr int kVacuumMarkerSegments = 20;
constexpr uint32_t kVacuumMarkerColour = 0xFFFFFFFFu;

void NameKind(cClass& c, const char* name) { c.SetAttribute(kAttrDisplayName, new cNameAttribute(name)); }
} // namespace

IMPLEMENT_CLASS(cModifierWindTemplate);
IMPLEMENT_CLASS(cModifierVacuumTemplate);
IMPLEMENT_CLASS(cModifierTornadoTemplate);
IMPLEMENT_CLASS(cModifierPropellerTemplate);
IMPLEMENT_CLASS(cModifierGravityTemplate);
IMPLEMENT_CLASS(cModifierFrictionTemplate);

// ---------------------------------------------------------------- wind

cModifierWindTemplate::cModifierWindTemplate() { KeyedDefault(m_Power, 0.0f, 50.0f, 100.0f); }
cModifier* cModifierWindTemplate::CreateModifier() { return new cModifierWind(*this); }

void cModifierWindTemplate::DeclareClass(cClass1& c)
{
    NameKind(c, "Wind");
    c.AddProperty("Direction", &cModifierWindTemplate::GetDirection, &cModifierWindTemplate::SetDirection);
    c.AddProperty("Power", &cModifierWindTemplate::GetPower);
}

void cModifierWindTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    const tVec3<float> push = m_Direction * (m_Power.GetValue(progress) * kWindScale);
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) { particle.Direction += push; });
}

// ---------------------------------------------------------------- vacuum

cModifierVacuumTemplate::cModifierVacuumTemplate()
{
    KeyedDefault(m_Position, -1000.0f, 1000.0f, tVec3<float>{0.0f, 0.0f, 0.0f});
    KeyedDefault(m_InnerRange, 0.0f, 1000.0f, 10.0f);
    KeyedDefault(m_OuterRange, 0.0f, 1000.0f, 100.0f);
    KeyedDefault(m_Vacuum, -20.0f, 20.0f, 1.0f);
}
cModifier* cModifierVacuumTemplate::CreateModifier() { return new cModifierVacuum(*this); }

void cModifierVacuumTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierVacuumTemplate;
    NameKind(c, "Vacuum");
    c.AddProperty("Position", &T::GetPosition);
    c.AddProperty("InnerRange", &T::GetInnerRange);
    c.AddProperty("OuterRange", &T::GetOuterRange);
    c.AddProperty("Vacuum", &T::GetVacuum);
}

void cModifierVacuumTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    // Position is an offset from the system, so the centre moves along with it.
    const tVec3<float> centre = system.GetPosition() + m_Position.GetValue(progress);
    const float inner = m_InnerRange.GetValue(progress);
    const float outer = m_OuterRange.GetValue(progress);
    const float strength = m_Vacuum.GetValue(progress);
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        const tVec3<float> toCentre = centre - particle.Position;
        const float distance = Length(toCentre);
        // Both limits are exclusive. With an inner range of 0 or more this also keeps a particle
        // exactly at the centre away from Normalize, where it would have no direction.
        if (!(inner < distance && distance < outer))
            return;
        // Strength fades linearly to 0 at the outer range: with strength 1, outer 100 and distance
        // 50 the particle gains 0.5 toward the centre.
        particle.Direction += Normalize(toCentre) * (strength * (1.0f - distance / outer));
    });
}

void cModifierVacuum::DrawDebug()
{
    // The cast holds because the vacuum template's CreateModifier passes itself to this modifier.
    auto& definition = static_cast<cModifierVacuumTemplate&>(GetTemplate());
    const float progress = GetProgress();
    const tVec3<float> centre = definition.GetPosition()->GetValue(progress);
    Matrix4 placement;
    MatrixFromEulerScaleTranslation(placement, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, centre);
    DrawModifierBox(placement, kVacuumMarkerHalfSide, kVacuumMarkerColour);
    const float inner = definition.GetInnerRange()->GetValue(progress);
    const float outer = definition.GetOuterRange()->GetValue(progress);
    for (const float range : {inner, outer})
        cGfxApi::DrawWorldCircle(centre, range, kVacuumMarkerSegments, kVacuumMarkerColour);
}

// ---------------------------------------------------------------- tornado

cModifierTornadoTemplate::cModifierTornadoTemplate()
{
    KeyedDefault(m_Spin, 0.0f, 1000.0f, 1.0f);
    KeyedDefault(m_Vacuum, 0.0f, 1000.0f, 1.0f);
    KeyedDefault(m_DistanceFactor, 0.0f, 1000.0f, 1.0f);
}
cModifier* cModifierTornadoTemplate::CreateModifier() { return new cModifierTornado(*this); }

void cModifierTornadoTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierTornadoTemplate;
    NameKind(c, "Tornado");
    c.AddProperty("Spin", &T::GetSpin);
    c.AddProperty("Vacuum", &T::GetVacuum);
    c.AddProperty("DistanceFactor", &T::GetDistanceFactor);
}

void cModifierTornadoTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    const float factor = m_DistanceFactor.GetValue(progress);
    const float spin = m_Spin.GetValue(progress);
    const float pull = m_Vacuum.GetValue(progress);
    const tVec3<float> centre = system.GetPosition() + m_CentreOffset;
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        const tVec3<float> toCentre = centre - particle.Position;
        const tVec3<float> offset = toCentre + m_Axis * Dot(toCentre, m_Axis);
        const float lengthSquared = Dot(offset, offset);
        // A particle exactly at the centre has no inward direction; going on would divide by zero.
        if (lengthSquared == 0.0f)
            return;
        const tVec3<float> inward = offset * (1.0f / std::sqrt(lengthSquared));
        // The floor of 1 caps the force near the centre. With factor 1, a squared length of 4
        // leaves a quarter of the force, while 0.25 still gives the full force and not four times
        // as much.
        const float divisor = std::max(1.0f, lengthSquared * factor);
        // Cross turns the inward direction sideways: at the centre's height on its +x side, inward
        // is (-1, 0, 0) and the spin pushes toward +y.
        particle.Direction += (inward * pull + Cross(inward, m_Axis) * spin) * (1.0f / divisor);
    });
}

// ---------------------------------------------------------------- propeller

cModifierPropellerTemplate::cModifierPropellerTemplate()
{
    KeyedDefault(m_MinDistance, 0.0f, 1000.0f, 100.0f);
    KeyedDefault(m_Position, 0.0f, 500.0f, tVec3<float>{0.0f, 0.0f, 0.0f});
}
cModifier* cModifierPropellerTemplate::CreateModifier() { return new cModifierPropeller(*this); }

void cModifierPropellerTemplate::DeclareClass(cClass1& c)
{
    NameKind(c, "Propeller");
    c.AddProperty("MinDistance", &cModifierPropellerTemplate::GetMinDistance);
    c.AddProperty("Position", &cModifierPropellerTemplate::GetPosition);
}

void cModifierPropellerTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    const float reach = m_MinDistance.GetValue(progress);
    const tVec3<float> centre = m_Position.GetValue(progress);
    // The particles near the centre turn about it, in the ground plane.
    const float angle = kPropellerTurn / reach;
    // A reach of 100 gives 0.03 radians. A reach of 0 makes the angle infinite and these values
    // NaN, but then no distance is below the reach and no particle is touched.
    const float sine = std::sin(angle), cosine = std::cos(angle);
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        const tVec3<float> away = particle.Position - centre;
        const float distance = Length(away);
        if (!(distance < reach))
            return;
        // Only the outward push fades; the turn is the same for all particles in reach. At half
        // the reach the push adds 5 percent of the offset.
        const float falloff = 1.0f - distance / reach;
        const float turnedX = centre.x + cosine * away.x - sine * away.y;
        const float turnedY = centre.y + sine * away.x + cosine * away.y;
        particle.Position.x = turnedX + kPropellerPush * falloff * away.x;
        particle.Position.y = turnedY + kPropellerPush * falloff * away.y;
    });
}

// ---------------------------------------------------------------- gravity and friction

cModifierGravityTemplate::cModifierGravityTemplate() { KeyedDefault(m_Gravity, 0.0f, 2.0f, 1.0f); }
cModifier* cModifierGravityTemplate::CreateModifier() { return new cModifierGravity(*this); }

void cModifierGravityTemplate::DeclareClass(cClass1& c)
{
    NameKind(c, "Gravity");
    c.AddProperty("ParticleTime", &cModifierGravityTemplate::GetParticleTime, &cModifierGravityTemplate::SetParticleTime);
    c.AddProperty("Gravity", &cModifierGravityTemplate::GetGravity);
}

void cModifierGravityTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        // Read inside the loop because the evaluation time can differ from particle to particle.
        const float pull = m_Gravity.GetValue(ParticleEvaluationTime(particle, m_ParticleTime, progress));
        // With pull 1, a level (1, 0, 0) becomes about (0.71, 0, -0.71), and a second pull brings
        // z to about -0.92.
        particle.Direction = Normalize(tVec3<float>{particle.Direction.x, particle.Direction.y,
                                                    particle.Direction.z - pull});
        // Tested on the direction just bent: in that example the first pull leaves Speed alone and
        // the second adds 1 to it.
        if (-particle.Direction.z > kGravitySteepFall)
            particle.Speed += pull;
    });
}

cModifierFrictionTemplate::cModifierFrictionTemplate() { KeyedDefault(m_Friction, 0.0f, 2.0f, 1.0f); }
cModifier* cModifierFrictionTemplate::CreateModifier() { return new cModifierFriction(*this); }

void cModifierFrictionTemplate::DeclareClass(cClass1& c)
{
    NameKind(c, "Friction");
    c.AddProperty("ParticleTime", &cModifierFrictionTemplate::GetParticleTime,
                  &cModifierFrictionTemplate::SetParticleTime);
    c.AddProperty("Friction", &cModifierFrictionTemplate::GetFriction);
}

void cModifierFrictionTemplate::ApplyTo(cParticleSystem& system, float progress)
{
    ForEachSelectedParticle(system, *this, [&](cParticle& particle) {
        // A factor, not a subtraction, so it compounds: 0.9 over two calls leaves 0.81 of the
        // Speed. Values above 1 speed particles up.
        particle.Speed *= m_Friction.GetValue(ParticleEvaluationTime(particle, m_ParticleTime, progress));
    });
}
