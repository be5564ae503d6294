/*
 * Lets a script steer the mission and the goals of the squad it runs for, by two separate paths.
 * The mission statements check their own texts first and then hand the change to the world script
 * host; with valid input they answer true even when there is no host. The goal calls reach the
 * goal manager through the running squad in the context, and without one they post a script error
 * and answer false or 0. State texts become numbers only when a statement executes.
 */
#include "Game/ScriptFunctions/MissionCalls.h"

#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Game/AI/SquadGoalManager.h"
#include "Game/Entities/Squad.h"
#include "Game/ScriptFunctions/SquadReturn.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

IMPLEMENT_CLASS(cSMission);
IMPLEMENT_CLASS(cSSetGlobalState);
IMPLEMENT_CLASS(cSSetObjectiveState);
IMPLEMENT_CLASS(cSAddObjective);
IMPLEMENT_CLASS(cSRemoveObjective);
IMPLEMENT_CLASS(cSGoal);
IMPLEMENT_CLASS(cSCGoal);
IMPLEMENT_CLASS(cSSetGoalState);
IMPLEMENT_CLASS(cSGetGoalState);
IMPLEMENT_CLASS(cSIsThisGoalCurrent);

namespace
{
// The goal manager of the running squad; null without one.
cSquadGoalManager* RunningGoalManager(cESContext* context)
{
    // Null stands for two cases, no running squad and a squad that answers no manager. The goal
    // calls report both with the same message.
    cSquad* squad = GetRunningSquad(context);
    return squad ? squad->GetGoalManager() : nullptr;
}

// Serves any class with GetID and SetID, so the objective calls offer the same property, label and
// list of choices from one place.
template <class X>
void AddObjectiveIdProperty(tClass<X>& c)
{
    SetLabelProperty(c, "ID");
    c.AddProperty("ID", &X::GetID, &X::SetID).SetAttribute(kAttrEnum, new MissionObjectivesEnum);
}
} // namespace

// ---------------------------------------------------------------- enumerations

CString MissionObjectivesEnum::GetText() const
{
    CString text;
    if (const cWorldScriptHost* host = GetWorldScriptHost())
    {
        tArray<CString> ids;
        host->GetLevelObjectiveIds(ids);
        // Every id is followed by a bar, the last one included: the ids A and B give "A|B|". The
        // text is built anew at each call and stays empty without a host.
        for (const CString& id : ids)
            text += id + "|";
    }
    return text;
}

// ---------------------------------------------------------------- Mission

cSMission::~cSMission() = default;

void cSMission::DeclareClass(cClass1& c) { SetScriptName(c, "Mission"); }

bool cSSetGlobalState::Execute(cESContext*)
{
    const int state = cMissionObjectiveState::StateOf(m_State);
    // Only failed and completed can end a mission. Any other state is refused before the host is
    // asked, so the call answers false and changes nothing.
    if (state != cWorldScriptHost::eObjectiveFailed && state != cWorldScriptHost::eObjectiveCompleted)
        return false;
    // The flag is true for completed and false for failed; the test above has left no third state.
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->ForceMissionEnd(state == cWorldScriptHost::eObjectiveCompleted);
    return true;
}

void cSSetGlobalState::WriteParameters(cSourceWriter& writer) const { writer.Write(m_State); }

void cSSetGlobalState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Mission.SetGlobalState");
    SetLabelProperty(c, "State");
    c.AddProperty("State", &cSSetGlobalState::GetState, &cSSetGlobalState::SetState)
        .SetAttribute(kAttrEnum, new cMissionObjectiveState);
}

bool cSSetObjectiveState::Execute(cESContext*)
{
    const int state = cMissionObjectiveState::StateOf(m_State);
    // A negative number from StateOf is treated as a text that names no state.
    if (m_ID.IsEmpty() || state < 0)
        return false;
    // The host is tested first, so the error is posted only when a host is there and turns the ID
    // down. The statement still answers true then: false is kept for input that is unusable in
    // itself.
    if (cWorldScriptHost* host = GetWorldScriptHost(); host && !host->SetObjectiveState(m_ID, state))
        PostScriptError("Objective " + m_ID + " not found");
    return true;
}

