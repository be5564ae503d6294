// The profiler window's once-a-second refresh of 500 blocks in 5 levels,
// against the least a refresh can do: formatting the same 3,000 cell texts
// and setting them in a bare grid. The refresh may take at most 1.5 times as
// long. Runs without a display.
#include "Common/Reflection/CodeProfiler.h"
#include "Editor/Windows/CodeProfilerDialog.h"
#include "Platform/Framework/GridModel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kProfiledBlocks = 500;
constexpr int kLevels = 5;

// 500 blocks under "Root", a hundred on each level, each block under one of
// the level above.
void AddBlocks(cCodeProfiler& profiler)
{
    std::vector<cCodeProfilerBlock*> above{profiler.GetRoot()};
    for (int depth = 0; depth < kLevels; ++depth)
    {
        std::vector<cCodeProfilerBlock*> level;
        for (int i = 0; i < kProfiledBlocks / kLevels; ++i)
        {
            CString name;
            name.Format("Block%d.%d", depth, i);
            auto* block = new cCodeProfilerBlock(name, above[i % above.size()]);
            block->interval = block->peak = block->total = 1000 + i;
            profiler.AddBlock(block);
            level.push_back(block);
        }
        above.swap(level);
    }
}

void ProfilerWindowRefresh(benchmark::State& state)
{
    cCodeProfiler profiler(1.0f);
    AddBlocks(profiler);
    cCodeProfilerDialog dialog(profiler);
    dialog.Create();
    dialog.Show(true);
    dialog.Refresh(); // the rows exist from the first refresh on
    for (auto _ : state)
        dialog.Refresh();
    state.SetItemsProcessed(state.iterations() * kProfiledBlocks * 6);
}
BENCHMARK(ProfilerWindowRefresh)->Unit(benchmark::kMillisecond);

void SetCellTextsInABareGrid(benchmark::State& state)
{
    cGridModel grid;
    grid.SetRows(kProfiledBlocks + 2);
    grid.SetCols(cCodeProfilerDialog::eColumnCount);
    for (auto _ : state)
        for (int i = 0; i < kProfiledBlocks * 6; ++i)
        {
            CString text;
            text.Format("%.1f", 1000.0 + i);
            grid.SetCellText(i / 6 + 2, i % 6 + 1, text);
        }
    state.SetItemsProcessed(state.iterations() * kProfiledBlocks * 6);
}
BENCHMARK(SetCellTextsInABareGrid)->Unit(benchmark::kMillisecond);
} // namespace
