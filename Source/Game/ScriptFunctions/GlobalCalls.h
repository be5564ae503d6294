// The "Global" calls: any machine (world, squad or unit) asks them about a
// squad or unit it names (claymores, ammunition, weapon ranges, losses,
// sight, being targeted or shot at, the ground's visibility) or has them
// reset squads, change a squad's side or AI mode and refill every soldier's
// stamina. None falls back to the running squad.
//
//     If Global.Squad.GetSumAmmo(Squad.GetByName("Alpha")) = 0 Then ...
//
// A missing or unsuitable squad or unit gives the call's neutral answer;
// nothing is reported.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/SquadReturn.h"

class cUnitReturn;

// The calls that take one squad, printed as it or the empty text given.
template <class tBase>
class tGlobalSquadCall : public tBase
{
public:
    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }

protected:
    // The squad Squad names; no fallback.
    cSquad* FindSquad(cESContext* context) const { return FindSquadOfTarget(m_Squad.Get(), context, false); }

    tESOwnedNode<cSquadReturn> m_Squad;
};

// "Global.Squad.IsDetonateClaymore": the squad's claymores were set off
// and none was placed since.
class cGIsSquadDetonateClaymore : public tGlobalSquadCall<cESCondition>
{
    DECLARE_CLASS(cGIsSquadDetonateClaymore, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Global.Squad.IsPlaceClaymore": the squad has a claymore placed.
class cGIsSquadPlaceClaymore : public tGlobalSquadCall<cESCondition>
{
    DECLARE_CLASS(cGIsSquadPlaceClaymore, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Global.Squad.ChangeOwner": the squad and its members change side. True.
class cGSChangeOwner : public tGlobalSquadCall<cESProcedure>
{
    DECLARE_CLASS(cGSChangeOwner, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetOwner() const { return m_Owner; }
    virtual void SetOwner(int owner) { m_Owner = owner; }

    static void DeclareClass(cClass1& c);

private:
    int m_Owner = 3;
};

// "Global.Squad.SetAIMode": the squad's AI mode (with its level and guard). True.
class cSSetAIMode : public tGlobalSquadCall<cESProcedure>
{
    DECLARE_CLASS(cSSetAIMode, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetAIMode() const { return m_AIMode; }
    virtual void SetAIMode(int mode) { m_AIMode = mode; }

    static void DeclareClass(cClass1& c);

private:
    int m_AIMode = 0;
};

// "Global.Squad.IsSquadTargetted": a living squad of another fighting side
// is ordered against the squad or one of its units.
class cGIsSquadTargeted : public tGlobalSquadCall<cESCondition>
{
    DECLARE_CLASS(cGIsSquadTargeted, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Global.Squad.SquadLookSquad": Squad sees TargetSquad.
class cGSquadLookSquad : public tGlobalSquadCall<cESCondition>
{
    DECLARE_CLASS(cGSquadLookSquad, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetTargetSquad() const { return m_TargetSquad.Get(); }
    virtual void SetTargetSquad(cSquadReturn* squad) { m_TargetSquad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_TargetSquad;
};

// "Global.Squad.ResetSquad": Squad's squad and every squad of GroupName
// drop their orders and paths and walk normally. False.
class cGResetSquad : public tGlobalSquadCall<cESProcedure>
{
    DECLARE_CLASS(cGResetSquad, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetGroupName() const { return m_GroupName; }
    virtual void SetGroupName(const CString& name) { m_GroupName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_GroupName;
};

// "Global.Squad.SquadHasShootSquad": one of Squads has damaged TargetSquad.
class cGSquadHasShootMe : public cESCondition
{
    DECLARE_CLASS(cGSquadHasShootMe, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetTargetSquad() const { return m_TargetSquad.Get(); }
    virtual void SetTargetSquad(cSquadReturn* squad) { m_TargetSquad.Set(squad); }
    virtual int GetSquadCount() const { return m_Squads.Count(); }
    virtual cSquadReturn* GetSquadAt(int index) const { return m_Squads.At(index); }
    virtual void InsertSquad(cSquadReturn* squad, int index) { m_Squads.Insert(squad, index); }
    virtual void RemoveSquad(int index) { m_Squads.Remove(index); }
    void SwapSquads(int first, int second) { m_Squads.Swap(first, second); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_TargetSquad;
    tESNodeList<cSquadReturn> m_Squads;
};

// "Global.Squad.GetSumAmmo": the rounds the squad's weapons of the style
// (or all its weapons) have left; 1 as soon as one is unlimited.
class cGGetSumAmmo : public tGlobalSquadCall<cESFInt>
{
    DECLARE_CLASS(cGGetSumAmmo, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetAmmoType() const { return m_AmmoType; }
    virtual void SetAmmoType(int style) { m_AmmoType = style; }
    virtual bool GetAnyWeapon() const { return m_AnyWeapon; }
    virtual void SetAnyWeapon(bool any) { m_AnyWeapon = any; }

    static void DeclareClass(cClass1& c);

private:
    int m_AmmoType = 7;
    bool m_AnyWeapon = false;
};

// "Global.Unit.GetAmmo": the rounds the unit's weapon of the style has
// left; -1 when it is unlimited, 0 without one.
class cGUGetAmmo : public cESFInt
{
    DECLARE_CLASS(cGUGetAmmo, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetAmmoType() const { return m_AmmoType; }
    virtual void SetAmmoType(int style) { m_AmmoType = style; }
    virtual cUnitReturn* GetUnit() const { return m_Unit.Get(); }
    virtual void SetUnit(cUnitReturn* unit) { m_Unit.Set(unit); }

    static void DeclareClass(cClass1& c);

private:
    int m_AmmoType = 7;
    tESOwnedNode<cUnitReturn> m_Unit;
};

// The stances "Global.Squad.GetSquadVisiblyModifier" asks about:
// "SQUAD" (the squad's own), "STANDING", "LAYING".
class cGGetSquadVisiblyModifierEnum : public cEnumAttribute
{
public:
    enum eStance : int
    {
        eSquad,
        eStanding,
        eLaying,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "Global.Squad.GetSquadVisiblyModifier": how far units are seen on the
// ground at Squad's position, standing or laying (for SQUAD: laying while
// the squad crawls).
class cGGetSquadVisiblyModifier : public tGlobalSquadCall<cESFInt>
{
    DECLARE_CLASS(cGGetSquadVisiblyModifier, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetGetType() const { return m_GetType; }
    virtual void SetGetType(int type) { m_GetType = type; }

    static void DeclareClass(cClass1& c);

private:
    int m_GetType = cGGetSquadVisiblyModifierEnum::eSquad;
};

// "Global.Squad.GetDeadUnitCount": the dead members of Squad's squad, else
// of every squad of GroupName.
class cGGetDeadUnitCount : public tGlobalSquadCall<cESFInt>
{
    DECLARE_CLASS(cGGetDeadUnitCount, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetGroupName() const { return m_GroupName; }
    virtual void SetGroupName(const CString& name) { m_GroupName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_GroupName;
};

// "Global.Squad.GetWeaponMinRange": the MinRange of the weapon of the
// style of the squad's first member; -1 without one.
class cGGetWeaponMinRange : public tGlobalSquadCall<cESFInt>
{
    DECLARE_CLASS(cGGetWeaponMinRange, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Global.Squad.GetWeaponMaxRange": the same weapon's MaxRange.
class cGGetWeaponMaxRange : public tGlobalSquadCall<cESFInt>
{
    DECLARE_CLASS(cGGetWeaponMaxRange, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// "Global.ResetStaminas": every squad member's stamina full. True.
class cGSResetStamina : public cESProcedure
{
    DECLARE_CLASS(cGSResetStamina, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Global.GetClickCounter": the player's right clicks on the game view
// (this peer's own count).
class cGGetClickCounter : public cESFInt
{
    DECLARE_CLASS(cGGetClickCounter, cESFInt);

public:
    int GetInt(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};
