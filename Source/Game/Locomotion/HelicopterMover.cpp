/*
 * Flies a helicopter one tick at a time and poses its model. Update either hovers, when there is
 * no path or the altitude is below TurningAltitude, or follows the path; both steer the altitude
 * and move the unit over the ground. The resulting speed change then feeds a smoothed
 * acceleration, and AlignToGround turns altitude, speed and acceleration into drawn height and
 * tilt. That order matters, since the pose reads what the earlier steps wrote. The rotor's time
 * advances in Update, while a visual timer only shows it.
 */
#include "Game/Locomotion/HelicopterMover.h"

#include "Common/Math/Quaternion.h"
#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cHelicopterMover);

namespace
{
constexpr float kHelicopterHalfPi = std::numbers::pi_v<float> / 2;
constexpr int kRotorDisplaySlot = 0;
constexpr float kTiltPerAcceleration = 200.0f;
} // namespace

cHelicopterMover::cHelicopterMover(cUnit* owner) : cEntityMover(owner) { AlignToGround(); }

void cHelicopterMover::DeclareClass(cClass1& c)
{
    // The drawn height only eases toward the altitude: a game loaded from a
    // save without it would see a flying helicopter climb again from the
    // ground.
    SetTypeBits(c.AddProperty("DrawnHeight", &cHelicopterMover::GetDrawnHeight, &cHelicopterMover::SetDrawnHeight), 0,
                kStoreSaveGame);
    // The filter's rate carries the body's tilt on: without it a loaded
    // helicopter would lean otherwise than the saved one for a while.
    SetTypeBits(c.AddProperty("AccelerationRate", &cHelicopterMover::GetAccelerationRate,
                              &cHelicopterMover::SetAccelerationRate),
                0, kStoreSaveGame);
}

// AlignToGround adds to the old height, so a NaN or infinity let in here would never leave it.
void cHelicopterMover::SetDrawnHeight(float height) { m_DrawnHeight = std::isfinite(height) ? height : 0.0f; }

void cHelicopterMover::SetAccelerationRate(float rate) { m_AccelerationRate = std::isfinite(rate) ? rate : 0.0f; }

const cHelicopterMoverProps& cHelicopterMover::GetHelicopterProps() const
{
    return GetKindProps<cHelicopterMoverProps>();
}

cHelicopter* cHelicopterMover::GetHelicopter() const { return ObjectCast<cHelicopter>(GetUnit()); }

void cHelicopterMover::Init()
{
    // Posed where it is drawn, not a step further: a helicopter read from a
    // save would otherwise stand one step of its drawn height away from
    // where the saved game had it.
    if (cHelicopter* helicopter = GetHelicopter(); helicopter && helicopter->GetModel())
        Pose(*helicopter);
    // Without a marker the loop stays zero and Update leaves the rotor time alone.
    m_RotorLoop = 0;
    const cModel* model = GetUnit()->GetModel();
    const cBaseModel* definition = model ? model->GetModelDefinition() : nullptr;
    if (definition && definition->GetMarkers().count > 0)
        m_RotorLoop = model->GetAnimationMarker(0).time;
}

void cHelicopterMover::OnActivate()
{
    VisualTimerServer.AddTimer(kRotorDisplaySlot, this, &cHelicopterMover::UpdateRotor);
    m_RotorRegistered = true;
}

void cHelicopterMover::OnDeactivate()
{
    if (m_RotorRegistered)
        VisualTimerServer.RemoveCallback(kRotorDisplaySlot, this, &cHelicopterMover::UpdateRotor);
    m_RotorRegistered = false;
}

uint32_t cHelicopterMover::UpdateRotor(int)
{
    cUnit* unit = GetUnit();
    // Shows the time without advancing it, so the frame rate has no effect on the rotor's speed.
    if (unit && unit->GetModel() && unit->IsEnabled())
        unit->GetModel()->SetAnimation(0, m_RotorTime, 1.0f);
    return 0;
}

void cHelicopterMover::UpdateAltitude(float distance)
{
    cHelicopter* helicopter = GetHelicopter();
    if (!helicopter)
        return;
    const cHelicopterMoverProps& props = GetHelicopterProps();
    float target = helicopter->GetPath().empty() ? 0.0f : props.GetFlyingAltitude();
    // FollowPath passes the path length left, Hover passes zero, which gives no slope and leaves
    // the target at cruising height or the ground. With a gradient of 0.5, FlyingAltitude 15 and
    // TurningAltitude 12, a distance of 20 gives a slope of 10, which the floor below raises to
    // 12. The floor is itself capped at FlyingAltitude, so it can't lift the target above cruising
    // height.
    const float slope = distance * props.GetLandingGradient();
    if (slope > 0.0f && target > 0.0f && slope < target)
        target = slope;
    // While a path remains the glide slope stops at TurningAltitude: below
    // it the helicopter no longer follows its path, would climb back and
    // sink again short of its target for ever. It lands once there.
    if (!helicopter->GetPath().empty())
        target = std::fmax(target, std::fmin(props.GetTurningAltitude(), props.GetFlyingAltitude()));
    const float altitude = helicopter->GetAltitude();
    const float difference = target - altitude;
    const float acceleration = props.GetVerticalAcceleration();
    // The highest speed from which this acceleration can still stop at the target: a difference of
    // 2 at 0.01 gives sqrt(0.04) = 0.2. The fmax keeps a negative setting from making the root
    // NaN.
    const float stopping = std::sqrt(std::fmax(2.0f * std::fabs(difference) * acceleration, 0.0f));
    const float speed = helicopter->GetVerticalSpeed();
    const float maxSpeed = props.GetMaxVerticalSpeed();
    // The old speed changes by one acceleration a tick, so a climb under way dies off before the
    // helicopter sinks, and the reverse. Bounding the step by the difference keeps a climb from
    // passing above its target and a descent from passing below it, so a landing ends at zero.
    const float step = difference > 0.0f
                           ? std::fmin(std::fmin(speed + acceleration, stopping), std::fmin(difference, maxSpeed))
                           : std::fmax(std::fmax(speed - acceleration, -stopping), std::fmax(difference, -maxSpeed));
    helicopter->SetVerticalSpeed(step);
    helicopter->SetAltitude(altitude + step);
}

