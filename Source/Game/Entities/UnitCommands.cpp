// The unit's command cycle: a command handed over with a synchronised
// delay and taken at a later command step, the movement style that follows
// the command and the squad, paths to movement targets, and the fire step
// with its aiming bonus and bursts. Every draw comes from the shot stream
// and is traced, so peers given the same commands act alike.
#include "Game/Entities/Unit.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Random.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include <algorithm>
#include <cmath>

namespace
{
// The command types that only change the movement style.
constexpr int kCommandMove = 1;
constexpr int kCommandStyleSimple = 2;
constexpr int kCommandStyleRun = 3;
constexpr int kCommandStyleCrawl = 4;
// Command and fire steps run on every tenth call.
constexpr int kStepCalls = 10;
// The style is read again after 5 to 15 further ticks.
constexpr int kStyleDelayMin = 5;
constexpr int kStyleDelayMax = 15;
// A destination this close (|dx| + |dy|) to the current one needs no new path.
constexpr float kSameDestination = 0.1f;
// The machine runs its Procedure and Global events at each command step.
constexpr int kCommandStepEvents = 9;
// Global event type: a unit fired at an entity.
constexpr int kUnitUnderAttackEvent = 6;
// The terrain map the path points take their heights from.
constexpr const char* kHeightMapName = "HeightMap";
// Aiming: 1 aims at the target, 2 turns to it.
constexpr int kAimAtTarget = 1;
constexpr int kTurnToTarget = 2;
} // namespace

void cUnit::SetCommandToExecute(const cAICommand& command)
{
    MultiLog.Printf("cRandom::eShot --- cUnit::SetCommandToExecute");
    const int delay = cRandom::Instance()->RandomLogged(cRandom::eShot, 0, std::max(command.GetCommandDelay(), 0));
    SetCommandUpdateDelay(delay);
    m_PendingCommand = command;
}

uint32_t cUnit::CommandStep(int)
{
    if (--m_CommandCountdown > 0)
        return 0;
    m_CommandCountdown = kStepCalls;
    if (!IsEnabled())
        return 0;
    TakePendingCommand();
    if (m_Machine)
        m_Machine->RunEvents(kCommandStepEvents);
    return 0;
}

void cUnit::TakePendingCommand()
{
    if (m_PendingCommand.GetType() == cAICommand::kEmptyType)
        return;
    if (m_CommandUpdateDelay > 1)
    {
        SetCommandUpdateDelay(m_CommandUpdateDelay - 1);
        return;
    }
    const cCommandTarget& target = m_PendingCommand.GetTarget();
    const tVec3<float> point = target.GetPosition();
    MultiLog.Printf("New command: %d->%d, UnitName: %s, Time: %d", m_Command.GetType(), m_PendingCommand.GetType(),
                    GetName().GetString(), int(GetEntityHost().GetGameTime()));
    MultiLog.Printf("New command Target type: %d", target.GetType());
    MultiLog.Printf("New command Target pos: %f, %f, %f", double(point.x), double(point.y), double(point.z));
    if (target.GetType() == cCommandTarget::eEntity)
        if (const cNamedObject* entity = target.GetEntity())
            MultiLog.Printf("New command Target entity: %s", entity->GetName().GetString());
    m_Command.Clear();
    SetCommandUpdateDelay(0);
    m_Command = m_PendingCommand;
    m_CommandState = 0;
    m_CommandSubState = 0;
    ApplyCommandMovementStyle();
    m_PendingCommand.Clear();
}

void cUnit::ApplyCommandMovementStyle()
{
    SetActivity(eIdle);
    int style = 0;
    switch (m_Command.GetType())
    {
    case kCommandMove:
        SetMovementStyle(m_Command.GetIntParam());
        return;
    case kCommandStyleSimple:
        style = cMovementStyleEnum::eNormal;
        break;
    case kCommandStyleRun:
        style = cMovementStyleEnum::eFast;
        break;
    case kCommandStyleCrawl:
        style = cMovementStyleEnum::eCrawl;
        break;
    default:
        return;
    }
    SetMovementStyle(style);
    m_Command.Clear();
}

uint32_t cUnit::RefreshMovementStyle(int)
{
    if (!IsEnabled())
        return 0;
    if (m_MovementStyleSwitchDelay > 0)
    {
        --m_MovementStyleSwitchDelay;
        return 0;
    }
    MultiLog.Printf("cRandom::eShot --- cUnit::RefreshMovementStyle");
    m_MovementStyleSwitchDelay = cRandom::Instance()->RandomLogged(cRandom::eShot, kStyleDelayMin, kStyleDelayMax);
    m_PreviousMovementStyle = m_ActualMovementStyle;
    int style = m_MovementStyle;
    if (style == cMovementStyleEnum::eSquad && m_Squad)
        style = m_Squad->GetMovementStyle();
    if (style == cMovementStyleEnum::eSquad)
        style = cMovementStyleEnum::eNormal;
    m_ActualMovementStyle = style;
    if (style == m_PreviousMovementStyle)
        return 0;
    m_PositionFlag = false;
    m_OrientationFlag = false;
    if (m_Machine)
    {
        m_Machine->SetVariable("OldMovementStyle", new cESFIntConst(m_PreviousMovementStyle), kVarOwned | kVarTemporary);
        m_Machine->RunEventByName("Unit.Event.MovementStyleChanged", false);
    }
    return 0;
}

