/*
 * Makes the tuning values of the tank, truck, helicopter and cannon movers reachable by name
 * through reflection. Each DeclareClass ties a name to a getter and setter of its class and marks
 * it as a companion property; no value is computed or checked here. The names are the keys by
 * which a property is found, so renaming one cuts it off from data that uses the old name.
 */
#include "Game/Locomotion/VehicleMoverProps.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cTankMoverProps);
IMPLEMENT_CLASS(cTruckMoverProps);
IMPLEMENT_CLASS(cHelicopterMoverProps);
IMPLEMENT_CLASS(cCannonMoverProps);

void cTankMoverProps::DeclareClass(cClass1& c)
{
    using P = cTankMoverProps;
    MarkCompanionProperty(c.AddProperty("VehicleWidth", &P::GetVehicleWidthAsWritten, &P::SetVehicleWidth));
    MarkCompanionProperty(c.AddProperty("TrackLength", &P::GetTrackLengthAsWritten, &P::SetTrackLength));
}

void cTruckMoverProps::DeclareClass(cClass1& c)
{
    using P = cTruckMoverProps;
    // The truck mover reads this in Init for its smallest turning circle and again each time it
    // steers, so a later change moves the steering limit but not the stored circle.
    MarkCompanionProperty(c.AddProperty("MaxSteeringAngle", &P::GetMaxSteeringAngleAsWritten, &P::SetMaxSteeringAngle));
    // Read at each wheel update; 0 stops the wheels from rolling but not the truck from driving.
    MarkCompanionProperty(c.AddProperty("WheelRadius", &P::GetWheelRadiusAsWritten, &P::SetWheelRadius));
}

void cHelicopterMoverProps::DeclareClass(cClass1& c)
{
    using P = cHelicopterMoverProps;
    MarkCompanionProperty(c.AddProperty("FlyingAltitude", &P::GetFlyingAltitudeAsWritten, &P::SetFlyingAltitude));
    MarkCompanionProperty(c.AddProperty("TurningAltitude", &P::GetTurningAltitudeAsWritten, &P::SetTurningAltitude));
    MarkCompanionProperty(c.AddProperty("StartingAltitude", &P::GetStartingAltitudeAsWritten, &P::SetStartingAltitude));
    MarkCompanionProperty(
        c.AddProperty("SteeringAcceleration", &P::GetSteeringAccelerationAsWritten, &P::SetSteeringAcceleration));
    MarkCompanionProperty(
        c.AddProperty("VerticalAcceleration", &P::GetVerticalAccelerationAsWritten, &P::SetVerticalAcceleration));
    MarkCompanionProperty(c.AddProperty("MaxVerticalSpeed", &P::GetMaxVerticalSpeedAsWritten, &P::SetMaxVerticalSpeed));
    MarkCompanionProperty(c.AddProperty("Pitch", &P::GetPitchAsWritten, &P::SetPitch));
    MarkCompanionProperty(c.AddProperty("LandingGradient", &P::GetLandingGradientAsWritten, &P::SetLandingGradient));
    MarkCompanionProperty(c.AddProperty("RotorSpeed", &P::GetRotorSpeedAsWritten, &P::SetRotorSpeed));
}

void cCannonMoverProps::DeclareClass(cClass1& c)
{
    using P = cCannonMoverProps;
    // The animations are given by name, as text, so they use plain getters rather than the
    // AsWritten ones.
    MarkCompanionProperty(c.AddProperty("IdleAnim", &P::GetIdleAnim, &P::SetIdleAnim));
    MarkCompanionProperty(c.AddProperty("FireAnim", &P::GetFireAnim, &P::SetFireAnim));
    MarkCompanionProperty(c.AddProperty("TargetAngleRange", &P::GetTargetAngleRangeAsWritten, &P::SetTargetAngleRange));
    MarkCompanionProperty(c.AddProperty("AnimSpeed", &P::GetAnimSpeedAsWritten, &P::SetAnimSpeed));
    MarkCompanionProperty(c.AddProperty("FireDelay", &P::GetFireDelay, &P::SetFireDelay));
}