void cHelicopterMover::Update()
{
    cEntityMover::Update();
    cHelicopter* helicopter = GetHelicopter();
    if (!helicopter)
        return;
    // Taken before Hover or FollowPath changes the speed; FilterAcceleration needs the difference
    // over this tick.
    const float startSpeed = helicopter->GetSpeed();
    const cHelicopterMoverProps& props = GetHelicopterProps();
    // Below TurningAltitude a helicopter with a path climbs in Hover, without steering toward its
    // waypoint.
    if (helicopter->GetPath().empty() || helicopter->GetAltitude() < props.GetTurningAltitude())
        Hover(*helicopter);
    else if (!FollowPath(*helicopter))
        return;
    FilterAcceleration(*helicopter, startSpeed);
    // Must follow the movement: FollowPath leaves the position at z = 0, and Pose puts the drawn
    // height back.
    AlignToGround();
    // A loop of no length, or a negative one, leaves the rotor still.
    if (m_RotorLoop > 0.0f && std::isfinite(m_RotorLoop))
    {
        m_RotorTime += props.GetRotorSpeed();
        // Whole loops off while it exceeds the loop: the time stays in (0, loop].
        if (m_RotorTime > m_RotorLoop)
        {
            // With a loop of 2, a time of 2.2 becomes 0.2, while exactly 4 gives 0 and is set to
            // 2.
            m_RotorTime = SyncFmod(m_RotorTime, m_RotorLoop);
            if (m_RotorTime == 0.0f)
                m_RotorTime = m_RotorLoop;
        }
    }
    if (helicopter->GetAltitude() > kDoorsShutAltitude)
        CloseDoor();
}

bool cHelicopterMover::FollowPath(cHelicopter& helicopter)
{
    const cHelicopterMoverProps& props = GetHelicopterProps();
    const float ceiling = props.GetMaxSpeed() * GetMaxSpeedMultiplier();
    const float deceleration = props.GetNegativeAcceleration();
    float omega = helicopter.GetRotationSpeed();
    const std::deque<tVec3<float>>& path = helicopter.GetPath();
    // The last point of the path uses the target's own tolerance, the points before it the
    // waypoint tolerance.
    const float tolerance = path.size() == 1 ? props.GetTargetPosTolerance() : props.GetWaypointPosTolerance();
    const float remaining = RemainingPathLength(helicopter.GetPos(), path);
    UpdateAltitude(remaining);
    if (remaining == 0.0f)
        return false;
    tVec3<float> p = helicopter.GetPos();
    p.z = 0;
    const tVec3<float> target = path.front();
    // Standing exactly on the waypoint leaves no heading to steer by, so turning and moving are
    // skipped.
    if (GroundDistance(p, target) != 0.0f)
    {
        const float error =
            WrapHeadingDifference(MoverHeadingOf(target.x - p.x, target.y - p.y) - helicopter.GetDirection());
        // Two limits keep the mode from flickering. With 1.5 and 0.35, an error of 1.6 starts a
        // turn in place, which goes on at 1.0 and ends below 0.35; an error of 1.0 met in flight
        // doesn't start one.
        if (std::fabs(error) > props.GetMaxTurnAngle())
            SetTurningInPlace(true);
        else if (std::fabs(error) < props.GetMinTurnAngle())
            SetTurningInPlace(false);
        const float steering = props.GetSteeringAcceleration();
        if (std::fabs(error) > kSteadyHeading)
            omega += error < 0 ? -steering : steering;
        else
            omega /= 2;
        // Limits the turn rate so that it can run down to zero at the wanted heading: an error of
        // 0.02 with a steering of 0.01 allows sqrt(0.0004) = 0.02.
        omega = ClampMagnitude(omega, std::sqrt(std::fmax(2.0f * std::fabs(error) * steering, 0.0f)));
        if (omega != 0.0f)
            helicopter.SetDirection(
                WrapMoverHeading(helicopter.GetDirection() + ClampMagnitude(omega, props.GetSteeringSpeed())));
        const float h = helicopter.GetDirection();
        // Lower than this the helicopter turns but keeps the speed it has, neither gaining nor
        // braking.
        if (helicopter.GetAltitude() >= props.GetStartingAltitude())
        {
            // Turning either way the circle has the radius Speed / |omega|.
            const float cap = TurnRadiusSpeedCap(p, h, target, helicopter.GetSpeed(), std::fabs(omega),
                                                 deceleration, ceiling, kMinCapRadius);
            if (!GetTurningInPlace())
            {
                const float limit =
                    std::fmin(std::fmin(ceiling, BrakingSpeed(remaining, deceleration)), cap);
                // Speed is gained step by step but cut to the limit at once: 0.18 with a limit of
                // 0.15 becomes 0.15 in this tick. The limit is the least of the ceiling, the
                // braking speed for the whole path left and the cap for the turn to this waypoint.
                helicopter.SetSpeed(std::fmin(helicopter.GetSpeed() + props.GetAcceleration(), limit));
            }
            else
                helicopter.SetSpeed(std::fmax(helicopter.GetSpeed() - deceleration, 0.0f));
        }
        p = MoveOnGround(p, h, helicopter.GetSpeed());
        helicopter.SetPos(p);
    }
    // Tested after the move, and at most one waypoint is dropped a tick. The next leg starts in
    // flight and turns in place only if its own heading error is too large.
    if (GroundDistance(p, target) < tolerance)
    {
        helicopter.DropPathFront();
        SetTurningInPlace(false);
    }
    // Kept for the next tick, where the turn rate builds on it.
    helicopter.SetRotationSpeed(omega);
    return true;
}

