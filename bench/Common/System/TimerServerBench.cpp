// A frame's step must cost the schedules that are due, not the ones that
// wait: the schedule list is sorted, so idle timed callbacks are never looked at.
#include "Common/System/TimerServer.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
struct cWorker
{
    uint32_t Work(int) { return ++calls, 0u; }
    int calls = 0;
};
} // namespace

static void StepOneFrame(benchmark::State& state)
{
    cTimerServer server(kGameLogicTimerKind);
    std::vector<cWorker> workers(static_cast<size_t>(state.range(0)));
    // Every worker on a busy slot, and as many idle timed callbacks an hour away.
    for (cWorker& worker : workers)
    {
        server.AddTimer(15, &worker, &cWorker::Work);
        server.AddTimer(kTimerAutoId, &worker, &cWorker::Work, 0x2, 3600.0f);
    }
    int32_t time = 0;
    for (auto _ : state)
    {
        time += 16;
        server.SetSourceTime(time);
        server.Update();
    }
    benchmark::DoNotOptimize(workers.front().calls);
}
BENCHMARK(StepOneFrame)->Arg(100)->Arg(10000);
