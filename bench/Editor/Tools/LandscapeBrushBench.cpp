// One stroke of a circular brush of radius 32 with each height modifier,
// without a mesh to rebuild, against a plain GetValue/SetValue loop over
// the same cells in the same run: at most 3 times that per cell.
#include "Editor/Tools/LandscapeBrushes.h"
#include "Editor/Tools/LandscapeModifier.h"
#include "Editor/Tools/LandscapeModifiers.h"
#include "Editor/Tools/LandscapeTestWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
constexpr float kStrokeSide = 128;
constexpr float kStrokeRadius = 32;

void Centre(cBrush& brush)
{
    brush.SetPosition(kStrokeSide / 2, kStrokeSide / 2, 0);
    brush.SetSize(kStrokeRadius, kStrokeRadius, 0);
}

// The cells under the brush's bounds, clipped to the map (one-unit cells).
struct cStrokeCells
{
    int x0, y0, x1, y1;
    int64_t Count() const { return int64_t(x1 - x0) * (y1 - y0); }
};

cStrokeCells StrokeCells(const cBrush& brush, const cTerrainMap& map)
{
    float rect[4];
    brush.GetBounds(rect);
    const auto clip = [](float at, int size) { return std::clamp(int(at), 0, size); };
    return {clip(rect[0], map.GetWidth()), clip(rect[1], map.GetHeight()), clip(rect[2], map.GetWidth()),
            clip(rect[3], map.GetHeight())};
}

std::unique_ptr<cLandscapeModifier> HeightModifier(int kind, cLandscapeWorld& world)
{
    switch (kind)
    {
    case 0:
        return std::make_unique<cLandscapeToolAirbrush>(world);
    case 1:
        return std::make_unique<cHeightLevel>(world);
    case 2:
    {
        auto set = std::make_unique<cHeightSet>(world);
        set->SetHeight(20);
        return set;
    }
    default:
        return std::make_unique<cHeightSmooth>(world);
    }
}

void BM_ApplyLandscapeBrush(benchmark::State& state)
{
    cLandscapeTestWorld world("1", kStrokeSide);
    cCircularBrush brush;
    Centre(brush);
    std::unique_ptr<cLandscapeModifier> modifier = HeightModifier(int(state.range(0)), world.world);
    modifier->Activate();
    for (auto _ : state)
        ApplyLandscapeBrush(brush, modifier.get(), nullptr);
    modifier->Deactivate();
    state.SetItemsProcessed(state.iterations() * StrokeCells(brush, world.Heights()).Count());
}

void BM_PlainCellLoop(benchmark::State& state)
{
    cLandscapeTestWorld world("1", kStrokeSide);
    cCircularBrush brush;
    Centre(brush);
    cTerrainMap& heights = world.Heights();
    const cStrokeCells cells = StrokeCells(brush, heights);
    for (auto _ : state)
        for (int y = cells.y0; y < cells.y1; ++y)
            for (int x = cells.x0; x < cells.x1; ++x)
                heights.SetValue(x, y, heights.GetValue(x, y) ^ 1);
    state.SetItemsProcessed(state.iterations() * cells.Count());
}
} // namespace

// 0 airbrush, 1 level, 2 set, 3 smooth.
BENCHMARK(BM_ApplyLandscapeBrush)->DenseRange(0, 3);
BENCHMARK(BM_PlainCellLoop);
