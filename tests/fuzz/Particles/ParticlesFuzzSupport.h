// One fuzz input for the particles: the text of a particle system
// definition. It is read through a collection of its own, one system of it
// runs 300 ticks and is drawn after each on the graphics device the caller
// set up, then it is deleted and the cache cleared. The definition's
// MaxParticles is capped here: the system honours whatever limit a file
// gives, so an input could otherwise ask for millions of live particles.
// Shared by the libFuzzer target and the test that replays kept inputs.
#pragma once

#include "Common/Scene/Camera.h"
#include "Common/System/Exception.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/ParticleSystemTemplate.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace ParticlesFuzz
{
constexpr int kTicks = 300;
constexpr int kMaxParticles = 2000;
constexpr const char* kName = "Inf\\Effects\\Particles\\fuzz";

// False when a run breaks a promise of the system (the limit).
inline bool InputHolds(const std::filesystem::path& root, const uint8_t* data, size_t size, cCamera& camera)
{
    std::filesystem::create_directories(root / "Inf/Effects/Particles");
    {
        std::ofstream out(root / "Inf/Effects/Particles/fuzz.inf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    cParticleSystemCollection collection;
    cParticleSystem* system = nullptr;
    try
    {
        cParticleSystemTemplate* definition = collection.GetTemplate(kName);
        if (!definition)
            return true;
        definition->SetMaxParticles(std::min(definition->GetMaxParticles(), kMaxParticles));
        system = collection.GetSystem(kName);
    }
    catch (const cException&)
    {
        return true;
    }
    if (!system)
        return true;
    system->SetPosition({1.0f, 2.0f, 3.0f});
    bool held = true;
    for (int tick = 0; tick < kTicks; ++tick)
    {
        if (!UpdateParticleSystem(*system))
            return held; // it ended itself (DestroyAtEnd is off, so never)
        held = held && system->GetLiveParticles().count <= kMaxParticles;
        DrawParticleSystem(camera, *system);
    }
    delete system;
    collection.ClearTemplates();
    return held;
}
} // namespace ParticlesFuzz
