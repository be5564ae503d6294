// The vehicle movers' tuning beside the shared mover settings: the tank's
// track geometry, the truck's steering and wheels, the helicopter's flight
// envelope and the cannon's animations and aiming arc. Each is the unit's
// mover props companion, read from the prototype's text.
#pragma once

#include "Game/Locomotion/EntityMoverProps.h"

class cTankMoverProps : public cEntityMoverProps
{
    DECLARE_CLASS(cTankMoverProps, cEntityMoverProps);

public:
    explicit cTankMoverProps(cEntity* owner = nullptr) : cEntityMoverProps(owner) {}

    // From the hull's centre line to each track.
    VANTREL_MOVER_FIELD(VehicleWidth, 1.2f);
    // Track travel for one repeat of the track texture.
    VANTREL_MOVER_FIELD(TrackLength, 1.0f);

public:
    static void DeclareClass(cClass1& c);
};

class cTruckMoverProps : public cEntityMoverProps
{
    DECLARE_CLASS(cTruckMoverProps, cEntityMoverProps);

public:
    explicit cTruckMoverProps(cEntity* owner = nullptr) : cEntityMoverProps(owner) {}

    // Radians.
    VANTREL_MOVER_FIELD(MaxSteeringAngle, 1.0471976f);
    VANTREL_MOVER_FIELD(WheelRadius, 0.5f);

public:
    static void DeclareClass(cClass1& c);
};

class cHelicopterMoverProps : public cEntityMoverProps
{
    DECLARE_CLASS(cHelicopterMoverProps, cEntityMoverProps);

public:
    explicit cHelicopterMoverProps(cEntity* owner = nullptr) : cEntityMoverProps(owner) {}

    // Cruising height above the ground.
    VANTREL_MOVER_FIELD(FlyingAltitude, 5.0f);
    // From this height on the helicopter turns toward its waypoints ...
    VANTREL_MOVER_FIELD(TurningAltitude, 1.0f);
    // ... and from this one on it speeds up.
    VANTREL_MOVER_FIELD(StartingAltitude, 3.0f);
    // Change of the turn rate a tick, radians.
    VANTREL_MOVER_FIELD(SteeringAcceleration, 0.01f);
    VANTREL_MOVER_FIELD(VerticalAcceleration, 0.01f);
    // Also the largest change a tick of the drawn height.
    VANTREL_MOVER_FIELD(MaxVerticalSpeed, 0.1f);
    // How far velocity and acceleration tilt the body.
    VANTREL_MOVER_FIELD(Pitch, 1.0f);
    // The wanted height is at most this times the path still to fly.
    VANTREL_MOVER_FIELD(LandingGradient, 0.5f);
    // Rotor animation time a tick.
    VANTREL_MOVER_FIELD(RotorSpeed, 10.0f);

public:
    static void DeclareClass(cClass1& c);
};

class cCannonMoverProps : public cEntityMoverProps
{
    DECLARE_CLASS(cCannonMoverProps, cEntityMoverProps);

public:
    explicit cCannonMoverProps(cEntity* owner = nullptr) : cEntityMoverProps(owner) {}

    // Half the aiming arc around the gun's Direction, radians.
    VANTREL_MOVER_FIELD(TargetAngleRange, 1.2f);
    // Animation time a tick.
    VANTREL_MOVER_FIELD(AnimSpeed, 15.0f);

public:
    // Marker names of the idle loop and of the firing animation.
    CString GetIdleAnim() const { return m_IdleAnim; }
    void SetIdleAnim(const CString& name) { m_IdleAnim = name; }
    CString GetFireAnim() const { return m_FireAnim; }
    void SetFireAnim(const CString& name) { m_FireAnim = name; }
    // Ticks from the start of the firing animation to the shot.
    int GetFireDelay() const { return m_FireDelay; }
    void SetFireDelay(int ticks) { m_FireDelay = ticks; }

    static void DeclareClass(cClass1& c);

private:
    CString m_IdleAnim = "Idle";
    CString m_FireAnim = "Fire";
    int m_FireDelay = 0;
};
