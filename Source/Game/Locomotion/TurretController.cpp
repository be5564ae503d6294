/*
 * Turns the turret and runs its animations in two rhythms. SetTargetPos and AimAhead choose what
 * to follow; Update then takes one bounded turn a tick, puts the angle on the node and moves the
 * animation time on. UpdateDisplay runs from the visual timer and only shows that state on the
 * model, with m_ShootEvent passing a shot from StartFireAnimation to the next frame. Init must
 * find the nodes first, since Aim and Update do nothing without a current turret node.
 */
#include "Game/Locomotion/TurretController.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/Tank.h"
#include "Game/Locomotion/VehicleSteps.h"

#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cTurretControllerProps);
IMPLEMENT_CLASS(cTurretController);

namespace
{
constexpr float kTurretPi = std::numbers::pi_v<float>;
constexpr int kTurretDisplaySlot = 0;
// Keeps acos off its ends, where a rounding error would give no number.
constexpr float kTurretAcosScale = 0.99999f;

c3dNode* FindTurretPart(cModel* model, const CString& name)
{
    c3dRoot* node = model ? model->FindNode(name) : nullptr;
    return node && node->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(node) : nullptr;
}

// The horizontal part of v, normalised; `fallback` when it has none.
tVec3<float> HorizontalUnit(const tVec3<float>& v, const tVec3<float>& fallback)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // Negated so that a length that is not a number also takes the fallback. A vector of {3, 4, 5}
    // gives {0.6, 0.8, 0}.
    if (!(length > 0.0f) || !std::isfinite(length))
        return fallback;
    return {v.x / length, v.y / length, 0};
}
} // namespace

void cTurretControllerProps::DeclareClass(cClass1& c)
{
    using P = cTurretControllerProps;
    MarkCompanionProperty(c.AddProperty("TurretName", &P::GetTurretName, &P::SetTurretName));
    MarkCompanionProperty(c.AddProperty("TurretSpeed", &P::GetTurretSpeedAsWritten, &P::SetTurretSpeed));
    MarkCompanionProperty(c.AddProperty("ShootAngle", &P::GetShootAngleAsWritten, &P::SetShootAngle));
    MarkCompanionProperty(c.AddProperty("MinTurretAngle", &P::GetMinTurretAngleAsWritten, &P::SetMinTurretAngle));
    MarkCompanionProperty(c.AddProperty("MaxTurretAngle", &P::GetMaxTurretAngleAsWritten, &P::SetMaxTurretAngle));
    MarkCompanionProperty(c.AddProperty("RecoilForce", &P::GetRecoilForceAsWritten, &P::SetRecoilForce));
    MarkCompanionProperty(
        c.AddProperty("MuzzleFireObjectName", &P::GetMuzzleFireObjectName, &P::SetMuzzleFireObjectName));
    MarkCompanionProperty(c.AddProperty("IdleAnim", &P::GetIdleAnim, &P::SetIdleAnim));
    MarkCompanionProperty(c.AddProperty("FireAnim", &P::GetFireAnim, &P::SetFireAnim));
    MarkCompanionProperty(c.AddProperty("AnimSpeed", &P::GetAnimSpeedAsWritten, &P::SetAnimSpeed));
}

// A turret angle of π/2 is straight ahead, for which ApplyTurretRotation gives no rotation.
cTurretController::cTurretController(cTank* owner) : cEntityController(owner), m_TurretAngle(kTurretPi / 2) {}

// The timer holds a pointer to this controller, so it must let go even if OnDeactivate has not
// run.
cTurretController::~cTurretController() { VisualTimerServer.RemoveCallbacks(this); }

void cTurretController::DeclareClass(cClass1& c)
{
    using T = cTurretController;
    SetTypeBits(c.AddProperty("Follow", &T::GetFollow, &T::SetFollow), 0, kStoreLevel | kStoreSaveGame);
    SetTypeBits(c.AddProperty("EmptyTarget", &T::GetEmptyTarget, &T::SetEmptyTarget), 0,
                kStoreLevel | kStoreSaveGame);
    SetTypeBits(c.AddProperty("TargetPos", &T::GetTargetPos, &T::SetTargetPosValue), 0, kStoreLevel);
    SetTypeBits(c.AddProperty("ShootEvent", &T::GetShootEvent, &T::SetShootEvent), 0, kStoreLevel);
    SetTypeBits(c.AddProperty("TargetDirection", &T::GetTargetDirection, &T::SetTargetDirection), 0, kStoreSaveGame);
}

cTank& cTurretController::GetTank() const { return *static_cast<cTank*>(GetOwner()); }

