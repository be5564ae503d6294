// cEntityMoverProps: the tuning every mover shares (acceleration, speed,
// steering, body length, tolerances, turn angles). A unit keeps it beside
// its mover as a companion of its kind, so placed units share their
// prototype's values.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Game/Entities/EntityCompanions.h"

class cEntityMoverProps : public cEntityCompanion
{
    DECLARE_CLASS(cEntityMoverProps, cEntityCompanion);

public:
    explicit cEntityMoverProps(cEntity* owner = nullptr) : cEntityCompanion(owner) {}

    VANTREL_ROW_FIELD(float, Acceleration, 0.01f);
    VANTREL_ROW_FIELD(float, NegativeAcceleration, 0.01f);
    VANTREL_ROW_FIELD(float, MaxSpeed, 0.2f);
    VANTREL_ROW_FIELD(float, SteeringSpeed, 0.1f);
    // The ground is sampled this far ahead of the body.
    VANTREL_ROW_FIELD(float, EntityLength, 5.5f);
    VANTREL_ROW_FIELD(float, WaypointPosTolerance, 0.5f);
    // Closer than this to the mover's target counts as arrived.
    VANTREL_ROW_FIELD(float, TargetPosTolerance, 0.2f);
    // A heading error (radians) below this counts as facing the target.
    VANTREL_ROW_FIELD(float, MinTurnAngle, 0.35f);
    VANTREL_ROW_FIELD(float, MaxTurnAngle, 1.5f);

    static void DeclareClass(cClass1& c);
};
