/*
 * Carries out the infantry unit's orders by extending cUnit's calls with requests to the soldier
 * mover, which plays the movements. GetSoldierMover is the shared way in and may give null, so its
 * callers test the result first. A fire order runs through BeginFire to StartAction; the weapon
 * later answers through OnShot, which asks for the reload. The stamina tracker is made in
 * Activate, ticked by the game-logic timer, told of damage, and ended in Deactivate. The mounted
 * and unmounted flags decide whether the model still takes cUnit's light level.
 */
#include "Game/Entities/Soldier.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Heading.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/ScreenPick.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/SoldierServices.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_CLASS(cSoldierProps);
IMPLEMENT_CLASS(cSoldier);
IMPLEMENT_CLASS(cSniper);
IMPLEMENT_CLASS(cHeavySoldier);

cSoldierProps::cSoldierProps(cEntity* owner) : cUnitProps(owner) { SetShade(new cSoldierShade); }

namespace
{
constexpr float kSoldierPi = std::numbers::pi_v<float>;
// The stamina tracker's game-logic slot, and the spread of its ticks.
constexpr int kStaminaSlot = 14;
constexpr int kStaminaStagger = 5;
// Weapon styles: the command types that use them.
constexpr int kStylePrimary = 7;
constexpr int kStyleClaymore = 9;
constexpr int kStyleGrenade = 18;
constexpr int kStyleSatchel = 20;
// Damage kinds.
constexpr int kDamageBullet = 0;
constexpr int kDamageBlast = 1;
// A unit walks this far from a vehicle's exit.
constexpr float kExitWalk = 6.0f;
// Added to the patient's HP multiplier by each HealingStep: a patient at 0.5 needs about 50 steps
// to reach 1.0.
constexpr float kHealingRate = 0.01f;
// The screen pick: a share of the model's radius, and how the cursor's
// distance counts (a few pixels free, then half as much again).
constexpr float kPickRadiusShare = 0.588235f;
constexpr float kPickSlack = 10.0f;
constexpr float kPickScale = 1.5f;

} // namespace

// ---------------------------------------------------------------- reflection

void cSoldier::DeclareClass(cClass1& c)
{
    // cSquad::CountCommandSupply finds this property by the name "Healings" to count a squad's
    // healings, so the two strings must stay the same.
    SetTypeBits(c.AddProperty("Healings", &cSoldier::GetHealings, &cSoldier::SetHealings),
                kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype | kStoreSaveGame);
}

cSoldier::~cSoldier()
{
    // Covers a soldier destroyed while still active. The timer holds the tracker's address, so its
    // callbacks must go before the delete.
    if (m_Staminator)
        GameLogicTimerServer.RemoveCallbacks(m_Staminator);
    delete m_Staminator;
}

// ---------------------------------------------------------------- companions

void cSoldier::CreateProps()
{
    auto* props = new cSoldierProps(this);
    SetProps(props);
    // Drops the creator's reference, and only after SetProps: dropped earlier, it could end the
    // props before the unit holds them.
    props->DropReference();
}

void cSoldier::CreateMover() { CreateKindMover(); }

iSoldierMover* cSoldier::GetSoldierMover() const { return dynamic_cast<iSoldierMover*>(GetMover()); }

void cSoldier::SetModelLight(float level, cModel* model)
{
    // A soldier that has mounted or left a vehicle keeps its model colour out of cUnit's hands;
    // the mover's fade below still applies.
    if (!m_Mounted && !m_Unmounted)
        cUnit::SetModelLight(level, model);
    if (iSoldierMover* mover = GetSoldierMover())
        mover->ApplyColourFade(model);
}

// ---------------------------------------------------------------- activation

void cSoldier::Activate()
{
    if (GetActivatedFlag())
        return;
    // The host may return no tracker; the soldier then activates normally, and the other methods
    // test m_Staminator before using it.
    m_Staminator = GetEntityHost().CreateStaminator(*this);
    cUnit::Activate();
    if (!m_Staminator)
        return;
    GameLogicTimerServer.AddTimer(kStaminaSlot, m_Staminator, &iStaminator::Tick);
    // Spreads the soldiers' counters by ID so that they do not all start in step: ID 13 starts at
    // 3, ID 15 at 0.
    m_Staminator->SetStaggerCounter(int(GetID() % kStaminaStagger));
}

