#include "Game/Locomotion/EntityMoverProps.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cEntityMoverProps);

void cEntityMoverProps::DeclareClass(cClass1& c)
{
    using P = cEntityMoverProps;
    MarkCompanionProperty(c.AddProperty("Acceleration", &P::GetAcceleration, &P::SetAcceleration));
    MarkCompanionProperty(
        c.AddProperty("NegativeAcceleration", &P::GetNegativeAcceleration, &P::SetNegativeAcceleration));
    MarkCompanionProperty(c.AddProperty("MaxSpeed", &P::GetMaxSpeed, &P::SetMaxSpeed));
    MarkCompanionProperty(c.AddProperty("SteeringSpeed", &P::GetSteeringSpeed, &P::SetSteeringSpeed));
    MarkCompanionProperty(c.AddProperty("EntityLength", &P::GetEntityLength, &P::SetEntityLength));
    MarkCompanionProperty(
        c.AddProperty("WaypointPosTolerance", &P::GetWaypointPosTolerance, &P::SetWaypointPosTolerance));
    MarkCompanionProperty(
        c.AddProperty("TargetPosTolerance", &P::GetTargetPosTolerance, &P::SetTargetPosTolerance));
    MarkCompanionProperty(c.AddProperty("MinTurnAngle", &P::GetMinTurnAngle, &P::SetMinTurnAngle));
    MarkCompanionProperty(c.AddProperty("MaxTurnAngle", &P::GetMaxTurnAngle, &P::SetMaxTurnAngle));
}
