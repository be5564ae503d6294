// The script functions that name a squad or read a squad's state: the
// squad functions other calls take as their "Squad" ("Squad.GetByName",
// "Squad.GetByThisSquad", "Squad.GetByThisUnit", "Squad.GetByVariable"),
// the running squad's name, command, style and levels, the nearest enemy
// squad, a squad's first member and two enumeration constants.
//
//     Squad.SetCommand(..., Target:Squad.GetNearestEnemy(Source:ThisSquad, RequiresLOS:TrueMaxLevel: 100), ...)
//
// Each answers its neutral value when the squad it needs is missing: -1
// for the integers, an empty target, a null squad, an empty text.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/SquadReturn.h"

// "Squad.GetName": the running squad's name.
class cSGetSquadName : public cESStringReturn
{
    DECLARE_CLASS(cSGetSquadName, cESStringReturn);

public:
    CString GetString(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetCommandTarget": the target of the running squad's actual command.
class cSGetCommandTarget : public cCommandTargetReturn
{
    DECLARE_CLASS(cSGetCommandTarget, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetMovementStyle": the running squad's MovementStyle.
class cSGetMovementStyle : public cESFInt
{
    DECLARE_CLASS(cSGetMovementStyle, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetAggressionLevel": the running squad's AggressionLevel, also
// left in "Return".
class cSGetAggressionLevel : public cESFInt
{
    DECLARE_CLASS(cSGetAggressionLevel, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.HelpReasonEnum": the running squad's HelpReason (0 without one);
// its own HelpReason only chooses the text it prints.
class cSHelpReasonEnum : public cESFInt
{
    DECLARE_CLASS(cSHelpReasonEnum, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual int GetHelpReason() const { return m_HelpReason; }
    virtual void SetHelpReason(int reason) { m_HelpReason = reason; }

    static void DeclareClass(cClass1& c);

private:
    int m_HelpReason = 0;
};

// "Squad.AggressionLevelEnum": the constant AggressionLevel.
class cSEnumAggressionLevel : public cESFInt
{
    DECLARE_CLASS(cSEnumAggressionLevel, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual int GetAggressionLevel() const { return m_AggressionLevel; }
    virtual void SetAggressionLevel(int level) { m_AggressionLevel = level; }

    static void DeclareClass(cClass1& c);

private:
    int m_AggressionLevel = 0;
};

// "Squad.GetCommandType": the type of the actual command of Squad's squad
// (a target), else of the running squad.
class cSGetCommand : public cESFInt
{
    DECLARE_CLASS(cSGetCommand, cESFInt);

public:
    int GetInt(cESContext* context) override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};

// "Squad.GetNearestEnemy": the nearest active squad of the other fighting
// side, closer than 5000, seen by the source squad when RequiresLOS, whose
// damage level is at most MaxLevel; the source is Squad's squad, else the
// running squad. Civilians have no enemies and are nobody's.
class cSGetNearestEnemySquad : public cCommandTargetReturn
{
    DECLARE_CLASS(cSGetNearestEnemySquad, cCommandTargetReturn);

public:
    static constexpr float kSearchRange = 5000.0f;

    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }
    virtual bool GetRequiresLOS() const { return m_RequiresLOS; }
    virtual void SetRequiresLOS(bool required) { m_RequiresLOS = required; }
    virtual int GetMaxLevel() const { return m_MaxLevel; }
    virtual void SetMaxLevel(int level) { m_MaxLevel = level; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_Squad;
    bool m_RequiresLOS = true;
    int m_MaxLevel = 100;
};

// "Squad.GetSingleMember": the first member of Squad's squad (no fallback).
class cSGetSingleMember : public cCommandTargetReturn
{
    DECLARE_CLASS(cSGetSingleMember, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cCommandTargetReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Squad;
};

// "Squad.GetSoundEventPos": where the sound the running machine just heard
// ("SoundEvent") was made, (0, 0, 0) without one; also left in "Return".
class cSGetSountEventPos : public cPosReturn
{
    DECLARE_CLASS(cSGetSountEventPos, cPosReturn);

public:
    tVec3<float> GetPos(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetByThisSquad": the running machine's ThisSquad.
class cSGetByThisSquad : public cSquadReturn
{
    DECLARE_CLASS(cSGetByThisSquad, cSquadReturn);

public:
    cNamedObject* GetSquad(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetByThisUnit": the squad of the running machine's ThisUnit.
class cSGetByThisUnit : public cSquadReturn
{
    DECLARE_CLASS(cSGetByThisUnit, cSquadReturn);

public:
    cNamedObject* GetSquad(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Squad.GetByVariable": the squad of the entity that the command target
// held by the variable VariableName names (a unit stands for its squad).
class cSGetByVariable : public cSquadReturn
{
    DECLARE_CLASS(cSGetByVariable, cSquadReturn);

public:
    cNamedObject* GetSquad(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cScriptVar* GetVariableName() const { return m_VariableName.Get(); }
    virtual void SetVariableName(cScriptVar* variable) { m_VariableName.Set(variable); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cScriptVar> m_VariableName;
};

// "Squad.GetByName": the world's squad named exactly SquadName; posts
// "cSGetByName: <name> squad not found" on every evaluation that misses.
// Printed as the name alone.
class cSGetByName : public cSquadReturn
{
    DECLARE_CLASS(cSGetByName, cSquadReturn);

public:
    cNamedObject* GetSquad(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetSquadName() const { return m_SquadName; }
    virtual void SetSquadName(const CString& name) { m_SquadName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_SquadName;
};

// The names of the world's squads in collection order, "name;name|" each.
class SquadNamesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
