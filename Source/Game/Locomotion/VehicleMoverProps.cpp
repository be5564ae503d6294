#include "Game/Locomotion/VehicleMoverProps.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cTankMoverProps);
IMPLEMENT_CLASS(cTruckMoverProps);
IMPLEMENT_CLASS(cHelicopterMoverProps);
IMPLEMENT_CLASS(cCannonMoverProps);

void cTankMoverProps::DeclareClass(cClass1& c)
{
    using P = cTankMoverProps;
    MarkCompanionProperty(c.AddProperty("VehicleWidth", &P::GetVehicleWidth, &P::SetVehicleWidth));
    MarkCompanionProperty(c.AddProperty("TrackLength", &P::GetTrackLength, &P::SetTrackLength));
}

void cTruckMoverProps::DeclareClass(cClass1& c)
{
    using P = cTruckMoverProps;
    MarkCompanionProperty(c.AddProperty("MaxSteeringAngle", &P::GetMaxSteeringAngle, &P::SetMaxSteeringAngle));
    MarkCompanionProperty(c.AddProperty("WheelRadius", &P::GetWheelRadius, &P::SetWheelRadius));
}

void cHelicopterMoverProps::DeclareClass(cClass1& c)
{
    using P = cHelicopterMoverProps;
    MarkCompanionProperty(c.AddProperty("FlyingAltitude", &P::GetFlyingAltitude, &P::SetFlyingAltitude));
    MarkCompanionProperty(c.AddProperty("TurningAltitude", &P::GetTurningAltitude, &P::SetTurningAltitude));
    MarkCompanionProperty(c.AddProperty("StartingAltitude", &P::GetStartingAltitude, &P::SetStartingAltitude));
    MarkCompanionProperty(
        c.AddProperty("SteeringAcceleration", &P::GetSteeringAcceleration, &P::SetSteeringAcceleration));
    MarkCompanionProperty(
        c.AddProperty("VerticalAcceleration", &P::GetVerticalAcceleration, &P::SetVerticalAcceleration));
    MarkCompanionProperty(c.AddProperty("MaxVerticalSpeed", &P::GetMaxVerticalSpeed, &P::SetMaxVerticalSpeed));
    MarkCompanionProperty(c.AddProperty("Pitch", &P::GetPitch, &P::SetPitch));
    MarkCompanionProperty(c.AddProperty("LandingGradient", &P::GetLandingGradient, &P::SetLandingGradient));
    MarkCompanionProperty(c.AddProperty("RotorSpeed", &P::GetRotorSpeed, &P::SetRotorSpeed));
}

void cCannonMoverProps::DeclareClass(cClass1& c)
{
    using P = cCannonMoverProps;
    MarkCompanionProperty(c.AddProperty("IdleAnim", &P::GetIdleAnim, &P::SetIdleAnim));
    MarkCompanionProperty(c.AddProperty("FireAnim", &P::GetFireAnim, &P::SetFireAnim));
    MarkCompanionProperty(c.AddProperty("TargetAngleRange", &P::GetTargetAngleRange, &P::SetTargetAngleRange));
    MarkCompanionProperty(c.AddProperty("AnimSpeed", &P::GetAnimSpeed, &P::SetAnimSpeed));
    MarkCompanionProperty(c.AddProperty("FireDelay", &P::GetFireDelay, &P::SetFireDelay));
}
