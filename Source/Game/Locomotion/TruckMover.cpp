/*
 * Turns the unit's path into car-like motion, one step a tick. Update picks FollowPath while
 * waypoints remain and Coast when none do; both set the speed, let Drive move a flat copy of the
 * position, take the height from the ground and write the result back. The steering angle lives on
 * between ticks, so the arc of one tick starts from the wheels as the last one left them.
 * UpdateWheels measures the distance from the position it last saw, so it has to run after the
 * unit's position is set.
 */
#include "Game/Locomotion/TruckMover.h"

#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cTruckMover);

namespace
{
constexpr float kTruckPi = std::numbers::pi_v<float>;
// Indexed by eWheel in Init, so the names must stay in the order of that enum.
constexpr const char* kTruckWheelNames[] = {"Wheel FR", "Wheel FL", "Wheel Center R", "Wheel Center L", "Wheel R1",
                                            "Wheel R2"};

// EntityLength / tan(angle); 0 (no circle, so no waypoint is out of reach)
// for a steering limit of 0 or of a quarter turn and more.
float MinimumTurningRadius(float length, float maxSteering)
{
    // Written as negated comparisons so that a limit that is not a number also ends here.
    if (!(maxSteering > 0.0f) || !(maxSteering < kTruckPi / 2))
        return 0.0f;
    // With a length of 4 and a limit of 0.5 radians this is 4 / 0.546, a circle of radius about
    // 7.3.
    return length / std::tan(maxSteering);
}
} // namespace

cTruckMover::cTruckMover(cUnit* owner) : cEntityMover(owner) { AlignToGround(); }

void cTruckMover::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("SteeringAngle", &cTruckMover::GetSteeringAngle, &cTruckMover::SetSteeringAngle),
                kEditEntityWindow, kStoreLevel);
}

const cTruckMoverProps& cTruckMover::GetTruckProps() const { return GetKindProps<cTruckMoverProps>(); }

void cTruckMover::Init()
{
    // The wheels start straight, whatever angle the level holds; no save
    // keeps one.
    AlignToGround();
    m_SteeringAngle = 0;
    const cTruckMoverProps& props = GetTruckProps();
    // Worked out once here; FollowPath tests waypoints against this stored value.
    m_MinTurningRadius = MinimumTurningRadius(props.GetEntityLength(), props.GetMaxSteeringAngle());
    cModel* model = GetUnit()->GetModel();
    for (int i = 0; i < eWheelCount; ++i)
    {
        c3dRoot* node = model ? model->FindNode(kTruckWheelNames[i]) : nullptr;
        // A node that is missing or of another kind leaves null, which UpdateWheels skips.
        m_Wheels[i] = node && node->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(node) : nullptr;
    }
    // The hub's rotation in the model is its rest pose. It is read before UpdateWheels first
    // overwrites it, and the steering is applied on top of it.
    if (m_Wheels[eFrontRight] && m_Wheels[eCentreRight])
        m_RightRest = m_Wheels[eCentreRight]->GetRotation();
    if (m_Wheels[eFrontLeft] && m_Wheels[eCentreLeft])
        m_LeftRest = m_Wheels[eCentreLeft]->GetRotation();
}

void cTruckMover::Update()
{
    cEntityMover::Update();
    const bool keepMoving = GetUnit()->KeepsMoving();
    if (GetUnit()->GetPath().empty())
        Coast(keepMoving);
    else
        FollowPath(keepMoving);
}

bool cTruckMover::Drive(tVec3<float>& p, float speed)
{
    cUnit& unit = *GetUnit();
    const float h = unit.GetDirection();
    const float length = GetTruckProps().GetEntityLength();
    // r carries the sign of the steering: positive turns left and raises the heading, negative
    // turns right. At length 4 and steering 0.5, r is about 7.3, and a speed of 0.2 turns the
    // truck by 0.2 / 7.3, about 0.027 radians.
    const float r = std::fabs(m_SteeringAngle) > kStraightSteering ? length / std::tan(m_SteeringAngle) : 0.0f;
    // A truck of no length (or a radius not a number) drives straight.
    if (r == 0.0f || !std::isfinite(r))
    {
        p.x += speed * SyncCos(h);
        p.y += speed * SyncSin(h);
        return false;
    }
    // The arc's chord, 2r sin(dθ/2) along the mean heading: the difference
    // of two points on a circle of nearly straight wheels (r in the
    // thousands) loses the step in rounding, and a standing truck crept.
    const float half = speed / (2 * r);
    // For a right turn r and half are both negative, so the chord keeps the sign of the speed.
    const float chord = 2 * r * SyncSin(half);
    p.x += chord * SyncCos(h + half);
    p.y += chord * SyncSin(h + half);
    unit.SetDirection(WrapMoverHeading(h + speed / r));
    return true;
}

