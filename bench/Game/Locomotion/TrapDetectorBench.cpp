// The trap spotters' detection tick: 100 searching units and 200 traps in
// the world, each unit's spotter on the call that searches, beside a plain
// loop making the line-of-sight test on every unit and trap pair (within 1.3
// times). No trap is near enough to be found, so every tick does the same
// work. The counter gives microseconds per detection tick.
//
// While nobody reads ProgLog a spotter tests reach first and sight only for
// the traps within it; /1 runs the tick with a tap on ProgLog, where every
// trap in sight is tested and logged, for the cost of that path.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/System/LogChannel.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/TrapDetector.h"

#include "EntityTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kSpottingUnits = 100;
constexpr int kHiddenTraps = 200;
constexpr int kDetectionSlot = 12;

// Sight between two entities: clear within 60 units across the ground, as
// the benchmark's stand-in for the sight server's ray.
class cSpottingSight : public cTestSight
{
public:
    bool HasLineOfSightBetween(const cEntity& entity, const cEntity& other, int, float) const override
    {
        const tVec3<float> d = other.GetPos() - entity.GetPos();
        return d.x * d.x + d.y * d.y < 3600.0f;
    }
};

struct cMinefield
{
    cMinefield()
    {
        host.sight = std::make_unique<cSpottingSight>();
        host.SetParameters({{"trap_detection_interval", "1.5"}, {"trap_detection_squad_stopper_range", "0"}});
        host.xpTable = host.LoadTable<cUnitXPTable>(TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\n"));
        host.activityTable = host.LoadTable<cUnitActivityTable>(TableRow("Idle", "cUnitActivity", "Activity = 0\r\n"));
        unitPrototype = MakeKind<cUnit>("Scout");
        static_cast<cUnitProps*>(unitPrototype->GetProps())->SetTrapDetectionDistance(2.0f);
        trapPrototype = MakeKind<cTrap>("Mine");
        for (int i = 0; i < kSpottingUnits; ++i)
        {
            units.push_back(PlaceKind(*unitPrototype, "Scout"));
            cUnit& unit = *units.back();
            unit.SetOwner(2);
            unit.ModifyStatus(cUnit::eEnabled, 0); // placed units wait for play otherwise
            unit.SetPos({float(i % 10) * 10.0f, float(i / 10) * 10.0f, 0});
            host.AddToWorld(unit);
            detectors.push_back(std::make_unique<cTrapDetector>(unit));
        }
        for (int i = 0; i < kHiddenTraps; ++i)
        {
            traps.push_back(PlaceKind(*trapPrototype, "Mine"));
            cTrap& trap = *traps.back();
            trap.SetOwner(3);
            trap.SetPos({float(i % 20) * 5.0f + 2.5f, float(i / 20) * 10.0f + 5.0f, 0}); // between the units
            host.AddToWorld(trap);
        }
    }
    ~cMinefield()
    {
        for (auto& trap : traps)
            host.RemoveFromWorld(*trap);
        for (auto& unit : units)
            host.RemoveFromWorld(*unit);
    }

    cEntityTestHost host;
    tEntityOf<cUnit> unitPrototype;
    tEntityOf<cTrap> trapPrototype;
    std::vector<tEntityOf<cUnit>> units;
    std::vector<tEntityOf<cTrap>> traps;
    std::vector<std::unique_ptr<cTrapDetector>> detectors;
};

void BM_TrapDetectionTick(benchmark::State& state)
{
    cMinefield field;
    int64_t lines = 0;
    if (state.range(0))
        ProgLog.SetLineTap([&lines](const CString&) { ++lines; });
    const int interval = cTrapDetector::GetCheckInterval();
    for (auto& detector : field.detectors) // one call before the searching one
        for (int call = 1; call < interval; ++call)
            detector->Check(kDetectionSlot);
    for (auto _ : state)
    {
        for (auto& detector : field.detectors)
            detector->Check(kDetectionSlot);
        state.PauseTiming();
        for (auto& detector : field.detectors)
            for (int call = 1; call < interval; ++call)
                detector->Check(kDetectionSlot);
        state.ResumeTiming();
    }
    ProgLog.SetLineTap(nullptr);
    state.counters["lines"] = double(lines);
    for (auto& trap : field.traps)
        if (trap->IsDetectedBy(2))
            state.SkipWithError("a trap was found: the ticks would differ");
}
BENCHMARK(BM_TrapDetectionTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_PlainTrapSightLoop(benchmark::State& state)
{
    cMinefield field;
    const iSight& sight = *field.host.GetSight();
    for (auto _ : state)
    {
        int clear = 0;
        for (auto& unit : field.units)
            for (auto& trap : field.traps)
                clear += sight.HasLineOfSightBetween(*unit, *trap, cTrapDetector::kTrapSightMask, -1.0f);
        benchmark::DoNotOptimize(clear);
    }
}
BENCHMARK(BM_PlainTrapSightLoop)->Unit(benchmark::kMicrosecond);
} // namespace
