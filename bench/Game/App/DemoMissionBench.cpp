// The demo mission on the bundled data, without drawing:
// - one game tick (a 40 ms frame of every timer server) with both sides
//   sent against each other and left to their AI, reported as a share of
//   the tick's period (the counter "period_share"), with the level's squads
//   and with three more copies of each (four times the units);
// - loading the mission from the front end into a started game, against
//   reading every file that load opens (found by watching the data tree
//   with inotify while the game loads it once).
#include "DemoLevelCopies.h"
#include "Common/System/File.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/App/DemoMissionOrders.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kDemoWarmUpFrames = 250; // ten seconds: every squad under way
// The extra copies of each squad stand this far apart across the valley.
constexpr float kCopyOffset = 6.0f;

void DemoTick(benchmark::State& state, int copies)
{
    const cDemoDataTree tree;
    cDemoGame demo;
    AddSquadCopies(demo.game, copies, kCopyOffset);
    demo.game.StartGame();
    SendSidesAgainstEachOther(*demo.game.GetWorld());
    for (int frame = 0; frame < kDemoWarmUpFrames; ++frame)
        demo.Frame();
    for (auto _ : state)
        demo.Frame();
    state.counters["units"] = UnitCount(*demo.game.GetWorld());
    // Seconds per tick over the tick's period: the share of one core the simulation takes.
    state.counters["period_share"] =
        benchmark::Counter(double(state.iterations()) * kDemoFrameMs / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every file under the root that is opened while `load` runs.
std::set<std::filesystem::path> FilesOpenedBy(const std::filesystem::path& root, const std::function<void()>& load)
{
    const int watcher = inotify_init1(IN_NONBLOCK);
    std::map<int, std::filesystem::path> folders;
    folders[inotify_add_watch(watcher, root.c_str(), IN_OPEN)] = root;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_directory())
            folders[inotify_add_watch(watcher, entry.path().c_str(), IN_OPEN)] = entry.path();
    load();
    std::set<std::filesystem::path> opened;
    alignas(inotify_event) char buffer[1 << 16];
    for (ssize_t length; (length = read(watcher, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + length;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if (event->len > 0 && !(event->mask & IN_ISDIR))
                opened.insert(folders[event->wd] / event->name);
            at += sizeof(inotify_event) + event->len;
        }
    close(watcher);
    return opened;
}

// The level loaded as the scenario screen loads it, and play started.
void LoadAndStart(cDemoGame& demo)
{
    demo.game.LoadOrSaveLevel(kDemoLevel, cGame::kLoadMode);
    demo.game.StartGame();
    demo.Frame();
}

void BM_DemoMissionTick(benchmark::State& state) { DemoTick(state, 0); }
void BM_DemoMissionTickFourTimesTheUnits(benchmark::State& state) { DemoTick(state, 3); }

void BM_DemoMissionLoad(benchmark::State& state)
{
    const cDemoDataTree tree;
    cDemoGame demo;
    for (auto _ : state)
        LoadAndStart(demo);
}

void BM_DemoMissionFilesRead(benchmark::State& state)
{
    const cDemoDataTree tree;
    cDemoGame demo;
    const std::set<std::filesystem::path> files = FilesOpenedBy(tree.root, [&] { LoadAndStart(demo); });
    for (auto _ : state)
        for (const std::filesystem::path& file : files)
        {
            std::ifstream in(file, std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), {}};
            benchmark::DoNotOptimize(bytes.data());
        }
    state.counters["files"] = double(files.size());
}
} // namespace

BENCHMARK(BM_DemoMissionTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoMissionTickFourTimesTheUnits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoMissionLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoMissionFilesRead)->Unit(benchmark::kMillisecond);