void cTruckMover::FollowPath(bool keepMoving)
{
    cUnit& unit = *GetUnit();
    const cTruckMoverProps& props = GetTruckProps();
    const std::deque<tVec3<float>>& path = unit.GetPath();
    // The last point must be met closely; the ones before it may be cut, which lets the truck
    // round a corner without aiming at its exact tip.
    const float tolerance = path.size() == 1 ? kTargetTolerance : kWaypointTolerance;
    const float remaining = RemainingPathLength(unit.GetPos(), path);
    if (remaining == 0.0f)
        return;
    tVec3<float> p = unit.GetPos();
    p.z = 0;
    const tVec3<float> target = path.front();
    if (GroundDistance(p, target) != 0.0f)
    {
        const float h = unit.GetDirection();
        const float error = WrapHeadingDifference(MoverHeadingOf(target.x - p.x, target.y - p.y) - h);
        const float maxSteering = props.GetMaxSteeringAngle();
        // Straightens the wheels as the heading closes in, so that the truck does not swing past
        // it. With 0.02 radians of error and wheels at 0.3, the cap is sqrt(2 * 0.02 * 0.3), about
        // 0.11. With no error left the cap is 0. It uses the angle from before this tick's change.
        const float steeringLimit = std::fabs(m_SteeringAngle) > kStraightSteering
                                        ? std::sqrt(2.0f * std::fabs(error) * std::fabs(m_SteeringAngle))
                                        : maxSteering;
        if (error != 0.0f)
        {
            // The wheels move by the heading error, but by no more than the steering speed: an
            // error of 0.3 at a speed of 0.05 adds 0.05.
            m_SteeringAngle += ClampMagnitude(error, props.GetSteeringSpeed());
            m_SteeringAngle = std::fmax(-maxSteering, std::fmin(maxSteering, m_SteeringAngle));
        }
        if (std::fabs(m_SteeringAngle) > steeringLimit)
            m_SteeringAngle = m_SteeringAngle < 0 ? -steeringLimit : steeringLimit;
        // Judged from the position and heading before the move, the same ones the steering was
        // worked out from.
        const bool unreachable = InsideTurningCircle(p, h, target, m_MinTurningRadius);

        float limit = props.GetMaxSpeed() * GetMaxSpeedMultiplier();
        // Braking is figured to half a tolerance before the end. For the last point that is 0.1,
        // already inside the 0.2 at which the point is dropped.
        if (!keepMoving && remaining >= tolerance / 2)
            limit = std::fmin(limit, BrakingSpeed(remaining - tolerance / 2, props.GetNegativeAcceleration()));
        // Speeding up is bounded by the acceleration, while a lower limit takes hold at once.
        unit.SetSpeed(std::fmin(unit.GetSpeed() + props.GetAcceleration(), limit));
        Drive(p, unit.GetSpeed());
        p.z = GetEntityHost().GetGroundHeight(p.x, p.y);
        unit.SetPos(p);
        AlignToGround();
        if (unreachable)
        {
            // Returns after the drop: a truck also within the tolerance would otherwise lose the
            // next waypoint too.
            unit.DropPathFront();
            UpdateWheels();
            return;
        }
    }
    // Also reached when the truck stands exactly on the waypoint and nothing was steered or
    // driven.
    if (GroundDistance(p, target) < tolerance)
        unit.DropPathFront();
    UpdateWheels();
}

void cTruckMover::Coast(bool keepMoving)
{
    cUnit& unit = *GetUnit();
    tVec3<float> p = unit.GetPos();
    p.z = 0;
    if (!keepMoving)
        unit.SetSpeed(unit.GetSpeed() - GetTruckProps().GetNegativeAcceleration());
    // The subtraction can overshoot: 0.05 less 0.08 would send the truck backwards.
    unit.SetSpeed(std::fmax(unit.GetSpeed(), 0.0f));
    // The steering is left as it was, so a truck that rolls out with turned wheels stays on its
    // arc.
    const bool turned = Drive(p, unit.GetSpeed());
    if (turned)
        AlignToGround();
    p.z = GetEntityHost().GetGroundHeight(p.x, p.y);
    unit.SetPos(p);
    UpdateWheels();
}

void cTruckMover::UpdateWheels()
{
    const tVec3<float> pos = GetUnit()->GetPos();
    const tVec3<float> moved = pos - m_LastPosition;
    const float distance = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
    // No wheel radius (or one not a number): the wheels do not roll.
    const float radius = GetTruckProps().GetWheelRadius();
    // Taking the remainder by a full turn keeps the angle small, so it loses no precision on a
    // long drive.
    if (radius != 0.0f && std::isfinite(radius))
        m_WheelRoll = SyncFmod(m_WheelRoll + distance / radius * 0.5f, 2 * kTruckPi);
    m_LastPosition = pos;
    const Quaternion roll = {SyncSin(m_WheelRoll / 2), 0, 0, SyncCos(m_WheelRoll / 2)};
    Quaternion steer;
    QuaternionFromEuler(steer, {0, 0, -m_SteeringAngle});
    // The steering goes to the hub and the roll to the wheel. Both are set afresh from the rest
    // pose or the total angle, so errors do not add up over the ticks.
    const auto placeHub = [&](eWheel centre, eWheel wheel, const Quaternion& rest) {
        if (!m_Wheels[centre])
            return;
        Quaternion turnedHub;
        m_Wheels[centre]->SetRotation(QuaternionMultiply(turnedHub, steer, rest));
        if (m_Wheels[wheel])
            m_Wheels[wheel]->SetRotation(roll);
    };
    placeHub(eCentreRight, eFrontRight, m_RightRest);
    placeHub(eCentreLeft, eFrontLeft, m_LeftRest);
    for (eWheel rear : {eRear1, eRear2})
        if (m_Wheels[rear])
            m_Wheels[rear]->SetRotation(roll);
}
