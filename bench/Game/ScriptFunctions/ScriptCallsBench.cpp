// The script calls against plain C++ doing the same work, in the same run:
// - one pass of 64 squads of 6 (sides 1 and 2, four civilian squads), each
//   seeing about 8 enemy squads, each squad's machine running the table
//   script (Clear, Widen[HasLOS enemy, HasIsInRange 0-500], Tighten[Weapon
//   LevelAppropriate], GetNoOfSelected, SelectBestBy Distance into
//   "Squad.SetCommand", "Squad.GetNearestEnemy", "Squad.IsEnemyUnitInLOS"),
//   beside a loop making the same choices with the same sight, distance and
//   weapon tests, each pair of squads tested once (target 1.5 times), and
//   beside a loop making those tests as often as each call would on its own
//   walk without the sight kept for the tick; time and allocations per pass;
// - 2,000 running stopwatches over 60 s of game-logic time beside as many
//   empty slot-12 callbacks (target 1.2 times);
// - an event of 20 nested Math calls beside the same arithmetic on
//   tVec3<float> (target 200 ns a call, "Return" included).
#include "BenchSupport/CountedAllocations.h"
#include "Common/Script/ESBranches.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "Game/ScriptFunctions/ScriptTimers.h"
#include "Game/ScriptFunctions/SquadCommands.h"
#include "Game/ScriptFunctions/SquadConditions.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "Game/ScriptFunctions/SquadTableCalls.h"
#include "SquadCallScene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <memory>
#include <vector>

namespace
{
constexpr int kBenchSquadCount = 64;
constexpr int kBenchSquadMembers = 6;
constexpr int kBenchCivilianSquads = 4;
constexpr int kBenchSeenEnemies = 8;
constexpr int kBenchMaxRange = 500;
constexpr int kBenchEnemyOwner = 2;
constexpr int kBenchMoveCommand = 1;
constexpr int kBenchStopwatches = 2000;
constexpr int kBenchGameSeconds = 60;
constexpr int kBenchMathCalls = 20;

// The 64 squads on a grid 120 apart, sides alternating by column, the last
// four civilian; each sees the eight enemies nearest to it.
struct cBenchSquads
{
    cBenchSquads()
    {
        for (int i = 0; i < kBenchSquadCount; ++i)
        {
            const int side = i >= kBenchSquadCount - kBenchCivilianSquads ? 3 : 1 + i % 2;
            const tVec3<float> at{float(i % 8) * 120.0f, float(i / 8) * 120.0f, 0.0f};
            squads.push_back(&scene.Add(("S" + std::to_string(i)).c_str(), side, at, kBenchSquadMembers));
        }
        for (cSquad* observer : squads)
            SeeNearestEnemies(*observer);
        scene.host.squadTable.Fill();
    }

    void SeeNearestEnemies(cSquad& observer)
    {
        std::vector<std::pair<float, cSquad*>> enemies;
        for (cSquad* other : squads)
            if (other->GetOwner() != observer.GetOwner() && other->GetOwner() != 3)
                enemies.push_back({Length(other->GetPos() - observer.GetPos()), other});
        std::sort(enemies.begin(), enemies.end());
        for (size_t i = 0; i < enemies.size() && i < size_t(kBenchSeenEnemies); ++i)
            scene.Sees(observer, *enemies[i].second);
    }

