// The script group "Unit": statements that move, turn and set the plain
// state of a unit. Each finds the unit it acts on as its comment says
// (ThisUnit is the running machine's unit), never throws, and answers
// whether it found what it works on; the statement list runs on either way.
//
//     Unit.AddWaypoint(Target: North, Translate: TRUE)   a point of the route, at the unit's formation place
//     Unit.SetMoveTarget(Target: North, Translate: TRUE) go there now
//     Unit.TurnToAngle()                                 face the heading "Angle" degrees
//
// Node arguments are evaluated anew on every run, in the order Execute
// gives; they may draw synchronised random numbers, so that order counts.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Game/ScriptFunctions/TargetReturns.h"

class cESFFloat;

// The group; it cannot be made by name.
class cUUnit : public cESProcedure
{
    DECLARE_CLASS(cUUnit, cESProcedure);

public:
    ~cUUnit() override = 0;

    static void DeclareClass(cClass1& c);
};

// "Unit.AddWaypoint" and "Unit.SetMoveTarget": the target's position, as it
// is now, joins the end of ThisUnit's route, or ThisUnit heads there at
// once; with Translate, at ThisUnit's place in its formation. False without
// a Target or ThisUnit.
class cUAddWaypoint : public cUUnit
{
    DECLARE_CLASS(cUAddWaypoint, cUUnit);

public:
    bool Execute(cESContext* context) override;
    // "Target: <target>, Translate: TRUE|FALSE".
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetTranslate() const { return m_Translate; }
    virtual void SetTranslate(bool translate) { m_Translate = translate; }

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    bool m_Translate = false;
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

class cUSetMoveTarget : public cUUnit
{
    DECLARE_CLASS(cUSetMoveTarget, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetTranslate() const { return m_Translate; }
    virtual void SetTranslate(bool translate) { m_Translate = translate; }

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    bool m_Translate = false;
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Unit.SetMaxSpeed": the mover's MaxSpeedMultiplier of the Target's unit,
// or of every member of its squad (ThisUnit without a Target). Always true.
class cUSetMaxSpeed : public cUUnit
{
    DECLARE_CLASS(cUSetMaxSpeed, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual cESFFloat* GetMaxSpeed() const { return m_MaxSpeed.Get(); }
    virtual void SetMaxSpeed(cESFFloat* node) { m_MaxSpeed.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cESFFloat> m_MaxSpeed;
};

// "Unit.SetAccurateMoving": the world's unit of exactly that name, in a
// squad or not. Always true.
class cUSetAccurateMoving : public cUUnit
{
    DECLARE_CLASS(cUSetAccurateMoving, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetUnitName() const { return m_UnitName; }
    virtual void SetUnitName(const CString& name) { m_UnitName = name; }
    virtual bool GetAccurateMoving() const { return m_AccurateMoving; }
    virtual void SetAccurateMoving(bool accurate) { m_AccurateMoving = accurate; }

    static void DeclareClass(cClass1& c);

private:
    CString m_UnitName;
    bool m_AccurateMoving = true;
};

// "Unit.SetMovementStyle": the Unit's unit, else ThisUnit. Always true.
class cUSetMovementStyle : public cUUnit
{
    DECLARE_CLASS(cUSetMovementStyle, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetStyle() const { return m_Style; }
    virtual void SetStyle(int style) { m_Style = style; }

    virtual cCommandTargetReturn* GetUnit() const { return m_Unit.Get(); }
    virtual void SetUnit(cCommandTargetReturn* node) { m_Unit.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Unit;
    int m_Style = 3;
};

// "Unit.Stop": the Entity's unit or every member of its squad; ThisUnit
// without an Entity. False when nothing of that kind is found.
class cUStop : public cUUnit
{
    DECLARE_CLASS(cUStop, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* node) { m_Entity.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};

// "Unit.TurnTo": ThisUnit faces the Target's position (TurnToTarget 0 or
// 1) or takes an entity target's orientation (2). Always true.
class cUTurnTo : public cUUnit
{
    DECLARE_CLASS(cUTurnTo, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual cESFInt* GetTurnToTarget() const { return m_TurnToTarget.Get(); }
    virtual void SetTurnToTarget(cESFInt* node) { m_TurnToTarget.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cESFInt> m_TurnToTarget;
};

// "Unit.TurnToAngle": ThisUnit faces the heading Angle (degrees). False
// without ThisUnit or Angle.
class cUTurnToAngle : public cUUnit
{
    DECLARE_CLASS(cUTurnToAngle, cUUnit);

public:
    bool Execute(cESContext* context) override;

    virtual cESFInt* GetAngle() const { return m_Angle.Get(); }
    virtual void SetAngle(cESFInt* node) { m_Angle.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_Angle;
};

// "Unit.TurnToFormationAngle": ThisUnit faces its squad's heading turned by
// its place's own facing, when the place keeps a fixed direction. False
// without ThisUnit.
class cUTurnToFormationAngle : public cUUnit
{
    DECLARE_CLASS(cUTurnToFormationAngle, cUUnit);

public:
    bool Execute(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};

// "Unit.SetActivity", "Unit.SetPanicMode": ThisUnit's value. False without
// ThisUnit.
class cUSetActivity : public cUUnit
{
    DECLARE_CLASS(cUSetActivity, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetActivity() const { return m_Activity; }
    virtual void SetActivity(int activity) { m_Activity = activity; }

    static void DeclareClass(cClass1& c);

private:
    int m_Activity = 0;
};

class cUSetPanicMode : public cUUnit
{
    DECLARE_CLASS(cUSetPanicMode, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetState() const { return m_State; }
    virtual void SetState(bool state) { m_State = state; }

    static void DeclareClass(cClass1& c);

private:
    bool m_State = false;
};

// "Unit.SetVisibleInMapFOW": the Target's unit, else ThisUnit. Always true.
class cUSetVisibleInMapFOW : public cUUnit
{
    DECLARE_CLASS(cUSetVisibleInMapFOW, cUUnit);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetValue() const { return m_Value; }
    virtual void SetValue(bool value) { m_Value = value; }

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    bool m_Value = false;
};
