// Ten steady particle systems (2,000 live particles each) drawn in one
// frame on a real OpenGL device, in a window of the X display (Xvfb when
// there is no other), through the bundled blend material: the particles go
// through the drawing layer's screen-quad queue, so the figure is read
// beside that layer's own benchmark on the same device (bench_GfxDrawing,
// 10,000 quads). It waits for the GPU to finish every frame. Without a
// display it skips.
#include "../SteadyParticles.h"

#include "Common/Scene/Camera.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

// Last: X11's headers define names such as None and Status as macros.
#include "BenchSupport/XGLWindow.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kGLSystems = 10;
constexpr float kGLSystemSpacing = 10.0f;

void BM_TenParticleSystemsOnOpenGL(benchmark::State& state)
{
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    cPathResolver::Instance().SetDataRoot(VANTREL_DATA_DIR);
    const std::unique_ptr<cParticleSystemTemplate> definition(MakeSteadyParticleDefinition());
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1))
    {
        state.SkipWithError("the OpenGL device did not start");
        return;
    }
    if (!GetParticleMaterial(0))
        state.SkipWithError("no particle material in the data tree");
    cCamera camera;
    camera.Set({0, 0}, {float(cXGLWindow::kWidth), float(cXGLWindow::kHeight)},
               {cXGLWindow::kWidth / 2.0f, cXGLWindow::kHeight / 2.0f});
    camera.SetEye({0.0f, -150.0f, 60.0f});
    camera.SetTarget({0.0f, 0.0f, 40.0f});
    camera.Invalidate();
    std::vector<std::unique_ptr<cParticleSystem>> systems;
    for (int i = 0; i < kGLSystems; ++i)
    {
        systems.push_back(std::make_unique<cParticleSystem>(*definition));
        systems.back()->SetPosition({(float(i) - kGLSystems / 2.0f) * kGLSystemSpacing, 0.0f, 0.0f});
        for (int tick = 0; tick < kBenchWarmUpTicks; ++tick)
            UpdateParticleSystem(*systems.back());
    }
    int64_t particles = 0;
    cGfxApi::BeginFrame();
    for (auto _ : state)
    {
        for (const std::unique_ptr<cParticleSystem>& system : systems)
        {
            DrawParticleSystem(camera, *system);
            particles += system->GetLiveParticles().count;
        }
        glFinish();
    }
    cGfxApi::EndFrame(false);
    systems.clear();
    cGfxApi::Shutdown();
    state.counters["ns per particle"] =
        benchmark::Counter(double(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(particles);
}
BENCHMARK(BM_TenParticleSystemsOnOpenGL)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
