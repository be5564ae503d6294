/*
 * Runs a squad's script events from a timer: Start attaches them and registers Update, which makes
 * a pass only while the squad qualifies, and Stop ends the passes but leaves the events attached.
 */
#include "Common/Script/SquadVM.h"

#include "Common/Script/ESEvent.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/TimerServer.h"

namespace
{
const char* const kThisSquadVariable = "ThisSquad";
constexpr int kSquadPassMask = kEventProcedure | kEventGlobal;
} // namespace

cSquadVM::cSquadVM(cScriptSquad* squad) : cSquadVM(squad, GameLogicTimerServer) {}

cSquadVM::cSquadVM(cScriptSquad* squad, cTimerServer& timers) : m_Squad(squad), m_Timers(timers)
{
    SetVariable(kThisSquadVariable, squad->GetScriptObject(), kVarKept);
}

// The timer server holds a pointer to this machine, so it must go before the memory does.
cSquadVM::~cSquadVM() { m_Timers.RemoveCallbacks(this); }

void cSquadVM::Start()
{
    // Detaching first keeps a restart from doubling events.
    DetachEvents();
    AttachEvents();
    if (!m_Timers.HasCallback(this, &cSquadVM::Update))
        m_Timers.AddTimer(kSquadScriptSlot, this, &cSquadVM::Update);
}

void cSquadVM::Stop() { m_Timers.RemoveCallbacks(this); }

void cSquadVM::AttachEvents()
{
    AttachEvents(GetEntityEventNames(m_Squad->GetEntityEventSetName()) + "|" + m_Squad->GetEventNames());
}

uint32_t cSquadVM::Update(int)
{
    if (m_Squad->IsActive() || m_Squad->HasFlaggedMember())
        RunEvents(kSquadPassMask);
    return 0;
}
