// The calls a squad's scripts retreat with: the nearest panic point, how
// well the ground hides a squad or a target, and whether an entity stands
// within a ranged waypoint.
//
//     Squad.SetCommand(..., Target:Retreat.GetNearestPanicPoint(ThisSquad), ...)
//
// Missing or unsuitable arguments give false, 0 or an empty target; nothing
// is reported.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/NodeList.h"
#include "Game/ScriptFunctions/SquadReturn.h"

// "Retreat.GetNearestPanicPoint": the world's panic point nearest to
// Squad's squad (the first of equally near ones).
class cGetNearestPanicPoint : public cCommandTargetReturn
{
    DECLARE_CLASS(cGetNearestPanicPoint, cCommandTargetReturn);

public:
    cCommandTarget GetCommandTarget(cESContext* context) override;

    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_Squad;
};

// "Retreat.GetSquadHidingModifier": the mean defence of the ground under
// the members of Squad's squad, truncated; 0 without a squad or members.
class cGetSquadHidingModifier : public cESFInt
{
    DECLARE_CLASS(cGetSquadHidingModifier, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cSquadReturn* GetSquad() const { return m_Squad.Get(); }
    virtual void SetSquad(cSquadReturn* squad) { m_Squad.Set(squad); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cSquadReturn> m_Squad;
};

// "Retreat.GetHidingModifier": the defence of the ground at Entity's
// target, truncated.
class cGetHidingModifier : public cESFInt
{
    DECLARE_CLASS(cGetHidingModifier, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};

// "Waypoint.IsInRange": Entity's entity stands strictly within the Range
// of Waypoint's ranged waypoint.
class cWIsInRange : public cESCondition
{
    DECLARE_CLASS(cWIsInRange, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cCommandTargetReturn* GetWaypoint() const { return m_Waypoint.Get(); }
    virtual void SetWaypoint(cCommandTargetReturn* waypoint) { m_Waypoint.Set(waypoint); }
    virtual cCommandTargetReturn* GetEntity() const { return m_Entity.Get(); }
    virtual void SetEntity(cCommandTargetReturn* entity) { m_Entity.Set(entity); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cCommandTargetReturn> m_Waypoint;
    tESOwnedNode<cCommandTargetReturn> m_Entity;
};