const cTurretControllerProps& cTurretController::GetProps() const
{
    // Stands in when the tank has no such companion, so callers get a valid reference either way.
    static const cTurretControllerProps defaults;
    const auto* props = ObjectCast<cTurretControllerProps>(GetTank().GetTurretControllerProps());
    return props ? *props : defaults;
}

void cTurretController::Init()
{
    const cTurretControllerProps& props = GetProps();
    cModel* model = GetTank().GetModel();
    m_Intact = FindTurretPart(model, props.GetTurretName());
    m_Destroyed = FindTurretPart(model, props.GetTurretName() + kDestroyedSuffix);
    m_MuzzleFire = FindTurretPart(model, props.GetMuzzleFireObjectName());
    m_Current = m_Intact;
    const cBaseModel* definition = model ? model->GetModelDefinition() : nullptr;
    // Without markers the section indices stay at -1, which the animation code takes as none.
    if (definition && definition->GetMarkers().count > 0)
    {
        m_IdleIndex = definition->FindAnimSection(props.GetIdleAnim());
        m_FireIndex = definition->FindAnimSection(props.GetFireAnim());
    }
    m_PlayingIndex = m_IdleIndex;
    if (m_PlayingIndex >= 0)
        m_AnimLength = model->GetAnimationMarker(m_PlayingIndex).time;
}

void cTurretController::OnActivate()
{
    VisualTimerServer.AddTimer(kTurretDisplaySlot, this, &cTurretController::UpdateDisplay);
}

void cTurretController::OnDeactivate() { VisualTimerServer.RemoveCallbacks(this); }

void cTurretController::ApplyTurretRotation()
{
    if (!m_Current)
        return;
    // Half the angle, as a quaternion about z needs. A turret angle of π gives -π/4, a quarter
    // turn from the rest pose.
    const float a = (kTurretPi / 2 - m_TurretAngle) / 2;
    m_Current->SetRotation({0, 0, SyncSin(a), SyncCos(a)});
}

// Takes one step toward the target and stores the new angle and the error, but leaves the node
// alone; ApplyTurretRotation shows the result.
void cTurretController::Aim()
{
    if (!m_Current)
        return;
    const cTurretControllerProps& props = GetProps();
    cParent* parent = m_Current->GetParent();
    const Matrix4& parentWorld = parent ? parent->GetChildSpaceMatrix() : IdentityMatrix4;
    // A parent x axis with no horizontal part counts as the world's x axis.
    const tVec3<float> f =
        HorizontalUnit({parentWorld.m[0][0], parentWorld.m[0][1], parentWorld.m[0][2]}, {1, 0, 0});
    tVec3<float> d = m_TargetPos - m_Current->GetWorldPosition();
    // A target exactly at the turret has no direction, so the world's x axis is used.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        d = {1, 0, 0};
    m_TargetDirection = MoverHeadingOf(d.x, d.y);
    // A target straight above or below gives a zero vector here; the dot product is then 0 and the
    // angle π/2, straight ahead.
    const tVec3<float> u = HorizontalUnit(d, {0, 0, 0});
    // The angle from the parent's x axis counter-clockwise, the sense of the
    // units' headings and of the turret rotation's turn: π/2 then lies along
    // the parent's y axis, the hull's heading, and the rotation brings the
    // barrel onto the target. Counted the other way, the barrel would turn
    // away from a target as far as the target lay off straight ahead.
    float relative = SyncAcos(kTurretAcosScale * (f.x * u.x + f.y * u.y));
    // acos gives only the size of the angle; the cross product gives its side. With f = {1, 0} and
    // u = {0, -1} the cross product is -1, so π/2 becomes -π/2.
    if (f.x * u.y - f.y * u.x < 0.0f)
        relative = -relative;
    if (m_EmptyTarget)
        relative = kTurretPi / 2;
    // The wrapped difference sends the turret the shorter way round.
    const float error = WrapHeadingDifference(relative - m_TurretAngle);
    const float speed = props.GetTurretSpeed();
    // At a speed of 0.05 an error of 0.3 turns by 0.05, while an error of -0.02 lands exactly on
    // the target angle.
    float angle = std::fabs(error) <= speed ? relative : m_TurretAngle + (error < 0 ? -speed : speed);
    angle = WrapMoverHeading(angle);
    // The limits count from straight ahead and the angle from the parent's x axis, hence the π/2.
    // Limits of -1 and 1 allow angles from about 0.57 to 2.57.
    angle = std::fmax(angle, kTurretPi / 2 + props.GetMinTurretAngle());
    angle = std::fmin(angle, kTurretPi / 2 + props.GetMaxTurretAngle());
    if (std::fabs(error) < kSettledError)
        m_Follow = false;
    m_TurretAngle = angle;
    // This is the error before this turn, and IsAimed goes by it. At 0.12 with a speed of 0.05 the
    // turret ends 0.07 off, yet with a ShootAngle of 0.1 it counts as aimed only after the next
    // Aim.
    m_AimingError = error;
}

