/*
 * Turns a soldier's activity and damage into stamina, and the stamina into one of three states
 * that decide which commands the soldier's knowledge allows. Tick runs Update on every fourth
 * count; Update compares the state before and after the change and hands a crossing to Transition,
 * which plays the speech and calls SetState. SetState rewrites the blocked commands and refreshes
 * the squad. A drain from OnDamage changes no state by itself: the next Update finds the crossing,
 * because it compares with the fraction it stored last.
 */
#include "Game/Locomotion/Staminator.h"

#include "Common/Reflection/UnitActivityTable.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

#include <algorithm>
#include <cmath>

namespace
{
// The command types a tired or exhausted soldier keeps or loses.
constexpr int kStaminaSimpleStyle = 2;
constexpr int kStaminaRunStyle = 3;
constexpr int kStaminaCrawlStyle = 4;
constexpr int kStaminaFire = 7;
constexpr int kStaminaAssault = 11;
constexpr int kStaminaStop = 24;
// The unit status bit a hit resets the stamina on.
constexpr int kStaminaResetStatus = 2;
// The side that never tires in a game against the computer.
constexpr int kTirelessSide = 1;
// Each update adds this part of the activity's StaminaChange.
constexpr float kStaminaChangeScale = 0.1f;

float StaminaThreshold(int maxStamina, const char* parameter)
{
    // The parameter is a percentage: 30 with a maximum of 200 gives a threshold of 60.
    return float(maxStamina) * GetGlobalParameter(parameter) * 0.01f;
}
} // namespace

cStaminator::cStaminator(cUnit& soldier) : m_Soldier(soldier), m_LastFraction(soldier.GetStaminaMultiplier())
{
    // Calling SetState directly sets up the commands without the speech or icon of a Transition.
    SetState(ClassifyStamina(soldier.GetStamina()));
}

int cStaminator::ClassifyStamina(float stamina)
{
    const int maxStamina = m_Soldier.GetMaxStamina();
    // A stamina exactly on a threshold counts as the better state.
    if (stamina >= StaminaThreshold(maxStamina, "stamina_tired"))
        return eRested;
    return stamina >= StaminaThreshold(maxStamina, "stamina_exhausted") ? eTired : eExhausted;
}

uint32_t cStaminator::Tick(int)
{
    // The counter is raised before the test, so from 0 the fourth call updates, while a stagger
    // counter of 3 makes the very next call do so.
    if (++m_TickCounter % kCallsPerUpdate == 0)
        Update();
    return 0;
}

void cStaminator::Update()
{
    if (!m_Soldier.IsEnabled())
        return;
    cEntityHost& host = GetEntityHost();
    float change = m_Soldier.GetActivityRow().GetStaminaChange() * kStaminaChangeScale;
    // With stamina disabled a draining activity refills at the same rate, so the stamina can only
    // rise.
    if (host.IsStaminaDisabled())
        change = std::fabs(change);
    const int maxStamina = m_Soldier.GetMaxStamina();
    const float stamina = std::max(m_Soldier.GetStamina() + change, 0.0f);
    // A soldier without a maximum counts as full, which also avoids the division by zero. The
    // lower bound was applied above, so the fraction stays within 0 to 1.
    float fraction = maxStamina > 0 ? std::min(stamina / float(maxStamina), 1.0f) : 1.0f;
    if (!host.IsMultiplayer() && m_Soldier.GetOwner() == kTirelessSide)
        fraction = 1.0f;
    m_Soldier.SetStaminaMultiplier(fraction);
    // Old and new stamina are classified once each, so a soldier resting
    // right at a threshold changes state only when it crosses it.
    const int before = ClassifyStamina(float(maxStamina) * m_LastFraction);
    const int after = ClassifyStamina(float(maxStamina) * fraction);
    m_LastFraction = fraction;
    if (before == after)
        return;
    // Rows are the old state and columns the new one: from exhausted (2) to tired (1) reads
    // eExhaustedToTired. The diagonal is never reached, since equal states have returned.
    static constexpr int kTransitions[3][3] = {
        {-1, eFreshToTired, eFreshToExhausted},
        {eTiredToFresh, -1, eTiredToExhausted},
        {eExhaustedToFresh, eExhaustedToTired, -1},
    };
    Transition(kTransitions[before][after]);
}

