#include "Game/Locomotion/KindMovers.h"

#include "Game/Entities/Soldier.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/SoldierMoverProps.h"

cEntityCompanion* CreateKindMoverProps(cUnit& unit)
{
    if (unit.IsA<cSoldier>())
        return new cSoldierMoverProps(&unit);
    return nullptr;
}

cEntityController* CreateKindMover(cUnit& unit)
{
    if (unit.IsA<cSoldier>())
        return new cSoldierMover(&unit);
    return nullptr;
}
