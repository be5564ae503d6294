// The costs of two game-flow registries against a baseline in the same run:
// the editor's save of 1,000 unchanged prototype files beside parsing the
// same files (the save must stay within 1.3 times the parse), and a query of
// one event type over a full queue while the other types' buckets grow
// tenfold (the cost per returned event must not grow with them).
#include "BenchUnit.h"

#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

namespace
{
constexpr int kPrototypeCount = 1000;
constexpr const char* kFolder = "Inf\\Prototypes\\";

// A data tree with 1,000 prototype files written by the collection itself.
struct cPrototypeTree
{
    cPrototypeTree()
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        root = folder;
        std::filesystem::create_directories(root / "Inf" / "Prototypes");
        cPathResolver::Instance().SetDataRoot(root);
        for (int i = 0; i < kPrototypeCount; ++i)
        {
            auto* prototype = new cBenchUnit(i);
            prototype->SetName(CString("Unit") + CString(std::to_string(i).c_str()));
            prototypes.AddObject(prototype);
        }
        prototypes.SaveFolder(kFolder, false);
    }
    ~cPrototypeTree() { std::filesystem::remove_all(root); }

    std::filesystem::path root;
    cPrototypeCollection prototypes;
};

cPrototypeTree& Tree()
{
    static cPrototypeTree tree;
    return tree;
}

void BM_ParsePrototypeFiles(benchmark::State& state)
{
    Tree();
    for (auto _ : state)
    {
        int sections = 0;
        cFileFinder finder(kFolder, "*.inf");
        for (CString name; finder.Next(name);)
        {
            const cInfAnalyzer file(kFolder + name, true);
            sections += file.GetRoot()->GetSectionCount();
        }
        benchmark::DoNotOptimize(sections);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPrototypeCount);
}
BENCHMARK(BM_ParsePrototypeFiles)->Unit(benchmark::kMillisecond);

void BM_SaveFolderUnchanged(benchmark::State& state)
{
    cPrototypeCollection& prototypes = Tree().prototypes;
    for (auto _ : state)
        prototypes.SaveFolder(kFolder, false);
    state.SetItemsProcessed(int64_t(state.iterations()) * kPrototypeCount);
}
BENCHMARK(BM_SaveFolderUnchanged)->Unit(benchmark::kMillisecond);

// 1,000 events of the asked type, and `other` events in each of the other eleven buckets.
void BM_TypeQuery(benchmark::State& state)
{
    constexpr int kAsked = eGEQUnitUnderAttack;
    constexpr int kAskedCount = 1000;
    cTimerServer server(kGameLogicTimerKind);
    cGlobalEventQueue queue(server);
    for (int type = 0; type < kGEQEventTypeCount; ++type)
    {
        const int count = type == kAsked ? kAskedCount : int(state.range(0));
        for (int i = 0; i < count; ++i)
        {
            auto* event = new cGEQEvent;
            event->SetType(type);
            event->SetTime(i + 1);
            queue.Add(event);
        }
    }
    for (auto _ : state)
    {
        int found = 0;
        cGEQTypeIterator iterator(queue, 0, kAsked);
        while (iterator.Next())
            ++found;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kAskedCount);
}
BENCHMARK(BM_TypeQuery)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace
