// Measuring must cost next to nothing: a code profiler scope is one
// time-stamp read, a few additions and a stack push and pop, and a profiler
// node's start and stop one read and two additions each, with nothing
// allocated; the name index is never touched per frame. Compare both with
// the bare counter read.
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Reflection/Profiler.h"
#include "Platform/Win32/SystemClock.h"

#include <benchmark/benchmark.h>

static void ReadCounter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadTimeStampCounter());
}
BENCHMARK(ReadCounter);

// Three nested scopes, as measured code opens them.
static void NestedScopes(benchmark::State& state)
{
    cCodeProfiler* profiler = cCodeProfiler::Instance();
    const int outer = profiler->FindBlockIndex("Root");
    const int middle = profiler->AddBlock(new cCodeProfilerBlock("Middle", profiler->GetRoot()));
    const int inner = profiler->AddBlock(new cCodeProfilerBlock("Inner", profiler->GetBlockAt(middle)));
    for (auto _ : state)
    {
        cCodeProfilerScope a(outer);
        cCodeProfilerScope b(middle);
        cCodeProfilerScope c(inner);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(NestedScopes);

// The frame's fold over many blocks, once per frame.
static void EndFrame(benchmark::State& state)
{
    cCodeProfiler profiler(1.0f);
    for (int i = 0; i < state.range(0); ++i)
        profiler.GetBlock(CString("Block") + CString('a' + i % 26, 1 + i / 26));
    for (auto _ : state)
        profiler.EndFrame();
}
BENCHMARK(EndFrame)->Arg(16)->Arg(256);

static void NodeStartStop(benchmark::State& state)
{
    cProfilerNode node("Terrain", "", true);
    for (auto _ : state)
    {
        node.Start(true);
        node.Stop();
    }
    benchmark::DoNotOptimize(node.total);
}
BENCHMARK(NodeStartStop);
