/*
 * Picks the concrete mover, settings, dynamics and turret classes for a unit by testing its kind
 * at run time. Each call that finds a match returns a newly allocated object built with the unit
 * as its owner. Movers and settings are made separately but belong together, so their two chains
 * of tests have to agree.
 */
#include "Game/Locomotion/KindMovers.h"

#include "Game/Entities/Cannon.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Truck.h"
#include "Game/Locomotion/CannonMover.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/SoldierMoverProps.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TruckMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Locomotion/VehicleMoverProps.h"

cEntityCompanion* CreateKindMoverProps(cUnit& unit)
{
    // The first matching test wins. A new kind needs a branch here and in CreateKindMover:
    // cHelicopterMover, for one, asks for cHelicopterMoverProps by type.
    if (unit.IsA<cSoldier>())
        return new cSoldierMoverProps(&unit);
    if (unit.IsA<cTank>())
        return new cTankMoverProps(&unit);
    if (unit.IsA<cTruck>())
        return new cTruckMoverProps(&unit);
    if (unit.IsA<cHelicopter>())
        return new cHelicopterMoverProps(&unit);
    if (unit.IsA<cCannon>())
        return new cCannonMoverProps(&unit);
    return nullptr;
}

cEntityController* CreateKindMover(cUnit& unit)
{
    if (unit.IsA<cSoldier>())
        return new cSoldierMover(&unit);
    if (unit.IsA<cTank>())
        return new cTankMover(&unit);
    if (unit.IsA<cTruck>())
        return new cTruckMover(&unit);
    if (unit.IsA<cHelicopter>())
        return new cHelicopterMover(&unit);
    if (unit.IsA<cCannon>())
        return new cCannonMover(&unit);
    // A caller has to expect null for a kind not listed above.
    return nullptr;
}

cEntityController* CreateKindDynamics(cUnit& unit) { return new cEntityDynamics(&unit); }

cEntityCompanion* CreateKindTurretControllerProps(cUnit& unit)
{
    return unit.IsA<cTank>() ? new cTurretControllerProps(&unit) : nullptr;
}

cEntityController* CreateKindTurretController(cUnit& unit)
{
    // The controller is built from a cTank, not a cUnit, so the cast both tests the kind and
    // supplies the pointer.
    auto* tank = ObjectCast<cTank>(&unit);
    return tank ? new cTurretController(tank) : nullptr;
}