void cSoldier::Deactivate()
{
    if (!GetActivatedFlag())
        return;
    if (m_Staminator)
    {
        GameLogicTimerServer.RemoveCallbacks(m_Staminator);
        delete m_Staminator;
        m_Staminator = nullptr;
    }
    cUnit::Deactivate();
}

void cSoldier::Freeze(int ticks)
{
    // A disabled soldier must not be put into the idle movement, so the whole call is dropped for
    // it.
    if (!IsEnabled())
        return;
    cUnit::Freeze(ticks);
    if (iSoldierMover* mover = GetSoldierMover())
        mover->PlayIdle();
}

void cSoldier::Unfreeze()
{
    cUnit::Unfreeze();
    if (iSoldierMover* mover = GetSoldierMover())
        mover->PlayStop();
}

// ---------------------------------------------------------------- damage

bool cSoldier::Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position)
{
    // Read before cUnit::Damage, which may disable the soldier; comparing before and after tells a
    // fresh kill from a hit on one already down.
    const bool wasEnabled = IsEnabled();
    if (!cUnit::Damage(attacker, kind, level, amount, position))
        return false;
    cEntity* squad = GetSquad() ? &GetSquad()->GetOwnedEntity() : nullptr;
    iSoundEventQueue* heard = GetEntityHost().GetSoundEventQueue();
    // A squad with a damage event already in the queue adds no second one, so a burst into one
    // squad is heard once. The range parameter is held to 0 or more.
    if (heard && !heard->Contains(squad, iSoundEventQueue::eDamage))
        heard->Add(GetPos(), float(ClampToInt(GetGlobalParameter("soldier_damagesoundrange"), 0, INT32_MAX)),
                   iSoundEventQueue::eDamage, squad);
    iSoldierMover* mover = GetSoldierMover();
    // Only a soldier enabled before the hit reacts, so a fallen one does not play its death again.
    // A blast has its own reaction whether it kills or not; otherwise a kill plays the death, and
    // a survivor flinches from bullets only.
    if (wasEnabled && mover)
    {
        const bool alive = IsEnabled();
        const tVec3<float> pos = GetPos();
        if (kind == kDamageBlast)
        {
            MultiLog.Printf(alive ? "cSoldier::Damage2 PosOfHit: %f %f %f Pos: %f %f %f Dir: %f"
                                  : "cSoldier::Damage1 PosOfHit: %f %f %f Pos: %f %f %f Dir: %f",
                            double(position.x), double(position.y), double(position.z), double(pos.x),
                            double(pos.y), double(pos.z), double(GetDirection()));
            mover->BlastHit(position, alive ? iSoldierMover::eSurvives : iSoldierMover::eKilled);
        }
        else if (!alive)
            mover->Die();
        else if (kind == kDamageBullet)
            mover->Injure(position);
    }
    // Reached also when no movement was played: stamina answers to any damage cUnit accepted.
    if (m_Staminator)
        m_Staminator->OnDamage(amount);
    return true;
}

// ---------------------------------------------------------------- commands

CString cSoldier::GetCommandList() const
{
    return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|GUARD|FIRE|"
           "FIRE_MULTIPLE|RETURN_FIRE|PLACE_CLAYMORE|DETONATE_CLAYMORE|ASSAULT|FORMATION|REQUEST_SMOKE|"
           "REQUEST_AIR_STRIKE|REQUEST_ARTILLERY|REMOVE_TRAP|THROW_GRENADE|THROW_SMOKE_GRENADE|THROW_SATCHEL|"
           "HEAL|MOUNT|STOP";
}

CString cHeavySoldier::GetCommandList() const
{
    // Compared with cSoldier's list this lacks multiple fire, claymores, support requests, trap
    // removal, throwing and healing.
    return "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|GUARD|FIRE|RETURN_FIRE|"
           "ASSAULT|FORMATION|MOUNT|STOP";
}

// ---------------------------------------------------------------- firing

// The weapon calls this on the shot after which it reloads (the last of a
// clip, or every shot of a weapon without one).
void cSoldier::OnShot()
{
    iSoldierMover* mover = GetSoldierMover();
    if (!mover || mover->IsDying())
        return;
    // The pending fire request is turned into the firing state before the reload flag is raised;
    // the mover plays the reload later, when it next stands aiming.
    mover->StartPendingFire();
    mover->SetReload(true);
}

