// The "Mission" statements that end a mission and keep the player's
// objective list, and the "Goal" calls that give a squad's current goal a
// small state of its own and tell a goal's events apart.
//
//     Mission.SetObjectiveState(ID:BridgeStatus:COMPLETED)
//     If (Goal.IsThisCurrent()) Goal.SetState(2)
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/MissionObjectiveState.h"

// The running level's objective identifiers, "id|" each.
class MissionObjectivesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The group "Mission"; the factory does not make it.
class cSMission : public cESProcedure
{
    DECLARE_CLASS(cSMission, cESProcedure);

public:
    ~cSMission() override = 0;
    static void DeclareClass(cClass1& c);
};

// "Mission.SetGlobalState": "COMPLETED" or "FAILED" ends the mission on the
// objectives' next check (completed wins); any other text does nothing
// and answers false.
class cSSetGlobalState : public cSMission
{
    DECLARE_CLASS(cSSetGlobalState, cSMission);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetState() const { return m_State; }
    virtual void SetState(const CString& state) { m_State = state; }

    static void DeclareClass(cClass1& c);

private:
    CString m_State;
};

// "Mission.SetObjectiveState": the objective ID fails, completes or goes
// back in progress; false for an empty ID or an unknown State. An ID the
// objective table lacks is a script error ("Objective <ID> not found"): it
// changes nothing and the call still answers true.
class cSSetObjectiveState : public cSMission
{
    DECLARE_CLASS(cSSetObjectiveState, cSMission);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetID() const { return m_ID; }
    virtual void SetID(const CString& id) { m_ID = id; }
    virtual CString GetState() const { return m_State; }
    virtual void SetState(const CString& state) { m_State = state; }

    static void DeclareClass(cClass1& c);

private:
    CString m_ID;
    CString m_State;
};

// "Mission.AddObjective": the objective ID becomes active; false for an empty ID.
class cSAddObjective : public cSMission
{
    DECLARE_CLASS(cSAddObjective, cSMission);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetID() const { return m_ID; }
    virtual void SetID(const CString& id) { m_ID = id; }

    static void DeclareClass(cClass1& c);

private:
    CString m_ID;
};

// "Mission.RemoveObjective": the active objective ID goes; false for an empty ID.
class cSRemoveObjective : public cSMission
{
    DECLARE_CLASS(cSRemoveObjective, cSMission);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetID() const { return m_ID; }
    virtual void SetID(const CString& id) { m_ID = id; }

    static void DeclareClass(cClass1& c);

private:
    CString m_ID;
};

// "Goal": the group of the goal statements; executing it does nothing.
class cSGoal : public cESProcedure
{
    DECLARE_CLASS(cSGoal, cESProcedure);

public:
    static void DeclareClass(cClass1& c);
};

// "Goal": the group of the goal conditions; always false.
class cSCGoal : public cESCondition
{
    DECLARE_CLASS(cSCGoal, cESCondition);

public:
    static void DeclareClass(cClass1& c);
};

// "Goal.SetState": the running squad's GoalState becomes State's value
// (the constant 0 when placed).
class cSSetGoalState : public cSGoal
{
    DECLARE_CLASS(cSSetGoalState, cSGoal);

public:
    cSSetGoalState();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetState() const { return m_State.Get(); }
    virtual void SetState(cESFInt* state) { m_State.Set(state); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_State;
};

// "Goal.GetState": the running squad's GoalState; 0 without a squad.
class cSGetGoalState : public cESFInt
{
    DECLARE_CLASS(cSGetGoalState, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Goal.IsThisCurrent": the running event is one of the running squad's
// current goal ("<goal>.Eval", "<goal>.Exec").
class cSIsThisGoalCurrent : public cSCGoal
{
    DECLARE_CLASS(cSIsThisGoalCurrent, cSCGoal);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};