void cSSetObjectiveState::WriteParameters(cSourceWriter& writer) const
{
    writer.Write("ID:" + m_ID + "Status:" + m_State);
}

void cSSetObjectiveState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Mission.SetObjectiveState");
    AddObjectiveIdProperty(c);
    c.AddProperty("State", &cSSetObjectiveState::GetState, &cSSetObjectiveState::SetState)
        .SetAttribute(kAttrEnum, new cMissionObjectiveState);
}

bool cSAddObjective::Execute(cESContext*)
{
    if (m_ID.IsEmpty())
        return false;
    // Whatever the host makes of the ID, the statement answers true; only an empty ID makes it
    // false.
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->AddObjective(m_ID);
    return true;
}

void cSAddObjective::WriteParameters(cSourceWriter& writer) const { writer.Write(m_ID); }

void cSAddObjective::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Mission.AddObjective");
    AddObjectiveIdProperty(c);
}

bool cSRemoveObjective::Execute(cESContext*)
{
    // The same rule as for adding: an empty ID never reaches the host.
    if (m_ID.IsEmpty())
        return false;
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->RemoveObjective(m_ID);
    return true;
}

void cSRemoveObjective::WriteParameters(cSourceWriter& writer) const { writer.Write(m_ID); }

void cSRemoveObjective::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Mission.RemoveObjective");
    AddObjectiveIdProperty(c);
}

// ---------------------------------------------------------------- Goal

void cSGoal::DeclareClass(cClass1& c) { SetScriptName(c, "Goal"); }

// Registers the same script name as cSGoal, so a change to the name has to be made in both.
void cSCGoal::DeclareClass(cClass1& c) { SetScriptName(c, "Goal"); }

// A new call starts with the constant 0, so it has a state to evaluate before anyone sets one.
// Execute still tests the node for null.
cSSetGoalState::cSSetGoalState() : m_State(new cESFIntConst(0)) {}

bool cSSetGoalState::Execute(cESContext* context)
{
    cSquadGoalManager* goals = RunningGoalManager(context);
    // Tested before the state is evaluated, so without a goal manager the state's own call does
    // not run.
    if (!goals || !m_State.Get())
    {
        PostScriptError("Goal.SetState: ThisSquad not found or invalid State.");
        return false;
    }
    goals->SetGoalState(m_State.Get()->GetInt(context));
    return true;
}

void cSSetGoalState::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_State.Get(), "??"); }

void cSSetGoalState::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Goal.SetState");
    AddNodeProperty(c, "State", &cSSetGoalState::m_State);
}

int cSGetGoalState::GetInt(cESContext* context)
{
    const cSquadGoalManager* goals = RunningGoalManager(context);
    if (!goals)
    {
        PostScriptError("Goal.GetState: ThisSquad not found");
        // The caller cannot tell this 0 from a goal state of 0; only the posted error shows the
        // difference.
        return 0;
    }
    return goals->GetGoalState();
}

void cSGetGoalState::DeclareClass(cClass1& c) { SetScriptName(c, "Goal.GetState"); }

bool cSIsThisGoalCurrent::Evaluate(cESContext* context)
{
    const cSquadGoalManager* goals = RunningGoalManager(context);
    if (!goals)
    {
        PostScriptError("Goal.IsThisCurrent: ThisSquad not found");
        return false;
    }
    // The context's text is compared with the current goal after its last dot and what follows are
    // cut off: "Attack.Start" is tested as "Attack", and "A.B.Start" as "A.B".
    CString event = context->GetText();
    const int dot = event.ReverseFind('.');
    // Without a dot the search gives -1 and the text stays whole. A dot at position 0 is left
    // alone too, since cutting there would leave an empty name to compare.
    if (dot > 0)
        event = event.Left(dot);
    return event == goals->GetCurrentGoal();
}

void cSIsThisGoalCurrent::DeclareClass(cClass1& c) { SetScriptName(c, "Goal.IsThisCurrent"); }
