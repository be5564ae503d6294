// Vehicles in the real game on a copy of the bundled data tree: a squad of
// a tank, a truck, a helicopter and a cannon takes a move order through the
// network's executor and the vehicles are sent to its point as their move
// procedure sends them; they get their movers, dynamics and turret from the
// game, drive (or fly) there on the game's timer, and two runs of the scene
// made after different allocations end in the same state bit for bit.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/EntityMover.h"
#include "Game/Locomotion/SpringObject.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Locomotion/VehicleSteps.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/TempTree.h"

#include "Game/Entities/EntityTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace
{
constexpr int kMoveOrder = 1;
const tVec3<float> kGoal = {40, 30, 0};

struct cVehicleRun
{
    uint64_t hash = 1469598103934665603ull;
    std::vector<tVec3<float>> ends;    // each vehicle's last position
    std::vector<tVec3<float>> targets; // each vehicle's last path end
    bool tankHasParts = false;
    float helicopterHighest = 0;

    void Add(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    void Add(const tVec3<float>& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

void HashUnit(cVehicleRun& run, cUnit& unit)
{
    run.Add(unit.GetPos());
    run.Add(unit.GetDirection());
    run.Add(unit.GetSpeed());
    if (auto* dynamics = ObjectCast<cEntityDynamics>(unit.GetEntityDynamics()))
        if (const cSpringObject* springs = dynamics->GetSpringObject())
            for (const cDynamicSphere& point : springs->GetPoints())
                run.Add(point.position);
}

cVehicleRun PlayVehicles(int padding)
{
    // Different heap layouts between the runs.
    std::vector<std::unique_ptr<char[]>> junk;
    for (int i = 0; i < padding; ++i)
        junk.emplace_back(new char[size_t(16 + 8 * i)]);

    cTrace trace;
    cGame game(RecordingServices(trace));
    cNewWorldCreator creator(65, 65);
    game.SetWorld(creator);
    game.StartGame();
    cRandom::Instance()->SeedStreams(11);
    ResetOnOwnTime(GameLogicTimerServer);

    tEntityOf<cSquad> squadPrototype(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    tEntityOf<cSquad> squad(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
    squad->SetName("Armour");
    squad->SetPos({10, 10, 0});
    squad->Init();
    const char* kinds[] = {"cTank", "cTruck", "cHelicopter", "cCannon"};
    std::vector<tEntityOf<cUnit>> prototypes, units;
    for (int k = 0; k < 4; ++k)
    {
        tEntityOf<cUnit> prototype(static_cast<cUnit*>(cClass::FindClass(kinds[k])->CreateObject()));
        prototype->SetName(kinds[k]);
        prototype->GetStats()->InsertMaxHP(new cInt(100), -1);
        tEntityOf<cUnit> unit(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetName((std::string(kinds[k]) + "1").c_str());
        unit->SetSquadName(squad->GetName());
        unit->SetPos({10.0f + 4.0f * float(k), 10, 0});
        unit->Init();
        prototypes.push_back(std::move(prototype));
        units.push_back(std::move(unit));
    }
    auto& tank = static_cast<cTank&>(*units[0]);
    cVehicleRun run;
    run.tankHasParts = ObjectCast<cTankMover>(tank.GetMover()) &&
                       ObjectCast<cTurretController>(tank.GetTurretController()) &&
                       ObjectCast<cEntityDynamics>(tank.GetEntityDynamics());

    cWorldCommandExecutor executor;
    executor.ReplaceOrders(int32_t(squad->GetID()), cAICommand(kMoveOrder, cCommandTarget(kGoal)));
    squad->GetCommandManager()->ExecuteNextTask();
    // What the units' move procedure does with the order's target: a path
    // to the unit's place in the squad's formation around it.
    for (int k = 0; k < 3; ++k)
        units[size_t(k)]->MoveTo(cCommandTarget(kGoal));
    for (int tick = 0; tick < 2400; ++tick)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 25);
        GameLogicTimerServer.Update();
        if (tick % 200 == 100)
            if (iTurretController* turret = tank.GetTurret())
                turret->AimAt({0, 60, 0});
        for (const tEntityOf<cUnit>& unit : units)
            HashUnit(run, *unit);
        run.helicopterHighest = std::max(run.helicopterHighest, static_cast<cHelicopter&>(*units[2]).GetAltitude());
    }
    for (const tEntityOf<cUnit>& unit : units)
    {
        run.ends.push_back(unit->GetPos());
        // Where the last path the squad's formation gave it ended.
        run.targets.push_back(static_cast<cEntityMover*>(unit->GetMover())->GetMoveTargetPos());
    }
    units.clear();
    squad.reset();
    return run;
}
} // namespace

TEST(VehiclesInTheGame, AMoveOrderDrivesTheVehiclesToThePointAndTwoRunsEndAlike)
{
    cTempTree copy;
    std::filesystem::copy(VANTREL_DATA_DIR, copy.Root(), std::filesystem::copy_options::recursive);
    cDataRootGuard root{copy.Root()};

    const cVehicleRun first = PlayVehicles(3);
    EXPECT_TRUE(first.tankHasParts) << "the game made the tank's mover, turret and dynamics";
    ASSERT_EQ(first.ends.size(), 4u);
    // The helicopter glides in at speed and coasts on after arriving.
    const float tolerances[] = {0.5f, 0.5f, 2.5f};
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_LT(GroundDistance(first.targets[size_t(k)], kGoal), 15.0f) << "a place around the point";
        EXPECT_LT(GroundDistance(first.ends[size_t(k)], first.targets[size_t(k)]), tolerances[k])
            << "vehicle " << k << " arrived";
    }
    EXPECT_GT(first.helicopterHighest, 1.0f) << "the helicopter lifted off";
    EXPECT_EQ(GroundDistance(first.ends[3], {22, 10, 0}), 0.0f) << "the cannon stays";

    const cVehicleRun second = PlayVehicles(40);
    EXPECT_EQ(second.hash, first.hash) << "the same state every tick";
}
