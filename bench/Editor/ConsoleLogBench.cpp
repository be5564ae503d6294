// The console's log: 10,000 posted two-line texts appended to a console
// that already holds 100,000 lines, against the least such a log can do,
// formatting each stamped line and appending it to a vector of strings. The
// console may take at most twice as long per line. Runs without a display.
//
// Each pass starts from a console of 100,000 lines, made untimed, and frees
// it untimed: a log that kept growing from pass to pass would time its
// vector's growth at whatever sizes the pass count happens to reach. Freed
// memory stays with the process for the whole program, for the console and
// its baseline alike. Otherwise the allocator hands the freed console back
// to the system between passes, depending on its sizes, and the next pass's
// timed appends fault those pages in again, which a running editor's console,
// built once, never does; on a loaded machine such faults cost more than the
// appends themselves. Each case reports its page faults per pass.
#include "Editor/Windows/ConsoleWindow.h"

#include "Platform/Framework/LogListBox.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kHeldLines = 100000;
constexpr int kPosts = 10000;
constexpr const char* kPost = "EffectServer: 'smoke' not found.\nwhile loading the level";
// Every block either case takes comes from the heap, and the heap is never trimmed.
constexpr int kHeapBlocksUpTo = 32 * 1024 * 1024;
constexpr int kNeverTrim = 1 << 30;

const bool g_FreedMemoryKept = mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo) && mallopt(M_TRIM_THRESHOLD, kNeverTrim);

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Page faults inside the timed appends, per pass.
class cTimedFaults
{
public:
    void Start() { m_Start = MinorFaults(); }
    void Stop() { m_Total += MinorFaults() - m_Start; }
    void Report(benchmark::State& state) const
    {
        state.counters["faults"] = benchmark::Counter(double(m_Total), benchmark::Counter::kAvgIterations);
    }

private:
    long m_Start = 0;
    long m_Total = 0;
};

void AppendConsoleLog(benchmark::State& state)
{
    if (!g_FreedMemoryKept)
        state.SkipWithError("the allocator does not keep freed memory");
    uint32_t now = 0;
    cTimedFaults faults;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto console = std::make_unique<cConsoleWindow>();
        console->Create(cConsoleWindow::kTemplateId);
        console->SetClock([&now] { return ++now; });
        for (int i = 0; i < kHeldLines; ++i)
            console->AppendConsoleLog("held");
        faults.Start();
        state.ResumeTiming();
        for (int i = 0; i < kPosts; ++i)
            console->AppendConsoleLog(kPost);
        state.PauseTiming();
        faults.Stop();
        benchmark::DoNotOptimize(console->GetLogList()->GetCount());
        console.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
    faults.Report(state);
}
BENCHMARK(AppendConsoleLog)->Unit(benchmark::kMillisecond);

void FormatIntoVector(benchmark::State& state)
{
    if (!g_FreedMemoryKept)
        state.SkipWithError("the allocator does not keep freed memory");
    uint32_t now = 0;
    cTimedFaults faults;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto lines = std::make_unique<std::vector<CString>>(kHeldLines, CString("held"));
        faults.Start();
        state.ResumeTiming();
        for (int i = 0; i < kPosts; ++i)
        {
            lines->push_back(cConsoleWindow::FormatStamp(++now) + "EffectServer: 'smoke' not found.");
            lines->push_back(cConsoleWindow::FormatStamp(++now) + "while loading the level");
        }
        state.PauseTiming();
        faults.Stop();
        benchmark::DoNotOptimize(lines->size());
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
    faults.Report(state);
}
BENCHMARK(FormatIntoVector)->Unit(benchmark::kMillisecond);
} // namespace
