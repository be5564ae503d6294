// The entities' per-tick costs against baselines in the same run:
// - one second of game-logic time for 2,000 controlled entities with two
//   controllers each, beside a plain loop making the same two virtual calls
//   on the same controllers 40 times (each UpdateControllers call within 2
//   times), and
//   the same calls made directly, without the timer server;
// - 1,000 unit shots fired as the game fires them (TryShoot at a unit, the
//   damage applied, a projectile and a closing effect counted by a double,
//   from the "shootpos" node of the shooter's model) beside a plain loop
//   doing the same arithmetic (the two distance curves, the table lookups
//   and the draws) on a struct array (within 4 times). The counters report
//   nanoseconds per call and per shot.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/System/Random.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/ControlledEntity.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include "EntityTestHost.h"
#include "NodeModelFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kEntities = 2000;
constexpr int kTicksASecond = 40;
constexpr int kShots = 1000;

// A controller whose step is one add, so that the calls themselves are measured.
class cCountingController : public cEntityController
{
public:
    cCountingController() : cEntityController(nullptr) {}
    void Update() override { ++steps; }
    int steps = 0;
};

void BM_UpdateControllers(benchmark::State& state)
{
    GameLogicTimerServer.Reset();
    std::vector<std::unique_ptr<cCountingController>> controllers;
    std::vector<cControlledEntity*> entities;
    for (int i = 0; i < kEntities; ++i)
    {
        auto* entity = static_cast<cControlledEntity*>(cControlledEntity::GetStaticClass()->CreateObject());
        for (int c = 0; c < 2; ++c)
        {
            controllers.push_back(std::make_unique<cCountingController>());
            entity->AddController("Controller", controllers.back().get());
        }
        entity->Activate();
        entities.push_back(entity);
    }
    GameLogicTimerServer.Update();
    for (auto _ : state)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1000);
        GameLogicTimerServer.Update();
    }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * kEntities * kTicksASecond,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (cControlledEntity* entity : entities)
        entity->Destruct();
    GameLogicTimerServer.PurgeRemoved();
}
BENCHMARK(BM_UpdateControllers)->Unit(benchmark::kMillisecond);

// The same calls without the timer server: what the entities' own step
// costs beside the plain loop.
void BM_UpdateControllersDirect(benchmark::State& state)
{
    std::vector<std::unique_ptr<cCountingController>> controllers;
    std::vector<cControlledEntity*> entities;
    for (int i = 0; i < kEntities; ++i)
    {
        auto* entity = static_cast<cControlledEntity*>(cControlledEntity::GetStaticClass()->CreateObject());
        for (int c = 0; c < 2; ++c)
        {
            controllers.push_back(std::make_unique<cCountingController>());
            entity->AddController("Controller", controllers.back().get());
        }
        entities.push_back(entity);
    }
    for (auto _ : state)
        for (int tick = 0; tick < kTicksASecond; ++tick)
            for (cControlledEntity* entity : entities)
                benchmark::DoNotOptimize(entity->UpdateControllers(0));
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * kEntities * kTicksASecond,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (cControlledEntity* entity : entities)
        entity->Destruct();
}
BENCHMARK(BM_UpdateControllersDirect)->Unit(benchmark::kMillisecond);

void BM_PlainControllerLoop(benchmark::State& state)
{
    // The baseline calls the very controllers a set of entities would hold,
    // allocated as they are, so both sides reach the same objects in memory
    // and only the way to them differs.
    struct cPlainEntity
    {
        cEntityController* steps[2];
    };
    std::vector<std::unique_ptr<cCountingController>> controllers;
    std::vector<cControlledEntity*> owners;
    std::vector<cPlainEntity> entities(kEntities);
    for (cPlainEntity& entity : entities)
    {
        owners.push_back(static_cast<cControlledEntity*>(cControlledEntity::GetStaticClass()->CreateObject()));
        for (cEntityController*& step : entity.steps)
        {
            controllers.push_back(std::make_unique<cCountingController>());
            step = controllers.back().get();
            owners.back()->AddController("Controller", step);
        }
    }
    for (auto _ : state)
        for (int tick = 0; tick < kTicksASecond; ++tick)
            for (cPlainEntity& entity : entities)
                for (int s = 0; s < 2; ++s)
                {
                    benchmark::DoNotOptimize(entity.steps[s]);
                    entity.steps[s]->Update();
                }
    state.counters["ns_per_call"] = benchmark::Counter(double(state.iterations()) * kEntities * kTicksASecond,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (cControlledEntity* owner : owners)
        owner->Destruct();
}
BENCHMARK(BM_PlainControllerLoop)->Unit(benchmark::kMillisecond);

// The test host whose effect side only counts what a shot asks of it: the
// effect recording of the tests builds texts, which is not the game's cost.
class cCountingEffectsHost : public cEntityTestHost
{
public:
    cEffectServer* CreateLiveEffectServer(const CString& name) override
    {
        return name == m_ShotServer ? kTestShotServer : nullptr;
    }
    void SetEffectNameParameter(cEffectServer&, const CString&, const CString&) override { ++parameters; }
    void SetEffectTransform(cEffectServer&, const CString&, const tVec3<float>&, const float*) override
    {
        ++parameters;
    }
    void StartEffect(cEffectServer&, const CString&) override { ++effects; }

    int parameters = 0;
    int effects = 0;

private:
    const CString m_ShotServer = "Rifle";
};

// The range's ground: 8-unit cells of terrain type 0 (open) but for a column
// of type 1 (marsh) where the target stands.
constexpr float kGroundCell = 8.0f;
constexpr int kGroundCells = 16;
constexpr int kMarshColumn = 5; // x from 40 to 48
class cRangeGround : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return kGroundCell; }
    float GetCellHeight() const override { return kGroundCell; }
    int GetValue(int cellX, int cellY) const override
    {
        cellX = std::clamp(cellX, 0, kGroundCells - 1);
        cellY = std::clamp(cellY, 0, kGroundCells - 1);
        return m_Cells[size_t(cellY * kGroundCells + cellX)];
    }