cCommandTarget cUnit::TranslateToFormation(const cCommandTarget& target) const
{
    tVec3<float> point = target.GetPosition();
    const int place = m_Squad ? m_Squad->GetMemberIndex(*this) : -1;
    if (place >= 0)
    {
        const tVec3<float> offset = m_Squad->GetMemberFormationOffset(place);
        point.x += offset.x;
        point.y += offset.y;
    }
    return cCommandTarget(point);
}

bool cUnit::MoveTo(const cCommandTarget& target)
{
    if (target.GetType() != cCommandTarget::eEmpty && !m_Path.empty())
    {
        const tVec3<float>& last = m_Path.back();
        const tVec3<float> point = target.GetPos();
        if (std::fabs(last.y - point.y) + std::fabs(last.x - point.x) < kSameDestination)
            return false;
    }
    m_PathRequested = true;
    m_MovementTarget = target;
    RefreshPathToMovementTarget();
    if (m_MoverOperations)
        m_MoverOperations->OnNewTarget(target.GetPos());
    return true;
}

void cUnit::RefreshPathToMovementTarget()
{
    if (!IsEnabled())
        return;
    if (m_MovementTarget.GetType() == cCommandTarget::eEmpty)
        ClearPath();
    else
        RefreshMovementPath(m_MovementTarget.GetPosition());
}

void cUnit::RefreshMovementPath(const tVec3<float>& point)
{
    if (IsFrozen())
        return;
    // A requested path replaces the old one at once; a re-plan keeps the old
    // one while the search runs.
    if (m_PathRequested)
        ClearPath();
    cEntityHost& host = GetEntityHost();
    tArray<tVec2> points;
    const bool found = host.FindPath(*this, m_PathRequested, {point.x, point.y}, points);
    if (!m_PathRequested)
        ClearPath();
    if (!found)
    {
        MessageLog.Post(GetName() + ":Pathfinder returned empty path", kMessageScriptError);
        return;
    }
    MultiLog.Printf("%sRefreshMovementPath, Time: %d, Pos: %f, %f, %f", GetName().GetString(), int(host.GetGameTime()),
                    double(point.x), double(point.y), double(point.z));
    // The points lie on the terrain itself, not on the floors of objects.
    const cWorldTerrainMap* heights = host.FindTerrainMap(kHeightMapName);
    for (int i = 0; i < points.GetCount(); ++i)
    {
        const float x = points[i].x, y = points[i].y;
        m_Path.push_back({x, y, heights ? heights->GetInterpolatedValue(x, y) : 0.0f});
    }
    if (m_Path.empty())
        return;
    SetTargetReached(false);
    if (m_MoverOperations)
        m_MoverOperations->SetMoveTargetPos(m_Path.back());
}

void cUnit::SetSavedCommandCountdown(int calls)
{
    if (calls != 0)
        m_CommandCountdown = std::clamp(calls, 1, kStepCalls);
}

void cUnit::SetSavedFireCountdown(int calls)
{
    if (calls != 0)
        m_FireCountdown = std::clamp(calls, 1, kStepCalls);
}

uint32_t cUnit::FireStep(int)
{
    if (--m_FireCountdown > 0)
        return 0;
    m_FireCountdown = kStepCalls;
    if (!IsEnabled() || IsDying())
        return 0;
    if (IsFrozen())
    {
        m_WantFire = false;
        return 0;
    }
    if (m_WantFire)
    {
        m_FiredFlag = false;
        cWeapon* weapon = GetWeaponByStyle(m_SelectedWeapon);
        if (weapon)
        {
            const int aim = weapon->GetWeaponType()->GetAimRequired();
            const tVec3<float> at = m_AttackTarget.GetPosition();
            if (aim == kAimAtTarget)
                AimAt(cCommandTarget(at));
            else if (aim == kTurnToTarget)
                TurnToPoint(at.x, at.y, at.z);
            if (aim != 0 && !IsInShootAngle())
                return 0;
        }
        const bool shot = weapon && weapon->TryShoot(*this, m_AttackTarget) == cWeapon::eFired;
        if (shot)
        {
            BeginFire(m_SelectedWeapon, m_AttackTarget);
            if (m_AttackTarget.GetType() == cCommandTarget::eEntity)
                if (cNamedObject* target = m_AttackTarget.GetEntity())
                    GetEntityHost().PostEntityEvent(kUnitUnderAttackEvent, *this, target);
            static cCachedGlobalParameter aimBonus("fpbonus_aim_mul"), aimBonusMax("fpbonus_aim_max");
            m_FPTimeBonus = std::min(m_FPTimeBonus + aimBonus.Get(), aimBonusMax.Get());
            SetDamagerValue3(GetDamagerValue2());
        }
        m_WantFire = false;
        if (shot)
            return 0;
    }
    if (GetDamagerValue1() == 0)
        return 0;
    if (GetDamagerValue3() != 0)
    {
        SetDamagerValue3(GetDamagerValue3() - 1);
        return 0;
    }
    SetDamagerValue3(GetDamagerValue2());
    SetDamagerValue1(GetDamagerValue1() - 1);
    StartAction(m_SelectedWeapon, m_AttackTarget);
    return 0;
}
