// The unit in play: its timed work on the game-logic timer, waypoints,
// freezing, arrival, and what a hit and a death do.
#include "Game/Entities/Unit.h"

#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// The game-logic timer slots of the unit's timed work.
constexpr int kSecondSlot = 9;
constexpr int kTenthSlot = 12;
constexpr int kStepSlot = 15;
// The activities the command in hand gives.
constexpr int kActivityFiring = 4;
constexpr int kActivityAssaulting = 5;
constexpr int kActivityFiringLaid = 7;
// Command types that fire, and the assault.
constexpr int kFiringCommands[] = {7, 8, 18, 19, 20, 28};
constexpr int kAssaultCommand = 11;
constexpr int kMoveOrder = 1;
// Seconds a dead unit lies dying.
constexpr int kDyingSeconds = 10;
// Hit reactions are at least this far apart (game-logic milliseconds).
constexpr int64_t kHitReactionGap = 500;
// Global event type of a unit's death, and the statistics it counts in.
constexpr int kUnitDestroyedEvent = 9;
constexpr int kStatEnemyLosses = 2;
constexpr int kStatOwnLosses = 3;
constexpr int kStatCivilianLosses = 4;

bool IsFiringCommand(int type)
{
    return std::find(std::begin(kFiringCommands), std::end(kFiringCommands), type) != std::end(kFiringCommands);
}
} // namespace

void cUnit::MakeMachine()
{
    if (m_Machine)
        return;
    m_Machine = new cESVirtualMachine;
    m_Machine->SetVariable("ThisUnit", this, kVarKept);
}

void cUnit::InitControllers()
{
    for (cWeapon* weapon : m_Weapons)
        weapon->SetAvailable(!(weapon->GetAmmo() < 1 && weapon->HasLimitedAmmo()));
    cDamagerEntity::InitControllers();
}

void cUnit::Activate()
{
    if (GetActivatedFlag())
        return;
    TakeRosterName();
    // Registered ahead of the unit's own tenth-second work, so each check
    // reads the activity the unit had before it refreshes it.
    StartTrapDetector();
    if (m_Machine)
        m_Machine->AttachEvents(GetEntityEventNames(GetEntityEventSetName()) + "|" + m_EventNames);
    cDamagerEntity::Activate();
    GameLogicTimerServer.AddTimer(kTenthSlot, this, &cUnit::ActivityRefresh);
    GameLogicTimerServer.AddTimer(kTenthSlot, this, &cUnit::WeaponCountdown);
    GameLogicTimerServer.AddTimer(kStepSlot, this, &cUnit::CommandStep);
    GameLogicTimerServer.AddTimer(kTenthSlot, this, &cUnit::FreezeTick);
    GameLogicTimerServer.AddTimer(kTenthSlot, this, &cUnit::RefreshMovementStyle);
    GameLogicTimerServer.AddTimer(kStepSlot, this, &cUnit::FireStep);
    GameLogicTimerServer.AddTimer(kSecondSlot, this, &cUnit::PathRefreshTick);
    GameLogicTimerServer.AddTimer(kSecondSlot, this, &cUnit::DyingTick);
    GameLogicTimerServer.AddTimer(kSecondSlot, this, &cUnit::WaypointTick);
    if (!IsPrototype())
        RegisterMarkRefreshes();
    m_PositionFlag = false;
    m_OrientationFlag = false;
    if (!IsPrototype())
        RefreshDamageLevel(GetHP());
    // A unit read from a save game of a game in play resumes as it was
    // saved: the heading its mover steered and the activity it had, not one
    // taken from its body's orientation and idle. One on its way somewhere
    // keeps its activity even from an older save: starting it idle would
    // have its animator choose its movement again, a draw the saved game
    // never made.
    const bool resuming = std::exchange(m_ResumingPlay, false);
    const bool onItsWay =
        !m_TargetReached && m_MovementTarget.GetType() != cCommandTarget::eEmpty && !IsPrototype();
    if (!resuming && !onItsWay)
        SetActivity(eIdle);
    if (m_FOWManager)
        m_FOWManager->SetEnabled(true);
    if (!resuming)
        SyncHeading();
    // A save from before paths were kept (or with a damaged one) has the
    // target but not the path: without a new one the unit would count its
    // target reached and stop where it stands.
    if (onItsWay && m_Path.empty())
    {
        m_PathRequested = true;
        RefreshPathToMovementTarget();
    }
}

void cUnit::TakeRosterName()
{
    // A prototype is no soldier in play: it would keep an entry from the
    // units placed from it for as long as the library lives.
    if (IsPrototype() || GetUnitProps().GetFixedName() || m_RosterEntry.IsHeld())
        return;
    CString name;
    if (GetEntityHost().TakeRosterEntry("Rifleman", m_RosterEntry, name))
        SetDisplayedName(name);
}

