// The unit kinds side by side: each is made by name, is not placeable in
// the editor on its own (its squad makes it) while a trap is, offers its
// own commands, and its companions refuse to be made by name;
// the truck and the cannon keep their direction, the cannon aims by its
// own heading and fires through its mover.
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/Cannon.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Truck.h"
#include "Game/Entities/VehicleServices.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// A cannon mover that counts its fire cycles.
class cRecordingCannonMover : public cStandingMover, public iCannonMover
{
public:
    explicit cRecordingCannonMover(cUnit* owner) : cStandingMover(owner) {}

    void Fire() override { ++fired; }
    float GetTargetAngleRange() const override { return targetAngleRange; }

    int fired = 0;
    // The test writes this field directly and the cannon's check reads it through
    // GetTargetAngleRange, so the aim window can change between rows without a new mover.
    float targetAngleRange = 1.2f;
};

// Hands the recording mover to whichever unit it is asked for, so a truck placed under this host
// is given one as well as the gun.
class cCannonTestHost : public cEntityTestHost
{
public:
    cEntityController* CreateMover(cUnit& unit) override { return new cRecordingCannonMover(&unit); }
};
} // namespace

TEST(UnitKinds, EachKindIsMadeByNameNotPlaceableOnItsOwnOffersItsCommandsAndKeepsItsCompanions)
{
    cEntityTestHost host;
    const struct
    {
        const char* name;
        const char* commands; // null: the kind offers none
    } kinds[] = {
        {"cSoldier", "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|GUARD|FIRE|"
                     "FIRE_MULTIPLE|RETURN_FIRE|PLACE_CLAYMORE|DETONATE_CLAYMORE|ASSAULT|FORMATION|REQUEST_SMOKE|"
                     "REQUEST_AIR_STRIKE|REQUEST_ARTILLERY|REMOVE_TRAP|THROW_GRENADE|THROW_SMOKE_GRENADE|"
                     "THROW_SATCHEL|HEAL|MOUNT|STOP"},
        {"cHeavySoldier",
         "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|MOVEMENT_STYLE_RUN|MOVEMENT_STYLE_CRAWL|HIDE|GUARD|FIRE|RETURN_FIRE|"
         "ASSAULT|FORMATION|MOUNT|STOP"},
        {"cVehicle", "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|GUARD|FIRE|FIRE_SECONDARY|RETURN_FIRE|ASSAULT|UNMOUNT|STOP|"
                     "FIRE_MULTIPLE"},
        {"cTank", "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|GUARD|FIRE|RETURN_FIRE|FIRE_SECONDARY|ASSAULT|UNMOUNT|STOP|"
                  "FIRE_MULTIPLE"},
        {"cTruck", "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|UNMOUNT|STOP"},
        {"cHelicopter", "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|FIRE|RETURN_FIRE|UNMOUNT|STOP"},
        {"cCannon", "EMPTY|GUARD|FIRE|FIRE_MULTIPLE|FIRE_ILLUMINATION|STOP"},
        {"cTrap", nullptr},
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        cClass* metaclass = cClass::FindClass(kind.name);
        // The handle owns the object and releases it at the end of the pass, before the next kind
        // is made. The static_cast checks nothing, so a name added to the table must belong to a
        // class derived from cEntity.
        tEntityOf<cEntity> made(static_cast<cEntity*>(metaclass->CreateObject()));
        const bool unit = dynamic_cast<cUnit*>(made.get()) != nullptr;
        // Compares two yes-or-no answers, which covers both directions: a unit must carry the
        // attribute, and the trap, for which the cast gives null, must lack it.
        EXPECT_EQ(metaclass->GetAttribute(kAttrNotPlaceable) != nullptr, unit) << "as the unit it derives from";
        if (kind.commands)
        {
            // The list is compared as one string, so the order of the commands counts too. A kind
            // with commands that is no unit would make the reference cast throw std::bad_cast.
            EXPECT_EQ(Str(dynamic_cast<cUnit&>(*made).GetCommandList()), kind.commands);
        }
    }
    // The delete is there for a creation that unexpectedly succeeds: the object is then freed
    // instead of leaking.
    for (const char* companion : {"cTankProps", "cHelicopterProps", "cTrapProps"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(companion)->CreateObject(); }),
                  std::string(companion) + " cannot be created indirectly.");
    EXPECT_NE(cTrapProps::GetStaticClass()->GetAttribute(kAttrAllProperties), nullptr);
}