    cSquadCallScene scene;
    std::vector<cSquad*> squads;
};

cSquadTableIterator* EnemyIterator(cSquadTableIterator* iterator)
{
    iterator->SetOwner(kBenchEnemyOwner);
    return iterator;
}

// The squad table script, as a level's event would hold it.
std::unique_ptr<cESEvent> SquadTableScript()
{
    auto event = std::make_unique<cESEvent>();
    tESNodeList<cESProcedure>& list = event->GetProcedures();
    list.Insert(new cSquadTableClear, -1);
    auto* widen = new cSquadTableWiden;
    widen->InsertWiden(EnemyIterator(new cSTILOS), -1);
    auto* inRange = new cSTIIsInRange;
    inRange->SetMinRange(new cESFIntConst(0));
    inRange->SetMaxRange(new cESFIntConst(kBenchMaxRange));
    widen->InsertWiden(EnemyIterator(inRange), -1);
    list.Insert(widen, -1);
    auto* tighten = new cSquadTableTighten;
    tighten->InsertTighten(EnemyIterator(new cSTIWeaponLevelAppropriate), -1);
    list.Insert(tighten, -1);
    auto* count = new cESIntToVar;
    count->SetVariableName("Selected");
    count->SetValue(new cSquadTableGetNoOfSelected);
    list.Insert(count, -1);
    auto* command = new cSSetCommand;
    command->SetCommand(kBenchMoveCommand);
    command->SetClearQueue(true);
    auto* best = new cSquadTableSelectBestBy;
    best->SetBestBy(new cSSEDistance);
    command->SetTarget(best);
    list.Insert(command, -1);
    auto* nearest = new cSSetCommand;
    nearest->SetCommand(kBenchMoveCommand);
    nearest->SetClearQueue(true);
    nearest->SetTarget(new cSGetNearestEnemySquad);
    auto* inSight = new cESIf;
    inSight->SetCondition(new cSIsEnemyUnitInLOS);
    inSight->GetThen().Insert(nearest, -1);
    list.Insert(inSight, -1);
    return event;
}

void RunSquadScripts(cBenchSquads& world, cESEvent& script)
{
    // Each pass is a tick of its own: the sight refresh between two ticks
    // drops the squad sight the calls kept.
    NoteSquadSightChanged();
    for (cSquad* squad : world.squads)
    {
        cESContext context(squad->GetMachine());
        script.Run(&context, nullptr);
    }
}

void ScriptedSquadPass(benchmark::State& state)
{
    cBenchSquads world;
    const std::unique_ptr<cESEvent> script = SquadTableScript();
    int64_t allocations = 0;
    for (auto _ : state)
    {
        const int64_t before = CountedAllocations();
        RunSquadScripts(world, *script);
        allocations += CountedAllocations() - before;
    }
    state.counters["allocations_per_pass"] = double(allocations) / double(state.iterations());
}

// The same choices in plain C++, each pair of squads tested once: the rows
// of any other side (civilians too, as the table's "enemy" rows are) seen
// or within range whose first member a weapon of the first member suits,
// the nearest of them; then the nearest squad of an enemy side the squad
// sees, if any, where neither side is civilian.
void PlainSquadChoices(cBenchSquads& world)
{
    for (cSquad* squad : world.squads)
    {
        cSquad* best = nullptr;
        float bestDistance = 0.0f;
        cSquad* nearest = nullptr;
        float nearestDistance = cSGetNearestEnemySquad::kSearchRange;
        int selected = 0;
        const cUnit* shooter = squad->GetMember(0);
        for (cSquad* other : world.squads)
        {
            if (other->GetOwner() == squad->GetOwner())
                continue;
            const float distance = Length(other->GetPos() - squad->GetPos());
            const bool sees = squad->SeesSquad(*other);
            const bool enemy = other->GetOwner() != 3 && squad->GetOwner() != 3;
            if (enemy && sees && distance < nearestDistance)
            {
                nearest = other;
                nearestDistance = distance;
            }
            if (!sees && distance > float(kBenchMaxRange))
                continue;
            bool suits = false;
            for (int w = 0; w < shooter->GetWeaponCount() && !suits; ++w)
                suits = shooter->GetWeapon(w) != nullptr;
            if (!suits)
                continue;
            ++selected;
            if (!best || distance < bestDistance)
            {
                best = other;
                bestDistance = distance;
            }
        }
        cSquadCommandManager* manager = squad->GetCommandManager();
        manager->ClearTasks();
        manager->AddTask(cAICommand(kBenchMoveCommand, cCommandTarget(best)));
        if (nearest)
        {
            manager->ClearTasks();
            manager->AddTask(cAICommand(kBenchMoveCommand, cCommandTarget(nearest)));
        }
        benchmark::DoNotOptimize(selected);
    }
}

// Each squad's head task's target after a pass.
std::vector<const cNamedObject*> HeadTargets(const cBenchSquads& world)
{
    std::vector<const cNamedObject*> targets;
    for (cSquad* squad : world.squads)
    {
        const cAICommand* head = squad->GetCommandManager()->GetTask(0);
        targets.push_back(head ? head->GetTarget().GetEntity() : nullptr);
    }
    return targets;
}

void PlainSquadPass(benchmark::State& state)
{
    cBenchSquads world;
    RunSquadScripts(world, *SquadTableScript());
    const std::vector<const cNamedObject*> scripted = HeadTargets(world);
    PlainSquadChoices(world);
    if (HeadTargets(world) != scripted)
        state.SkipWithError("the plain loop chose other targets than the script");
    int64_t allocations = 0;
    for (auto _ : state)
    {
        const int64_t before = CountedAllocations();
        PlainSquadChoices(world);
        allocations += CountedAllocations() - before;
    }
    state.counters["allocations_per_pass"] = double(allocations) / double(state.iterations());
}

// The first member of the squad has a weapon (the plain loops' weapon test).
bool BenchSquadIsArmed(const cSquad& squad)
{
    const cUnit* shooter = squad.GetMember(0);
    for (int w = 0; w < shooter->GetWeaponCount(); ++w)
        if (shooter->GetWeapon(w))
            return true;
    return false;
}

// The same choices in plain C++ making the tests each script call makes on
// its own walk: the table's three walks over the rows of the other sides
// (sight, range, weapon), the count and the best by distance, then the
// walks of "Squad.IsEnemyUnitInLOS" and "Squad.GetNearestEnemy", each asking
// the sight again, as they would without the squad sight kept for the tick.
// It shows what keeping that sight saves the script.
void PlainSquadPassPerCall(benchmark::State& state)
{
    cBenchSquads world;
    std::vector<char> selected(world.squads.size());
    for (auto _ : state)
    {
        for (cSquad* squad : world.squads)
        {
            const auto other = [&](size_t row) { return world.squads[row]->GetOwner() != squad->GetOwner(); };
            std::fill(selected.begin(), selected.end(), 0);
            for (size_t row = 0; row < selected.size(); ++row)
                if (other(row) && squad->SeesSquad(*world.squads[row]))
                    selected[row] = 1;
            for (size_t row = 0; row < selected.size(); ++row)
                if (other(row) && Length(world.squads[row]->GetPos() - squad->GetPos()) <= float(kBenchMaxRange))
                    selected[row] = 1;
            for (size_t row = 0; row < selected.size(); ++row)
                if (other(row) && !BenchSquadIsArmed(*squad))
                    selected[row] = 0;
            int count = 0;
            cSquad* best = nullptr;
            float bestDistance = 0.0f;
            for (size_t row = 0; row < selected.size(); ++row)
            {
                if (!selected[row])
                    continue;
                ++count;
                const float distance = Length(world.squads[row]->GetPos() - squad->GetPos());
                if (!best || distance < bestDistance)
                {
                    best = world.squads[row];
                    bestDistance = distance;
                }
            }
            benchmark::DoNotOptimize(count);
            cSquadCommandManager* manager = squad->GetCommandManager();
            manager->ClearTasks();
            manager->AddTask(cAICommand(kBenchMoveCommand, cCommandTarget(best)));
            const auto isEnemy = [&](const cSquad& candidate) {
                return squad->GetOwner() != 3 && candidate.GetOwner() != 3 && candidate.GetOwner() != squad->GetOwner();
            };
            const bool seesAnEnemy = std::any_of(world.squads.begin(), world.squads.end(), [&](cSquad* candidate) {
                return isEnemy(*candidate) && squad->SeesSquad(*candidate);
            });
            if (!seesAnEnemy)
                continue;
            cSquad* nearest = nullptr;
            float nearestDistance = cSGetNearestEnemySquad::kSearchRange;
            for (cSquad* candidate : world.squads)
            {
                const float distance = Length(candidate->GetPos() - squad->GetPos());
                if (isEnemy(*candidate) && squad->SeesSquad(*candidate) && distance < nearestDistance)
                {
                    nearest = candidate;
                    nearestDistance = distance;
                }
            }
            manager->ClearTasks();
            manager->AddTask(cAICommand(kBenchMoveCommand, cCommandTarget(nearest)));
        }
    }
}

void RunBenchGameSeconds()
{
    for (int step = 0; step < kBenchGameSeconds * 10; ++step)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 100);
        GameLogicTimerServer.Update();
    }
}

