/*
 * Supplies what movers share: speed measurement, a door animation, ground alignment and conversion
 * between heading and orientation. Update compares the owner's speed with the last tick, may start
 * the door closing, and then advances the door towards its target time. AlignToGround turns
 * position and heading into a rotation using two smoothed ground heights, and SyncDirection goes
 * the other way, from rotation to heading. Both conversions depend on the same quarter-turn
 * offset, so a subclass with another forward axis has to override AlignToGround and
 * HeadingOfBodyAngle together.
 */
#include "Game/Locomotion/EntityMover.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/EntityMoverProps.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cEntityMover);

namespace
{
constexpr float kMoverPi = std::numbers::pi_v<float>;

// Moves the smoothed height towards the ground: at once when `snap`, else by
// at most one ground step.
void FollowGround(float& height, float ground, bool snap)
{
    // From height 1.0 towards ground at 1.25 the steps give 1.1, 1.2 and then 1.25: a remainder
    // within one step is taken whole, so the height does not oscillate around the ground.
    const float difference = ground - height;
    if (!snap && std::fabs(difference) > cEntityMover::kGroundStep)
        height += difference > 0 ? cEntityMover::kGroundStep : -cEntityMover::kGroundStep;
    else
        height += difference;
}

bool IsFiniteVector(const tVec3<float>& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

cEntityMover::cEntityMover(cUnit* owner) : cEntityController(owner), m_Unit(owner) {}

void cEntityMover::DeclareClass(cClass1& c)
{
    SetTypeBits(c.AddProperty("MoveTargetPos", &cEntityMover::GetMoveTargetPos, &cEntityMover::SetMoveTargetPos), 0,
                kStoreSaveGame);
    SetTypeBits(c.AddProperty("TargetDirection", &cEntityMover::GetTargetDirection, &cEntityMover::SetTargetDirection),
                0, kStoreSaveGame);
    SetTypeBits(
        c.AddProperty("MaxSpeedMultiplier", &cEntityMover::GetMaxSpeedMultiplier, &cEntityMover::SetMaxSpeedMultiplier),
        kEditEntityWindow, kStoreLevel | kStoreSaveGame);
}

const cEntityMoverProps& cEntityMover::GetMoverProps() const
{
    // Static, so the returned reference stays valid after the call.
    static const cEntityMoverProps defaults;
    const cEntityMoverProps* props = ObjectCast<cEntityMoverProps>(m_Unit->GetEntityMoverProps());
    return props ? *props : defaults;
}

cObject* cEntityMover::GetMoverPropsObject() const { return m_Unit->GetEntityMoverProps(); }

float cEntityMover::GetMinTurnAngle() const { return GetMoverProps().GetMinTurnAngle(); }

float cEntityMover::GetTargetPosTolerance() const { return GetMoverProps().GetTargetPosTolerance(); }

void cEntityMover::Init() { AlignToGround(); }

void cEntityMover::Update()
{
    const float speed = m_Unit->GetSpeed();
    // Needs the old m_LastSpeed, so it comes before the assignment below.
    m_SpeedChange = speed - m_LastSpeed;
    m_LastSpeed = speed;
    // Only speeding up shuts the door: going from 0.1 to 0.3 does, while braking from 0.5 to 0.3
    // or holding a steady speed does not.
    if (speed > 0.1f && m_SpeedChange > 0)
        CloseDoor();
    PlayDoor();
}

// ---------------------------------------------------------------- door

int cEntityMover::FindDoorSection() const
{
    const cModel* model = m_Unit->GetModel();
    const cBaseModel* definition = model ? model->GetModelDefinition() : nullptr;
    return definition ? definition->FindAnimSection("open") : -1;
}

void cEntityMover::PlayDoor()
{
    // A door at rest, the usual case, looks at no model.
    if (m_DoorSection < 0 || m_DoorTargetTime == m_DoorTime)
        return;
    cModel* model = m_Unit->GetModel();
    const cBaseModel* definition = model ? model->GetModelDefinition() : nullptr;
    if (!definition || definition->GetMarkers().count == 0)
        return;
    // Both directions stop exactly on the target, which lets the equality test above end the
    // motion. With an open time of 250 the door goes 100, 200, 250 and shuts through 150, 50, 0.
    if (m_DoorTargetTime < m_DoorTime)
        m_DoorTime = std::fmax(m_DoorTime - kDoorStep, 0.0f);
    else
        m_DoorTime = std::fmin(m_DoorTime + kDoorStep, m_DoorTargetTime);
    model->SetAnimation(m_DoorSection, m_DoorTime, 1.0f);
}

void cEntityMover::OpenDoor()
{
    // A target other than 0 means the door is already open or opening, so repeated calls change
    // nothing.
    if (m_DoorTargetTime != 0 || !m_Unit->GetModel())
        return;
    m_DoorSection = FindDoorSection();
    const cModel* model = m_Unit->GetModel();
    const cBaseModel* definition = model->GetModelDefinition();
    // Without markers the target stays 0, and the door counts as shut.
    if (definition && definition->GetMarkers().count > 0)
        m_DoorTargetTime = model->GetAnimationMarker(m_DoorSection).time;
}

void cEntityMover::CloseDoor()
{
    if (m_DoorTargetTime == 0 || !m_Unit->GetModel())
        return;
    // m_DoorTime is left alone, so a door caught half open closes from where it is.
    m_DoorTargetTime = 0;
    m_DoorSection = FindDoorSection();
}

// ---------------------------------------------------------------- ground and heading

void cEntityMover::AlignToGround()
{
    if (!m_Unit->GetModel())
        return;
    const tVec3<float> p = m_Unit->GetPos();
    const float d = m_Unit->GetDirection();
    const float length = GetMoverProps().GetEntityLength();
    // A body of no length, or a degenerate normal below, keeps its
    // orientation: a NaN would spread to position, sight and drawing.
    if (!(length > 0) || !std::isfinite(length))
        return;
    const tVec3<float> moved = p - m_LastPosition;
    // The starting values of the last position and direction lie away from ordinary ones (-5 is
    // outside -pi..pi), so a first call normally counts as a change and samples the ground.
    const bool changed = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z != 0 || d != m_LastDirection;
    if (!changed && m_Aligned)
        return;

    // Heading 0 and length 3 put the front point 3 along x and the side point 1 along negative y,
    // the unit's right.
    const tVec3<float> front = {p.x + length * std::cos(d), p.y + length * std::sin(d), 0};
    const tVec3<float> side = {p.x + length / 3 * std::sin(d), p.y - length / 3 * std::cos(d), 0};
    // When only m_Aligned was cleared, the rotation is rebuilt from the stored heights without
    // asking the host.
    if (changed)
    {
        const cEntityHost& host = GetEntityHost();
        FollowGround(m_FrontHeight, host.GetGroundHeight(front.x, front.y), !m_Aligned);
        FollowGround(m_SideHeight, host.GetGroundHeight(side.x, side.y), !m_Aligned);
        m_LastPosition = p;
        m_LastDirection = d;
    }

    const tVec3<float> f = {front.x - p.x, front.y - p.y, m_FrontHeight - p.z};
    const tVec3<float> b = {side.x - p.x, side.y - p.y, m_SideHeight - p.z};
    // Cross product of the edges to the front and side points. On flat ground with heading 0 and
    // length 3, (3, 0, 0) and (0, -1, 0) give (0, 0, -3): the normal points down, as
    // QuaternionFromDirection is given it here.
    const tVec3<float> n = {f.y * b.z - f.z * b.y, f.z * b.x - f.x * b.z, f.x * b.y - f.y * b.x};
    if (IsFiniteVector(n) && (n.x != 0 || n.y != 0 || n.z != 0))
    {
        Quaternion orientation;
        QuaternionFromDirection(orientation, n, {0, 0, 1}, d + kMoverPi / 2);
        m_Unit->SetRot(orientation);
    }
    m_Aligned = 1;
}

void cEntityMover::SyncDirection()
{
    Matrix4 m;
    QuaternionToMatrix(m, m_Unit->GetRot());
    float x = m.m[0][0] + m.m[3][0];
    float y = m.m[0][1] + m.m[3][1];
    const float lengthSquared = x * x + y * y;
    // An x axis pointing straight up or down has no heading, so the unit keeps its old one.
    if (lengthSquared == 0 || !std::isfinite(lengthSquared))
        return;
    const float length = std::sqrt(lengthSquared);
    x /= length;
    y /= length;
    // Rounding can push x just past 1, where acos gives NaN, hence the clamp. acos covers only
    // 0..pi, so the sign of y picks the half: an axis of (0, -1) gives -pi/2, which the base
    // offset turns into heading 0.
    float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, x)));
    if (y < 0)
        a = -a;
    m_Unit->SetDirection(HeadingOfBodyAngle(a));
    OnDirectionSynced();
}

float cEntityMover::HeadingOfBodyAngle(float angle) const
{
    // 3/4 pi becomes 5/4 pi and wraps to -3/4 pi. No lower wrap is needed for SyncDirection's
    // angles, which start at -pi or above and only grow here.
    angle += kMoverPi / 2;
    while (angle > kMoverPi)
        angle -= 2 * kMoverPi;
    return angle;
}
