// The stamina tracker's cost per soldier update (four slot-14 calls, the
// fourth doing the work): 100 soldiers of one squad running and resting in
// turn, so that some updates cross a threshold and speak, block commands or
// stop the squad as in play. The counter gives nanoseconds per update.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/Staminator.h"

#include "EntityTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kTiringSoldiers = 100;
constexpr int kRestingActivity = 0;
constexpr int kRunningActivity = 3;
constexpr int kStaminaSlot = 14;
// Updates spent in each activity before the soldiers switch.
constexpr int kUpdatesPerActivity = 8;

class cStaminaBenchHost : public cEntityTestHost
{
public:
    void PlaySpeech(int, cEntity&) override { ++speeches; }
    int speeches = 0;
};

void BM_StaminatorUpdate(benchmark::State& state)
{
    cStaminaBenchHost host;
    host.SetParameters({{"stamina_tired", "30"}, {"stamina_exhausted", "10"}, {"stamina_damage_percent", "0.5"}});
    host.xpTable = host.LoadTable<cUnitXPTable>(TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nMaxStamina = 100\r\n"));
    host.activityTable = host.LoadTable<cUnitActivityTable>(
        TableRow("Idle", "cUnitActivity", "Activity = 0\r\nStaminaChange = 50\r\n") +
        TableRow("Running", "cUnitActivity", "Activity = 3\r\nStaminaChange = -50\r\n"));
    tEntityOf<cSquad> squadPrototype(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    tEntityOf<cSquad> squad(static_cast<cSquad*>(squadPrototype->Clone(&cEntity::kShareCompanions)));
    squad->SetName("Alpha");
    squad->Reinit();
    tEntityOf<cUnit> prototype = MakeKind<cUnit>("Runner");
    std::vector<tEntityOf<cUnit>> soldiers;
    std::vector<std::unique_ptr<cStaminator>> staminators;
    for (int i = 0; i < kTiringSoldiers; ++i)
    {
        soldiers.push_back(PlaceKind(*prototype, "Runner"));
        cUnit& soldier = *soldiers.back();
        soldier.GetStats()->InsertMaxHP(new cInt(100), -1);
        soldier.SetOwner(2);
        soldier.ModifyStatus(cUnit::eEnabled, 0); // placed units wait for play otherwise
        soldier.ModifyStatus(cUnit::eEnabled, 0); // placed units wait for play otherwise
        soldier.SetSquad(squad.get());
        // Spread over the stamina range, just above each tenth, so that the
        // first update already crosses a threshold and later ones fall apart.
        soldier.SetStaminaMultiplier(float(i % 10) * 0.1f + 0.02f);
        staminators.push_back(std::make_unique<cStaminator>(soldier));
    }
    int64_t updates = 0;
    for (auto _ : state)
    {
        const bool running = (updates / kUpdatesPerActivity) % 2 == 0;
        for (auto& soldier : soldiers)
            soldier->SetActivity(running ? kRunningActivity : kRestingActivity);
        for (auto& staminator : staminators)
            for (int call = 0; call < cStaminator::kCallsPerUpdate; ++call)
                staminator->Tick(kStaminaSlot);
        ++updates;
        squad->GetCommandManager()->ClearTasks();
    }
    if (host.speeches == 0)
        state.SkipWithError("no soldier crossed a threshold");
    state.counters["ns_per_update"] = benchmark::Counter(double(state.iterations()) * kTiringSoldiers,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    staminators.clear();
    for (auto& soldier : soldiers)
        soldier->SetSquad(nullptr);
}
BENCHMARK(BM_StaminatorUpdate)->Unit(benchmark::kMicrosecond);
} // namespace
