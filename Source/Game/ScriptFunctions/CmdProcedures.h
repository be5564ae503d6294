// The script calls of the group Cmd: each builds one AI command and hands it
// to a squad's command manager, to be executed at once ("Immediate") or
// queued as a task ("Task"). The squad is the running machine's ThisSquad
// unless the call's "Squad" argument names another. "WaypointByName", a
// target function, turns an entity name into a command target.
//
//     Cmd.MoveTo(, Delay:1 ,Target:WP1,3 - Fast)     move the squad to WP1, fast, as a task
//     Cmd.Delay(, Delay:12.5)                         then wait 25 ticks
//
// The node arguments are evaluated anew on every run, in the order each
// call's Execute gives; since they may draw synchronised random numbers,
// that order is part of the behaviour.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Game/ScriptFunctions/TargetReturns.h"

class cAICommand;
class cAISquad;

// How a Cmd call hands its command over: "#1;1 - Immediate|#2;2 - Task|".
class cCommandExecTypeEnum : public cEnumAttribute
{
public:
    enum eExecType : int
    {
        eImmediate = 1, // executed at once
        eTask = 2,      // queued as a task
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The base of every Cmd call; the factory does not make it.
class cCmdAI : public cESProcedure
{
    DECLARE_CLASS(cCmdAI, cESProcedure);

public:
    ~cCmdAI() override = 0;

    // ", Delay:%d", after "Squad:" and the Squad node's text when it is set.
    void WriteParameters(cSourceWriter& writer) const override;

    // "Type": cCommandExecTypeEnum.
    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    // "Squad": the squad to command; empty for ThisSquad.
    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }
    // "CommandDelay": the command's CommandDelay.
    virtual int GetCommandDelay() const { return m_CommandDelay; }
    virtual void SetCommandDelay(int delay) { m_CommandDelay = delay; }
    // "TargetName" (the editor's label of the node): "O: " and the Squad
    // node's entity name, evaluated aside without touching the game. Writing
    // it does nothing.
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

protected:
    // The squad to command: the Squad node's squad, else ThisSquad. Posts
    // "<class>: invalid squad specified" or "<class>: invalid ThisSquad"
    // when there is none.
    cAISquad* ResolveSquad(cESContext* context);
    // Hands the command to the resolved squad's manager with the node's
    // CommandDelay, at once or as a task; nothing without a squad.
    void Issue(cESContext* context, cAICommand& command);
    // Issues a command of the type, aimed at nothing.
    bool IssuePlain(cESContext* context, int commandType);

private:
    int m_Type = cCommandExecTypeEnum::eTask;
    tESOwnedNode<cCommandTargetReturn> m_Squad;
    int m_CommandDelay = 1;
};

// "Cmd.Stop": STOP.
class cCStop : public cCmdAI
{
    DECLARE_CLASS(cCStop, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Cmd.Delay": DELAY for Time ticks (IntParam); its text shows Time x 0.1.
class cCDelay : public cCmdAI
{
    DECLARE_CLASS(cCDelay, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetTime() const { return m_Time; }
    virtual void SetTime(int time) { m_Time = time; }

    static void DeclareClass(cClass1& c);

private:
    int m_Time = 0;
};

// "Cmd.Fire": FIRE at the Target with the primary weapon (IntParam 7);
// nothing without a Target.
class cCFire : public cCmdAI
{
    DECLARE_CLASS(cCFire, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Cmd.Run", "Cmd.Walk", "Cmd.Crawl": the squad's movement style.
class cCRun : public cCmdAI
{
    DECLARE_CLASS(cCRun, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

class cCWalk : public cCmdAI
{
    DECLARE_CLASS(cCWalk, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

class cCCrawl : public cCmdAI
{
    DECLARE_CLASS(cCCrawl, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Cmd.TurnTo": TURNTO toward the Target (IntParam 1); nothing without a
// Target. Its text is the Target alone.
class cCTurnTo : public cCmdAI
{
    DECLARE_CLASS(cCTurnTo, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Cmd.PlayAnim": PLAYANIM of AnimName (StringParam).
class cCPlayAnim : public cCmdAI
{
    DECLARE_CLASS(cCPlayAnim, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetAnimName() const { return m_AnimName; }
    virtual void SetAnimName(const CString& name) { m_AnimName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_AnimName;
};

// "Cmd.MoveTo": MOVE to the Target in the Style, with the squad turned
// toward it (FloatParam, the heading from the squad to the target over the
// ground) and Distance as the arrival distance (FloatParam2). False without
// a Target. A new node aims at an unnamed waypoint, fast, distance 0.
class cCMoveTo : public cCmdAI
{
    DECLARE_CLASS(cCMoveTo, cCmdAI);

public:
    cCMoveTo();

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    // "O: <squad> ,T: <target>".
    CString GetTargetName() const override;

    // "Style": cMovementStyleEnum.
    virtual int GetStyle() const { return m_Style; }
    virtual void SetStyle(int style) { m_Style = style; }
    virtual cESFInt* GetDistance() const { return m_Distance.Get(); }
    virtual void SetDistance(cESFInt* distance) { m_Distance.Set(distance); }
    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }

    static void DeclareClass(cClass1& c);

protected:
    // Distance's value as a float; 0 for an empty Distance.
    float EvaluateDistance(cESContext* context);

private:
    int m_Style;
    tESOwnedNode<cESFInt> m_Distance;
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Cmd.MoveOnWaypoints": MOVE_WAYPOINTS to the Target in the Style with
// Distance (FloatParam2). False without a Target.
class cCMoveOnWaypoints : public cCMoveTo
{
    DECLARE_CLASS(cCMoveOnWaypoints, cCMoveTo);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Cmd.MoveTurnTo": "Cmd.MoveTo", then TURNTO toward RotateTarget
// (IntParam 1) or, without one, toward the Target again (IntParam 2); as
// tasks, the move and then the turn.
class cCMoveTurnTo : public cCMoveTo
{
    DECLARE_CLASS(cCMoveTurnTo, cCMoveTo);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetRotateTarget() const { return m_RotateTarget.Get(); }
    virtual void SetRotateTarget(cCommandTargetReturn* target) { m_RotateTarget.Set(target); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_RotateTarget;
};

// "Cmd.General": a command of any type (Command), aimed at the Target when
// it is set, with IntParam's value (0 when empty).
class cCGeneral : public cCmdAI
{
    DECLARE_CLASS(cCGeneral, cCmdAI);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }
    virtual cESFInt* GetIntParam() const { return m_IntParam.Get(); }
    virtual void SetIntParam(cESFInt* value) { m_IntParam.Set(value); }
    // "Command": cCommandTypeEnum.
    virtual int GetCommand() const { return m_Command; }
    virtual void SetCommand(int type) { m_Command = type; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cESFInt> m_IntParam;
    int m_Command = 0;
};

// "WaypointByName": the world's entity named Name (a waypoint or any other)
// as an entity target; an empty target when there is none. Its script text
// is Name alone.
class cCWaypointByName : public cCommandTargetReturn
{
    DECLARE_CLASS(cCWaypointByName, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetName() const { return m_Name; }
    virtual void SetName(const CString& name) { m_Name = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Name;
};

// The names of the world's waypoints, each after a "|".
class cWaypointsEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