void RunningStopwatches(benchmark::State& state)
{
    cBenchSquads world;
    world.scene.host.running = true;
    std::vector<std::unique_ptr<cSTimer>> stopwatches;
    for (int i = 0; i < kBenchStopwatches; ++i)
        stopwatches.push_back(std::make_unique<cSTimer>());
    for (auto _ : state)
        RunBenchGameSeconds();
    benchmark::DoNotOptimize(stopwatches.front()->GetTime());
}

struct cEmptyTick
{
    uint32_t Tick(int) { return 0; }
};

void EmptySlotCallbacks(benchmark::State& state)
{
    cBenchSquads world;
    std::vector<cEmptyTick> ticks(kBenchStopwatches);
    for (cEmptyTick& tick : ticks)
        GameLogicTimerServer.AddTimer(cSTimer::kTickSlot, &tick, &cEmptyTick::Tick);
    for (auto _ : state)
        RunBenchGameSeconds();
    for (cEmptyTick& tick : ticks)
        GameLogicTimerServer.RemoveCallbacks(&tick);
}

// Twenty Math calls nested: Add(Mul(Sub(...))) down to a "Math.Vec3".
cCommandTargetReturn* NestedMath(int depth)
{
    if (depth == 0)
    {
        auto* vector = new cMVec3;
        vector->SetX(1.5f);
        vector->SetY(2.0f);
        vector->SetZ(-0.25f);
        return vector;
    }
    if (depth % 2 == 0)
    {
        auto* add = new cMAddVectors;
        AddNodeOf(*add, "Arg1", NestedMath(depth - 1));
        auto* offset = new cMVec3;
        offset->SetX(0.5f);
        AddNodeOf(*add, "Arg2", offset);
        return add;
    }
    auto* mul = new cMMulVector;
    AddNodeOf(*mul, "Arg1", NestedMath(depth - 1));
    AddNodeOf(*mul, "Arg2", new cESFFloatConst(0.9f));
    return mul;
}

void NestedMathCalls(benchmark::State& state)
{
    cESVirtualMachine machine;
    cESContext context(&machine);
    std::unique_ptr<cCommandTargetReturn> root(NestedMath(kBenchMathCalls - 1));
    for (auto _ : state)
        benchmark::DoNotOptimize(root->GetCommandTarget(&context).GetPosition());
    state.counters["per_call"] = benchmark::Counter(
        kBenchMathCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlainVectorArithmetic(benchmark::State& state)
{
    for (auto _ : state)
    {
        tVec3<float> value{1.5f, 2.0f, -0.25f};
        benchmark::DoNotOptimize(value);
        for (int depth = 1; depth < kBenchMathCalls; ++depth)
            value = depth % 2 == 0 ? value + tVec3<float>{0.5f, 0.0f, 0.0f} : value * 0.9f;
        benchmark::DoNotOptimize(value);
    }
    state.counters["per_call"] = benchmark::Counter(
        kBenchMathCalls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(ScriptedSquadPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSquadPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainSquadPassPerCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunningStopwatches)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptySlotCallbacks)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedMathCalls);
BENCHMARK(PlainVectorArithmetic);
