/*
 * Plays and steers a soldier through two timer callbacks: a game-logic step that decides, moves
 * and turns, and a visual step that poses the model. Orders to shoot, throw, mount or die go
 * straight to the biped and leave flags behind, which the next logic step reads to choose walking,
 * turning, aiming or resting. A script's movement waits in m_Request until the soldier has stopped
 * and plays a stop or idle command. m_LocomotionRequested marks that a rest pose is still owed,
 * and m_DyingState blocks most new movements. Saved state is held as text and applied on
 * activation, after the biped has been reset.
 */
#include "Game/Locomotion/SoldierMover.h"

#include "Common/Math/Quaternion.h"
#include "Common/Math/SyncMath.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AIActors.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/Entities/SavedFields.h"
#include "Game/Locomotion/SoldierMoverProps.h"

#include <cmath>
#include <limits>
#include <numbers>

IMPLEMENT_CLASS(cSoldierMover);

namespace
{
constexpr float kSoldierPi = std::numbers::pi_v<float>;
constexpr int kStanceSlot = 4;
constexpr int kPoseSlot = 0;
// Diagram values times AnimSpeed times this are world units or radians a tick.
constexpr float kDiagramScale = 0.0002f;
// With a MaxSpeed of 2 and a multiplier of 1, AnimSpeed is 200, so a diagram value of 1 turns the
// soldier 200 * 0.0002 = 0.04 radians a tick.
constexpr float kAnimSpeedPerMaxSpeed = 100.0f;
// Used by Init alone; the first UpdateStance replaces the result with the full value.
constexpr float kInitialAnimSpeedPerMaxSpeed = 0.01f;
constexpr float kPanicStanceSpeed = 1.5f;
constexpr float kTurnThreshold = 0.001f;
constexpr int kCrawlStyle = 1;
constexpr int kFastStyle = 3;
constexpr int kMountedStatus = cUnit::eMounted;

// Into [-pi, pi] by one turn.
float WrapOneTurn(float angle)
{
    // One turn is enough for the difference of two angles already in range: 3.5 becomes about
    // -2.78. Inputs beyond three half turns would stay out of range.
    if (angle > kSoldierPi)
        return angle - 2 * kSoldierPi;
    if (angle < -kSoldierPi)
        return angle + 2 * kSoldierPi;
    return angle;
}

// Height is left out, because the ground sets it and path lengths are judged on the plane.
float HorizontalDistance(const tVec3<float>& a, const tVec3<float>& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Matches the bare word "IDLE" only, unlike IsStopOrIdle, which takes every command that begins
// with it, such as "IDLE0".
bool IsRestCommand(const CString& command)
{
    return command == "IDLE" || command == "STOP" || command == "STOPUP" || command == "STOPDOWN";
}

// Only a soldier the camera can see is posed; without a camera there is no
// view to leave him out of.
bool IsPoseInView(cModel& model, cCamera* camera)
{
    // A model that is partly in the frustum counts as seen.
    return !camera || model.ClassifyInFrustum(model, model, *camera) != cBoundingHull::eOutside;
}

bool IsStopOrIdle(const CString& command)
{
    return command == "STOP" || command == "STOPUP" || command == "STOPDOWN" || command.Find("IDLE") == 0;
}
} // namespace

cSoldierMover::cSoldierMover(cUnit* owner) : cEntityMover(owner) { OrientFromDirection(); }

void cSoldierMover::DeclareClass(cClass1& c)
{
    using M = cSoldierMover;
    // The animator is a member of the mover, so the property exposes it for editing in place and
    // its setter refuses a replacement.
    c.AddProperty("BipedAnimator", &M::GetBipedAnimatorObject, &M::SetBipedAnimatorObject)
        .SetAttribute(kAttrEmbedded, new cAttribute);
    c.AddProperty("AimMode", &M::GetAimModeFlag, &M::SetAimModeFlag);
    c.AddProperty("Aimed", &M::GetAimedFlag, &M::SetAimedFlag);
    c.AddProperty("SpineOffset", &M::GetSpineOffset, &M::SetSpineOffset);
    c.AddProperty("TargetSpineOffset", &M::GetTargetSpineOffset, &M::SetTargetSpineOffset);
    // Loading only stores the text; RestoreSavedLocomotion applies it from OnActivate.
    SetTypeBits(c.AddProperty("Locomotion", &M::GetSavedLocomotion, &M::SetSavedLocomotion), 0, kStoreSaveGame);
}

void cSoldierMover::SetBipedAnimatorObject(cObject* animator)
{
    // Handing back the mover's own animator is accepted and changes nothing; null throws like any
    // other object.
    if (animator != &m_Biped)
        throw cException("BipedAnimator cannot be set", kSimpleExceptionKind);
}

const cSoldierMoverProps& cSoldierMover::GetSoldierProps() const { return GetKindProps<cSoldierMoverProps>(); }

// ---------------------------------------------------------------- controller

void cSoldierMover::Init()
{
    cUnit& unit = *GetUnit();
    const cSoldierMoverProps& props = GetSoldierProps();
    m_Biped.SetModel(unit.GetModel());
    const cMovementSets* sets = cMovementSets::GetInstalled();
    const CString setName = props.GetMovementList();
    try
    {
        // With no movement sets installed the biped gets an empty list, and GetSavedLocomotion
        // then depends on its node count.
        m_Biped.SetMovementList(sets ? sets->GetMovements(setName) : CString());
    }
    catch (const cItemNotFoundException& missing)
    {
        // The editor goes on with the movements the set has.
        cDataErrors::PassOn(missing);
    }
    m_Biped.SetAnimSpeed(props.GetMaxSpeed() * GetMaxSpeedMultiplier() * kInitialAnimSpeedPerMaxSpeed);
    c3dRoot* flash = unit.GetModel() ? unit.GetModel()->FindNode(kMuzzleFlashNode) : nullptr;
    // UpdatePose casts this pointer to c3dNode without a check, so a node of another kind must be
    // dropped here.
    m_MuzzleFlash = flash && flash->IsKindOf(c3dNode::GetTag()) ? flash : nullptr;
    // This lies outside [-pi, pi], the range of the headings set here, so the next AlignToGround
    // cannot take the direction for unchanged and skip writing the rotation.
    SetLastDirection(-5.0f);
    OrientFromDirection();
}

void cSoldierMover::Reset()
{
    // Makes a dead soldier playable again: most of the play methods return at once unless
    // m_DyingState is eAlive.
    m_Biped.Reset();
    m_Biped.RequestMovement(cBipedAnimator::kResetCommand, 1.0f, false);
    m_DyingState = eAlive;
    ClearAim();
}

void cSoldierMover::OnActivate()
{
    VisualTimerServer.AddTimer(kPoseSlot, this, &cSoldierMover::UpdatePose);
    GameLogicTimerServer.AddTimer(kStanceSlot, this, &cSoldierMover::UpdateStance);
    // The reset must come before the restore, or it would wipe the saved movement. Without a saved
    // text, or with one that cannot be read, the soldier starts from this reset state.
    m_Biped.Reset();
    RestoreSavedLocomotion();
}

void cSoldierMover::OnDeactivate()
{
    // Both timers hold a pointer to this mover, so each server has to forget it.
    VisualTimerServer.RemoveCallbacks(this);
    GameLogicTimerServer.RemoveCallbacks(this);
}

// ---------------------------------------------------------------- mover

void cSoldierMover::AlignToGround()
{
    const float direction = GetUnit()->GetDirection();
    // An exact comparison is enough: it only saves rebuilding the rotation while the direction has
    // not been written anew.
    if (direction == GetLastDirection())
        return;
    SetLastDirection(direction);
    Quaternion rotation;
    QuaternionFromDirection(rotation, {0, 0, -1}, {0, 0, 1}, direction - kSoldierPi / 2);
    GetUnit()->SetRot(rotation);
}

void cSoldierMover::OrientFromDirection() { AlignToGround(); }

float cSoldierMover::HeadingOfBodyAngle(float angle) const
{
    // Takes off the quarter turn and brings a low result back into range: -pi becomes -1.5 pi and
    // then 0.5 pi. Only the lower bound is checked, as subtracting cannot push an angle over the
    // upper one.
    angle -= kSoldierPi / 2;
    while (angle < -kSoldierPi)
        angle += 2 * kSoldierPi;
    return angle;
}

// Leaves no turn to make after a sync. The base version is called on purpose, here and elsewhere
// in the mover, because the override below would also drop a pending named request.
void cSoldierMover::OnDirectionSynced() { cEntityMover::SetTargetDirection(GetUnit()->GetDirection()); }

void cSoldierMover::SetTargetDirection(float heading)
{
    // Only the pending mark goes; the name stays readable, whereas CancelMovement and
    // DropNamedRequest empty it as well.
    m_Request.pending = false;
    cEntityMover::SetTargetDirection(heading);
}

void cSoldierMover::CancelMovement(const tVec3<float>&)
{
    m_Request.pending = false;
    m_Request.name.Empty();
}

void cSoldierMover::ApplyPose()
{
    // The angle is handed over before Apply so that the pose being applied already has the spine
    // turned.
    m_Biped.GetAnimator().SetSpineAngle(m_SpineOffset);
    m_Biped.GetAnimator().Apply();
}

// ---------------------------------------------------------------- aiming

void cSoldierMover::SetAimModeFlag(bool aim)
{
    // Switching on restarts the sustain count, cut to whole ticks. Switching off leaves the count
    // running, which is harmless as its end matters only in aim mode. In both cases m_Aimed is
    // lost while the body is still farther from its target heading than TargetAngleRange.
    m_AimMode = aim;
    if (aim)
        m_AimCounter = int(GetSoldierProps().GetAimSustainTime());
    if (std::fabs(WrapOneTurn(GetTargetDirection() - GetUnit()->GetDirection())) > GetSoldierProps().GetTargetAngleRange())
        m_Aimed = false;
}

void cSoldierMover::AimAt(float heading)
{
    // Within reach the body keeps its target heading and the spine takes up the difference. With
    // ranges of 0.1 and 0.5, a target heading of 1.0 and a wanted heading of 0.7, the difference
    // 0.3 is under 0.6 and becomes the spine offset. Lying down there is no spine turn, so the
    // reach is 0.1 and the body must turn.
    m_Request.pending = false;
    const cSoldierMoverProps& props = GetSoldierProps();
    const float reach = props.GetWeaponAngleRange() + (IsCrawling() ? 0.0f : props.GetSpineRotationRange());
    if (std::fabs(GetTargetDirection() - heading) < reach)
    {
        m_TargetSpineOffset = GetTargetDirection() - heading;
        return;
    }
    cEntityMover::SetTargetDirection(heading);
    m_TargetSpineOffset = 0.0f;
}

bool cSoldierMover::IsWeaponOnTarget() const
{
    // Adds the spine turn still to be made to the body turn still to be made. With the body on its
    // heading, a target offset of 0.3 and a spine at 0.1, 0.2 is left; a WeaponAngleRange of 0.1
    // is met once the spine passes 0.2.
    const float aimed = GetTargetDirection() + (m_TargetSpineOffset - m_SpineOffset);
    return GetSoldierProps().GetWeaponAngleRange() > std::fabs(WrapOneTurn(aimed - GetUnit()->GetDirection()));
}

bool cSoldierMover::IsWithinAimArc(float heading, int movementStyle) const
{
    // Measured from the target heading, not from where the body points now. The style is a
    // parameter, so a caller can ask about a stance the soldier is not in.
    const cSoldierMoverProps& props = GetSoldierProps();
    const float reach =
        props.GetWeaponAngleRange() + (movementStyle == kCrawlStyle ? 0.0f : props.GetSpineRotationRange());
    return std::fabs(WrapOneTurn(heading - GetTargetDirection())) < reach;
}

void cSoldierMover::SetMountedStatus(bool mounted)
{
    cUnit& unit = *GetUnit();
    const int status = unit.GetUnitStatus();
    // Changes the mounted bit alone and does so before the squad is told, so the squad finds the
    // new status on the unit.
    unit.SetUnitStatus(mounted ? status | kMountedStatus : status & ~kMountedStatus);
    if (iSquad* squad = unit.GetSquad())
        squad->RefreshMountStatus(mounted);
}

void cSoldierMover::ClearAim()
{
    // The aim counter is not touched; its running out has no effect while aim mode is off.
    m_AimMode = false;
    m_Aimed = false;
}

// ---------------------------------------------------------------- one-shot actions

bool cSoldierMover::IsCrawling() const { return GetUnit()->GetActualMovementStyle() == kCrawlStyle; }

const char* cSoldierMover::ByStance(const char* lying, const char* standing) const
{
    return IsCrawling() ? lying : standing;
}

void cSoldierMover::Request(const char* word, float speed, bool immediate)
{
    // Unlike ResetAndRequest, this does not reset the biped first, so it suits requests that
    // repeat on every tick.
    m_Biped.RequestMovement(word, speed, immediate);
}

void cSoldierMover::ResetAndRequest(const char* word, float speed, bool immediate)
{
    m_Biped.Reset();
    m_Biped.RequestMovement(word, speed, immediate);
}

void cSoldierMover::PlayIdle()
{
    if (IsAlive())
        ResetAndRequest("IDLE0");
}

void cSoldierMover::PlayStop()
{
    // The movement, not the command word: after a reset the idle movement
    // plays under the command "IDLE".
    const cMovementProps* current = m_Biped.GetCurrentMovement();
    // Only an idling soldier is brought to its stop pose; a walk or an action under way is left
    // alone.
    if (IsAlive() && current && current->GetName().CompareNoCase("IDLE0") == 0)
        ResetAndRequest(ByStance("STOPDOWN", "STOPUP"));
}

void cSoldierMover::PlayMovement(const CString& name)
{
    if (!IsAlive())
        return;
    ResetAndRequest(name.GetString());
    // With this flag clear HandleWeapon does not replace the new movement by a rest pose on the
    // next tick.
    m_LocomotionRequested = false;
    ClearAim();
    // The stance is checked again when the biped next starts a rest command, even if the style has
    // not changed by then.
    m_StanceDeferred = true;
    // Gives up any unfinished turn, which would otherwise make StandAndTurn ask for a turning
    // movement over this one.
    cEntityMover::SetTargetDirection(GetUnit()->GetDirection());
    if (name == "MOUNT" || name == "MOUNTAPC")
        if (auto* soldier = ObjectCast<cSoldier>(GetUnit()))
            soldier->SetMounted(true);
}

void cSoldierMover::PlayMovementNow(const CString& name)
{
    // Shows the first pose at once instead of waiting for UpdatePose, and so also while the game
    // is paused or the soldier is out of view.
    PlayMovement(name);
    ApplyPose();
}

void cSoldierMover::ResetToStop(int style)
{
    if (!IsAlive())
        return;
    ResetAndRequest(style == kCrawlStyle ? "STOPDOWN" : "STOPUP", 1.0f, true);
    m_StanceDeferred = false;
    ClearAim();
    // A request left pending would start from StandAndTurn as soon as the stop command plays.
    DropNamedRequest();
}

void cSoldierMover::ResetToRest() { ResetToStop(GetUnit()->GetActualMovementStyle()); }

void cSoldierMover::Shoot()
{
    if (!IsAlive())
        return;
    // Each shot restarts the sustain count, so the soldier keeps aiming for the full time after
    // the last one.
    m_AimCounter = int(GetSoldierProps().GetAimSustainTime());
    const cUnit& unit = *GetUnit();
    // A soldier moving in the fast style keeps its running movement; the shot still counts and
    // still flashes.
    if (!(unit.GetActualMovementStyle() == kFastStyle && unit.GetSpeed() != 0.0f))
        ResetAndRequest(ByStance("SHOOTCRAWL", "SHOOTSTAND"), 1.0f, true);
    ++m_ShotCounter;
    m_ShowFlash = true;
    m_LocomotionRequested = false;
}

void cSoldierMover::FireAt(const tVec3<float>&) { Shoot(); }

void cSoldierMover::StartPendingFire()
{
    m_PendingFire = false;
    m_FireStarted = true;
}

void cSoldierMover::Throw()
{
    if (!IsAlive())
        return;
    ResetAndRequest("THROW");
    m_LocomotionRequested = false;
    // Aim mode itself stays on, so the trigger of a later movement can set m_Aimed again.
    m_Aimed = false;
}

void cSoldierMover::Place()
{
    if (!IsAlive())
        return;
    ResetAndRequest("PLACE");
    m_StanceDeferred = true;
    // Keeps the rest pose from cutting the placing short, while the target heading set below stops
    // any turn.
    m_LocomotionRequested = false;
    m_Aimed = false;
    cEntityMover::SetTargetDirection(GetUnit()->GetDirection());
}

void cSoldierMover::ClearUnitCommandForPlayer()
{
    // The cast gives null both for a unit without a squad and for a squad of another kind; the
    // command is then kept.
    const auto* squad = dynamic_cast<const cAISquad*>(GetUnit()->GetSquad());
    if (squad && squad->GetAutoEnablePlayerControl())
        GetUnit()->GetCommand().Clear();
}

void cSoldierMover::Injure()
{
    cUnit& unit = *GetUnit();
    // An aiming or walking soldier does not flinch. These tests precede the random draw, so the
    // logged sequence advances only for a soldier that may play the movement.
    if (!IsAlive() || m_AimMode || !unit.GetPath().empty())
        return;
    MultiLog.Printf("cSoldierMover::Injure: %s, cRandom::eSelvorthWeapon", unit.GetName().GetString());
    const int r = cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 0, 100);
    // With a chance of 30 a roll of 30 still plays the movement and 31 does not.
    if (float(r) > GetSoldierProps().GetInjureMovementChance())
        return;
    ResetAndRequest(ByStance("CRAWLINJURE", "STANDINJURE"));
    ClearUnitCommandForPlayer();
}

