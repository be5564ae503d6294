#include "Game/Locomotion/EntityMoverProps.h"

#include "Common/Reflection/Class.h"
#include "Common/System/LogChannel.h"
#include "Game/Entities/Entity.h"

#include <cmath>

IMPLEMENT_CLASS(cEntityMoverProps);

float CheckedMoverValue(const cEntityCompanion& props, const char* key, float value, float fallback)
{
    if (std::isfinite(value))
        return value;
    const cEntity* owner = props.GetOwner();
    WarningLog.Printf("%s: %s is not a number; %g is taken", owner ? owner->GetName().GetString() : "(no prototype)",
                      key, double(fallback));
    return fallback;
}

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
