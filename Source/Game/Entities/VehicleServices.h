// What the tank, the cannon and the vehicles ask of the parts the
// locomotion code makes for them (through the entity host): the tank's
// turret, the cannon's mover and a unit's body dynamics. The real classes
// implement these; tests put recording doubles in their place. Each
// operation carries the name of the real one.
#pragma once

#include "Common/Math/Vector.h"

// A tank's turret controller.
class iTurretController
{
public:
    virtual ~iTurretController() = default;

    // Turns the turret toward the point.
    virtual void AimAt(const tVec3<float>& position) = 0;
    // The turret can turn to the point.
    virtual bool CanReach(const tVec3<float>& position) const = 0;
    // The turret points at its target.
    virtual bool IsAimed() const = 0;
    virtual void ReturnToRest() = 0;
    // The muzzle fire object and the fire animation.
    virtual void Fire() = 0;
    // The intact (0) or the destroyed (1) turret node is shown.
    virtual void SelectTurretNode(int which) = 0;
    // Its settings' "RecoilForce".
    virtual float GetRecoilForce() const = 0;
};

// A cannon's mover.
class iCannonMover
{
public:
    virtual ~iCannonMover() = default;

    // Starts the fire cycle.
    virtual void Fire() = 0;
    // Its settings' "TargetAngleRange" (radians).
    virtual float GetTargetAngleRange() const = 0;
};

// A unit's body dynamics.
class iBodyDynamics
{
public:
    virtual ~iBodyDynamics() = default;

    // A push away from the point with that force.
    virtual void ApplyImpulse(const tVec3<float>& from, float force) = 0;
};

// A particle system a unit owns, ticks and draws itself (the helicopter's
// rotor dust).
class iUnitParticleSystem
{
public:
    virtual ~iUnitParticleSystem() = default;

    // Kept when its particles have all ended; the value its modifiers read.
    virtual void SetAutoRemove(bool remove) = 0;
    virtual void SetUserValue(float value) = 0;
    virtual void SetDisableEmitters(bool disable) = 0;
    virtual void SetPosition(const tVec3<float>& position) = 0;
    // The spray: the first emitter of the first modifier group, switched on
    // or off, and its "Angle" base value.
    virtual void SetSprayEnabled(bool enabled) = 0;
    virtual void SetSprayAngle(float angle) = 0;
    // One tick (UpdateParticleSystem); a drawing with the world's camera.
    virtual void Update() = 0;
    virtual void Draw() = 0;
};
