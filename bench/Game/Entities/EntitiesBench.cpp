// The entities' per-tick costs against baselines in the same run:
// - one second of game-logic time for 2,000 controlled entities with two
//   controllers each, beside a plain loop making the same two virtual calls
//   on the same controllers 40 times (each UpdateControllers call within 2
//   times), and
//   the same calls made directly, without the timer server;
// - 1,000 unit shots (TryShoot at a unit, the damage applied, the effects
//   counted by a double) beside a plain loop doing the same arithmetic (the
//   two distance curves, the table lookups and the draws) on a struct array
//   (within 4 times). The counters report nanoseconds per call and per shot.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/ControlledEntity.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"

#include "EntityTestHost.h"

#include <benchmark/benchmark.h>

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

// A running game with the tables a shot reads, a rifle and a marksman.
struct cRange
{
    cRange()
    {
        host.SetParameters({{"fpbonus_invisible_attacker", "0.5"},
                            {"terraindefence_lose_range", "10"},
                            {"terraindefence_lose_value", "0.5"},
                            {"activitydefence_lose_range", "10"}});
        host.xpTable = host.LoadTable<cUnitXPTable>(TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\n"));
        host.activityTable = host.LoadTable<cUnitActivityTable>(TableRow("Idle", "cUnitActivity", "Activity = 0\r\n"));
        host.terrainTable = host.LoadTable<cTerrainTable>(TableRow("Open", "cTerrainTableEntry", "ID = 0\r\n"));
        host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType",
                                      "TargetType = 1\r\nMaxRange = 100\r\nFirePowerMin = 1\r\nFirePowerMax = 1\r\n"
                                      "AccMin = 90\r\nAccMax = 40\r\nFiringDelay = 1\r\nFiringDelay2 = 9\r\n"
                                      "ClipSize = 5\r\nReloadingDelay = 20\r\nReloadingDelay2 = 30\r\n"
                                      "EffectServerName = \"Rifle\"\r\nEffectName = \"Shot\"\r\n"));
        shooter = MakeUnit({0, 0, 0});
        target = MakeUnit({40, 30, 0});
        weapon = new cWeapon;
        weapon->SetWeaponTypeName("Rifle");
        shooter->InsertWeapon(weapon, -1);
    }
    tEntityOf<cUnit> MakeUnit(const tVec3<float>& position)
    {
        tEntityOf<cUnit> unit(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        unit->SetPos(position);
        unit->GetStats()->InsertMaxHP(new cInt(1 << 30), -1);
        host.AddToWorld(*unit); // a unit target is found by its identifier
        return unit;
    }

    cCountingEffectsHost host;
    tEntityOf<cUnit> shooter;
    tEntityOf<cUnit> target;
    cWeapon* weapon = nullptr; // the shooter's
};

void BM_UnitShots(benchmark::State& state)
{
    cRange range;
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
    if (fired != state.iterations() * kShots || range.host.effects != fired)
        state.SkipWithError(("every shot fires and starts its effect: " + std::to_string(fired) + " fired, " +
                             std::to_string(range.host.effects) + " effects")
                                .c_str());
    state.counters["ns_per_shot"] = benchmark::Counter(double(state.iterations()) * kShots,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnitShots)->Unit(benchmark::kMillisecond);

// The same arithmetic on plain records: the distance, two curves, the rows
// by key, the draw of the pause and the hit points.
void BM_PlainShotLoop(benchmark::State& state)
{
    struct cPlainType
    {
        float minRange, maxRange, powerMin, powerMax, accMin, accMax;
        int firingDelay, firingDelay2, clip;
    };
    struct cPlainUnit
    {
        float x, y, z;
        int xp, activity, hp, maxHP, clipCounter, delay;
    };
    const cPlainType type{0, 100, 1, 1, 90, 40, 1, 9, 5};
    const std::vector<float> xpRows = {1.0f}, activityRows = {1.0f}, terrainRows = {1.0f};
    std::vector<cPlainUnit> units = {{0, 0, 0, 0, 0, 1 << 30, 1 << 30, 0, 0}, {40, 30, 0, 0, 0, 1 << 30, 1 << 30, 0, 0}};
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
            const float power = lerp(type.powerMin, type.powerMax, type.minRange, type.maxRange, d);
            const float accuracy = lerp(type.accMin, type.accMax, type.minRange, type.maxRange, d);
            benchmark::DoNotOptimize(accuracy);
            const float multiplier = activityRows[size_t(shooter.activity)] + 1.0f;
            const float defence = xpRows[size_t(victim.xp)] + activityRows[size_t(victim.activity)] +
                                  terrainRows[0] * xpRows[size_t(victim.xp)];
            shooter.clipCounter = (shooter.clipCounter + 1) % type.clip;
            shooter.delay = cRandom::Instance()->RandomLogged(cRandom::eShot, type.firingDelay, type.firingDelay2);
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