void cSoldierMover::Injure(const tVec3<float>&) { Injure(); }

void cSoldierMover::Blast(const tVec3<float>& position, int dyingState)
{
    const int old = m_DyingState;
    m_DyingState = dyingState;
    // A repeated dying state is ignored, so the blast does not restart. A blast that leaves the
    // soldier alive plays each time, except on one that is lying down.
    if (!(dyingState == eAlive || dyingState != old) || (IsCrawling() && dyingState == eAlive))
        return;
    cUnit& unit = *GetUnit();
    const tVec3<float> from = unit.GetPos();
    float vx = position.x - from.x, vy = position.y - from.y, vz = position.z - from.z;
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    // A blast exactly at the soldier's position gives no direction, so the x axis stands in for it
    // and nothing is divided by zero.
    if (length > 0.0f && std::isfinite(length))
    {
        vx /= length;
        vy /= length;
    }
    else
        vx = 1.0f, vy = 0.0f;
    // The arc cosine gives only the size of the angle, and the sign of y gives its side. A blast 3
    // along x and -4 along y has length 5, so vx is 0.6, vy is -0.8 and the angle is about -0.93.
    // The clamp keeps rounding from leaving the cosine's range.
    float angle = SyncAcos(std::fmax(-1.0f, std::fmin(1.0f, vx)));
    if (vy < 0.0f)
        angle = -angle;
    const float direction = unit.GetDirection();
    // A negative dot product of facing and blast direction means the blast is behind. In the same
    // example a direction of 2.0 gives about -0.98, so BLAST2 is chosen and the angle becomes
    // -0.93 + 3.14 = 2.21: the soldier keeps its back to the blast.
    const bool behind = SyncCos(direction) * vx + SyncSin(direction) * vy < 0.0f;
    CString name = behind ? "BLAST2" : "BLAST1";
    if (behind)
        angle += kSoldierPi;
    angle = WrapOneTurn(angle);
    // Only a soldier that was alive before this blast is turned; one already blown over or dead
    // keeps its direction.
    if (old == eAlive)
    {
        unit.SetDirection(angle);
        cEntityMover::SetTargetDirection(angle);
        OrientFromDirection();
    }
    ClearUnitCommandForPlayer();
    float speed = 1.0f;
    if (dyingState == eDead)
        name += "DEATH";
    else if (dyingState == eBlownOver)
    {
        MultiLog.Print("cSoldierMover::Blast, cRandom::eSelvorthWeapon");
        // The speed lies between about 0.67 and 1.33; a roll of 50 gives 1.17. Only this state
        // draws a number, so moving the draw would shift the logged random sequence.
        speed = 1.0f + float(cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, -100, 100)) / 300.0f;
        name += "LOOP";
    }
    else
        name += "UP";
    // From a node other than the two blast nodes the biped is first put on its default node. The
    // lower limit of 0 covers a negative result of the search.
    const int node = m_Biped.GetCurrentNode();
    if (node != m_Biped.FindNode("BLAST1") && node != m_Biped.FindNode("BLAST2"))
        m_Biped.SetCurrentNode(std::max(0, m_Biped.FindNode(cBipedAnimator::kDefaultNode)));
    m_Biped.RequestMovement(name, speed, true);
    ClearAim();
}

