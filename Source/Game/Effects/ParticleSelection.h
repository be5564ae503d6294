// Which particles a modifier works on: the alive ones whose emitter's
// definition has the modifier's Group (a particle no emitter made counts as
// group 0), in the order of the system's live list.
#pragma once

#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ParticleSystem.h"

inline int ParticleGroupOf(const cParticle& particle)
{
    return particle.Emitter ? particle.Emitter->GetDefinition().GetGroup() : 0;
}

// Particles of one emitter come in runs: an emitter's group is looked up
// once per run, not once per particle.
template <class tWork>
void ForEachSelectedParticle(cParticleSystem& system, const cModifierTemplate& modifier, tWork work)
{
    const int group = modifier.GetGroup();
    const cModifierEmitter* emitter = nullptr;
    bool selected = group == 0;
    for (cParticle* particle : system.GetLiveParticles())
    {
        if (!particle->IsAlive())
            continue;
        if (particle->Emitter != emitter)
        {
            emitter = particle->Emitter;
            selected = ParticleGroupOf(*particle) == group;
        }
        if (selected)
            work(*particle);
    }
}

// The time a keyed property is read at for the particle: its own age
// percentage with ParticleTime, else the modifier's Progress.
inline float ParticleEvaluationTime(const cParticle& particle, bool particleTime, float progress)
{
    constexpr float kPercent = 100.0f;
    return particleTime ? particle.Age / particle.LifeTime * kPercent : progress;
}
