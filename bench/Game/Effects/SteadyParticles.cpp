/*
 * Builds a particle system template in code: one emitter and five modifiers are created, tuned
 * through their first keys or setters, then inserted in array order, emitter first.
 */
#include "SteadyParticles.h"

#include "Common/System/Startup.h"
#include "Game/Effects/ModifierAppearance.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierForces.h"
#include "Game/Effects/ParticleSystemTemplate.h"

namespace
{
constexpr float kBenchAmount = 20.0f;
// Must stay below kBenchWarmUpTicks: the count levels off once the first particles expire, at 20 *
// 100 = 2,000.
constexpr float kBenchDuration = 100.0f;
} // namespace

cParticleSystemTemplate* MakeSteadyParticleDefinition()
{
    RunStartupRegistration();
    auto* definition = new cParticleSystemTemplate;
    // Twice the 2,000 steady particles, so the cap doesn't limit emission.
    definition->SetMaxParticles(4000);
    auto* emitter = new cModifierEmitterTemplate;
    emitter->GetAmount()->keys[0].value = kBenchAmount;
    emitter->GetDuration()->keys[0].value = kBenchDuration;
    emitter->GetParticleVelocity()->keys[0].value = {0.0f, 0.0f, 1.0f};
    auto* wind = new cModifierWindTemplate;
    wind->SetDirection({1.0f, 0.0f, 0.0f});
    auto* alpha = new cModifierModifyalphaTemplate;
    alpha->GetTrack()->keys[0].value = -0.005f;
    cModifierTemplate* const kinds[] = {emitter, new cModifierGravityTemplate, new cModifierFrictionTemplate, wind,
                                        new cModifierSetsizeTemplate, alpha};
    for (cModifierTemplate* kind : kinds)
    {
        // Zero means endless here, so no modifier stops during a long run.
        kind->SetLifeTime(0);
        definition->InsertModifier(kind, -1);
    }
    return definition;
}