void cUnit::ReleaseRosterEntry()
{
    if (!m_RosterEntry.IsHeld())
        return;
    GetEntityHost().ReleaseRosterEntry(m_RosterEntry, HasDeadStatus() ? 2 : 1);
    m_RosterEntry = {};
}

void cUnit::Deactivate()
{
    if (!GetActivatedFlag())
        return;
    StopTrapDetector();
    GameLogicTimerServer.RemoveCallbacks(this);
    VisualTimerServer.RemoveCallbacks(this);
    if (m_Machine)
        m_Machine->DetachEvents();
    cDamagerEntity::Deactivate();
}

void cUnit::SetHitReactionTime(int time)
{
    m_HitReacted = time >= 0;
    m_LastHitTime = m_HitReacted ? time : 0;
}

void cUnit::MakeTrapDetector()
{
    DropTrapDetector();
    if (GetUnitProps().GetTrapDetectionDistance() > 0.0f)
        m_TrapDetector = GetEntityHost().CreateTrapDetector(*this);
    // A unit initialised again in play keeps spotting with the new detector.
    if (GetActivatedFlag())
        StartTrapDetector();
}

void cUnit::StartTrapDetector()
{
    if (!m_TrapDetector)
        return;
    m_TrapDetector->Reset();
    GameLogicTimerServer.AddTimer(kTenthSlot, m_TrapDetector, &iTrapDetector::Check);
}

void cUnit::StopTrapDetector()
{
    if (m_TrapDetector)
        GameLogicTimerServer.RemoveCallbacks(m_TrapDetector);
}

void cUnit::DropTrapDetector()
{
    StopTrapDetector();
    delete m_TrapDetector;
    m_TrapDetector = nullptr;
}

uint32_t cUnit::ActivityRefresh(int)
{
    if (!IsEnabled())
        return 0;
    const bool crawling = m_ActualMovementStyle == cMovementStyleEnum::eCrawl;
    int activity = crawling ? eLaying : eIdle;
    const int command = m_Command.GetType();
    if (IsFiringCommand(command))
        activity = crawling ? kActivityFiringLaid : kActivityFiring;
    else if (command == kAssaultCommand)
        activity = m_TargetReached ? kActivityFiring : kActivityAssaulting;
    else if (!m_TargetReached)
        activity = crawling ? eCrawling : (m_ActualMovementStyle == cMovementStyleEnum::eFast ? eRunning : eMoving);
    SetActivity(activity);
    return 0;
}

uint32_t cUnit::WeaponCountdown(int)
{
    if (!IsEnabled())
        return 0;
    for (cWeapon* weapon : m_Weapons)
        if (weapon->GetDelayCounter() > 0)
            weapon->SetDelayCounter(weapon->GetDelayCounter() - 1);
    if (!IsRecentlyFired())
        m_FPTimeBonus = 1.0f;
    return 0;
}

uint32_t cUnit::FreezeTick(int)
{
    if (!IsEnabled() || !IsFrozen())
        return 0;
    if (m_FreezeCounter > 0 && --m_FreezeCounter == 0)
        Unfreeze();
    return 0;
}

uint32_t cUnit::DyingTick(int)
{
    if (!IsDying())
        return 0;
    if (--m_DyingDelay <= 0)
    {
        ModifyStatus(eDead, eEnabled | eDying);
        m_PositionFlag = false;
        m_OrientationFlag = false;
    }
    return 0;
}

uint32_t cUnit::PathRefreshTick(int)
{
    m_PathRequested = false;
    if (!m_Path.empty())
        RefreshPathToMovementTarget();
    return 0;
}

uint32_t cUnit::WaypointTick(int)
{
    NextWaypoint();
    return 0;
}

void cUnit::NextWaypoint()
{
    if (m_Waypoints.empty() || !IsCommandTargetReached() || IsFrozen())
        return;
    m_Waypoints.pop_front();
    if (!m_Waypoints.empty())
    {
        MoveTo(cCommandTarget(m_Waypoints.front()));
        return;
    }
    ClearPath();
    Stop();
}

void cUnit::AddWaypoint(const cCommandTarget& target)
{
    if (m_Waypoints.empty())
        m_Waypoints.push_back({0, 0, 0});
    m_Waypoints.push_back(target.GetPosition());
}

void cUnit::Freeze(int ticks)
{
    Stop();
    ModifyStatus(eFrozen, 0);
    m_FreezeCounter = ticks;
}

