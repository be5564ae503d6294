// Vehicles: the commands they offer, passenger squads named and carried
// along, the container of soldiers getting on or off, and unloading.
#include "Game/Entities/Vehicle.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/Soldier.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
class Vehicle : public testing::Test
{
protected:
    void SetUp() override
    {
        host.SetParameters({{"soldier_damagesoundrange", "25"}});
        vehiclePrototype = MakeKind<cVehicle>("Carrier");
        vehicle = PlaceKind(*vehiclePrototype, "Carrier1");
        soldierPrototype = MakeKind<cSoldier>("Rifleman");
    }

    // A squad of the world with that many soldiers, the first `disabled` of them disabled.
    cTestSquad& AddSquad(const char* name, int soldiers, int disabled = 0)
    {
        // The reference returned is to the squad itself and not to its slot in the vector, so it
        // stays good when a later call makes the vector grow.
        auto& squad = squads.emplace_back(new cTestSquad);
        squad->SetName(name);
        host.AddToWorld(*squad);
        for (int i = 0; i < soldiers; ++i)
        {
            // All squads share this list in the order of creation: after squads of 2 and 2,
            // members[2] is the first soldier of the second squad. The tests index it that way.
            auto& soldier = members.emplace_back(PlaceKind(*soldierPrototype, "Soldier"));
            squad->Join(*soldier);
            if (i < disabled)
                soldier->SetEnabled(false);
        }
        return *squad;
    }

    // Members are destroyed in reverse order, so the host, declared first, outlives the vehicle,
    // the soldiers and the squads.
    cEntityTestHost host;
    tEntityOf<cVehicle> vehiclePrototype;
    tEntityOf<cVehicle> vehicle;
    tEntityOf<cSoldier> soldierPrototype;
    std::vector<tEntityOf<cSoldier>> members;
    std::vector<tEntityOf<cTestSquad>> squads;
};
} // namespace

TEST_F(Vehicle, CommandsCompanionsAndDefence)
{
    // The list is compared as one text, so the order of the commands counts as well as their
    // presence.
    EXPECT_EQ(Str(vehicle->GetCommandList()),
              "EMPTY|MOVE|MOVEMENT_STYLE_SIMPLE|GUARD|FIRE|FIRE_SECONDARY|RETURN_FIRE|ASSAULT|UNMOUNT|STOP|"
              "FIRE_MULTIPLE");
    ASSERT_TRUE(ObjectCast<cVehicleProps>(vehicle->GetProps()));
    // The default of 8 is the limit that the sums in the container test below work against.
    EXPECT_EQ(ObjectCast<cVehicleProps>(vehicle->GetProps())->GetMaxPassengersNum(), 8);
    EXPECT_FALSE(vehicle->HasTerrainDefence());
    EXPECT_FALSE(vehicle->HasActivityDefence());
    EXPECT_TRUE(IsVehicleKind(*vehicle));
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cVehicleProps")->CreateObject(); }),
              "cVehicleProps cannot be created indirectly.");
}

TEST_F(Vehicle, PassengersAreNamedOnceAndCountTheirEnabledMembers)
{
    cTestSquad& alpha = AddSquad("Alpha", 3, 1);
    cTestSquad& bravo = AddSquad("Bravo", 2);
    vehicle->AddPassenger(alpha);
    vehicle->AddPassenger(bravo);
    // Adding Alpha again must change neither the names nor the count: 2 enabled of Alpha's 3 plus
    // Bravo's 2 make 4.
    vehicle->AddPassenger(alpha);
    EXPECT_EQ(Str(vehicle->GetPassengers()), "Alpha|Bravo");
    EXPECT_EQ(vehicle->GetPassengersNum(), 4);

    // The names are kept as text and only looked up by ReadPassengers. Ghost names no object and
    // Carrier1 is the vehicle itself, so Bravo alone is left.
    vehicle->SetPassengers("Ghost|Carrier1|Bravo");
    const std::vector<iSquad*> read = vehicle->ReadPassengers();
    EXPECT_EQ(read, std::vector<iSquad*>{&bravo}) << "unknown names and non-squads are skipped";
    vehicle->ClearPassengers();
    EXPECT_EQ(Str(vehicle->GetPassengers()), "");
    EXPECT_EQ(vehicle->GetPassengersNum(), 0);
}

