// cStaminator keeps a soldier's stamina: every 80 ms it drains or refills
// the stamina by what the soldier is doing (the activity table's
// StaminaChange), and moves the soldier between fresh, tired and exhausted
// by the global thresholds "stamina_tired" and "stamina_exhausted" (percent
// of MaxStamina). A tired soldier may not run or assault; an exhausted one
// may only walk, crawl, fire and stop, and its squad is stopped. Each change
// of state plays its speech, and growing tired shows the tired icon.
//
// It runs on every peer alike, so the squad's STOP is carried out at once
// on each one instead of being sent as a player command.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Root.h"
#include "Game/Entities/SoldierServices.h"

class cUnit;

class cStaminator : public cRoot, public iStaminator
{
public:
    // The state changes, as Transition takes them.
    enum eTransition : int
    {
        eFreshToTired = 0,
        eFreshToExhausted = 1,
        eExhaustedToTired = 2,
        eTiredToFresh = 3,
        eTiredToExhausted = 4,
        eExhaustedToFresh = 5,
    };
    // Speeches played for the soldier.
    static constexpr int kTiredSpeech = 30;
    static constexpr int kExhaustedSpeech = 31;
    static constexpr int kRecoveringSpeech = 32;
    static constexpr int kRestedSpeech = 33;
    static constexpr const char* kTiredIcon = "gfx/interface/ingame/gadgets/tired.tga";
    static constexpr float kTiredIconTime = 4000.0f;
    // The key (and parameter) every state change fires on the event holder.
    static constexpr int kStateEventKey = 0;
    // The stamina changes on every this many calls.
    static constexpr int kCallsPerUpdate = 4;

    // Takes the soldier's StaminaMultiplier as it is and puts the soldier
    // in the state it gives.
    explicit cStaminator(cUnit& soldier);

    uint32_t Tick(int slot) override;
    void SetStaggerCounter(int counter) override { m_TickCounter = counter; }
    // Damage drains stamina by "stamina_damage_percent" per whole MaxHP.
    void OnDamage(int amount) override;
    // 0 fresh, 1 tired, 2 exhausted; any other only fires the event.
    void SetState(int state) override;
    void Transition(int kind);

    // The state the stamina stands for, by the current thresholds.
    int ClassifyStamina(float stamina);
    cEventHolder& GetEvents() { return m_Events; }

private:
    void Update();
    void StopSquad();
    void RefreshSquadKnowledge();

    cEventHolder m_Events;
    cUnit& m_Soldier;
    float m_LastFraction;
    int m_TickCounter = 0;
};
