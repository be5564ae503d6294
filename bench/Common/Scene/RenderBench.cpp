// One frame of 400 model instances on the quiet recording device.
//
// Each instance is a one-mesh model drawing with a one-pass material; a
// frame is what the scene's render does with them: the camera applied,
// every model rendered (its mesh submitting one render pass), the render
// lists sorted, drawn and released. "perInstance" is the frame's time per
// instance; "allocationsPerFrame" counts the heap allocations of a frame
// once the pools are warm, "deviceCallsPerFrame" the calls that reached the
// device. The baseline draws the same 400 sections
// straight through the device layer, without passes: the cost of the
// device calls alone.
#include "BenchSupport/CountedAllocations.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// The instance grid on the quiet recording device.
class cRenderWorld
{
public:
    cRenderWorld()
    {
        m_World.WriteFile("shaders/materials/one.mat", "[Technique] { [Pass] { } }");
        m_Grid = std::make_unique<cInstanceGrid>(m_World, "one.mat");
        SetRecordingQuiet(true);
    }

    ~cRenderWorld()
    {
        SetRecordingQuiet(false);
        m_Grid.reset();
    }

    void Frame() { m_Grid->Frame(); }

private:
    cModelWorld m_World;
    std::unique_ptr<cInstanceGrid> m_Grid;
};

void BM_RenderFrame(benchmark::State& state)
{
    cRenderWorld world;
    world.Frame(); // warms the pools
    int64_t allocations = 0;
    uint64_t calls = 0;
    for (auto _ : state)
    {
        const int64_t before = CountedAllocations();
        const uint64_t callsBefore = GetRecordedCallCount();
        world.Frame();
        allocations = CountedAllocations() - before;
        calls = GetRecordedCallCount() - callsBefore;
    }
    state.counters["perInstance"] =
        benchmark::Counter(double(state.iterations()) * kInstances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocationsPerFrame"] = double(allocations);
    state.counters["deviceCallsPerFrame"] = double(calls);
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderFrameBaseline(benchmark::State& state)
{
    cModelWorld world;
    SetRecordingQuiet(true);
    const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state)
    {
        for (int i = 0; i < kInstances; ++i)
        {
            cGfxApi::GetDevice()->SetTransform(D3DTS_WORLD, &identity);
            cGfxApi::DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3 * kTriangles, 0, kTriangles);
        }
    }
    SetRecordingQuiet(false);
    state.counters["perInstance"] =
        benchmark::Counter(double(state.iterations()) * kInstances, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderFrameBaseline)->Unit(benchmark::kMicrosecond);
} // namespace
