// The demo level's load on a real OpenGL device while the loading screen
// draws its picture and bar as whole presented frames, against the same
// load with the loading screen never started (the silent load), in the
// same run: at most 1.15 times that. The game runs on a copy of the
// bundled data tree with its own GUI and the device of a window of the X
// display; "frames" counts the loading screen's frames in a load. Frames
// are kept apart by the screen's interval, the first one too, so a load
// that ends sooner (the demo level's, once its files are in the caches)
// draws few or none.
// Also a long load, of 400 steps of fixed work taking about a second, with
// the screen stepping its bar against the same work silent: what the
// frames a load does draw cost.
// Without a display it skips.
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/Screens/LoadingScreen.h"
#include "Platform/Direct3D/D3D8.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <benchmark/benchmark.h>

// Last: X11's headers define names such as None and Status as macros.
#include "BenchSupport/XGLWindow.h"

#include <filesystem>
#include <memory>

namespace
{
constexpr const char* kLoadLevel = "levels/demo.level";

// The game's frames on the window's device, which is made before the game,
// as the program's own graphics present them.
class cWindowGraphics : public cGameGraphics
{
public:
    bool Init() override { return true; }
    void GetVideoModes(tArray<D3DDISPLAYMODE>& modes) override
    {
        modes.Add({cXGLWindow::kWidth, cXGLWindow::kHeight, 60, D3DFMT_X8R8G8B8});
    }
    void CreateDevice(const D3DDISPLAYMODE&, bool) override {}
    void BeginFrame() override { cGfxApi::BeginFrame(); }
    void LockBackBuffer() override { cGfxApi::LockBackBuffer(); }
    void UnlockBackBuffer() override { cGfxApi::UnlockBackBuffer(); }
    void EndFrame(bool withStatistics) override { cGfxApi::EndFrame(withStatistics); }
    void Resize(int, int) override {}
    void ResetToMode(const D3DDISPLAYMODE&) override {}
    int GetBackBufferWidth() const override { return cXGLWindow::kWidth; }
    int GetBackBufferHeight() const override { return cXGLWindow::kHeight; }
    void Shutdown() override {}
};

// The game's GUI, whose loading screen starts only when asked to draw.
class cLoadGui : public cPrismGui
{
public:
    explicit cLoadGui(bool drawing) : m_Drawing(drawing) {}
    void StartLoadingScreen() override
    {
        if (m_Drawing)
            cPrismGui::StartLoadingScreen();
    }

private:
    bool m_Drawing;
};

// Runs `load` in the benchmark's loop on the game's window device, after one
// load of the demo level that reads the files the others find in the caches.
template <class Load> void MeasureLoads(benchmark::State& state, bool drawing, Load load)
{
    cXGLWindow window;
    if (!window.IsOk())
    {
        state.SkipWithError("no display with OpenGL: run under xvfb-run");
        return;
    }
    RunStartupRegistration();
    const cTempTree tree;
    std::filesystem::copy(VANTREL_DATA_DIR, tree.Root(), std::filesystem::copy_options::recursive);
    const cDataRootGuard root{tree.Root()};
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1))
    {
        state.SkipWithError("the OpenGL device did not start");
        return;
    }
    {
        cTrace trace;
        int32_t now = 0;
        cGame::cServices services = ClockedRecordingServices(trace, now);
        services.graphics = std::make_unique<cWindowGraphics>();
        services.gui = std::make_unique<cLoadGui>(drawing);
        cGame game(std::move(services));
        game.LoadOrSaveLevel(kLoadLevel, cGame::kLoadMode);
        const int framesBefore = cLoadingScreen::Instance().GetFramesDrawn();
        for (auto _ : state)
            load(game);
        state.counters["frames"] =
            double(cLoadingScreen::Instance().GetFramesDrawn() - framesBefore) / double(state.iterations());
    }
    cGfxApi::Shutdown();
}

void LevelLoad(benchmark::State& state, bool drawing)
{
    MeasureLoads(state, drawing, [](cGame& game) { game.LoadOrSaveLevel(kLoadLevel, cGame::kLoadMode); });
}

// A step's fixed work: a few milliseconds of arithmetic.
constexpr int kLongLoadSteps = 400;
constexpr uint32_t kStepRounds = 1500000;

uint32_t StepWork(uint32_t seed)
{
    for (uint32_t i = 0; i < kStepRounds; ++i)
        seed = seed * 1664525u + 1013904223u;
    return seed;
}

void LongLoad(benchmark::State& state, bool drawing)
{
    MeasureLoads(state, drawing, [](cGame& game) {
        cGameGui& gui = game.GetGui();
        gui.StartLoadingScreen();
        gui.SetLoadingProgress(0);
        gui.SetLoadingRange(100, kLongLoadSteps);
        uint32_t seed = 1;
        for (int i = 0; i < kLongLoadSteps; ++i)
        {
            seed = StepWork(seed);
            gui.StepLoading();
        }
        benchmark::DoNotOptimize(seed);
        gui.SetLoadingProgress(100);
        gui.ReleaseLoadingPicture();
    });
}

void BM_LevelLoadWithLoadingScreenOnOpenGL(benchmark::State& state) { LevelLoad(state, true); }
void BM_LevelLoadSilentOnOpenGL(benchmark::State& state) { LevelLoad(state, false); }
void BM_LongLoadWithLoadingScreenOnOpenGL(benchmark::State& state) { LongLoad(state, true); }
void BM_LongLoadSilentOnOpenGL(benchmark::State& state) { LongLoad(state, false); }
BENCHMARK(BM_LevelLoadWithLoadingScreenOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelLoadSilentOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongLoadWithLoadingScreenOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LongLoadSilentOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