TEST_F(Vehicle, PassengersFollowOnlyAMoveOfMoreThanOneUnit)
{
    cTestSquad& alpha = AddSquad("Alpha", 1);
    alpha.SetPos({50, 50, 0});
    vehicle->AddPassenger(alpha);
    // A move of 0.9 stays within one unit, so the squad is neither moved nor hidden; joining the
    // vehicle alone does not hide it either.
    vehicle->SetPos({0.9f, 0, 0});
    EXPECT_EQ(alpha.GetPos().x, 50.0f);
    EXPECT_FALSE(alpha.GetHided());
    // This step is only 0.2 long, but the distance counts from the last synchronised position, 1.1
    // units back. Measured from step to step, a slow vehicle would never take its passengers
    // along.
    vehicle->SetPos({1.1f, 0, 0});
    EXPECT_EQ(alpha.GetPos().x, 1.1f);
    EXPECT_TRUE(alpha.GetHided());
    EXPECT_EQ(vehicle->GetPassengerSyncPos().x, 1.1f);
}

TEST_F(Vehicle, TheContainerOrdersByDistanceAndLimitsTheLoad)
{
    cTestSquad& queued = AddSquad("Queued", 2);
    cTestSquad& newcomers = AddSquad("Newcomers", 3);
    // The vehicle stands at the origin, so x is the distance. Sorted, the walkers come as 3 (1), 1
    // (2), 2 (5), 0 (5): of two equal distances, the one added later goes first.
    const float distances[] = {5, 2, 5, 1};
    std::vector<tEntityOf<cSoldier>> walkers;
    for (float d : distances)
    {
        walkers.push_back(PlaceKind(*soldierPrototype, "Walker"));
        walkers.back()->SetPos({d, 0, 0});
    }
    queued.Join(*walkers[0]);
    for (auto& walker : walkers)
        vehicle->AddToPassengerContainer(*walker);
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[3]), 0);
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[1]), 1);
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[2]), 2) << "before the entry as near";
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[0]), 3);
    // A soldier who is not in the container gets 0, the same number as the nearest one, so the
    // order alone does not tell whether he is queued.
    EXPECT_EQ(vehicle->GetMountOrder(*members[0]), 0) << "not in the container";

    vehicle->SetPassengersNum(4);
    // Queued holds three members; with the walker disabled two count.
    walkers[0]->SetEnabled(false);
    // One queued soldier brings his whole squad into the sum, so Queued counts 2 though its only
    // member in the container is disabled. The other walkers have no squad and add nothing.
    EXPECT_FALSE(vehicle->CanMount(newcomers)) << "2 + 4 + 3 = 9 > 8";
    EXPECT_TRUE(vehicle->CanMount(queued)) << "a queued squad always fits";
    vehicle->SetPassengersNum(3);
    // With three aboard the sum is 2 + 3 + 3 = 8, which is allowed: the limit itself still fits.
    EXPECT_TRUE(vehicle->CanMount(newcomers));

    // The container is emptied only when the id given differs from its own, so a soldier who
    // reports the current id cannot wipe the queue of the others.
    vehicle->ClearPassengerContainer(vehicle->GetContainerId());
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[0]), 3) << "the same container stays";
    vehicle->ClearPassengerContainer(vehicle->GetContainerId() + 1);
    EXPECT_EQ(vehicle->GetMountOrder(*walkers[0]), 0);
    // With Queued still counted this would be 2 + 5 + 3 = 10 and refused, so the result also shows
    // that clearing took the squad out of the sum.
    vehicle->SetPassengersNum(5);
    EXPECT_TRUE(vehicle->CanMount(newcomers)) << "nothing queued: 5 + 3 fit";
}