void cSoldierMover::BlastHit(const tVec3<float>& hitPosition, int state) { Blast(hitPosition, state); }

void cSoldierMover::PlayDeath()
{
    ClearUnitCommandForPlayer();
    const cMovementProps* current = m_Biped.GetCurrentMovement();
    // All three signs are read before the reset and before m_DyingState becomes eDead, since both
    // would erase the evidence of a blast.
    const bool blown = m_DyingState == eBlownOver || (current && current->GetName().Find("BLAST") == 0) ||
                       m_Biped.GetCommand().Find("BLAST") == 0;
    ResetAndRequest(blown ? "BLASTDEATH" : "DEATH", 1.0f, true);
    m_DyingState = eDead;
    ClearAim();
}

void cSoldierMover::SetMovementRequest(const CString& name, float heading)
{
    cUnit& unit = *GetUnit();
    const std::deque<tVec3<float>>& path = unit.GetPath();
    // A script may ask on every pass: with no path the same pending request is ignored. With a
    // path it is taken again, so that its target follows the next path point.
    if (m_Request.pending && m_Request.name == name && path.empty())
        return;
    m_Request.hasTarget = !path.empty();
    m_Request.target = m_Request.hasTarget ? path.front() : tVec3<float>{0, 0, 0};
    m_Request.name = name;
    m_Request.pending = true;
    // Makes HandleWeapon bring the standing soldier to a rest pose, which is the state from which
    // StandAndTurn starts the request.
    m_LocomotionRequested = true;
    ClearAim();
    // Not a number counts as "keep the heading" too.
    m_Request.keepHeading = !(heading >= kKeepHeading);
    m_Request.heading = m_Request.keepHeading ? 0.0f : heading;
}

