// The conditions with which a squad's scripts and goals test a squad's
// state: dead, active, idle, waiting tasks, moving members, forced or
// player orders, guard mode, defensive ground and enemies in sight.
//
//     If Squad.IsIdle() And Not Squad.IsEnemyUnitInLOS() Then ...
//
// A condition that finds no squad answers false; "Squad.IsDead",
// "Squad.IsActive" and "Squad.IsIdle" also post a line (kind 8).
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/SquadReturn.h"

// The group "Squad" of the squad conditions; the factory does not make it.
class cESCSquad : public cESCondition
{
    DECLARE_CLASS(cESCSquad, cESCondition);

public:
    ~cESCSquad() override = 0;
    static void DeclareClass(cClass1& c);
};

// The conditions whose only parameter is the squad they test.
template <class tArgument>
class tSquadCondition : public cESCSquad
{
public:
    virtual tArgument* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(tArgument* squad) { m_Squad.Set(squad); }

protected:
    tESOwnedNode<tArgument> m_Squad;
};

// "Squad.IsDead": every member of Squad's squad (else the running squad)
// is dead. The editor labels it with the squad's name (TargetName).
class cSIsDead : public tSquadCondition<cCommandTargetReturn>
{
    DECLARE_CLASS(cSIsDead, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    // "T: " and the name of the squad Squad names; empty otherwise.
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);
};

// "Squad.IsActive": Squad's squad (a unit stands for its squad), else the
// running squad, is active.
class cSIsActive : public tSquadCondition<cCommandTargetReturn>
{
    DECLARE_CLASS(cSIsActive, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsIdle": the squad's actual command is EMPTY.
class cSIsIdle : public tSquadCondition<cCommandTargetReturn>
{
    DECLARE_CLASS(cSIsIdle, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.HasTask": the squad's task list holds a task.
class cSHasTask : public tSquadCondition<cCommandTargetReturn>
{
    DECLARE_CLASS(cSHasTask, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsAnyMemberMoving": a member of Squad's squad (no fallback) has
// not reached its movement target.
class cSIsAnyMemberMoving : public tSquadCondition<cSquadReturn>
{
    DECLARE_CLASS(cSIsAnyMemberMoving, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsInForceTaskExecMode": the squad executes its tasks by force, or
// carries out a player's order.
class cSIsForceTaskExecMode : public tSquadCondition<cSquadReturn>
{
    DECLARE_CLASS(cSIsForceTaskExecMode, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsGuard": the squad's GuardMode.
class cSIsGuardMode : public tSquadCondition<cSquadReturn>
{
    DECLARE_CLASS(cSIsGuardMode, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsIdealDefendPosition": the ground at the target point defends at
// least as well as the running squad's ground does on average.
class cSIsIdealDefendPosition : public cESCSquad
{
    DECLARE_CLASS(cSIsIdealDefendPosition, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;

    virtual cCommandTargetReturn* GetSourceTerrainTypeEntity() const { return m_Source.Get(); }
    virtual void SetSourceTerrainTypeEntity(cCommandTargetReturn* source) { m_Source.Set(source); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Source;
};

// "Squad.CanReact": no active member of the running squad carries out a
// player's order.
class cSCanReact : public cESCSquad
{
    DECLARE_CLASS(cSCanReact, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.IsEnemyUnitInLOS": the running squad sees a squad of the other
// fighting side. Civilians see no enemies and are nobody's.
class cSIsEnemyUnitInLOS : public cESCSquad
{
    DECLARE_CLASS(cSIsEnemyUnitInLOS, cESCSquad);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};