void cSoldier::AimAt(const cCommandTarget& target)
{
    iSoldierMover* mover = GetSoldierMover();
    if (!mover)
        return;
    tVec3<float> d = target.GetPosition() - GetPos();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A target at the soldier's own position, or a length that is not finite, gives the zero
    // vector instead of a division that would spread NaN into the heading.
    d = length > 0.0f && std::isfinite(length) ? tVec3<float>{d.x / length, d.y / length, d.z / length}
                                               : tVec3<float>{0.0f, 0.0f, 0.0f};
    // Angle from the +Y axis, positive towards +X: for a level target due +X, d.y is 0 and b is
    // pi/2; due -X the sign flips to -pi/2. The clamp keeps rounding from pushing acos out of its
    // domain.
    float b = std::acos(std::clamp(d.y, -1.0f, 1.0f));
    if (d.x < 0.0f)
        b = -b;
    mover->SetAimDirection(MoverHeadingFromWorld(b));
    cWeapon* weapon = GetWeaponByStyle(GetSelectedWeapon());
    const cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
    // Mode 1 makes IsInShootAngle wait for the aimed flag as well. Nothing here sets the mode back
    // to 0; StopAim does that.
    if (type && type->GetAimRequired() == 1)
        mover->SetAimMode(1);
}

void cSoldier::StopAim()
{
    if (iSoldierMover* mover = GetSoldierMover())
    {
        mover->SetAimMode(0);
        mover->SetAimed(false);
    }
    SetWantFire(false);
}

bool cSoldier::IsInShootAngle()
{
    const iSoldierMover* mover = GetSoldierMover();
    // In aim mode 0 it is enough that the body is turned to the target; in any other mode the
    // weapon must also be aimed.
    return mover && mover->IsAimedAtTarget() && (mover->GetAimMode() == 0 || mover->IsAimed());
}

bool cSoldier::IsTargetReachable(const tVec3<float>& position, int movementStyle)
{
    const iSoldierMover* mover = GetSoldierMover();
    const tVec3<float> d = position - GetPos();
    // Only the horizontal direction is tested against the arc; distance and height play no part
    // here.
    return mover && mover->IsWithinAimArc(MoverHeadingOf(d.x, d.y), movementStyle);
}

void cSoldier::StartAction(int style, const cCommandTarget& target)
{
    iSoldierMover* mover = GetSoldierMover();
    if (!mover)
        return;
    const tVec3<float> position = target.GetPosition();
    switch (style)
    {
    case kStylePrimary:
        mover->FireAt(position);
        mover->SetFireStarted();
        break;
    case kStyleClaymore:
        mover->PlaceClaymore(position);
        break;
    case kStyleGrenade:
    case kStyleSatchel:
        mover->Throw(position);
        break;
    default:
        break;
    }
}

void cSoldier::BeginFire(int style, const cCommandTarget& target)
{
    // cUnit sets up the fire order first, then the movement for the same style and target starts.
    cUnit::BeginFire(style, target);
    StartAction(style, target);
}

float cSoldier::GetViewDirection()
{
    const iSoldierMover* mover = GetSoldierMover();
    // The view follows the upper body: the legs' direction less the spine's twist, or the plain
    // direction without a mover.
    return GetDirection() - (mover ? mover->GetSpineAngle() : 0.0f);
}

// ---------------------------------------------------------------- movement

bool cSoldier::MoveTo(const cCommandTarget& target)
{
    iSoldierMover* mover = GetSoldierMover();
    // A standing soldier in the middle of a scripted animation does not set off. The answer is
    // still true, so the caller sees the order as accepted.
    if (mover && mover->IsAnimationInProgress() && GetPath().empty())
        return true;
    const bool wasIdle = GetPath().empty();
    if (!cUnit::MoveTo(target))
        return false;
    // Only a start from rest resets the animator; a soldier given a new target on the way keeps
    // its stride. wasIdle is taken before cUnit::MoveTo because that call may fill the path.
    if (mover && wasIdle && target.GetType() != cCommandTarget::eEmpty)
        mover->ResetBipedAnimator();
    return true;
}

void cSoldier::Stop()
{
    cUnit::Stop();
    // Makes the present direction the wanted one, so the mover does not go on turning towards an
    // older heading.
    if (iSoldierMover* mover = GetSoldierMover())
        mover->SetTargetDirection(GetDirection());
}