void cStaminator::Transition(int kind)
{
    cEntityHost& host = GetEntityHost();
    // Only changes for the worse show the icon.
    if (kind == eFreshToTired || kind == eFreshToExhausted || kind == eTiredToExhausted)
        m_Soldier.AddGadget(kTiredIcon, kTiredIconTime, 0);
    switch (kind)
    {
    case eFreshToTired:
        host.PlaySpeech(kTiredSpeech, m_Soldier);
        SetState(eTired);
        return;
    case eFreshToExhausted:
    case eTiredToExhausted:
        host.PlaySpeech(kExhaustedSpeech, m_Soldier);
        SetState(eExhausted);
        return;
    case eExhaustedToTired:
        host.PlaySpeech(kRecoveringSpeech, m_Soldier);
        SetState(eTired);
        return;
    case eTiredToFresh:
    case eExhaustedToFresh:
        host.PlaySpeech(kRestedSpeech, m_Soldier);
        SetState(eRested);
        return;
    default: return;
    }
}

void cStaminator::SetState(int state)
{
    // Fired before the checks and before any command is blocked, so listeners hear of it even for
    // a soldier without knowledge.
    m_Events.Fire(kStateEventKey, -1);
    cKnowledge* knowledge = m_Soldier.GetKnowledge();
    if (!knowledge || state < eRested || state > eExhausted)
        return;
    if (state == eExhausted)
    {
        // Blocking everything first makes the list below the complete set of commands left to an
        // exhausted soldier.
        knowledge->BlockAll();
        for (const int kept : {kStaminaSimpleStyle, kStaminaCrawlStyle, kStaminaFire, kStaminaStop})
            knowledge->Unblock(kept);
        RefreshSquadKnowledge();
        StopSquad();
        return;
    }
    // Clears what an earlier tired or exhausted state blocked, so the blocks never pile up.
    knowledge->UnblockAll();
    if (state == eTired)
    {
        knowledge->Block(kStaminaRunStyle);
        knowledge->Block(kStaminaAssault);
    }
    RefreshSquadKnowledge();
}

void cStaminator::OnDamage(int amount)
{
    // The refill comes before the drain, so the hit that resets the stamina still costs some of
    // it.
    if (m_Soldier.GetUnitStatus() & kStaminaResetStatus)
    {
        m_Soldier.SetStaminaMultiplier(1.0f);
        SetState(eRested);
    }
    const int maxHP = m_Soldier.GetMaxHP();
    if (maxHP <= 0)
        return;
    // The drain is in stamina points and does not depend on MaxStamina: a parameter of 0.5 and a
    // hit of 20 on 100 MaxHP take 0.5 * 0.2 * 100 = 10 points.
    const float drain = GetGlobalParameter("stamina_damage_percent") * (float(amount) / float(maxHP)) * 100.0f;
    m_Soldier.SetStamina(std::max(m_Soldier.GetStamina() - drain, 0.0f));
}

void cStaminator::RefreshSquadKnowledge()
{
    iSquad* squad = m_Soldier.GetSquad();
    // A soldier without a squad, or whose squad entity is not a cSquad, is passed over.
    if (auto* real = squad ? ObjectCast<cSquad>(&squad->GetOwnedEntity()) : nullptr)
        real->RefreshKnowledge();
}

void cStaminator::StopSquad()
{
    iSquad* squad = m_Soldier.GetSquad();
    cSquadCommandManager* manager = squad ? squad->GetCommandManager() : nullptr;
    if (!manager)
        return;
    cAICommand stop(kStaminaStop);
    stop.SetIssuedByUser(true);
    // The order goes to the squad's manager, so one exhausted soldier halts the whole squad.
    manager->ReplaceTasks(stop);
}