void cSoldierMover::DropNamedRequest()
{
    m_Request.pending = false;
    m_Request.name.Empty();
}

// ---------------------------------------------------------------- drawing

uint32_t cSoldierMover::UpdatePose(int)
{
    cEntityHost& host = GetEntityHost();
    // The early returns leave m_ShowFlash set, so the flash of a shot waits for the next frame in
    // which the soldier is posed.
    if (host.IsPaused())
        return 0;
    cModel* model = GetUnit()->GetModel();
    if (!model || !IsPoseInView(*model, host.GetCamera()))
        return 0;
    ApplyPose();
    if (m_MuzzleFlash)
        static_cast<c3dNode*>(m_MuzzleFlash)->SetHidden(!m_ShowFlash);
    // Cleared after use, so one shot shows its flash for one posed frame.
    m_ShowFlash = false;
    ApplyColourFade(model);
    return 0;
}

void cSoldierMover::ApplyColourFade(cModel* model)
{
    // A total of zero means no fade has been started; the model's colour is left alone and the
    // division below is avoided.
    if (!model || m_Fade.total <= 0.0f)
        return;
    // With a total of 20 and 5 remaining the model is drawn at a quarter of its brightness; 0 is
    // black.
    const float k = m_Fade.remaining / m_Fade.total;
    model->SetColor(k, k, k, 1.0f);
}

