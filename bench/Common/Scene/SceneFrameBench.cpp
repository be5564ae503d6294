// A scene's frame on the recording device in its quiet mode (calls counted,
// nothing formatted or logged):
// culling and submission (cScene::Prepare) and the scene's Render, for
// 2,000 seeded box models of one pass each, a tenth of them blended, on the
// level of LevelCameras.h, through the game camera and the whole-level
// camera. The baseline in the same run draws the same frame without the
// grid: every model is asked to render and tests its own hull, then the
// scene renders. "perInstance" is the processor time per model and frame;
// "submitted" the passes of a frame, the same for both ways of a camera.
#include "BmodWriter/BmodPieces.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "LevelCameras.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kBlendedEvery = 10;

cBmodFile Box(bool blended)
{
    cBmodWriter writer;
    cBmodMaterial material;
    material.alphaBlend = blended ? 1 : 0;
    writer.Material(material);
    bmod_pieces::BoxObject(writer, 0, "BOX");
    return writer.Finish();
}

// The level's models in a scene with its grid; the scene goes before the
// device and the model cache.
struct cFrameLevel
{
    explicit cFrameLevel(bool wholeLevel)
    {
        SetRecordingQuiet(true);
        const std::string opaque = world.Write("opaque.bmod", Box(false));
        const std::string blended = world.Write("blended.bmod", Box(true));
        scene.CreateSectorGrid(kCells, kCells, {0, 0, 0.1f}, {kLevel, kLevel, 30});
        Aim(camera, wholeLevel);
        scene.SetCamera(&camera);
        std::mt19937 random(22);
        std::uniform_real_distribution<float> place(0, kLevel);
        for (int i = 0; i < kModels; ++i)
        {
            cModel* model = cModelServer::Instance()->GetModel((i % kBlendedEvery == 0 ? blended : opaque).c_str());
            model->SetPosition({place(random), place(random), 1});
            model->SetScene(&scene);
            models.push_back(model);
        }
        // The first frame files the moved models and makes the lists.
        Frame();
    }
    ~cFrameLevel() { SetRecordingQuiet(false); }

    int SubmittedPasses() const
    {
        int count = 0;
        for (int i = 0; i < cScene::kRenderListCount; ++i)
            count += scene.GetRenderList(i) ? scene.GetRenderList(i)->GetCount() : 0;
        return count;
    }

    void Frame()
    {
        scene.Prepare(0);
        submitted = SubmittedPasses();
        scene.Render(false, false, false, 0, 1.0f, 0);
    }

    // What Prepare does without the grid: every model tests itself.
    void FrameWithoutGrid()
    {
        scene.AdvanceFrameStamp();
        camera.ApplyToDevice();
        for (cModel* model : models)
            model->Render(&camera, 1);
        submitted = SubmittedPasses();
        scene.Render(false, false, false, 0, 1.0f, 0);
    }

    cModelWorld world{nullptr};
    cCamera camera;
    cScene scene;
    std::vector<cModel*> models;
    int submitted = 0;
};

void Report(benchmark::State& state, const cFrameLevel& level)
{
    state.counters["perInstance"] =
        benchmark::Counter(kModels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["submitted"] = level.submitted;
}

void BM_PrepareAndRender(benchmark::State& state)
{
    cFrameLevel level(state.range(0) != 0);
    for (auto _ : state)
        level.Frame();
    Report(state, level);
}

void BM_SubmitEveryModelAndRender(benchmark::State& state)
{
    cFrameLevel level(state.range(0) != 0);
    for (auto _ : state)
        level.FrameWithoutGrid();
    Report(state, level);
}
} // namespace

// Argument 0: the game camera; 1: the whole level in view.
BENCHMARK(BM_PrepareAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubmitEveryModelAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
