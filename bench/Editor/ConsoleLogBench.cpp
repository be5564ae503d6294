// The console's log: 10,000 posted two-line texts appended to a console
// that already holds 100,000 lines, against the least such a log can do,
// formatting each stamped line and appending it to a vector of strings. The
// console may take at most twice as long per line. Runs without a display.
#include "Editor/Windows/ConsoleWindow.h"

#include "Platform/Framework/LogListBox.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kHeldLines = 100000;
constexpr int kPosts = 10000;
constexpr const char* kPost = "EffectServer: 'smoke' not found.\nwhile loading the level";

// Each pass starts from a console of 100,000 lines, made untimed: a log
// that kept growing from pass to pass would time its vector's growth at
// whatever sizes the pass count happens to reach.
void AppendConsoleLog(benchmark::State& state)
{
    uint32_t now = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto console = std::make_unique<cConsoleWindow>();
        console->Create(cConsoleWindow::kTemplateId);
        console->SetClock([&now] { return ++now; });
        for (int i = 0; i < kHeldLines; ++i)
            console->AppendConsoleLog("held");
        state.ResumeTiming();
        for (int i = 0; i < kPosts; ++i)
            console->AppendConsoleLog(kPost);
        state.PauseTiming();
        benchmark::DoNotOptimize(console->GetLogList()->GetCount());
        console.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
}
BENCHMARK(AppendConsoleLog)->Unit(benchmark::kMillisecond);

void FormatIntoVector(benchmark::State& state)
{
    uint32_t now = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto lines = std::make_unique<std::vector<CString>>(kHeldLines, CString("held"));
        state.ResumeTiming();
        for (int i = 0; i < kPosts; ++i)
        {
            lines->push_back(cConsoleWindow::FormatStamp(++now) + "EffectServer: 'smoke' not found.");
            lines->push_back(cConsoleWindow::FormatStamp(++now) + "while loading the level");
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(lines->size());
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
}
BENCHMARK(FormatIntoVector)->Unit(benchmark::kMillisecond);
} // namespace
