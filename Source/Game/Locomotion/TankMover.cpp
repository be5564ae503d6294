/*
 * Drives a tank one step per Update. While the unit has a path, FollowPath steers at the front
 * waypoint, sets the speed, moves the hull and drops the waypoint once it is near enough; without
 * one, CoastAndTurn lets the hull roll out and finish its turn. The two share the target
 * direction, which FollowPath stores at each step, so a turn under way is completed after the path
 * ends. Init fetches the track meshes, and until both are found the tracks are left alone.
 */
#include "Game/Locomotion/TankMover.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cTankMover);

namespace
{
constexpr float kTankHalfPi = std::numbers::pi_v<float> / 2;

// Gives null for a missing model, a missing node or a node of another kind, so the static cast is
// reached only by a real mesh.
c3dObject* FindTrackMesh(cModel* model, const char* name)
{
    c3dRoot* node = model ? model->FindNode(name) : nullptr;
    return node && node->IsKindOf(c3dObject::GetTag()) ? static_cast<c3dObject*>(node) : nullptr;
}

// Identity with the texture's v translation at -fmod(scroll, 1). A track's
// coordinates have two components, so the graphics layer takes their
// translation from the third row: element [2][1] moves v.
Matrix4 TrackScrollMatrix(float scroll)
{
    Matrix4 m = IdentityMatrix4;
    // Only the fraction matters to a repeating texture: a scroll of 2.25 gives -0.25.
    m.m[2][1] = -SyncFmod(scroll, 1.0f);
    return m;
}
} // namespace

cTankMover::cTankMover(cUnit* owner) : cEntityMover(owner) { AlignToGround(); }

const cTankMoverProps& cTankMover::GetTankProps() const { return GetKindProps<cTankMoverProps>(); }

void cTankMover::Init()
{
    AlignToGround();
    cModel* model = GetUnit()->GetModel();
    m_LeftTrack = FindTrackMesh(model, kLeftTrackNode);
    m_RightTrack = FindTrackMesh(model, kRightTrackNode);
}

// Without this, CoastAndTurn would turn the hull back toward the older target direction.
void cTankMover::OnDirectionSynced() { SetTargetDirection(GetUnit()->GetDirection()); }

void cTankMover::Update()
{
    cEntityMover::Update();
    const bool keepMoving = GetUnit()->KeepsMoving();
    if (GetUnit()->GetPath().empty())
        CoastAndTurn(keepMoving);
    else
        FollowPath(keepMoving);
}

void cTankMover::FollowPath(bool keepMoving)
{
    cUnit& unit = *GetUnit();
    const cTankMoverProps& props = GetTankProps();
    const float ceiling = props.GetMaxSpeed() * GetMaxSpeedMultiplier();
    const std::deque<tVec3<float>>& path = unit.GetPath();
    // The last waypoint has a tolerance of its own, apart from those passed on the way.
    const float tolerance = path.size() == 1 ? props.GetTargetPosTolerance() : props.GetWaypointPosTolerance();
    const float remaining = RemainingPathLength(unit.GetPos(), path);
    if (remaining == 0.0f)
        return;
    tVec3<float> p = unit.GetPos();
    p.z = 0;
    const tVec3<float> target = path.front();
    const float distance = GroundDistance(p, target);
    if (distance != 0.0f)
    {
        const float heading = MoverHeadingOf(target.x - p.x, target.y - p.y);
        SetTargetDirection(heading);
        const float error = WrapHeadingDifference(heading - unit.GetDirection());
        // Between the two angles the flag keeps its value, which stops the hull from flickering
        // between driving and pivoting. With limits of 0.1 and 0.5, an error of 0.6 starts the
        // pivot, and it goes on at 0.3 and ends below 0.1; an error of 0.3 alone does not start
        // it.
        if (std::fabs(error) > props.GetMaxTurnAngle())
            SetTurningInPlace(true);
        else if (std::fabs(error) < props.GetMinTurnAngle())
            SetTurningInPlace(false);
        if (error != 0.0f)
        {
            // The turn is at most the steering speed per update and never overshoots: at a speed
            // of 0.05 an error of 0.3 turns by 0.05, and one of 0.02 by just 0.02.
            unit.SetDirection(WrapMoverHeading(unit.GetDirection() + ClampMagnitude(error, props.GetSteeringSpeed())));
            // This is the error from before the turn, so a turn that finishes in this very update
            // can still close the door.
            if (std::fabs(error) > props.GetMinTurnAngle())
                CloseDoor();
        }
        const float h = unit.GetDirection();
        const float v = unit.GetSpeed();
        // The hull still rolls forward while it brakes, and pivots on the spot only once its speed
        // reaches 0.
        if (GetTurningInPlace())
            unit.SetSpeed(std::fmax(v - props.GetNegativeAcceleration(), 0.0f));
        else
        {
            // The cap is worked out from the heading just turned to, the same one the move below
            // uses.
            float limit = std::fmin(ceiling, TurnRadiusSpeedCap(p, h, target, v, props.GetSteeringSpeed(),
                                                                props.GetNegativeAcceleration(), ceiling, 0.0f));
            // Braking aims at a point half the tolerance before the end, which lies inside the
            // range where the waypoint is dropped. With a tolerance of 2 and 5 left, the braking
            // distance is 4. The test keeps that distance above zero.
            if (!keepMoving && remaining > tolerance / 2)
                limit = std::fmin(limit, BrakingSpeed(remaining - tolerance / 2, props.GetNegativeAcceleration()));
            // Acceleration bounds only the rise in speed; a limit below the current speed applies
            // at once.
            unit.SetSpeed(std::fmin(v + props.GetAcceleration(), limit));
        }
        p = MoveOnGround(p, h, unit.GetSpeed());
        unit.SetPos(p);
        AlignToGround();
    }
    // Measured after the move, and at most one waypoint is dropped per update. Clearing the flag
    // lets the next waypoint decide afresh whether to pivot.
    if (GroundDistance(p, target) < tolerance)
    {
        unit.DropPathFront();
        SetTurningInPlace(false);
    }
    UpdateTracks();
}

