// The unit value functions of geometry and weapons: a unit's position, the
// position and heading of a dummy node of an entity's model, a unit's
// heading in whole degrees, its distance from its movement target, its rank
// by distance within its squad, a passenger's place in a vehicle, and the
// ranges and accuracies of the weapon "WeaponType" chooses (Primary when
// the running machine has none).
//
//     Unit.GetPos(Unit.GetByName(Scout))   also left in "Return"
//     Unit.GetTurnAngle(Unit.GetThisUnit)  0 to 360 degrees
//
// A call that misses its unit, entity or weapon gives its failure value
// silently.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Game/ScriptFunctions/UnitQueryBase.h"

using tUnitPosQuery = tUnitArgumentCall<cPosReturn, cUnitReturn>;
using tTargetIntQuery = tUnitArgumentCall<cESFInt>;
using tTargetFloatQuery = tUnitArgumentCall<cESFFloat>;
using tTwoTargetIntQuery = tUnitTwoArgumentCall<cESFInt>;

// "Unit.GetPos": the position of the entity Unit gives (of any kind), else
// of ThisUnit, (0, 0, 0) without one; also left in "Return" (an owned,
// temporary cVec3o). Run as a statement it runs Unit first.
class cUGetUnitPos : public tUnitPosQuery
{
    DECLARE_CLASS(cUGetUnitPos, tUnitPosQuery);

public:
    tVec3<float> GetPos(cESContext* context) override;
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteParameters(cSourceWriter& writer) const override;
    static void DeclareClass(cClass1& c);
};

// The dummy node "DummyName" of Entity's model (any entity; a soldier's
// pose is brought up to date first).
template <class tBase>
class tDummyQuery : public tUnitArgumentCall<tBase>
{
public:
    // "Entity:<entity>, DummyName:'<name>'".
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetDummyName() const { return m_DummyName; }
    virtual void SetDummyName(const CString& name) { m_DummyName = name; }

protected:
    CString m_DummyName;
};

extern template class tDummyQuery<cCommandTargetReturn>;
extern template class tDummyQuery<cESFFloat>;
using tDummyTargetQuery = tDummyQuery<cCommandTargetReturn>;
using tDummyFloatQuery = tDummyQuery<cESFFloat>;

// "Unit.GetDummyPos": a point target at the dummy's world position; empty
// without entity, model or dummy.
VANTREL_UNIT_CALL(cUGetDummyPos, tDummyTargetQuery, cCommandTarget, GetCommandTarget);
// "Unit.GetDummyDirection": the heading of the dummy's x axis in radians,
// -pi to pi (the model's own for an empty name); 0 when missing.
VANTREL_UNIT_CALL(cUGetDummyDirection, tDummyFloatQuery, float, GetFloat);

// "Unit.GetTurnAngle": Unit's "Direction" as whole degrees of a turn
// counted the other way from north, 0 to 360; 0 without a unit.
VANTREL_UNIT_CALL_WRITTEN(cUGetTurnAngle, tTargetIntQuery, int, GetInt);
// "Global.Unit.GetDistanceFromMoveTarget": from Unit to its movement
// target; 0 for no unit or an empty movement target.
VANTREL_UNIT_CALL_WRITTEN(cUGetDistanceFromMoveTarget, tTargetFloatQuery, float, GetFloat);
// "Unit.GetOrderByDistance": ThisUnit's rank (from 0) among its squad's
// members by distance to TargetUnit's position, ties in member order; 0
// without TargetUnit, ThisUnit or squad.
VANTREL_UNIT_CALL_WRITTEN(cUGetOrderByDistance, tTargetIntQuery, int, GetInt);
// "Unit.GetMountOrder": Passenger's (ThisUnit's when empty) place in
// Vehicle's passenger container (a squad: its first member); 0 otherwise.
VANTREL_UNIT_CALL_WRITTEN(cUGetMountOrder, tTwoTargetIntQuery, int, GetInt);
// "Global.Unit.GetAssaultRangeMax" (0 when missing) and
// "Global.Unit.GetAssaultRangeMin" (-1 when missing) of Unit's weapon.
VANTREL_UNIT_CALL_WRITTEN(cUGetAssaultRangeMax, tTargetIntQuery, int, GetInt);
VANTREL_UNIT_CALL_WRITTEN(cUGetAssaultRangeMin, tTargetIntQuery, int, GetInt);
// "Unit.CalcAccuracy": ThisUnit's weapon's hit accuracy at the distance to
// TargetUnit's position, times its experience factor, at most 100; -1 when missing.
VANTREL_UNIT_CALL_WRITTEN(cUCalcAccuracy, tTargetIntQuery, int, GetInt);
// ThisUnit's weapon type's "MinFiringAcc", "MaxFiringAcc" and their
// average rounded toward zero; -1 when missing.
VANTREL_UNIT_CALL(cUGetWeaponMinFiringAcc, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetWeaponMaxFiringAcc, cESFInt, int, GetInt);
VANTREL_UNIT_CALL(cUGetWeaponAvgFiringAcc, cESFInt, int, GetInt);
