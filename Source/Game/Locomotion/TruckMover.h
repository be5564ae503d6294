// cTruckMover: drives a wheeled vehicle along its unit's path like a car:
// the front wheels steer toward the heading error at a bounded rate and the
// truck moves on arcs whose radius follows from its length and the steering
// angle. It cannot turn on the spot, so a waypoint inside its smallest
// turning circle is given up. The steered hubs turn and the wheels roll.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Game/Locomotion/EntityMover.h"

class c3dNode;
class cTruckMoverProps;

class cTruckMover : public cEntityMover
{
    DECLARE_CLASS(cTruckMover, cEntityMover);

public:
    // The truck's fixed arrival tolerances: at its last point and at the others.
    static constexpr float kTargetTolerance = 0.2f;
    static constexpr float kWaypointTolerance = 1.6f;
    // Steering of at most this much counts as straight ahead.
    static constexpr float kStraightSteering = 0.001f;

    explicit cTruckMover(cUnit* owner);

    void Init() override;
    void Update() override;

    // Radians; positive steers left.
    virtual float GetSteeringAngle() const { return m_SteeringAngle; }
    virtual void SetSteeringAngle(float angle) { m_SteeringAngle = angle; }
    // Turns the steered hubs and rolls the wheels by the distance driven.
    virtual void UpdateWheels();

    float GetMinTurningRadius() const { return m_MinTurningRadius; }
    float GetWheelRoll() const { return m_WheelRoll; }

    static void DeclareClass(cClass1& c);

private:
    enum eWheel : int
    {
        eFrontRight,
        eFrontLeft,
        eCentreRight,
        eCentreLeft,
        eRear1,
        eRear2,
        eWheelCount
    };

    const cTruckMoverProps& GetTruckProps() const;
    void FollowPath(bool keepMoving);
    void Coast(bool keepMoving);
    // Moves the owner by `speed` on the arc of the steering angle, or
    // straight; true when it turned.
    bool Drive(tVec3<float>& p, float speed);

    float m_SteeringAngle = 0;
    float m_MinTurningRadius = 0;
    float m_WheelRoll = 0;
    tVec3<float> m_LastPosition = {0, 0, 0};
    Quaternion m_RightRest = {0, 0, 0, 1};
    Quaternion m_LeftRest = {0, 0, 0, 1};
    c3dNode* m_Wheels[eWheelCount] = {}; // the model's, not owned
};
