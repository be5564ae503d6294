// The value functions that deliver what a script call acts on: a command
// target (cCommandTargetReturn), a unit (cUnitReturn) or a position
// (cPosReturn). Argument properties of script calls name one of them as the
// class their child node must have; cCommandTargetReturn admits every
// target function (units, squads, entities, waypoints, positions),
// cUnitReturn only those that deliver a unit. All three are groups that the
// factory does not make.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Script/ESDebug.h"
#include "Game/AI/AICommand.h"

class cNamedObject;

class cCommandTargetReturn : public cESFunction
{
    DECLARE_CLASS(cCommandTargetReturn, cESFunction);

public:
    // The target, made anew on every evaluation.
    virtual cCommandTarget GetCommandTarget(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};

class cUnitReturn : public cCommandTargetReturn
{
    DECLARE_CLASS(cUnitReturn, cCommandTargetReturn);

public:
    // An entity target of the unit; an empty target without one.
    cCommandTarget GetCommandTarget(cESContext* context) override;
    // The unit; may be null.
    virtual cNamedObject* GetUnit(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};

class cPosReturn : public cCommandTargetReturn
{
    DECLARE_CLASS(cPosReturn, cCommandTargetReturn);

public:
    // A point target at the position.
    cCommandTarget GetCommandTarget(cESContext* context) override;
    virtual tVec3<float> GetPos(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};
