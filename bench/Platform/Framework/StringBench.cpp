// Strings are passed by value everywhere: a copy must cost a counter
// increment, not an allocation.
#include "Platform/Framework/String.h"

#include <benchmark/benchmark.h>

static void CopySharedString(benchmark::State& state)
{
    const CString source(CString('x', static_cast<int>(state.range(0))));
    for (auto _ : state)
    {
        CString copy = source;
        benchmark::DoNotOptimize(copy.GetString());
    }
}
BENCHMARK(CopySharedString)->Arg(16)->Arg(4096);

static void AppendCharacters(benchmark::State& state)
{
    for (auto _ : state)
    {
        CString text;
        for (int i = 0; i < state.range(0); ++i)
            text += 'a';
        benchmark::DoNotOptimize(text.GetString());
    }
}
BENCHMARK(AppendCharacters)->Arg(1000);