void cUnit::Unfreeze()
{
    if (m_UnitStatus == 0)
        return;
    ModifyStatus(0, eFrozen);
    m_FreezeCounter = -1;
    if (!m_Waypoints.empty())
        MoveTo(cCommandTarget(m_Waypoints.front()));
}

bool cUnit::KeepsMoving()
{
    if (!IsEnabled())
        return false;
    if (m_Waypoints.size() >= 2 && !IsFrozen())
        return true;
    cSquadCommandManager* manager = m_Squad ? m_Squad->GetCommandManager() : nullptr;
    if (!manager)
        return false;
    const auto isMove = [&](int index) { return manager->GetTask(index)->GetType() == kMoveOrder; };
    if (manager->GetExecutingTask())
        return manager->GetTaskCount() >= 2 && isMove(0) && isMove(1);
    return manager->GetTaskCount() >= 1 && isMove(0) &&
           manager->GetActualCommand().GetType() == kMoveOrder;
}

uint32_t cUnit::UpdateControllers(int slot)
{
    // Only an active unit arrives; a dead or disabled one still steps its
    // controllers, so that a wreck slows down and its body settles.
    if (IsEnabled())
        MarkTargetReached();
    return cDamagerEntity::UpdateControllers(slot);
}

void cUnit::MarkTargetReached()
{
    if (m_MoverOperations)
    {
        const tVec3<float> d = GetPos() - m_MoverOperations->GetMoveTargetPos();
        const float tolerance = m_MoverOperations->GetTargetPosTolerance();
        if (d.x * d.x + d.y * d.y + d.z * d.z < tolerance * tolerance)
            SetTargetReached(true);
    }
    if (!m_TargetReached && m_Path.empty() && m_Speed == 0.0f)
        SetTargetReached(true);
}

bool cUnit::Damage(cEntity* attacker, int kind, int level, int amount, const tVec3<float>& position)
{
    const int before = GetHP();
    const bool damaged = cDamagerEntity::Damage(attacker, kind, level, amount, position);
    auto* attackingUnit = ObjectCast<cUnit>(attacker);
    // The player learns of an unseen attacker even when the hit does no harm.
    if (attackingUnit)
        GetEntityHost().OnUnitHit(*this, *attackingUnit);
    if (!damaged)
        return false;
    if (attackingUnit)
        RecordDamageBy(*attackingUnit, kind, amount);
    if (IsDead() && IsEnabled() && !IsDying())
    {
        ModifyStatus(eDead | eDying, 0);
        m_DyingDelay = kDyingSeconds;
        OnDeath();
        if (attackingUnit && attackingUnit->GetOwner() != GetOwner())
            GetEntityHost().PlaySpeech(kKilledEnemySpeech, *attackingUnit);
        return true;
    }
    const int64_t now = GetEntityHost().GetGameTime();
    if (GetHP() != before && (!m_HitReacted || now - m_LastHitTime > kHitReactionGap))
    {
        OnHit();
        m_HitReacted = true;
        m_LastHitTime = now;
    }
    return true;
}

void cUnit::RecordDamageBy(const cUnit& attacker, int kind, int amount) const
{
    cSquad* attackers = attacker.m_Squad ? ObjectCast<cSquad>(&attacker.m_Squad->GetOwnedEntity()) : nullptr;
    const cSquad* own = m_Squad ? ObjectCast<cSquad>(&m_Squad->GetOwnedEntity()) : nullptr;
    if (auto* table = own ? ObjectCast<cSquadDamageTable>(own->GetDamageTable()) : nullptr)
        table->AddDamage(attackers, amount, kind, GetEntityHost().GetWorldGameTime());
}

void cUnit::OnHit()
{
    cEntityHost& host = GetEntityHost();
    if (IsSeenBySide(host.GetLocalSide()))
        host.AddDamageFlash(GetPos());
    host.PlaySpeech(kHitSpeech, *this);
    if (m_Squad)
        m_Squad->SetLastHitTime(host.GetWorldGameTime());
}

void cUnit::OnDeath()
{
    cEntityHost& host = GetEntityHost();
    const int side = GetOwner();
    host.CountMissionStat(side == cEntityOwnerEnum::eCivilian ? kStatCivilianLosses
                          : side == host.GetLocalSide()       ? kStatOwnLosses
                                                              : kStatEnemyLosses);
    Stop();
    host.PostEntityEvent(kUnitDestroyedEvent, *this, nullptr);
    host.PlaySpeech(kDiedSpeech, *this);
    if (auto* gadgets = dynamic_cast<iGadgets*>(m_Gadgets))
        gadgets->Clear();
    if (m_Squad && m_Squad->AreAllMembersDead() && host.IsSelected(m_Squad->GetOwnedEntity()))
        host.Deselect(m_Squad->GetOwnedEntity());
}
