// The particle benchmarks' steady system: 20 particles emitted a tick, each
// living 100 ticks, under Gravity, Friction, Wind, Set Size and Modify Alpha,
// every modifier endless. After its warm-up it holds 2,000 live particles.
#pragma once

class cParticleSystemTemplate;

// The ticks after which a system of the definition is steady.
inline constexpr int kBenchWarmUpTicks = 150;

// A new definition (the caller owns it); registers the program's classes first.
cParticleSystemTemplate* MakeSteadyParticleDefinition();