void cHelicopterMover::Hover(cHelicopter& helicopter)
{
    UpdateAltitude(0.0f);
    // The speed dies off by the deceleration a tick, so the helicopter drifts on along its heading
    // until it reaches zero.
    helicopter.SetSpeed(std::fmax(helicopter.GetSpeed() - GetHelicopterProps().GetNegativeAcceleration(), 0.0f));
    helicopter.SetPos(MoveOnGround(helicopter.GetPos(), helicopter.GetDirection(), helicopter.GetSpeed()));
    SetTurningInPlace(false);
}

void cHelicopterMover::FilterAcceleration(cHelicopter& helicopter, float startSpeed)
{
    // How far the smoothed acceleration lags behind this tick's real one.
    const float change = (helicopter.GetSpeed() - startSpeed) - helicopter.GetAcceleration();
    m_AccelerationRate += ClampMagnitude(change, kFilterStep);
    // The rate fades faster the closer the filter is to its goal: a change of 0.0002 keeps 0.8 of
    // it, and from 0.00058 upward the factor stays at 0.99. Small errors therefore settle instead
    // of swinging on.
    m_AccelerationRate *= std::fmin(0.7f + 500.0f * std::fabs(change), 0.99f);
    helicopter.SetAcceleration(helicopter.GetAcceleration() + m_AccelerationRate);
}

void cHelicopterMover::AlignToGround()
{
    cHelicopter* helicopter = GetHelicopter();
    if (!helicopter || !helicopter->GetModel())
        return;
    const tVec3<float> pos = helicopter->GetPos();
    const float wanted = helicopter->GetAltitude() + GetEntityHost().GetGroundHeight(pos.x, pos.y);
    // Ground steps are smoothed too: a rise of 3 in the terrain at a limit of 0.2 takes about 15
    // ticks to show.
    m_DrawnHeight += ClampMagnitude(wanted - m_DrawnHeight, GetHelicopterProps().GetMaxVerticalSpeed());
    Pose(*helicopter);
}

// Uses m_DrawnHeight as it stands, which lets Init pose a loaded helicopter without advancing it.
void cHelicopterMover::Pose(cHelicopter& helicopter)
{
    const cHelicopterMoverProps& props = GetHelicopterProps();
    const float h = helicopter.GetDirection();
    const tVec3<float> forward = {SyncCos(h), SyncSin(h), 0};
    // At speed 0.2 and acceleration 0.001 the lean is 0.2 + 0.2 = 0.4. Braking can turn it round:
    // 0.1 and -0.001 give -0.1.
    const float lean = helicopter.GetSpeed() + kTiltPerAcceleration * helicopter.GetAcceleration();
    m_Tilt = {lean * forward.x, lean * forward.y, 0};
    const float pitch = props.GetPitch();
    // At heading 0, a lean of 0.4 and a pitch of 0.5 give (-0.2, 0, -1). The tilt's z is zero, so
    // the vector's z stays -1 and it can't shrink to nothing.
    const tVec3<float> down = {-pitch * m_Tilt.x, -pitch * m_Tilt.y, -1.0f - pitch * m_Tilt.z};
    Quaternion orientation;
    QuaternionFromDirection(orientation, down, {0, 0, 1}, h + kHelicopterHalfPi);
    helicopter.SetRot(orientation);
    tVec3<float> pos = helicopter.GetPos();
    pos.z = m_DrawnHeight;
    helicopter.SetPos(pos);
}
