// cTruck: the wheeled transport. A vehicle that carries passengers and
// sounds its motor; it offers no fire command and only its mover turns it.
#pragma once

#include "Game/Entities/Vehicle.h"

class cTruck : public cVehicle
{
    DECLARE_CLASS(cTruck, cVehicle);

public:
    void CreateMover() override;
    CString GetCommandList() const override;
    // A truck does not turn toward what it watches.
    void TurnToPoint(float, float, float) override {}
};
