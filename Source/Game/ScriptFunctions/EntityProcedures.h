// The script group "Entity" and "Trap.Remove": statements that act on any
// placed entity of a level. They never throw and post nothing: a missing
// argument, a missing entity or one of another kind leaves the world as it
// was.
//
//     Entity.Hide(Group: Bridge)            every entity of the group "Bridge"
//     Entity.SetPos(Target: Jeep, Position: Gate)
//     Entity.PlayAnim(Door)                 the animated entity "Door" plays AnimName
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESDebug.h"
#include "Game/ScriptFunctions/TargetReturns.h"

class cEntity;

// The group; it cannot be made by name.
class cEEntity : public cESProcedure
{
    DECLARE_CLASS(cEEntity, cESProcedure);

public:
    ~cEEntity() override = 0;

    static void DeclareClass(cClass1& c);
};

// "Trap.Remove": the Unit disarms the Trap and says so. Always true.
class cTRemoveTrap : public cESProcedure
{
    DECLARE_CLASS(cTRemoveTrap, cESProcedure);

public:
    // What a soldier says when a trap is disarmed.
    static constexpr int kTrapRemovedSpeech = 50;

    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetUnit() const { return m_Unit.Get(); }
    virtual void SetUnit(cCommandTargetReturn* node) { m_Unit.Set(node); }
    virtual cCommandTargetReturn* GetTrap() const { return m_Trap.Get(); }
    virtual void SetTrap(cCommandTargetReturn* node) { m_Trap.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Unit;
    tESOwnedNode<cCommandTargetReturn> m_Trap;
};

// "Entity.SetHP": a vulnerable entity's hit points; 0 also damages it, so it
// dies the usual way.
class cESetHP : public cEEntity
{
    DECLARE_CLASS(cESetHP, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESDebug* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cESDebug* node) { m_Entity.Set(node); }
    virtual int GetHp() const { return m_Hp; }
    virtual void SetHp(int hp) { m_Hp = hp; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESDebug> m_Entity;
    int m_Hp = 0;
};

// "Entity.PlayAnim": the animated entity of that name plays AnimName.
class cEPlayAnim : public cEEntity
{
    DECLARE_CLASS(cEPlayAnim, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetEntity() const { return m_Entity; }
    virtual void SetEntity(const CString& name) { m_Entity = name; }
    virtual CString GetAnimName() const { return m_AnimName; }
    virtual void SetAnimName(const CString& name) { m_AnimName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Entity;
    CString m_AnimName;
};

// "Entity.PlayEffect": the effect player of that name starts its effect again.
class cEPlayEffect : public cEEntity
{
    DECLARE_CLASS(cEPlayEffect, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetEntity() const { return m_Entity; }
    virtual void SetEntity(const CString& name) { m_Entity = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Entity;
};

// "Entity.SetFOWBeaconState": switches a fog-of-war beacon.
class cESetFOWBeaconState : public cEEntity
{
    DECLARE_CLASS(cESetFOWBeaconState, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetBeacon() const { return m_Beacon.Get(); }
    virtual void SetBeacon(cCommandTargetReturn* node) { m_Beacon.Set(node); }
    virtual bool GetActive() const { return m_Active; }
    virtual void SetActive(bool active) { m_Active = active; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Beacon;
    bool m_Active = true;
};

// "Entity.SetPos": the Target (ThisUnit when it names none) moves to the
// Position; with RotateToTargetDir it also takes an entity Position's
// orientation. False without a Position or an entity to move.
class cESetPos : public cEEntity
{
    DECLARE_CLASS(cESetPos, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual cCommandTargetReturn* GetPosition() const { return m_Position.Get(); }
    virtual void SetPosition(cCommandTargetReturn* node) { m_Position.Set(node); }
    virtual bool GetRotateToTargetDir() const { return m_RotateToTargetDir; }
    virtual void SetRotateToTargetDir(bool rotate) { m_RotateToTargetDir = rotate; }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    tESOwnedNode<cCommandTargetReturn> m_Position;
    bool m_RotateToTargetDir = false;
};

// "Entity.Remove": the Target leaves the world. It is hidden and stopped at
// once and ended after the script pass, which may be running its own machine.
class cERemove : public cEEntity
{
    DECLARE_CLASS(cERemove, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
};

// "Entity.SetStatus" and its six kinds: ApplyStatus on the Target's entity,
// or, without a Target, on every entity of the world whose group name is
// exactly GroupName. Always true; the base kind changes nothing.
class cESetStatus : public cEEntity
{
    DECLARE_CLASS(cESetStatus, cEEntity);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetTarget() const { return m_Target.Get(); }
    virtual void SetTarget(cCommandTargetReturn* node) { m_Target.Set(node); }
    virtual CString GetGroupName() const { return m_GroupName; }
    virtual void SetGroupName(const CString& name) { m_GroupName = name; }
    virtual void ApplyStatus(cEntity&) {}
    // "T: " and the Target's name for the editor, evaluated aside without
    // touching the game; empty when it names no entity. Writing it does nothing.
    virtual CString GetTargetName() const;
    virtual void SetTargetName(const CString&) {}

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Target;
    CString m_GroupName;
};

class cEHide : public cESetStatus
{
    DECLARE_CLASS(cEHide, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;
    static void DeclareClass(cClass1& c);
};

class cEShow : public cESetStatus
{
    DECLARE_CLASS(cEShow, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;
    static void DeclareClass(cClass1& c);
};

class cEDeactivate : public cESetStatus
{
    DECLARE_CLASS(cEDeactivate, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;
    static void DeclareClass(cClass1& c);
};

class cEActivate : public cESetStatus
{
    DECLARE_CLASS(cEActivate, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;
    static void DeclareClass(cClass1& c);
};

class cEDefreeze : public cESetStatus
{
    DECLARE_CLASS(cEDefreeze, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;
    static void DeclareClass(cClass1& c);
};

// Freezes for Time 100 ms ticks.
class cEFreeze : public cESetStatus
{
    DECLARE_CLASS(cEFreeze, cESetStatus);

public:
    void ApplyStatus(cEntity& entity) override;

    virtual int GetTime() const { return m_Time; }
    virtual void SetTime(int ticks) { m_Time = ticks; }

    static void DeclareClass(cClass1& c);

private:
    int m_Time = 10;
};

// The names of the world's animated entities, "name;name|" each.
class AnimatedEntityNamesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// The names of the world's effect players, "name;name|" each.
class EffectPlayerEntityNamesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
