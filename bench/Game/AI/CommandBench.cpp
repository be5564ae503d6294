// What a squad's command handling costs, each case beside the plain work it
// must stay close to, in the same run:
// - ExecuteCommand of a MOVE to a 12-member squad (each member draws its
//   delay from stream 2 and keeps a copy) against copying the record 12
//   times with 12 stream-2 draws (at most 1.5x);
// - one goal choice over 8 goals whose ".Eval" is one SetReturnVar against
//   running the same 8 events by name (at most 1.3x);
// - a "Cmd.MoveTo" run as a task (WaypointByName target) against a
//   FindByName and an AddTask of a prepared command (at most 2x);
// - one second of game time of 100 squads' command and goal managers on
//   their timer slots (the cost of the managers per second of game time).
// MultiLog stays off, as in play.
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESIntStatements.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/DataRootGuard.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kMembers = 12;
constexpr int kGoals = 8;
constexpr int kSquads = 100;
constexpr int kMoveType = 1;

// The test scene without its trace recorder: MultiLog off, as in play, so
// a draw makes no trace line.
class cQuietScene : public cAITestScene
{
public:
    cQuietScene() { cRandom::SetTraceSink(nullptr); }
};

// Loads the goals priority table of the scene from the text, through a
// data tree of its own.
void LoadGoalsTable(cQuietScene& scene, const std::string& text)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "vantrel-bench-ai";
    std::filesystem::create_directories(root / "Inf/Gamelogic");
    std::ofstream(root / "Inf/Gamelogic/GoalsPriorityTable.inf") << text;
    const cDataRootGuard data(root);
    scene.goalsTable.Load(cGoalsPriorityTable::kFileName);
    std::filesystem::remove_all(root);
}

cAICommand MoveCommand()
{
    cAICommand move(kMoveType, cCommandTarget(tVec3<float>{40.0f, 25.0f, 0.0f}), 1.25f);
    move.SetIntParam(3);
    return move;
}

void BM_ExecuteMoveFor12Members(benchmark::State& state)
{
    cQuietScene scene;
    cSquadCommandManager& manager = *scene.AddSquad("Alpha", kMembers).GetCommandManager();
    const cAICommand move = MoveCommand();
    for (auto _ : state)
    {
        manager.ExecuteCommand(move, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ExecuteMoveFor12Members);

void BM_Baseline_Copy12RecordsWith12Draws(benchmark::State& state)
{
    const cAICommand move = MoveCommand();
    std::vector<cAICommand> copies(kMembers);
    std::vector<int> delays(kMembers);
    for (auto _ : state)
    {
        for (int i = 0; i < kMembers; ++i)
        {
            delays[size_t(i)] = cRandom::Instance()->RandomLogged(cRandom::eShot, 0, move.GetCommandDelay());
            copies[size_t(i)] = move;
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Baseline_Copy12RecordsWith12Draws);

// A squad whose 8 goals answer with one SetReturnVar each, the last true.
class cGoalScene
{
public:
    cGoalScene() : m_Squad(m_Scene.AddSquad("Alpha", 0))
    {
        CString names;
        std::string table;
        for (int goal = 0; goal < kGoals; ++goal)
        {
            const std::string name = "Goal.G" + std::to_string(goal);
            auto* result = new cESSetReturnValue;
            result->SetValue(new cESFIntConst(goal == kGoals - 1 ? 1 : 0));
            m_Scene.AddEvent((name + ".Eval").c_str(), kEventEvent, {result});
            names += CString(name.c_str()) + ".Eval|";
            m_EvalNames.push_back((name + ".Eval").c_str());
            table += "[" + name + " : cGoalsPriority]\n{\nName = \"" + name + "\"\nAgressive = " +
                     std::to_string(kGoals - goal) + "\n}\n";
        }
        LoadGoalsTable(m_Scene, table);
        m_Squad.eventNames = names;
        m_Squad.Activate();
    }

    cQuietScene m_Scene;
    cAITestSquad& m_Squad;
    std::vector<CString> m_EvalNames;
};

void BM_ChooseAmong8Goals(benchmark::State& state)
{
    cGoalScene scene;
    cSquadGoalManager& goals = *scene.m_Squad.GetGoalManager();
    for (auto _ : state)
        benchmark::DoNotOptimize(goals.ChooseGoal());
}
BENCHMARK(BM_ChooseAmong8Goals);

void BM_Baseline_Run8EventsByName(benchmark::State& state)
{
    cGoalScene scene;
    cESVirtualMachine& machine = *scene.m_Squad.GetScriptMachine();
    for (auto _ : state)
    {
        for (const CString& name : scene.m_EvalNames)
            machine.RunEventByName(name, true);
        benchmark::DoNotOptimize(machine.GetReturnValue());
    }
}
BENCHMARK(BM_Baseline_Run8EventsByName);

// Alpha at the origin with its script machine holding it, and a waypoint.
class cMoveScene
{
public:
    cMoveScene() : m_Squad(m_Scene.AddSquad("Alpha", kMembers))
    {
        m_Scene.entities.Place("WP1", {30.0f, 40.0f, 0.0f});
        m_Machine.SetVariable("ThisSquad", &m_Squad, kVarKept);
        auto* target = new cCWaypointByName;
        target->SetName("WP1");
        m_Move.SetTarget(target);
    }

    cQuietScene m_Scene;
    cAITestSquad& m_Squad;
    cESVirtualMachine m_Machine;
    cCMoveTo m_Move;
};

void BM_CmdMoveToAsATask(benchmark::State& state)
{
    cMoveScene scene;
    cESContext context(&scene.m_Machine);
    cSquadCommandManager& manager = *scene.m_Squad.GetCommandManager();
    for (auto _ : state)
    {
        scene.m_Move.Execute(&context);
        manager.RemoveTask(0);
    }
}
BENCHMARK(BM_CmdMoveToAsATask);

void BM_Baseline_FindByNameAndAddTask(benchmark::State& state)
{
    cMoveScene scene;
    cSquadCommandManager& manager = *scene.m_Squad.GetCommandManager();
    const cAICommand move = MoveCommand();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.m_Scene.FindEntityByName("WP1"));
        manager.AddTask(move);
        manager.RemoveTask(0);
    }
}
BENCHMARK(BM_Baseline_FindByNameAndAddTask);

// 100 squads of 10, every squad busy with a command its members are still
// carrying out, goals on with one applying goal: one iteration is one
// second of game time on the managers' timer slots.
void BM_100SquadsManagersPerGameSecond(benchmark::State& state)
{
    cQuietScene scene;
    auto* result = new cESSetReturnValue;
    result->SetValue(new cESFIntConst(1));
    scene.AddEvent("Goal.Hold.Eval", kEventEvent, {result});
    scene.AddEvent("Goal.Hold.Exec", kEventEvent, {});
    LoadGoalsTable(scene, "[Goal.Hold : cGoalsPriority]\n{\nName = \"Goal.Hold\"\nAgressive = 5\n}\n");
    for (int i = 0; i < kSquads; ++i)
    {
        cAITestSquad& squad = scene.AddSquad("Squad", 10);
        squad.eventNames = "Goal.Hold.Eval|Goal.Hold.Exec";
        squad.Activate();
        squad.GetCommandManager()->ExecuteCommand(MoveCommand(), false);
    }
    for (auto _ : state)
        for (int step = 0; step < 100; ++step)
            scene.Advance(10);
}
BENCHMARK(BM_100SquadsManagersPerGameSecond)->Unit(benchmark::kMicrosecond);
} // namespace