private:
    std::vector<int> m_Cells = [] {
        std::vector<int> cells(kGroundCells * kGroundCells, 0);
        for (int y = 0; y < kGroundCells; ++y)
            cells[size_t(y * kGroundCells + kMarshColumn)] = 1;
        return cells;
    }();
};
const cTerrainTypeMap* RangeGround()
{
    static const cRangeGround ground;
    return &ground;
}

// A running game with the tables a shot reads, a rifle whose row is like
// the bundled ones (a closing effect, no start node) and two units of a
// kind whose model has a "shootpos" node.
struct cRange
{
    cRange()
    {
        host.SetParameters({{"fpbonus_invisible_attacker", "0.5"},
                            {"terraindefence_lose_range", "10"},
                            {"terraindefence_lose_value", "0.5"},
                            {"activitydefence_lose_range", "10"}});
        host.xpTable = host.LoadTable<cUnitXPTable>(
            TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nDefenceModifier = 1\r\n") +
            TableRow("Veteran", "cUnitXP", "Level = 2\r\nMinXP = 100\r\nDefenceModifier = 2\r\n"));
        host.activityTable = host.LoadTable<cUnitActivityTable>(
            TableRow("Idle", "cUnitActivity", "Activity = 0\r\nFirePowerModifier = 1\r\nDefenceModifier = 0.5\r\n"));
        host.terrainTable = host.LoadTable<cTerrainTable>(
            TableRow("Open", "cTerrainTableEntry", "ID = 0\r\nDefenceModifier = 1\r\n") +
            TableRow("Marsh", "cTerrainTableEntry", "ID = 1\r\nDefenceModifier = 3\r\n"));
        cTerrainTable::SetTerrainTypeMapSource(&RangeGround);
        host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType",
                                      "TargetType = 1\r\nMaxRange = 100\r\nFirePowerMin = 1\r\nFirePowerMax = 1\r\n"
                                      "AccMin = 90\r\nAccMax = 40\r\nFiringDelay = 1\r\nFiringDelay2 = 9\r\n"
                                      "ClipSize = 5\r\nReloadingDelay = 20\r\nReloadingDelay2 = 30\r\n"
                                      "EffectServerName = \"Rifle\"\r\nEffectName = \"Shot\"\r\n"
                                      "EffectName2 = \"Fired\"\r\n"));
        // The model's tree is the data root from here on; the tables are read.
        world = std::make_unique<cModelWorld>();
        kind = MakeKind<cUnit>("Rifleman");
        kind->GetProps()->SetModelName(
            WriteNodeModel(*world, "rifleman.bmod", {{"shootpos", {0.5f, 0.0f, 1.5f}}}).c_str());
        ObjectCast<cUnitProps>(kind->GetProps())->SetDefenceModifier(0.125f);
        kind->GetStats()->InsertMaxHP(new cInt(1 << 30), -1);
        shooter = Place("Rifleman1", {0, 0, 0});
        target = Place("Rifleman2", {40, 30, 0});
        weapon = new cWeapon;
        weapon->SetWeaponTypeName("Rifle");
        shooter->InsertWeapon(weapon, -1);
    }
    ~cRange() { cTerrainTable::SetTerrainTypeMapSource(nullptr); }
    // Placed in the world, where a unit target is found by its identifier.
    tEntityOf<cUnit> Place(const char* name, const tVec3<float>& position)
    {
        tEntityOf<cUnit> unit = PlaceKind(*kind, name);
        unit->SetPos(position);
        unit->Reinit();
        return unit;
    }

    cCountingEffectsHost host;
    std::unique_ptr<cModelWorld> world;
    tEntityOf<cUnit> kind;
    tEntityOf<cUnit> shooter;
    tEntityOf<cUnit> target;
    cWeapon* weapon = nullptr; // the shooter's
};

