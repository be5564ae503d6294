// The sector grid's visibility walk against testing every model's sphere
// against the camera's four side planes, in the same run, for two cameras
// over 2,000 seeded models on the 64 x 64 grid of a 513 x 513 level: the
// game camera (60 units up, looking 60 degrees down) and one that sees the
// whole level. The walk hands a model in several cells over once. Each way
// reports the models it found visible ("visible"), and the walk whether its
// list, sorted, equals the brute force's ("sameAsEverySphere"; a model
// handed over twice would make them differ).
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/SectorGrid.h"
#include "LevelCameras.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <algorithm>
#include <vector>

namespace
{
class cBoxModel : public cModel
{
public:
    explicit cBoxModel(const Box3& box) { cBaseBoundingHull::SetBox(box.min, box.max); }
    void UpdateHull() override { SetFromLocal(*this, GetWorldMatrix()); }
    void Destruct() override { delete this; }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
};

bool SphereSeen(cModel& model, const cFustrum::cSides& sides)
{
    if (!model.cBoundingHull::IsValid())
        model.UpdateHull();
    const tVec3<float>& c = model.cBoundingHull::GetCentre();
    const float radius = model.cBoundingHull::GetRadius();
    for (int i = 0; i < cFustrum::kSidePlaneCount; ++i)
    {
        if (sides.x[i] * c.x + sides.y[i] * c.y + sides.z[i] * c.z < sides.d[i] - radius)
            return false;
    }
    return true;
}

struct cLevel
{
    cLevel() : grid(kCells, kCells, {0, 0, 0.1f}, {kLevel, kLevel, 30})
    {
        std::mt19937 random(22);
        std::uniform_real_distribution<float> place(0, kLevel), size(0.5f, 6);
        for (int i = 0; i < kModels; ++i)
        {
            const float x = place(random), y = place(random), s = size(random);
            auto* model = new cBoxModel({{x - s, y - s, 0}, {x + s, y + s, 2 * s}});
            models.push_back(model);
            grid.AddModel(*model);
        }
    }
    ~cLevel()
    {
        for (cModel* model : models)
        {
            grid.RemoveModel(*model);
            model->Destruct();
        }
    }

    cSectorGrid grid;
    std::vector<cModel*> models;
};

cLevel& Level()
{
    static cLevel s_Level;
    return s_Level;
}

// The grid's walk: the models visible through the camera, each once. Both
// sides fill a list the caller keeps, so neither measures its allocation.
void WalkVisible(cSectorGrid& grid, cCamera& camera, std::vector<cModel*>& visible)
{
    visible.clear();
    grid.VisitVisible(camera, [&](cModel& model, int argument) {
        if (argument == cSectorGrid::kInsideView || SphereSeen(model, camera.GetSides()))
            visible.push_back(&model);
    });
}

void EverySphereVisible(cCamera& camera, std::vector<cModel*>& visible)
{
    visible.clear();
    for (cModel* model : Level().models)
    {
        if (SphereSeen(*model, camera.GetSides()))
            visible.push_back(model);
    }
}

void BM_VisitVisible(benchmark::State& state)
{
    cCamera camera;
    Aim(camera, state.range(0) != 0);
    cSectorGrid& grid = Level().grid;
    std::vector<cModel*> walked, everySphere;
    for (auto _ : state)
    {
        WalkVisible(grid, camera, walked);
        benchmark::DoNotOptimize(walked.data());
    }
    const size_t visible = walked.size();
    EverySphereVisible(camera, everySphere);
    std::sort(walked.begin(), walked.end());
    std::sort(everySphere.begin(), everySphere.end());
    state.counters["visible"] = double(visible);
    state.counters["sameAsEverySphere"] = walked == everySphere ? 1 : 0;
}

void BM_TestEverySphere(benchmark::State& state)
{
    cCamera camera;
    Aim(camera, state.range(0) != 0);
    std::vector<cModel*> visible;
    for (auto _ : state)
    {
        EverySphereVisible(camera, visible);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = double(visible.size());
}
} // namespace

// Argument 0: the game camera; 1: the whole level in view.
BENCHMARK(BM_VisitVisible)->Arg(0)->Arg(1);
BENCHMARK(BM_TestEverySphere)->Arg(0)->Arg(1);