// ---------------------------------------------------------------- the stance machine

uint32_t cSoldierMover::UpdateStance(int)
{
    const cSoldierMoverProps& props = GetSoldierProps();
    // Worked out anew each tick, so a change of the multiplier takes effect at once.
    m_Biped.SetAnimSpeed(props.GetMaxSpeed() * GetMaxSpeedMultiplier() * kAnimSpeedPerMaxSpeed);
    const cMovementProps* current = m_Biped.GetCurrentMovement();
    if (current && current->LeadsElsewhere() && current->GetTriggerFrame() == 0.0f)
        m_Aimed = false;
    // Runs before the walking code, so that a new stance is requested before any walking or
    // turning movement.
    ChangeStance();
    cUnit& unit = *GetUnit();
    if (!unit.GetPath().empty() && !unit.GetHided())
    {
        FollowPath();
        // CountAim stands first so that the counter goes down on every walking tick, even outside
        // aim mode.
        if (CountAim() && m_AimMode)
            ClearAim();
    }
    else
        StandAndTurn();
    // The biped advances after the decisions above, so a movement requested this tick can start
    // now. ChangeStance reads the result on the next tick, and RunTrigger needs the movement as it
    // stands after this step.
    m_NewMovementStarted = m_Biped.NextMovement();
    RunTrigger();
    StepFade();
    TurnSpine();
    return 0;
}

void cSoldierMover::ChangeStance()
{
    const int style = GetUnit()->GetActualMovementStyle();
    const bool changed = style != m_LastStyle && IsAlive();
    // A deferred check waits until the special movement has given way to a newly started rest
    // command.
    const bool deferred = m_StanceDeferred && m_NewMovementStarted && IsRestCommand(m_Biped.GetCommand());
    if (!changed && !deferred)
        return;
    const float speed = GetUnit()->GetPanicMode() ? kPanicStanceSpeed : 1.0f;
    // Only going into or out of the crawl has a movement of its own. A change between the other
    // styles just ends the aim, and FollowPath picks the matching walk.
    if (style == kCrawlStyle)
        ResetAndRequest("CRAWLDOWN", speed);
    else if (m_LastStyle == kCrawlStyle)
        ResetAndRequest("CRAWLUP", speed);
    ClearAim();
    m_LastStyle = style;
    m_StanceDeferred = false;
}