void BM_UnitShots(benchmark::State& state)
{
    cRange range;
    if (!range.shooter->GetModel() || !range.shooter->GetModel()->FindNode("shootpos"))
        state.SkipWithError("the shooter's model has no shootpos node");
    cRandom::Instance()->SeedStreams(1);
    const cCommandTarget at(range.target.get());
    int fired = 0;
    for (auto _ : state)
    {
        for (int shot = 0; shot < kShots; ++shot)
        {
            range.weapon->SetDelayCounter(0);
            fired += range.weapon->TryShoot(*range.shooter, at) == cWeapon::eFired;
        }
        range.target->SetHP(range.target->GetMaxHP());
    }
    // A projectile effect and a closing one each shot.
    if (fired != state.iterations() * kShots || range.host.effects != 2 * fired)
        state.SkipWithError(("every shot fires and starts its two effects: " + std::to_string(fired) + " fired, " +
                             std::to_string(range.host.effects) + " effects")
                                .c_str());
    state.counters["ns_per_shot"] = benchmark::Counter(double(state.iterations()) * kShots,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitShots)->Unit(benchmark::kMillisecond);

// The same arithmetic on plain records, every value a shot reads read by
// plain indexing: the distance and the range checks, the clip and the draw
// of the pause, the two distance curves, the shooter's fire power (activity
// row, time bonus, the bonus of an unseen attacker), the victim's defence
// (experience row, activity row beyond its range, the terrain row of the
// cell it stands on beyond its range, its props) and the hit points.
void BM_PlainShotLoop(benchmark::State& state)
{
    struct cPlainType
    {
        float minRange, maxRange, powerMin, powerMax, accMin, accMax;
        int firingDelay, firingDelay2, reloadingDelay, reloadingDelay2, clip;
    };
    struct cPlainParameters
    {
        float unseenBonus, terrainRange, terrainValue, activityRange;
    };
    struct cPlainActivity
    {
        float firePower, defence;
    };
    struct cPlainUnit
    {
        float x, y, z;
        int xp, activity, props, hp, maxHP, clipCounter, delay;
        float timeBonus;
    };
    const cPlainType type{0, 100, 1, 1, 90, 40, 1, 9, 20, 30, 5};
    const cPlainParameters parameters{0.5f, 10, 0.5f, 10};
    const std::vector<float> xpDefence = {1.0f, 2.0f}, terrainDefence = {1.0f, 3.0f}, propsDefence = {0.125f};
    const std::vector<cPlainActivity> activities = {{1.0f, 0.5f}};
    std::vector<int> ground(kGroundCells * kGroundCells, 0);
    for (int y = 0; y < kGroundCells; ++y)
        ground[size_t(y * kGroundCells + kMarshColumn)] = 1;
    std::vector<cPlainUnit> units = {{0, 0, 0, 0, 0, 0, 1 << 30, 1 << 30, 0, 0, 0.0f},
                                     {40, 30, 0, 0, 0, 0, 1 << 30, 1 << 30, 0, 0, 0.0f}};
    cRandom::Instance()->SeedStreams(1);
    const auto lerp = [](float a, float b, float lo, float hi, float d) {
        return d < lo ? a : d >= hi ? b : a + (b - a) * (d - lo) / (hi - lo);
    };
    for (auto _ : state)
    {
        for (int shot = 0; shot < kShots; ++shot)
        {
            cPlainUnit& shooter = units[0];
            cPlainUnit& victim = units[1];
            const float dx = victim.x - shooter.x, dy = victim.y - shooter.y, dz = victim.z - shooter.z;
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d > type.maxRange || d < type.minRange)
                continue;
            shooter.clipCounter = (shooter.clipCounter + 1) % type.clip;
            shooter.delay = shooter.clipCounter == 0 ? cRandom::Instance()->RandomLogged(
                                                           cRandom::eShot, type.reloadingDelay, type.reloadingDelay2)
                                                     : cRandom::Instance()->RandomLogged(
                                                           cRandom::eShot, type.firingDelay, type.firingDelay2);
            const float power = lerp(type.powerMin, type.powerMax, type.minRange, type.maxRange, d);
            const float accuracy = lerp(type.accMin, type.accMax, type.minRange, type.maxRange, d);
            benchmark::DoNotOptimize(accuracy);
            const float multiplier =
                activities[size_t(shooter.activity)].firePower + shooter.timeBonus + parameters.unseenBonus;
            const int cellX = std::clamp(int(victim.x / kGroundCell), 0, kGroundCells - 1);
            const int cellY = std::clamp(int(victim.y / kGroundCell), 0, kGroundCells - 1);
            const float terrain = d > parameters.terrainRange
                                      ? terrainDefence[size_t(ground[size_t(cellY * kGroundCells + cellX)])]
                                      : parameters.terrainValue;
            const float activity =
                d > parameters.activityRange ? activities[size_t(victim.activity)].defence : 0.0f;
            const float defence =
                xpDefence[size_t(victim.xp)] + activity + terrain + propsDefence[size_t(victim.props)];
            victim.hp -= int(power * multiplier / defence);
            benchmark::DoNotOptimize(victim.hp);
        }
        units[1].hp = units[1].maxHP;
    }
    state.counters["ns_per_shot"] = benchmark::Counter(double(state.iterations()) * kShots,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainShotLoop)->Unit(benchmark::kMillisecond);
} // namespace
