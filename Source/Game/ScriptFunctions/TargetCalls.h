// Calls that hold on to command targets and simple named states between
// events: store a target in a variable and read it back, turn an entity
// target into a point, test a target, make an empty one, find an entity by
// name, measure a distance, read a global parameter, name an owner side,
// and keep string states in global variables ("SetState", "IsInState").
//
//     Script.StoreCmdTarget("Seen",N,Squad.GetNearestEnemy(...))
//     Cmd.MoveTo(..., Target:Script.ConvertToPosTarget(Script.RetrieveCmdTarget("Seen")))
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESConditions.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESScript.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/TargetReturns.h"

// "Script.ConvertToPosTarget": Target as a point target (an entity's
// position now); empty for an empty Target or result.
class cSConvertToPosTarget : public cCommandTargetReturn
{
    DECLARE_CLASS(cSConvertToPosTarget, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Script.RetrieveCmdTarget": a copy of the command target the variable
// VarName holds; empty when there is none or it holds something else.
class cSRetrieveCmdTarget : public cCommandTargetReturn
{
    DECLARE_CLASS(cSRetrieveCmdTarget, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetVarName() const { return m_VarName; }
    virtual void SetVarName(const CString& name) { m_VarName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_VarName;
};

// "Script.StoreCmdTarget": Target, evaluated now, becomes the machine
// variable VarName (temporary with LocalVar, else kept); false when either
// is missing.
class cUStoreCmdTarget : public cESProcedure
{
    DECLARE_CLASS(cUStoreCmdTarget, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetVarName() const { return m_VarName; }
    virtual void SetVarName(const CString& name) { m_VarName = name; }
    virtual bool GetLocalVar() const { return m_LocalVar; }
    virtual void SetLocalVar(bool local) { m_LocalVar = local; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    CString m_VarName;
    bool m_LocalVar = false;
};

// "IsEmptyTarget": Target evaluates to an empty target (an empty Target
// parameter is not one).
class cMIsEmptyTarget : public cESCondition
{
    DECLARE_CLASS(cMIsEmptyTarget, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Global.IsCommandTargetEntity": Target evaluates to an entity target.
class cIsCommandTargetEntity : public cESCondition
{
    DECLARE_CLASS(cIsCommandTargetEntity, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "EmptyCommandTarget".
class cEmptyCommandTarget : public cCommandTargetReturn
{
    DECLARE_CLASS(cEmptyCommandTarget, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Script.GetGlobalParameter": the game's global parameter ParamName,
// truncated; a missing one posts "Global parameter <name> not found" and counts 0.
class cESGetGlobalParameter : public cESFInt
{
    DECLARE_CLASS(cESGetGlobalParameter, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetParamName() const { return m_ParamName; }
    virtual void SetParamName(const CString& name) { m_ParamName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_ParamName;
};

// "Entity.GetByName": the world's entity named exactly EntityName; posts
// "cEGetByName: <name> entity not found" when there is none.
class cEGetByName : public cCommandTargetReturn
{
    DECLARE_CLASS(cEGetByName, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetEntityName() const { return m_EntityName; }
    virtual void SetEntityName(const CString& name) { m_EntityName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_EntityName;
};

// "Entity.GetDistance": the distance of Source's and Dest's positions,
// truncated; both are needed ("cEGetDistance: Source or Dest is invalid").
class cEGetDistance : public cESFInt
{
    DECLARE_CLASS(cEGetDistance, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Source;
    tESOwnedNode<cCommandTargetReturn> m_Dest;
};

// "Entity.OwnerEnum": the constant side Owner.
class cEOwnerEnum : public cESFInt
{
    DECLARE_CLASS(cEOwnerEnum, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetOwner() const { return m_Owner; }
    virtual void SetOwner(int owner) { m_Owner = owner; }

    static void DeclareClass(cClass1& c);

private:
    int m_Owner = -1;
};

// "IsInState": the global variable Variable is a named object named State.
class cSIsInState : public cESCScript
{
    DECLARE_CLASS(cSIsInState, cESCScript);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetVariable() const { return m_Variable; }
    virtual void SetVariable(const CString& variable) { m_Variable = variable; }
    virtual CString GetState() const { return m_State; }
    virtual void SetState(const CString& state) { m_State = state; }
    // "<Variable> , <State>", the editor's label; writing it does nothing.
    virtual CString GetGoGoName() const;
    virtual void SetGoGoName(const CString&) {}

    static void DeclareClass(cClass1& c);

private:
    CString m_Variable;
    CString m_State;
};

// "SetState": the global variable Variable becomes (or is made) a named
// object named State. True.
class cSSetState : public cESScript
{
    DECLARE_CLASS(cSSetState, cESScript);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetVariable() const { return m_Variable; }
    virtual void SetVariable(const CString& variable) { m_Variable = variable; }
    virtual CString GetState() const { return m_State; }
    virtual void SetState(const CString& state) { m_State = state; }
    virtual CString GetGoGoName() const;
    virtual void SetGoGoName(const CString&) {}

    static void DeclareClass(cClass1& c);

private:
    CString m_Variable;
    CString m_State;
};

// The names of the world's entities in collection order, "name;name|" each.
class EntityNamesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