// From 2 two calls give false and then true; at 0 it stays there and gives false, so the end is
// reported once.
bool cSoldierMover::CountAim() { return m_AimCounter > 0 && --m_AimCounter == 0; }

void cSoldierMover::TurnBy(float error, float step)
{
    cUnit& unit = *GetUnit();
    // The last step is the exact error, so the turn cannot overshoot: with a step of 0.1 an error
    // of -0.3 turns by -0.1 and one of 0.05 by 0.05. The error must be wrapped already for the
    // turn to take the shorter way.
    const float turn = step >= std::fabs(error) ? error : std::copysign(step, error);
    unit.SetDirection(WrapOneTurn(unit.GetDirection() + turn));
}

void cSoldierMover::MoveAlongDirection(float speed)
{
    cUnit& unit = *GetUnit();
    const float direction = unit.GetDirection();
    tVec3<float> pos = unit.GetPos();
    pos.x += speed * SyncCos(direction);
    pos.y += speed * SyncSin(direction);
    // Read after x and y have changed, so the height belongs to the new position.
    pos.z = GetEntityHost().GetGroundHeight(pos.x, pos.y);
    unit.SetPos(pos);
}

void cSoldierMover::FollowPath()
{
    cUnit& unit = *GetUnit();
    const cSoldierMoverProps& props = GetSoldierProps();
    // The points the path finder laid, not the queued orders: those are
    // reached one at a time through paths of their own.
    const std::deque<tVec3<float>>& path = unit.GetPath();
    // Points on the way use the waypoint tolerance and the last one the target tolerance. It is
    // chosen before any point is dropped in this tick.
    const float tolerance = path.size() > 1 ? props.GetWaypointPosTolerance() : props.GetTargetPosTolerance();
    // A request made with no path to walk was not made for this one either.
    if (m_Request.pending && !(m_Request.hasTarget && m_Request.target == path.front()))
    {
        m_Request.pending = false;
        if (m_Request.command)
            unit.GetCommand().Clear();
    }
    const tVec3<float> pos = unit.GetPos();
    const float toFirst = HorizontalDistance(pos, path.front());
    // The whole way left, leg by leg: 2 to the first point and legs of 3 and 4 make 9.
    float toGo = toFirst;
    for (size_t i = 1; i < path.size(); ++i)
        toGo += HorizontalDistance(path[i - 1], path[i]);
    const float animSpeed = m_Biped.GetAnimSpeed();
    // Standing exactly on the point gives no direction to head for; the tolerance test below then
    // drops the point.
    if (toFirst != 0.0f)
    {
        const float dx = (path.front().x - pos.x) / toFirst;
        float heading = SyncAcos(std::fmax(-1.0f, std::fmin(1.0f, dx)));
        if (path.front().y - pos.y < 0.0f)
            heading = -heading;
        cEntityMover::SetTargetDirection(heading);
        const float error = WrapOneTurn(heading - unit.GetDirection());
        // Between MinTurnAngle and MaxTurnAngle the flag keeps its value, so an error near one
        // limit does not switch turning on and off every tick.
        if (std::fabs(error) > props.GetMaxTurnAngle())
            SetTurningInPlace(true);
        else if (std::fabs(error) < props.GetMinTurnAngle())
            SetTurningInPlace(false);
        const float step = m_Biped.GetCurrentMovement() ? m_Biped.GetAnimator().GetRotation() * animSpeed * kDiagramScale
                                                        : 0.0f;
        if (std::fabs(error) > kTurnThreshold)
            TurnBy(error, step);

        const float speed = m_Biped.GetAnimator().GetSpeed() * animSpeed * props.GetStepLength() * kDiagramScale;
        if (speed == 0.0f && (unit.GetUnitStatus() & kMountedStatus))
            SetMountedStatus(false);
        // Braking needs a deceleration: without one there is no braking limit.
        const float braking = props.GetNegativeAcceleration();
        // The stopping distance is (speed + braking) squared over twice the braking: 0.3 and 0.1
        // give 0.16 / 0.1 * 0.5 = 0.8. Once less than that is left the path is emptied, and
        // StandAndTurn slows the soldier from the next tick. The loop ends because path refers to
        // the unit's own queue.
        if (braking > 0.0f && (speed + braking) * (speed + braking) / braking * 0.5f > toGo)
            while (!path.empty())
                unit.DropPathFront();
        unit.SetSpeed(speed);
        MoveAlongDirection(speed);
        OrientFromDirection();
    }
    // Braking may have emptied the path just above, so its front must not be read unchecked.
    if (!path.empty())
    {
        const tVec3<float> now = unit.GetPos();
        const float dx = path.front().x - now.x, dy = path.front().y - now.y;
        if (dx * dx + dy * dy < tolerance * tolerance)
        {
            unit.DropPathFront();
            SetTurningInPlace(false);
        }
    }
    // While a locomotion request still waits in the biped's queue no further one is added, and a
    // dying soldier asks for none.
    if (!IsAlive() || (m_LocomotionRequested && !m_Biped.GetQueue().empty()))
        return;
    const int style = unit.GetActualMovementStyle();
    if (GetTurningInPlace())
        Request(style == kCrawlStyle ? "TURNDOWN" : "TURNUP");
    else if (!path.empty() && toFirst > 0.0f && props.GetTargetPosTolerance() < toGo)
        Request(style == kFastStyle ? (m_AimMode ? "ASSAULT" : "RUN") : style == kCrawlStyle ? "CRAWL" : "WALK");
    else
        return;
    m_LocomotionRequested = true;
}