TEST(UnitKinds, TrucksAndCannonsKeepTheirDirection)
{
    cCannonTestHost host;
    auto truckPrototype = MakeKind<cTruck>("Lorry");
    auto truck = PlaceKind(*truckPrototype, "Lorry1");
    auto cannonPrototype = MakeKind<cCannon>("Gun");
    auto cannon = PlaceKind(*cannonPrototype, "Gun1");
    const Quaternion truckBefore = truck->GetRot();
    truck->TurnToPoint(10.0f, 5.0f, 0.0f);
    EXPECT_EQ(truck->GetRot().z, truckBefore.z) << "only its mover turns a truck";
    const Quaternion cannonBefore = cannon->GetRot();
    cannon->TurnToPoint(10.0f, 5.0f, 0.0f);
    cannon->TurnTo(1.0f);
    // For a turn about z the heading lies in z and w together, so both are compared, and without
    // tolerance: even a slight turn by either call would show.
    EXPECT_EQ(cannon->GetRot().z, cannonBefore.z) << "a gun keeps the direction it was placed with";
    EXPECT_EQ(cannon->GetRot().w, cannonBefore.w);
}

TEST(UnitKinds, ACannonAimsByItsOwnHeadingAndFiresThroughItsMover)
{
    cCannonTestHost host;
    host.worldGameTime = 4321;
    auto prototype = MakeKind<cCannon>("Gun");
    auto cannon = PlaceKind(*prototype, "Gun1");
    auto& mover = dynamic_cast<cRecordingCannonMover&>(*cannon->GetMover());
    cannon->SetPos({1.0f, 1.0f, 0.0f});

    // From (1, 1) to (1, 3) the offset is 0 along x and 2 along y, so the heading is atan2(2, 0),
    // a quarter turn.
    cannon->AimAt(cCommandTarget(tVec3<float>{1.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(cannon->GetAimDirection(), 1.5707964f) << "straight along y";
    // The target shares the gun's x and y, so the offset in the plane is zero and gives no
    // heading; the previous aim has to survive.
    cannon->AimAt(cCommandTarget(tVec3<float>{1.0f, 1.0f, 9.0f}));
    EXPECT_FLOAT_EQ(cannon->GetAimDirection(), 1.5707964f) << "a target straight above changes nothing";

    // Placed at 3.0, aiming at -3.0: 2 pi - 6 apart across the wrap.
    cannon->SetDirection(3.0f);
    cannon->SetAimDirection(-3.0f);
    const struct
    {
        float range;
        bool aimed;
    } rows[] = {{0.29f, true}, {0.28f, false}, {1.2f, true}};
    // The gap is about 0.2832: 0.29 covers it and 0.28 just misses. Without the wrap the gap would
    // be 6 and even the 1.2 row would fail.
    for (const auto& row : rows)
    {
        mover.targetAngleRange = row.range;
        EXPECT_EQ(cannon->IsInShootAngle(), row.aimed) << row.range;
    }

    // The clock was set to 4321 on the host beforehand, so finding that number as the last shoot
    // time shows that the shot was stamped with the world's game time.
    cannon->BeginFire(7, cCommandTarget());
    EXPECT_EQ(mover.fired, 1);
    EXPECT_EQ(cannon->GetLastShootTime(), 4321);
    EXPECT_TRUE(cannon->TakeFiredFlag());
}