TEST_F(Vehicle, UnloadingQueuesTheSoldiersUnderANewContainer)
{
    vehicle->GetCommand().SetType(23);
    vehicle->Unmount();
    EXPECT_EQ(vehicle->GetCommand().GetType(), 0) << "nothing aboard: only the command is dropped";

    cTestSquad& alpha = AddSquad("Alpha", 2, 2);
    vehicle->AddPassenger(alpha);
    const int container = vehicle->GetContainerId();
    // The distances decide the order of getting off. The 1 expected for this soldier proves that
    // both were queued, since a 0 could also mean a soldier who is not in the container.
    members[1]->SetPos({3, 0, 0});
    vehicle->Unmount();
    // Unloading raises the container id, so soldiers who still hold the old number can be told
    // from those of the new queue.
    EXPECT_EQ(vehicle->GetContainerId(), container + 1);
    EXPECT_EQ(vehicle->GetMountOrder(*members[0]), 0);
    EXPECT_EQ(vehicle->GetMountOrder(*members[1]), 1);
    for (auto& member : members)
    {
        // The soldiers went aboard disabled; unloading must enable them again, or they would stand
        // outside without acting.
        EXPECT_TRUE(member->IsEnabled());
        EXPECT_EQ(member->GetCommandUpdateDelay(), 1);
    }
    EXPECT_EQ(Str(vehicle->GetPassengers()), "");
    EXPECT_EQ(vehicle->GetPassengersNum(), 0);
}

TEST_F(Vehicle, PassengersAndSoldiersGettingOffDieWithTheVehicle)
{
    // The first soldier is disabled and counts as riding. The second is enabled, so he belongs to
    // a passenger squad but is still on his way to the vehicle.
    cTestSquad& aboard = AddSquad("Aboard", 2, 1);
    vehicle->AddPassenger(aboard);
    members[1]->SetTargetReached(false);
    members[1]->GetMovementTarget() = cCommandTarget(tVec3<float>{40, 0, 0});
    members[1]->GetCommand().SetType(1);
    AddSquad("Leaving", 2);
    for (int i = 2; i < 4; ++i)
        host.AddToWorld(*members[size_t(i)]);
    // These two are in no passenger squad, so only the target of their command ties them to a
    // vehicle. The prototype serves as the other vehicle for the second one.
    members[2]->SetCommand(cAICommand(23, cCommandTarget(vehicle.get())));
    members[3]->SetCommand(cAICommand(23, cCommandTarget(vehiclePrototype.get())));

    vehicle->OnDeath();
    // The rider's hit points drop to 0 with his status, while the soldier still walking lives on
    // and only loses his command.
    EXPECT_TRUE(members[0]->HasDeadStatus()) << "a disabled passenger dies";
    EXPECT_EQ(members[0]->GetHPMultiplier(), 0.0f);
    EXPECT_EQ(members[1]->GetCommand().GetType(), 0) << "one on its way stops";
    EXPECT_TRUE(members[2]->IsDead()) << "one getting off dies as by a blast";
    EXPECT_EQ(members[2]->GetCommand().GetType(), 0);
    EXPECT_FALSE(members[3]->IsDead()) << "it gets off another vehicle";
    EXPECT_EQ(members[3]->GetCommand().GetType(), 23);
}