bool cTurretController::IsAimed() const { return std::fabs(m_AimingError) < GetProps().GetShootAngle(); }

bool cTurretController::IsInTurretRange(const tVec3<float>& position) const
{
    float heading = m_TargetDirection;
    // For the current target the heading stored by Aim serves; other positions are measured from
    // the turret, or from the tank when there is no turret node.
    if (!(position == m_TargetPos))
    {
        const tVec3<float> from = m_Current ? m_Current->GetWorldPosition() : GetTank().GetPos();
        heading = MoverHeadingOf(position.x - from.x, position.y - from.y);
    }
    // Relative to the hull's heading, so 0 is straight ahead here, unlike m_TurretAngle. A
    // position exactly on a limit is out of range.
    const float relative = WrapMoverHeading(heading - GetTank().GetDirection());
    const cTurretControllerProps& props = GetProps();
    return relative > props.GetMinTurretAngle() && relative < props.GetMaxTurretAngle();
}

void cTurretController::SetTargetPos(const tVec3<float>& position)
{
    m_TargetPos = position;
    // Both flags are set before Aim: it would turn to straight ahead with m_EmptyTarget still set,
    // and it may clear m_Follow itself when the turret is already on target.
    m_Follow = true;
    m_EmptyTarget = false;
    Aim();
}

void cTurretController::AimAhead()
{
    // The target position is kept; the turn starts with the next Update.
    m_EmptyTarget = true;
    m_Follow = true;
}

void cTurretController::ShowTurretNode(bool destroyed)
{
    m_Current = destroyed && m_Destroyed ? m_Destroyed : m_Intact;
    // The newly chosen node does not have the turret's angle yet.
    ApplyTurretRotation();
}

void cTurretController::StartAnimation(int index)
{
    m_AnimTime = 0;
    m_PlayingIndex = index;
    const cModel* model = GetTank().GetModel();
    m_AnimLength = model ? model->GetAnimationMarker(index).time : 0.0f;
}

void cTurretController::StartFireAnimation()
{
    // Set before the checks, so a turret without a firing animation still shows its muzzle fire.
    m_ShootEvent = true;
    if (m_FireIndex < 0 || !GetTank().GetModel())
        return;
    // With a length of 1000, a shot at time 600 queues one more run, while a shot at 400 is
    // covered by the run in progress.
    if (m_PlayingIndex != m_FireIndex)
        StartAnimation(m_FireIndex);
    else if (m_AnimTime > m_AnimLength / 2)
        m_QueuedIndex = m_FireIndex;
}

void cTurretController::Update()
{
    ++m_Ticks;
    if (!m_Current || !m_Follow || !GetTank().IsEnabled())
        return;
    // The order matters: Aim works out the angle that the next call puts on the node.
    Aim();
    ApplyTurretRotation();
    AdvanceAnimation();
}

void cTurretController::AdvanceAnimation()
{
    m_AnimTime += GetProps().GetAnimSpeed();
    if (!(m_AnimTime > m_AnimLength))
        return;
    // A queued repeat of the same animation keeps the overshoot, so it runs on smoothly: at length
    // 100, time 105 goes on at 5. The idle animation loops the same way below.
    if (m_PlayingIndex == m_QueuedIndex)
    {
        m_AnimTime -= m_AnimLength;
        m_QueuedIndex = -1;
    }
    else if (m_PlayingIndex != m_IdleIndex)
    {
        // Another animation that has ended gives way to the queued one, or to idle, from time 0.
        StartAnimation(m_QueuedIndex >= 0 ? m_QueuedIndex : m_IdleIndex);
        m_QueuedIndex = -1;
    }
    else
        m_AnimTime -= m_AnimLength;
}

uint32_t cTurretController::UpdateDisplay(int)
{
    cTank& tank = GetTank();
    if (!tank.IsEnabled())
        return 0;
    if (m_MuzzleFire)
        m_MuzzleFire->SetHidden(!m_ShootEvent);
    // Cleared once shown, so the next frame hides the muzzle fire unless another shot came. A
    // disabled tank returns earlier and keeps the flag.
    m_ShootEvent = false;
    if (tank.GetModel() && m_PlayingIndex >= 0)
        tank.GetModel()->SetAnimation(m_PlayingIndex, m_AnimTime, 1.0f);
    return 0;
}