void cSoldierMover::StandAndTurn()
{
    cUnit& unit = *GetUnit();
    const cSoldierMoverProps& props = GetSoldierProps();
    float speed = unit.GetSpeed();
    if (speed != 0.0f)
    {
        // A unit that keeps moving holds its speed; otherwise it loses the deceleration each tick,
        // and the limit below keeps it from going backwards.
        if (!unit.KeepsMoving())
            speed -= props.GetNegativeAcceleration();
        speed = std::fmax(speed, 0.0f);
    }
    unit.SetSpeed(speed);
    if (speed != 0.0f)
        MoveAlongDirection(speed);

    // The request stays pending while its movement plays and after: the
    // script that asks again on every pass is ignored, and the movement
    // plays once.
    if (speed == 0.0f && m_Request.pending && IsStopOrIdle(m_Biped.GetCommand()) && IsAlive())
    {
        if (!m_Request.keepHeading)
            cEntityMover::SetTargetDirection(m_Request.heading);
        ResetAndRequest(m_Request.name.GetString());
    }

    const float error = WrapOneTurn(GetTargetDirection() - unit.GetDirection());
    // A pending request turns the body at the fixed steering speed, while an ordinary turn goes by
    // the rotation diagram of the movement being played.
    const float step = m_Request.pending ? props.GetSteeringSpeed()
                                         : m_Biped.GetAnimator().GetRotation() * m_Biped.GetAnimSpeed() * kDiagramScale;
    if (std::fabs(error) > props.GetTargetAngleRange())
    {
        if (IsAlive())
            Request(m_Request.pending ? ByStance("STOPDOWN", "STOPUP") : ByStance("TURNDOWN", "TURNUP"));
        TurnBy(error, step);
        OrientFromDirection();
        return;
    }
    // Reached only when the body faces its target, so the aim counter stands still during a turn.
    HandleWeapon(CountAim());
}

void cSoldierMover::HandleWeapon(bool aimRanOut)
{
    if (m_AimMode)
    {
        if (aimRanOut)
        {
            ResetAndRequest(ByStance("STOPDOWN", "STOPUP"));
            ClearAim();
        }
        else if (m_Reload && GetUnit()->GetDamagerValue1() == 0)
        {
            Request(ByStance("RELOADCRAWL", "RELOADSTAND"));
            m_Reload = false;
        }
        else
            Request(ByStance("AIMDOWN", "AIMUP"));
        m_LocomotionRequested = false;
        SetTurningInPlace(false);
        return;
    }
    cUnit& unit = *GetUnit();
    // A rest pose is due only after locomotion was requested. The flag is cleared below, so the
    // pose is not restarted on every tick.
    if (!IsAlive() || !m_LocomotionRequested || unit.KeepsMoving())
        return;
    // A standing soldier idles while frozen or while the player has no say
    // over the squads; otherwise it takes the rest pose of its stance.
    const bool idles = !IsCrawling() && ((unit.GetUnitStatus() & cUnit::eFrozen) != 0 ||
                                         !GetEntityHost().GetSquadPlayerControlEnabled());
    ResetAndRequest(idles ? "IDLE0" : ByStance("STOPDOWN", "STOPUP"));
    ClearAim();
    m_LocomotionRequested = false;
    SetTurningInPlace(false);
}

void cSoldierMover::RunTrigger()
{
    const float trigger = m_Biped.GetTriggerTime();
    // A trigger time of zero means there is nothing to act on in this tick.
    if (trigger == 0.0f || !IsAlive())
        return;
    const CString& command = m_Biped.GetCommand();
    // Boarding darkens from full to black and leaving does the reverse, each by 1 a tick: a
    // trigger time of 20 makes a fade of 20 ticks.
    if (command == "MOUNT" || command == "MOUNTAPC")
        m_Fade = {trigger, trigger, -1.0f};
    else if (command == "UNMOUNT" || command == "UNMOUNTAPC")
        m_Fade = {0.0f, trigger, 1.0f};
    else if (m_AimMode)
        m_Aimed = true;
}

void cSoldierMover::StepFade()
{
    // A step of zero means no fade is running; both endings set it, so each is carried out once.
    if (m_Fade.step == 0.0f)
        return;
    m_Fade.remaining += m_Fade.step;
    cUnit& unit = *GetUnit();
    if (m_Fade.step > 0.0f && m_Fade.remaining >= m_Fade.total)
    {
        // The fade-in stops but keeps its total, so that the pose draws
        // its last colour in full light rather than a step short of it.
        m_Fade.remaining = m_Fade.total;
        m_Fade.step = 0.0f;
        if (auto* soldier = ObjectCast<cSoldier>(&unit))
        {
            soldier->SetMounted(false);
            soldier->SetUnmounted(false);
        }
        return;
    }
    if (m_Fade.step < 0.0f && m_Fade.remaining <= 0.0f)
    {
        m_Fade.step = 0.0f;
        // Aboard, the soldier is disabled but stays on its timers: unloading
        // enables it again and its next command step takes it out.
        unit.Hide();
        unit.SetEnabled(false);
        SetMountedStatus(true);
        unit.GetCommand().Clear();
        DropNamedRequest();
        return;
    }
    OrientFromDirection();
}

