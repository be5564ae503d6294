// cSquadVM: the script machine of a squad. It attaches the squad's events
// when the squad is activated and runs them ten times a second (slot 12 of
// the game-logic timer server) while the squad is active or one of its
// members has unit status 16.
//
// The squad is known through cScriptSquad, which the squad class
// implements; the machine stores it as "ThisSquad".
#pragma once

#include "Common/Script/ESVirtualMachine.h"

#include <cstdint>

class cTimerServer;

// The timer slot of the squad machines' passes (every 100 ms).
inline constexpr int kSquadScriptSlot = 12;

// What a squad machine needs of its squad.
class cScriptSquad
{
public:
    virtual ~cScriptSquad() = default;
    // The squad as its machine's variable holds it.
    virtual cObject* GetScriptObject() = 0;
    virtual bool IsActive() const = 0;
    // True while at least one member unit has unit status 16.
    virtual bool HasFlaggedMember() const = 0;
    // The name of the entity event set of the squad's properties companion.
    virtual CString GetEntityEventSetName() const = 0;
    // The squad's own "EventNames", "|"-separated.
    virtual CString GetEventNames() const = 0;
};

// No metaclass of its own: it answers cESVirtualMachine's.
class cSquadVM : public cESVirtualMachine
{
public:
    // Stores the squad (not owned) under "ThisSquad", kept. `timers` is the
    // server the passes run on (tests hand in their own).
    explicit cSquadVM(cScriptSquad* squad);
    cSquadVM(cScriptSquad* squad, cTimerServer& timers);
    ~cSquadVM() override;

    // Activation: attaches the squad's events afresh and runs Update every
    // 100 ms. Starting again neither attaches twice nor registers twice.
    void Start();
    // Deactivation: no more passes.
    void Stop();
    // Attaches the events of the squad's entity event set, then those of
    // its "EventNames".
    void AttachEvents();
    using cESVirtualMachine::AttachEvents;
    // The timer callback: a pass with mask 9 while the squad takes part.
    uint32_t Update(int slot);

private:
    cScriptSquad* m_Squad;
    cTimerServer& m_Timers;
};