TEST_F(Vehicle, ANetworkWreckHidesOnceAfterTenSeconds)
{
    ResetOnOwnTime(GameLogicTimerServer);
    // Each tick moves the source time on by 100 before the update, so the timer sees a fixed step
    // and not the real clock.
    const auto tick = [] {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
        GameLogicTimerServer.Update();
    };
    tick();
    host.multiplayer = true;
    vehicle->OnDeath();
    // The second death must not register a second callback: two would count twice a tick and hide
    // the wreck after about 50 ticks.
    vehicle->OnDeath();
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_FALSE(vehicle->GetHided()) << "one callback, counting once per tick";
    // At a count of 100 the wreck still shows, and the tick that brings it to 101 hides it: the
    // limit has to be passed, not just reached.
    tick();
    EXPECT_TRUE(vehicle->GetHided());
    EXPECT_EQ(vehicle->GetWreckCounter(), 101);
    tick();
    EXPECT_EQ(vehicle->GetWreckCounter(), 101) << "the callback removed itself";
    // The timer server is global and outlives the test, so the entry of the removed callback is
    // purged here.
    GameLogicTimerServer.PurgeRemoved();
}

TEST_F(Vehicle, AnotherEffectTemplateResetsTheMotorSounds)
{
    auto* effects = ObjectCast<cVehicleEffects>(vehiclePrototype->GetEffects());
    ASSERT_TRUE(effects);
    EXPECT_EQ(effects->GetPitch(), 100);
    EXPECT_EQ(effects->GetSoundRange(), 70.0f);
    // As a prototype file lists them: sounds first, then the template.
    effects->SetMotorSoundFileName("motor.wav");
    effects->SetStartSoundFileName("start.wav");
    effects->SetPitch(150);
    effects->SetSoundRange(40.0f);
    // Neither call counts as a change: the first names a template where none was chosen, and the
    // second repeats it. Otherwise loading a file would wipe the sounds read just before.
    effects->SetEffectName("Tracks");
    effects->SetEffectName("Tracks");
    EXPECT_EQ(Str(effects->GetMotorSoundFileName()), "motor.wav") << "read before the template, kept";
    EXPECT_EQ(effects->GetPitch(), 150);

    // A change from one chosen template to another drops both sound names and puts pitch and range
    // back to the defaults checked at the start.
    effects->SetEffectName("Wheels");
    EXPECT_EQ(Str(effects->GetMotorSoundFileName()), "");
    EXPECT_EQ(Str(effects->GetStartSoundFileName()), "");
    EXPECT_EQ(effects->GetPitch(), 100);
    EXPECT_EQ(effects->GetSoundRange(), 70.0f);
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cVehicleEffects")->CreateObject(); }),
              "cVehicleEffects cannot be created indirectly.");
}

TEST_F(Vehicle, MotorVolumesFollowTheSpeed)
{
    // With an idle sound the motor volume is 50 + 50 x s, cut to a whole number: 0.15 gives 57.5,
    // so 57. The idle volume falls from 100 at rest to 0. Without an idle sound the motor stays at
    // 100. The huge speeds must be clamped before the conversion, as a float outside the range of
    // int has no defined result.
    const struct
    {
        float s;
        bool idleSound;
        int motor, idle;
    } rows[] = {
        {0.0f, true, 50, 100}, {0.15f, true, 57, 50}, {0.5f, true, 75, 0}, {2.0f, true, 150, 0},
        {1e30f, true, INT_MAX, 0}, {0.0f, false, 100, 0}, {2.0f, false, 100, 0}, {-1e30f, true, 0, 100},
    };
    for (const auto& row : rows)
    {
        const cVehicle::cMotorVolumes volumes = cVehicle::MotorVolumes(row.s, row.idleSound);
        EXPECT_EQ(volumes.motor, row.motor) << row.s;
        EXPECT_EQ(volumes.idle, row.idle) << row.s;
    }
}

TEST_F(Vehicle, WithoutMotorSoundsNoMotorUpdateRuns)
{
    vehicle->Activate();
    EXPECT_EQ(vehicle->GetMotorSoundId(), -1);
    EXPECT_EQ(vehicle->GetIdleSoundId(), -1);
    // The callback is looked up by object and function, so the check concerns this vehicle alone,
    // whatever else runs on the timer.
    EXPECT_FALSE(VisualTimerServer.HasCallback(vehicle.get(), &cVehicle::MotorUpdate));
    vehicle->Deactivate();
}
