// The script group "Unit" of conditions: what a unit is, sees, can hit and
// suffers, asked from if statements.
//
//     Unit.IsUnitInLOS()                  ThisUnit sees the unit Unit names (sight records)
//     Unit.HasLineOfSight(Scout At Tower) the scout sees the unit, or has a sight line to the point
//     Unit.CanAttack("ThisUnit",NULL)     there is an attacker, and the target (if any) lives
//
// Every condition evaluates its arguments anew on each run, in the order its
// comment gives (else declaration order), and answers false when what it
// needs is missing. ThisUnit is class-tested throughout. The sight answers
// come from the sight server's records of its last refresh: no condition
// draws a new sight line except the point tests.
#pragma once

#include "Common/Script/ESDebug.h"
#include "Game/ScriptFunctions/UnitQueryBase.h"

// The group; it cannot be made by name.
class cESCUnit : public cESCondition
{
    DECLARE_CLASS(cESCUnit, cESCondition);

public:
    ~cESCUnit() override = 0;

    static void DeclareClass(cClass1& c);
};

using tUnitCondition = tUnitArgumentCall<cESCUnit>;
using tUnitNodeCondition = tUnitArgumentCall<cESCUnit, cUnitReturn>;
using tTwoTargetCondition = tUnitTwoArgumentCall<cESCUnit>;
using tTwoUnitCondition = tUnitTwoArgumentCall<cESCUnit, cUnitReturn>;

// "Unit.IsEqual": Target is set and names ThisUnit (no unit and no ThisUnit
// are equal as well).
VANTREL_UNIT_CALL(cUIsEqual, tUnitCondition, bool, Evaluate);
// "Unit.HasLineOfFire" (Who, At): At's unit has a line-of-fire record of
// Who's unit, or Who's unit can shoot at At's point. "<Who> At <At>".
VANTREL_UNIT_CALL_WRITTEN(cUHasLineOfFire, tTwoTargetCondition, bool, Evaluate);
// "Unit.HasLineOfSight" (Who, At: unit nodes): Who's unit sees At's unit,
// or has a sight line to At's point.
VANTREL_UNIT_CALL_WRITTEN(cUHasLineOfSight, tTwoUnitCondition, bool, Evaluate);
// "Unit.IsFrozen": Unit's unit (a squad: its first member), else ThisUnit, is frozen.
VANTREL_UNIT_CALL_WRITTEN(cUIsFrozen, tUnitCondition, bool, Evaluate);
// "Unit.CanMount" (Target, Passenger; Passenger first): Passenger names a
// squad and the vehicle (Target's unit, else ThisUnit) can take it.
VANTREL_UNIT_CALL(cUCanMount, tTwoTargetCondition, bool, Evaluate);
// ThisUnit fired since last asked (the flag is taken), any active member of
// its squad is firing, its command was the user's.
VANTREL_UNIT_CALL(cUHasShotInLastFrame, cESCUnit, bool, Evaluate);
VANTREL_UNIT_CALL(cUIsAnyMemberFiring, cESCUnit, bool, Evaluate);
VANTREL_UNIT_CALL(cUIsUserCommand, cESCUnit, bool, Evaluate);
// "Unit.IsUnderAttack": an active member of another side aims at Unit's
// unit (ThisUnit when Unit gives none); the first such, in squad and member
// order, is left in "AttackerUnit" as an entity target.
VANTREL_UNIT_CALL(cUIsUnderAttack, tUnitNodeCondition, bool, Evaluate);
// ThisUnit's facing reached its target heading, it points its weapon at
// the target, it was triggered since last asked (taken), its fire completed.
VANTREL_UNIT_CALL(cUIsTurnCompleted, cESCUnit, bool, Evaluate);
VANTREL_UNIT_CALL(cUIsInShootAngle, cESCUnit, bool, Evaluate);
VANTREL_UNIT_CALL(cUHasTriggered, cESCUnit, bool, Evaluate);
VANTREL_UNIT_CALL(cUHasFireCompleted, cESCUnit, bool, Evaluate);
// "Unit.CanAttack" (SourceUnit, TargetUnit): an attacker (SourceUnit's
// unit, else ThisUnit) exists and the target unit, if any, is not dead.
VANTREL_UNIT_CALL_WRITTEN(cUCanAttack, tTwoTargetCondition, bool, Evaluate);
// "Unit.IsMoveTargetReached": ThisUnit has reached its command's target.
VANTREL_UNIT_CALL(cUIsMoveTargetReached, cESCUnit, bool, Evaluate);
// "Unit.IsUnitInLOSBySide": Unit names a point, or an active unit ThisUnit's side sees.
VANTREL_UNIT_CALL(cUIsUnitInLOSBySide, tUnitCondition, bool, Evaluate);
// "Unit.IsUnitInLOS": ThisUnit sees Unit's unit.
VANTREL_UNIT_CALL(cUIsUnitInLOS, tUnitCondition, bool, Evaluate);
// "Unit.IsSquadLOS": ThisUnit sees some member of Squad's squad.
VANTREL_UNIT_CALL_WRITTEN(cUIsSquadLOS, tUnitCondition, bool, Evaluate);

// "Unit.IsTargetReachable": ThisUnit can reach Target's position in the
// MovementStyle (-1: its default).
class cUIsTargetReachable : public tUnitCondition
{
    DECLARE_CLASS(cUIsTargetReachable, tUnitCondition);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetMovementStyle() const { return m_MovementStyle; }
    virtual void SetMovementStyle(int style) { m_MovementStyle = style; }

    static void DeclareClass(cClass1& c);

private:
    int m_MovementStyle = -1;
};

// "Unit.IsInShootRange": Target's position lies within the "MaxRange" of
// ThisUnit's weapon of the "WeaponType" style.
VANTREL_UNIT_CALL_WRITTEN(cUIsInShootRange, tUnitCondition, bool, Evaluate);
// "Unit.IsIdealShootPosition": Target's enemy unit is seen by ThisUnit, a
// friendly unit always counts; a point needs ThisUnit's sight line to it.
VANTREL_UNIT_CALL_WRITTEN(cUIsIdealShootPosition, tUnitCondition, bool, Evaluate);
