// cGameUnitParticleSystem: a particle system a unit owns (a helicopter's
// rotor dust), made by the particle collection but ticked and drawn by its
// unit. Its spray switch and cone angle are those of the definition's first
// group's first emitter: every system of the definition shares them, which
// is why a unit sets them just before it ticks its own systems.
#pragma once

#include "Game/Entities/VehicleServices.h"

class cEntityHost;
class cModifierEmitterTemplate;
class cParticleSystem;

class cGameUnitParticleSystem : public iUnitParticleSystem
{
public:
    // Takes the system; the host's camera (the running world's) draws it.
    cGameUnitParticleSystem(cParticleSystem& system, const cEntityHost& host);
    ~cGameUnitParticleSystem() override;
    cGameUnitParticleSystem(const cGameUnitParticleSystem&) = delete;
    cGameUnitParticleSystem& operator=(const cGameUnitParticleSystem&) = delete;

    void SetAutoRemove(bool remove) override;
    // The particle modifiers read no user value: it changes nothing here.
    void SetUserValue(float) override {}
    void SetDisableEmitters(bool disable) override;
    void SetPosition(const tVec3<float>& position) override;
    void SetSprayEnabled(bool enabled) override;
    void SetSprayAngle(float angle) override;
    void Update() override;
    void Draw() override;

    // Null once the system ended itself (auto-remove at the end of its life).
    const cParticleSystem* GetSystem() const { return m_System; }
    // The first emitter of the definition's first group; null without one.
    cModifierEmitterTemplate* GetSprayEmitter() const;

private:
    cParticleSystem* m_System;
    const cEntityHost& m_Host;
};