void cSoldier::TurnTo(float angle)
{
    iSoldierMover* mover = GetSoldierMover();
    if (IsFrozen() || !mover)
        return;
    const float heading = MoverHeadingFromWorld(angle);
    const iUnitMover* unitMover = GetMoverOperations();
    // Must be read before the new heading is set. Without unit mover operations it equals the new
    // heading, so the spine turn is not reset.
    const float previous = unitMover ? unitMover->GetTargetDirection() : heading;
    mover->SetTargetDirection(heading);
    if (heading != previous)
        mover->ResetSpineTurn();
}

// ---------------------------------------------------------------- script calls

void cSoldier::Heal(const cUnit* patient)
{
    if (m_Healings > 0)
        --m_Healings;
    if (iSoldierMover* mover = GetSoldierMover())
        mover->PlayMovement(patient == this ? "IDLEMED2" : "HEALLOOP");
}

void cSoldier::HealingStep(cUnit& patient, cUnit* healer)
{
    // Written as a negated "greater than" so that a NaN multiplier also counts as beyond healing.
    if (!patient.IsEnabled() || !(patient.GetHPMultiplier() > 0.0f))
    {
        if (healer)
            healer->GetCommand().Clear();
        return;
    }
    patient.SetHPMultiplier(patient.GetHPMultiplier() + kHealingRate);
    patient.SetStaminaMultiplier(1.0f);
    const auto* soldier = ObjectCast<cSoldier>(&patient);
    // Only soldiers have a tracker, and only while active; other patients get just the HP and
    // stamina multipliers.
    if (iStaminator* staminator = soldier ? soldier->GetStaminator() : nullptr)
        staminator->SetState(iStaminator::eRested);
}

void cSoldier::Disarm()
{
    if (iSoldierMover* mover = GetSoldierMover())
        mover->PlayMovement("DISARM");
}

void cSoldier::Unmount(cEntity& vehicle)
{
    cModel* model = vehicle.GetModel();
    c3dRoot* found = model ? model->FindNode("_MOUNTPOS") : nullptr;
    // Only a scene node marks the exit: a flare of that name has no axes to
    // turn the soldier by.
    c3dRoot* node = found && found->IsKindOf(c3dNode::GetTag()) ? found : nullptr;
    if (node)
    {
        const Matrix4 world = node->GetWorldMatrix();
        // Half a turn is added to the node's X axis heading, so the soldier faces against that
        // axis.
        const float heading = WrapMoverHeading(MoverHeadingOf(world.m[0][0], world.m[0][1]) + kSoldierPi);
        const tVec3<float> exit = node->GetWorldPosition();
        SetDirection(heading);
        SetPos(exit);
        Show();
        iSoldierMover* mover = GetSoldierMover();
        if (mover)
            mover->SetTargetDirection(heading);
        // With heading 0 and the exit at (10, 20) the soldier is sent to (16, 20), at the exit's
        // own height.
        const tVec3<float> walkOff{exit.x + kExitWalk * std::cos(heading), exit.y + kExitWalk * std::sin(heading),
                                   exit.z};
        MoveTo(GetFormationTarget(cCommandTarget(walkOff)));
        // Played after MoveTo, which may reset the biped animator for a fresh path and refuses to
        // start during a scripted animation; played earlier, this movement could be cut off or
        // hold up the walk.
        if (mover)
            mover->PlayMovementNow(IsKindNamed(vehicle, "cTank") ? "UNMOUNTAPC" : "UNMOUNT");
        if (cModel* own = GetModel())
            own->SetColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_Unmounted = true;
    }
    // Done also when the vehicle has no model or no usable exit node, in which case the soldier is
    // neither placed nor shown here.
    SetStaminaMultiplier(1.0f);
}

bool cSoldier::RayIntersect(const Ray3& ray, float& distance)
{
    cScreenPick pick;
    if (!PickOnScreen(*this, ray, kPickRadiusShare * GetModelRadius(), pick))
        return false;
    // The result is a weighted screen distance, not a length along the ray, and is negative close
    // to the centre. With a radius of 20 a cursor 22 away gives 18 and hits, one 24 away gives 21
    // and misses. It is written on such a miss too, so use it only when the answer is true.
    distance = (pick.distance - kPickSlack) * kPickScale;
    return distance <= pick.radius;
}