void cSoldierMover::TurnSpine()
{
    // A lying soldier cannot turn its spine, so any offset is led back to the middle.
    if (IsCrawling())
        m_TargetSpineOffset = 0.0f;
    if (m_SpineOffset != m_TargetSpineOffset)
        ApproachValue(m_SpineOffset, m_TargetSpineOffset, GetSoldierProps().GetSpineRotationSpeed());
    else if (!m_AimMode)
        m_TargetSpineOffset = 0.0f;
}

// ---------------------------------------------------------------- saved state

struct cSoldierMover::cSavedStance
{
    // The whole text is read into this struct before the mover changes, so a text that fails half
    // way leaves the soldier as it was.
    cBipedAnimator::cSavedState biped;
    int lastStyle = 0;
    int aimCounter = 0;
    int dyingState = eAlive;
    int shotCounter = 0;
    // In the order of the flag lists in WriteStance and RestoreSavedLocomotion; a new flag has to
    // be added to all three.
    bool flags[7] = {};
    float spineOffset = 0.0f;
    float targetSpineOffset = 0.0f;
    cFade fade;
    cNamedRequest request;
};

CString cSoldierMover::GetSavedLocomotion() const
{
    if (m_Biped.GetNodeCount() == 0)
        return CString();
    cSavedFieldWriter out;
    // The biped's part comes first, and RestoreSavedLocomotion reads the two parts in the same
    // order.
    m_Biped.WriteState(out);
    WriteStance(out);
    return out.GetText();
}

void cSoldierMover::WriteStance(cSavedFieldWriter& out) const
{
    // The order of these fields is the format: ReadStance must take them in the same sequence, so
    // a field added here needs its counterpart there.
    out.Add(m_LastStyle);
    out.Add(m_AimCounter);
    out.Add(m_DyingState);
    out.Add(m_ShotCounter);
    for (const bool flag : {m_LocomotionRequested, m_StanceDeferred, m_PendingFire, m_FireStarted, m_AimMode, m_Aimed,
                            m_Reload})
        out.Add(flag);
    out.Add(m_SpineOffset);
    out.Add(m_TargetSpineOffset);
    out.Add(m_Fade.remaining);
    out.Add(m_Fade.total);
    out.Add(m_Fade.step);
    out.Add(m_Request.command);
    out.AddWord(m_Request.name);
    out.Add(m_Request.heading);
    out.Add(m_Request.keepHeading);
    out.Add(m_Request.hasTarget);
    out.Add(m_Request.target.x);
    out.Add(m_Request.target.y);
    out.Add(m_Request.target.z);
    out.Add(m_Request.pending);
}

bool cSoldierMover::ReadStance(cSavedFieldReader& in, cSavedStance& stance) const
{
    constexpr int kLowest = std::numeric_limits<int>::min(), kHighest = std::numeric_limits<int>::max();
    // The dying state must be one of the three known values and the aim counter must not be
    // negative, while the style and shot counter may be any int.
    if (!in.Read(stance.lastStyle, kLowest, kHighest) || !in.Read(stance.aimCounter, 0, kHighest) ||
        !in.Read(stance.dyingState, eAlive, eDead) || !in.Read(stance.shotCounter, kLowest, kHighest))
        return false;
    for (bool& flag : stance.flags)
        if (!in.Read(flag))
            return false;
    cFade& fade = stance.fade;
    cNamedRequest& request = stance.request;
    // Reading stops at the first field that fails, and text left over after the last one also
    // makes the whole a failure.
    return in.Read(stance.spineOffset) && in.Read(stance.targetSpineOffset) && in.Read(fade.remaining) &&
           in.Read(fade.total) && in.Read(fade.step) && in.Read(request.command) && in.ReadWord(request.name) &&
           in.Read(request.heading) && in.Read(request.keepHeading) && in.Read(request.hasTarget) &&
           in.Read(request.target.x) && in.Read(request.target.y) && in.Read(request.target.z) &&
           in.Read(request.pending) && in.AtEnd();
}

void cSoldierMover::RestoreSavedLocomotion()
{
    // Taken out before it is read, so the text is applied at most once and a later activation does
    // not bring back old state.
    const CString text = m_SavedLocomotion;
    m_SavedLocomotion.Empty();
    if (text.IsEmpty())
        return;
    cSavedFieldReader in(text);
    cSavedStance stance;
    // Both parts must be read before either is applied, so that the biped and the stance machine
    // cannot end up from different states.
    if (!m_Biped.ReadState(in, stance.biped) || !ReadStance(in, stance))
    {
        WarnSavedFieldNotRead(GetUnit()->GetName(), "locomotion", in.GetFault());
        return;
    }
    m_Biped.RestoreState(stance.biped);
    m_LastStyle = stance.lastStyle;
    m_AimCounter = stance.aimCounter;
    m_DyingState = stance.dyingState;
    m_ShotCounter = stance.shotCounter;
    bool* const flags[] = {&m_LocomotionRequested, &m_StanceDeferred, &m_PendingFire, &m_FireStarted,
                           &m_AimMode, &m_Aimed, &m_Reload};
    for (size_t i = 0; i < std::size(flags); ++i)
        *flags[i] = stance.flags[i];
    m_SpineOffset = stance.spineOffset;
    m_TargetSpineOffset = stance.targetSpineOffset;
    m_Fade = stance.fade;
    m_Request = stance.request;
}