void cTankMover::CoastAndTurn(bool keepMoving)
{
    cUnit& unit = *GetUnit();
    const cTankMoverProps& props = GetTankProps();
    // A unit that keeps moving holds its speed here instead of slowing to a stop.
    if (!keepMoving)
        unit.SetSpeed(std::fmax(unit.GetSpeed() - props.GetNegativeAcceleration(), 0.0f));
    unit.SetPos(MoveOnGround(unit.GetPos(), unit.GetDirection(), unit.GetSpeed()));
    // Pivoting belongs to a waypoint, so a later path does not inherit it from one that was cut
    // short.
    SetTurningInPlace(false);
    const float error = WrapHeadingDifference(GetTargetDirection() - unit.GetDirection());
    if (error != 0.0f)
    {
        unit.SetDirection(WrapMoverHeading(unit.GetDirection() + ClampMagnitude(error, props.GetSteeringSpeed())));
        AlignToGround();
        if (std::fabs(error) > props.GetMinTurnAngle())
            CloseDoor();
    }
    UpdateTracks();
}

void cTankMover::UpdateTracks()
{
    if (!m_LeftTrack || !m_RightTrack)
        return;
    const cTankMoverProps& props = GetTankProps();
    const tVec3<float> pos = GetUnit()->GetPos();
    const float h = GetUnit()->GetDirection();
    const float w = props.GetVehicleWidth();
    // A quarter turn added to the heading gives the sideways direction; the left point lies along
    // it and the right point opposite.
    const tVec3<float> side = {w * SyncCos(h + kTankHalfPi), w * SyncSin(h + kTankHalfPi), 0};
    const tVec3<float> left = {pos.x + side.x, pos.y + side.y, 0};
    const tVec3<float> right = {pos.x - side.x, pos.y - side.y, 0};
    // A track length of 0 (or not a number) leaves the texture still.
    const float length = props.GetTrackLength();
    if (length != 0.0f && std::isfinite(length))
    {
        // The scroll counts track lengths: 3 units of travel on a track of length 6 add 0.5. In a
        // curve the outer point travels farther, so its texture runs faster.
        m_LeftScroll += GroundDistance(left, m_LastLeftPoint) / length;
        m_RightScroll += GroundDistance(right, m_LastRightPoint) / length;
    }
    // Stored even when the texture stays still, so a track length that becomes usable later does
    // not add the distance covered before.
    m_LastLeftPoint = left;
    m_LastRightPoint = right;
    m_LeftTrack->SetTextureMatrix(kLeftTrackMatrix, TrackScrollMatrix(m_LeftScroll));
    m_RightTrack->SetTextureMatrix(kRightTrackMatrix, TrackScrollMatrix(m_RightScroll));
}
