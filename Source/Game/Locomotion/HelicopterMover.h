// cHelicopterMover: flies the helicopter along its unit's path. It climbs to
// a cruising height above the ground, turns toward the next waypoint once it
// is high enough and speeds up only above a second height, brakes for tight
// turns and for the end of the path, sinks along a glide slope near its
// target and lands once the path is used up. The body pitches and banks
// with its speed and a smoothed acceleration; the rotor turns with the
// drawn frames.
#pragma once

#include "Game/Locomotion/EntityMover.h"

class cHelicopter;
class cHelicopterMoverProps;

class cHelicopterMover : public cEntityMover
{
    DECLARE_CLASS(cHelicopterMover, cEntityMover);

public:
    // Heading errors up to this much let the turn rate die away.
    static constexpr float kSteadyHeading = 0.0001f;
    // Turning circles smaller than this never slow the helicopter.
    static constexpr float kMinCapRadius = 0.001f;
    // The acceleration filter: the most its rate changes a tick.
    static constexpr float kFilterStep = 0.000005f;
    // Above this height the doors stay shut.
    static constexpr float kDoorsShutAltitude = 0.1f;

    explicit cHelicopterMover(cUnit* owner);

    void Init() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void Update() override;
    // The flight pose: the drawn height follows the height above the ground
    // and the body tilts with its velocity and acceleration.
    void AlignToGround() override;
    // Its height is the drawn height, whatever the ground under it does.
    bool HoldsItsHeight() const override { return true; }
    // Visual slot 0: the rotor animation at its time.
    virtual uint32_t UpdateRotor(int slot);
    // Steers the height toward the cruising height, or toward the glide
    // slope `distance` from the end of the path, or toward the ground.
    void UpdateAltitude(float distance);

    float GetDrawnHeight() const { return m_DrawnHeight; }
    // A height that is not a number is taken as the ground's.
    void SetDrawnHeight(float height);
    float GetRotorTime() const { return m_RotorTime; }
    float GetRotorLoop() const { return m_RotorLoop; }
    float GetAccelerationRate() const { return m_AccelerationRate; }
    // A rate that is not a number is taken as none.
    void SetAccelerationRate(float rate);

    static void DeclareClass(cClass1& c);

private:
    const cHelicopterMoverProps& GetHelicopterProps() const;
    cHelicopter* GetHelicopter() const;
    // Steps 3 to 13 of a tick with a path high enough to follow; false
    // when the path has no length left (the tick ends there).
    bool FollowPath(cHelicopter& helicopter);
    void Hover(cHelicopter& helicopter);
    void FilterAcceleration(cHelicopter& helicopter, float startSpeed);
    // The body at the drawn height, tilted with its velocity and acceleration.
    void Pose(cHelicopter& helicopter);

    float m_DrawnHeight = 0;
    tVec3<float> m_Tilt = {0, 0, 0};
    float m_RotorTime = 0;
    float m_RotorLoop = 0;
    float m_AccelerationRate = 0;
    bool m_RotorRegistered = false;
};
