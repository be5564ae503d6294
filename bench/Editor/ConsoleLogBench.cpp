// The console's log: 10,000 posted two-line texts appended to a console
// that already holds 100,000 lines, against the least such a log can do,
// formatting each stamped line and appending it to a vector of strings. The
// console may take at most twice as long per line. Runs without a display.
#include "Editor/Windows/ConsoleWindow.h"

#include "Platform/Framework/LogListBox.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kHeldLines = 100000;
constexpr int kPosts = 10000;
constexpr const char* kPost = "EffectServer: 'smoke' not found.\nwhile loading the level";

void AppendConsoleLog(benchmark::State& state)
{
    cConsoleWindow console;
    console.Create(cConsoleWindow::kTemplateId);
    uint32_t now = 0;
    console.SetClock([&now] { return ++now; });
    for (int i = 0; i < kHeldLines; ++i)
        console.AppendConsoleLog("held");
    for (auto _ : state)
        for (int i = 0; i < kPosts; ++i)
            console.AppendConsoleLog(kPost);
    benchmark::DoNotOptimize(console.GetLines().size());
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
}
BENCHMARK(AppendConsoleLog)->Unit(benchmark::kMillisecond);

void FormatIntoVector(benchmark::State& state)
{
    std::vector<CString> lines(kHeldLines, CString("held"));
    uint32_t now = 0;
    for (auto _ : state)
        for (int i = 0; i < kPosts; ++i)
        {
            lines.push_back(cConsoleWindow::FormatStamp(++now) + "EffectServer: 'smoke' not found.");
            lines.push_back(cConsoleWindow::FormatStamp(++now) + "while loading the level");
        }
    benchmark::DoNotOptimize(lines.size());
    state.SetItemsProcessed(state.iterations() * kPosts * 2);
}
BENCHMARK(FormatIntoVector)->Unit(benchmark::kMillisecond);
} // namespace
