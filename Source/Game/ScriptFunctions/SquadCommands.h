// The statements with which a squad's scripts give the squad its orders and
// set its command state. Orders wait in the squad command manager's task
// list, head first: "Squad.SetCommand" appends one, "Squad.ProcessNextTask"
// hands the head task to every member (it leaves the list only when the
// manager sees every active member finish it).
//
//     Squad.SetCommand(place:AppendQueue,  Squad:ThisSquad, Type:MOVE, Target:WP1, IntParam:0)
//     Squad.ProcessNextTask()
//
// A missing squad is never an error: each statement answers its fixed
// result and changes nothing.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/SquadReturn.h"


// The group "Squad" of the squad statements; the factory does not make it.
class cSSquad : public cESProcedure
{
    DECLARE_CLASS(cSSquad, cESProcedure);

public:
    ~cSSquad() override = 0;
    static void DeclareClass(cClass1& c);
};

// "Squad.SetCommand": queues a command of type Command at Target, with
// IntParam, at the end of the task list of Squad's squad (else the running
// squad); ClearQueue empties the list and ends the actual command first.
// PutInFirstToQueue changes only the printed text. True.
class cSSetCommand : public cSSquad
{
    DECLARE_CLASS(cSSetCommand, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }
    virtual int GetCommand() const { return m_Command; }
    virtual void SetCommand(int command) { m_Command = command; }
    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }
    virtual bool GetClearQueue() const { return m_ClearQueue; }
    virtual void SetClearQueue(bool clear) { m_ClearQueue = clear; }
    virtual bool GetPutInFirstToQueue() const { return m_PutInFirstToQueue; }
    virtual void SetPutInFirstToQueue(bool first) { m_PutInFirstToQueue = first; }
    virtual int GetIntParam() const { return m_IntParam; }
    virtual void SetIntParam(int value) { m_IntParam = value; }

    static void DeclareClass(cClass1& c);

private:
    bool m_ClearQueue = false;
    bool m_PutInFirstToQueue = false;
    tESOwnedNode<cSquadReturn> m_Squad;
    int m_Command = 0; // EMPTY
    tESOwnedNode<cCommandTargetReturn> m_Target;
    int m_IntParam = 0;
};

// "Squad.ProcessNextTask": the running squad executes its head task (which
// stays queued). Without a running squad it posts
// "Squad.ProcessNextTask: ThisSquad not found" and answers false.
class cSProcessNextTask : public cESProcedure
{
    DECLARE_CLASS(cSProcessNextTask, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.ClearTaskList": empties the task list, ends the actual command and
// stops the members. True.
class cSClearTaskList : public cSSquad
{
    DECLARE_CLASS(cSClearTaskList, cSSquad);

public:
    bool Execute(cESContext* context) override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};

// "Squad.SetForceTaskExecMode": the squad's ForceTaskExec becomes Force. True.
class cSSetForceTaskExec : public cSSquad
{
    DECLARE_CLASS(cSSetForceTaskExec, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetForce() const { return m_Force; }
    virtual void SetForce(bool force) { m_Force = force; }
    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    bool m_Force = true;
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};

// "Squad.EnablePlayerControl": the player may (Enabled) or may not order
// the squad; with AutoEnable, control that was there, or was to come back,
// comes back when the squad's actual command completes. True.
class cSEnablePlayerControl : public cSSquad
{
    DECLARE_CLASS(cSEnablePlayerControl, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }
    virtual bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual bool GetAutoEnable() const { return m_AutoEnable; }
    virtual void SetAutoEnable(bool autoEnable) { m_AutoEnable = autoEnable; }
    virtual bool GetClearSelection() const { return m_ClearSelection; }
    virtual void SetClearSelection(bool clear) { m_ClearSelection = clear; }
    // The editor's label: "T: <squad>, ON" or ", OFF", Squad evaluated aside.
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
    bool m_Enabled = true;
    bool m_AutoEnable = false;
    bool m_ClearSelection = false;
};

// "Squad.SetMovementStyle": the running squad's MovementStyle becomes Style
// ("Squad", 0, leaves it). True.
class cSSetMovementStyle : public cSSquad
{
    DECLARE_CLASS(cSSetMovementStyle, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetStyle() const { return m_Style; }
    virtual void SetStyle(int style) { m_Style = style; }

    static void DeclareClass(cClass1& c);

private:
    int m_Style = 3; // Fast
};

// "Squad.SetFormation": the squad takes the formation Name; false only
// when there is no squad.
class cSSetFormation : public cSSquad
{
    DECLARE_CLASS(cSSetFormation, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }
    virtual CString GetName() const { return m_Name; }
    virtual void SetName(const CString& name) { m_Name = name; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
    CString m_Name;
};

// "Squad.SetAggressionLevel": the running squad's AggressionLevel becomes
// Level's value, unchecked. True.
class cSSetAggressionLevel : public cSSquad
{
    DECLARE_CLASS(cSSetAggressionLevel, cSSquad);

public:
    bool Execute(cESContext* context) override;

    virtual cESFInt* GetLevel() const { return m_Level.Get(); }
    virtual void SetLevel(cESFInt* level) { m_Level.Set(level); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_Level;
};

// "Squad.Respawn": every member of Squad's squad lives again at full
// strength. False, also after doing it.
class cSRespawn : public cSSquad
{
    DECLARE_CLASS(cSRespawn, cSSquad);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};

// "Global.Squad.RequestHelp": every squad that may help Squad's squad and
// helps no other becomes its helper and keeps Target as "HelpTarget" in its
// machine. False, also after doing it.
class cSRequestHelp : public cSSquad
{
    DECLARE_CLASS(cSRequestHelp, cSSquad);

public:
    static constexpr const char* kHelpTargetVariable = "HelpTarget";

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* target) { m_Target.Set(target); }
    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};
