/*
 * Publishes the definition's properties to reflection, sizes a new system's ready particles, and
 * ends the definition once it is both out of the cache and without systems, whichever happens
 * last.
 */
#include "Game/Effects/ParticleSystemTemplate.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/Effects/Modifier.h"
#include "Game/Effects/ModifierEmitter.h"

namespace
{
// A file may ask for any limit; a new system keeps at most this many ready.
constexpr int kMostPreallocatedParticles = 4096;
} // namespace

IMPLEMENT_CLASS(cParticleSystemTemplate);

void cParticleSystemTemplate::DeclareClass(cClass1& c)
{
    using T = cParticleSystemTemplate;
    c.AddProperty("LifeTime", &T::GetLifeTime, &T::SetLifeTime);
    c.AddProperty("MaxParticles", &T::GetMaxParticles, &T::SetMaxParticles);
    c.AddProperty("DistanceFromCamera", &T::GetDistanceFromCamera, &T::SetDistanceFromCamera);
    c.AddProperty("ZBias", &T::GetZBias, &T::SetZBias);
    c.AddProperty("Modifiers", &T::GetModifierCount, &T::GetModifier, &T::InsertModifier, &T::RemoveModifier,
                  &T::SwapModifiers)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cModifierTemplate::GetStaticClass()));
}

// The emitters' blending modes index the particle materials.
cParticleSystemTemplate::cParticleSystemTemplate() { LoadParticleMaterials(); }

cParticleSystemTemplate::~cParticleSystemTemplate() = default;

int cParticleSystemTemplate::GetPreallocatedCount() const
{
    // Half the limit, clamped: the default 1000 gives 500, 10000 gives 4096 rather than 5000, and
    // -10 gives 0.
    const int half = m_MaxParticles / 2;
    return half < 0 ? 0 : half > kMostPreallocatedParticles ? kMostPreallocatedParticles : half;
}

void cParticleSystemTemplate::DetachSystem()
{
    // The count drops even while cached, so LeaveCache can rely on it. Nothing may touch members
    // after Destruct.
    if (--m_Systems == 0 && !m_Cached)
        Destruct();
}

void cParticleSystemTemplate::LeaveCache()
{
    // Cleared before the count is checked: with two systems left nothing is destroyed here, and
    // the second DetachSystem then finds the flag down and destructs.
    m_Cached = false;
    if (m_Systems == 0)
        Destruct();
}
