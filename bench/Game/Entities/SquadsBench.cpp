// Squads' units and blasts against baselines in the same run:
// - 100 squads of 10 units, 60 s of game-logic time with a command every
//   5 s a squad (straight paths from the host double, no mover): the units'
//   own callbacks beside the same number of no-op callbacks on the same
//   slots of the same timer server (within 2.5 times). The counter reports
//   the time per unit per game second;
// - a blast among 10,000 units, 100 of them inside it, beside a plain loop
//   testing the squared distances of the same positions (within 3 times).
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/EntityGrid.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/WeaponType.h"

#include "EntityTestHost.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace
{
constexpr int kBenchSquads = 100;
constexpr int kBenchMembers = 10;
constexpr int kBenchUnits = kBenchSquads * kBenchMembers;
constexpr int kGameSeconds = 60;
constexpr int kCommandEverySeconds = 5;
constexpr int kBenchMove = 1;
// The slots of the nine game-logic callbacks a unit registers.
constexpr int kUnitSlots[] = {12, 12, 15, 12, 12, 15, 9, 9, 9};
constexpr int kBlastTargets = 10000;
constexpr int kInsideBlast = 100;

// Units are made as the world makes them: from a prototype, then linked.
tEntityOf<cUnit> MakeBenchUnit(cUnit& prototype, const tVec3<float>& position)
{
    tEntityOf<cUnit> unit(new cUnit);
    unit->OnCreated();
    unit->SetPrototype(&prototype);
    unit->OnLinked();
    unit->SetPos(position);
    unit->GetStats()->InsertMaxHP(new cInt(1 << 30), -1);
    unit->SetHP(1 << 30);
    return unit;
}

void RunGameLogicSeconds(int seconds, const std::function<void(int)>& everySecond)
{
    for (int second = 0; second < seconds; ++second)
    {
        everySecond(second);
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 1000);
        GameLogicTimerServer.Update();
    }
}

void CountPerUnitSecond(benchmark::State& state)
{
    state.counters["per_unit_game_second"] = benchmark::Counter(
        double(state.iterations()) * kBenchUnits * kGameSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SquadUnitsPlay(benchmark::State& state)
{
    cEntityTestHost host;
    GameLogicTimerServer.Reset();
    cRandom::Instance()->SeedStreams(1);
    tEntityOf<cUnit> prototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    std::vector<tEntityOf<cTestSquad>> squads;
    std::vector<tEntityOf<cUnit>> units;
    for (int s = 0; s < kBenchSquads; ++s)
    {
        squads.emplace_back(new cTestSquad);
        for (int m = 0; m < kBenchMembers; ++m)
        {
            units.push_back(MakeBenchUnit(*prototype, {float(s), float(m), 0}));
            squads.back()->Join(*units.back());
            units.back()->Activate();
        }
    }
    int order = 0;
    const auto orders = [&](int second) {
        for (int s = second % kCommandEverySeconds; s < kBenchSquads; s += kCommandEverySeconds)
        {
            const tVec3<float> goal{float(order % 50), float(s % 50), 0};
            for (int m = 0; m < kBenchMembers; ++m)
                units[size_t(s * kBenchMembers + m)]->SetCommandToExecute(cAICommand(kBenchMove, cCommandTarget(goal)));
        }
        ++order;
    };
    for (auto _ : state)
        RunGameLogicSeconds(kGameSeconds, orders);
    CountPerUnitSecond(state);
    units.clear();
    squads.clear();
    GameLogicTimerServer.PurgeRemoved();
}
BENCHMARK(BM_SquadUnitsPlay)->Unit(benchmark::kMillisecond);

// The baseline: a target whose callbacks return at once, nine of them for
// each unit on the units' slots.
struct cNoOpUnit
{
    uint32_t Tick(int) { return 0; }
};

void BM_NoOpUnitCallbacks(benchmark::State& state)
{
    GameLogicTimerServer.Reset();
    std::vector<cNoOpUnit> targets(kBenchUnits);
    for (cNoOpUnit& target : targets)
        for (int slot : kUnitSlots)
            GameLogicTimerServer.AddTimer(slot, &target, &cNoOpUnit::Tick);
    for (auto _ : state)
        RunGameLogicSeconds(kGameSeconds, [](int) {});
    CountPerUnitSecond(state);
    for (cNoOpUnit& target : targets)
        GameLogicTimerServer.RemoveCallbacks(&target);
    GameLogicTimerServer.PurgeRemoved();
}
BENCHMARK(BM_NoOpUnitCallbacks)->Unit(benchmark::kMillisecond);

// Positions on a grid: the first kInsideBlast within 10 of the centre, the
// others far outside.
tVec3<float> BlastTargetPosition(int index)
{
    if (index < kInsideBlast)
        return {float(index % 10) * 0.9f - 4.0f, float(index / 10) * 0.9f - 4.0f, 0};
    return {100.0f + float(index % 100) * 3.0f, 100.0f + float(index / 100) * 3.0f, 0};
}

// The world's order kept from blast to blast, as the game keeps it until
// the world's content changes (the test host takes it again each time).
class cBlastHost : public cEntityTestHost
{
public:
    void KeepWorldOrder()
    {
        tArray<cEntity*> all;
        GetWorldEntities(all);
        m_Order.Rebuild(all);
    }
    void GetWorldEntitiesNear(const tVec3<float>& centre, float radius, tArray<cEntity*>& entities) const override
    {
        if (!m_Order.CollectNear(centre, radius, entities))
            GetWorldEntities(entities);
    }

private:
    cEntityOrder m_Order;
};

void BM_BlastAmongUnits(benchmark::State& state)
{
    cBlastHost host;
    host.LoadWeaponTypes(TableRow("Grenade", "cWeaponType",
                                  "FirePowerMin = 100\r\nFirePowerMax = 0\r\nMinBlastRange = 2\r\nMaxBlastRange = 10\r\n"));
    tEntityOf<cUnit> prototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    std::vector<tEntityOf<cUnit>> units;
    for (int i = 0; i < kBlastTargets; ++i)
        units.push_back(MakeBenchUnit(*prototype, BlastTargetPosition(i)));
    host.KeepWorldOrder();
    cWeaponType& grenade = *host.weaponTypes->Find("Grenade");
    for (auto _ : state)
    {
        cBlastDamageCalculator blast;
        blast.Calculate(nullptr, grenade, {0, 0, 0});
    }
    if (units.front()->GetHP() == 1 << 30)
        state.SkipWithError("the blast hurt nobody");
}
BENCHMARK(BM_BlastAmongUnits)->Unit(benchmark::kMicrosecond);

void BM_PlainDistanceLoop(benchmark::State& state)
{
    std::vector<tVec3<float>> positions;
    for (int i = 0; i < kBlastTargets; ++i)
        positions.push_back(BlastTargetPosition(i));
    for (auto _ : state)
    {
        int inside = 0;
        for (const tVec3<float>& position : positions)
        {
            benchmark::DoNotOptimize(position);
            inside += position.x * position.x + position.y * position.y + position.z * position.z < 100.0f;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_PlainDistanceLoop)->Unit(benchmark::kMicrosecond);
} // namespace
