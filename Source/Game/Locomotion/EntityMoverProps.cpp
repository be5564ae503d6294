/*
 * Registers the float tuning values as properties and gives the movers' getters their fallback for
 * bad numbers. Properties go through the AsWritten getters and plain setters, so a NaN or infinity
 * is stored and written back unchanged. Replacement happens on reading: a mover's getter finds the
 * stored value not finite, calls CheckedMoverValue and gets the field's default.
 */
#include "Game/Locomotion/EntityMoverProps.h"

#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Entities/Entity.h"

#include <cmath>

IMPLEMENT_CLASS(cEntityMoverProps);

float CheckedMoverValue(const cEntityCompanion& props, const char* key, float value, float fallback)
{
    // The macro's getters have already made this test; it serves code that calls the function
    // directly.
    if (std::isfinite(value))
        return value;
    const cEntity* owner = props.GetOwner();
    CString text;
    text.Format("%s: %s is not a number", owner ? owner->GetName().GetString() : "(no prototype)", key);
    cDataErrors::RaiseOnce(cException(text, kSimpleExceptionKind));
    return fallback;
}

void cEntityMoverProps::DeclareClass(cClass1& c)
{
    using P = cEntityMoverProps;
    // A field declared with the macro but not added here has no property and keeps its default
    // unless code sets it.
    MarkCompanionProperty(c.AddProperty("Acceleration", &P::GetAccelerationAsWritten, &P::SetAcceleration));
    MarkCompanionProperty(
        c.AddProperty("NegativeAcceleration", &P::GetNegativeAccelerationAsWritten, &P::SetNegativeAcceleration));
    MarkCompanionProperty(c.AddProperty("MaxSpeed", &P::GetMaxSpeedAsWritten, &P::SetMaxSpeed));
    MarkCompanionProperty(c.AddProperty("SteeringSpeed", &P::GetSteeringSpeedAsWritten, &P::SetSteeringSpeed));
    MarkCompanionProperty(c.AddProperty("EntityLength", &P::GetEntityLengthAsWritten, &P::SetEntityLength));
    MarkCompanionProperty(
        c.AddProperty("WaypointPosTolerance", &P::GetWaypointPosToleranceAsWritten, &P::SetWaypointPosTolerance));
    MarkCompanionProperty(
        c.AddProperty("TargetPosTolerance", &P::GetTargetPosToleranceAsWritten, &P::SetTargetPosTolerance));
    MarkCompanionProperty(c.AddProperty("MinTurnAngle", &P::GetMinTurnAngleAsWritten, &P::SetMinTurnAngle));
    MarkCompanionProperty(c.AddProperty("MaxTurnAngle", &P::GetMaxTurnAngleAsWritten, &P::SetMaxTurnAngle));
}
