// The script group "Unit", continued: statements with which a unit's scripts
// carry out the command its squad gave it. They step the command's state,
// change its integer parameter and finish it, choose what to attack (alone
// or through the squad's attack-target manager), pick the weapon style and
// open fire, aim and stop aiming, and set off the squad's claymores.
//
//     Global.SetWeaponType(Grenade)          the style later calls take
//     Unit.AttackTargetSelection(Enemy)      a member of the enemy squad, the squad's choice
//     Unit.Fire()                            fire at it with that style
//     Unit.CommandCompleted()                the squad's command manager may move on
//
// Like the rest of the group they never throw; a call that misses its unit
// posts its message (where it has one) and changes nothing.
#pragma once

#include "Game/ScriptFunctions/UnitProcedures.h"

class cAICommand;

// "Unit.SetCommandState" / "Unit.SetCommandSubState": ThisUnit's state
// becomes the value of State, traced on MultiLog first. False without
// ThisUnit or State.
class cUSetCommandState : public cUUnit
{
    DECLARE_CLASS(cUSetCommandState, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetState() const { return m_State.Get(); }
    virtual void SetState(cESFInt* node) { m_State.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_State;
};

class cUSetCommandSubState : public cUUnit
{
    DECLARE_CLASS(cUSetCommandSubState, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetState() const { return m_State.Get(); }
    virtual void SetState(cESFInt* node) { m_State.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_State;
};

// "Unit.SetCommandIntParam": the command's integer parameter becomes Value
// (nothing for an empty Value). Always true.
class cUSetCommandIntParam : public cUUnit
{
    DECLARE_CLASS(cUSetCommandIntParam, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetValue() const { return m_Value.Get(); }
    virtual void SetValue(cESFInt* node) { m_Value.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_Value;
};

// "Unit.DecIntParam": the command's integer parameter less Value (wrapping
// as the machine's integers do). Always true.
class cUDecIntParam : public cUUnit
{
    DECLARE_CLASS(cUDecIntParam, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int value) { m_Value = value; }

    static void DeclareClass(cClass1& c);

private:
    int m_Value = 0;
};

// "Unit.EmptyCommandQueue": only asks for ThisUnit. Always true.
class cUEmptyCommandQueue : public cUUnit
{
    DECLARE_CLASS(cUEmptyCommandQueue, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.CommandCompleted": ThisUnit's command is emptied (EMPTY, no
// target, no parameters left over), so its squad may count it done.
// Always true.
class cUCommandCompleted : public cUUnit
{
    DECLARE_CLASS(cUCommandCompleted, cUUnit);

public:
    // Both float parameters of a completed command read this neutral value.
    static constexpr float kCompletedFloatParam = 1.0f;

    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);

private:
    static void EmptyCompletedCommand(cAICommand& command);
};

// "Unit.SetAttackTarget": ThisUnit's attack target becomes Target. Always true.
class cUSetAttackTarget : public cUUnit
{
    DECLARE_CLASS(cUSetAttackTarget, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Unit.AttackTargetSelection": a point is attacked as it is; for a squad
// (or a unit, preferred, of its squad) ThisUnit's squad chooses the member
// to attack. False, after its message, for a target of another kind.
class cUAttackTargetSelection : public cUUnit
{
    DECLARE_CLASS(cUAttackTargetSelection, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Unit.Fire": ThisUnit wants to fire with the style of "WeaponType"
// (Primary without one). Always true.
class cUFire : public cUUnit
{
    DECLARE_CLASS(cUFire, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Global.SetWeaponType": leaves the style in the running machine's
// "WeaponType" for the calls after it. Always true.
class cUSetShootingWeaponType : public cUUnit
{
    DECLARE_CLASS(cUSetShootingWeaponType, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetWeaponType() const { return m_WeaponType; }
    virtual void SetWeaponType(int style) { m_WeaponType = style; }

    static void DeclareClass(cClass1& c);

private:
    int m_WeaponType = 0;
};

// "Unit.AimAt": ThisUnit aims at Target. Always true.
class cUAimAt : public cUUnit
{
    DECLARE_CLASS(cUAimAt, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Unit.StopAim": the Entity's unit (a squad's first member), else ThisUnit,
// stops aiming. False when there is no unit.
class cUStopAim : public cUUnit
{
    DECLARE_CLASS(cUStopAim, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* node) { m_Entity.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};

// "Unit.DetonateClaymore": every armed claymore ThisUnit's squad placed goes
// off, in the order placed, and the list is emptied. Always true.
class cUDetonateClaymores : public cUUnit
{
    DECLARE_CLASS(cUDetonateClaymores, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};
