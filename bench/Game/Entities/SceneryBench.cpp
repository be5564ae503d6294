// The scenery's per-frame costs against baselines in the same run:
// - the plant bender's Update with 5,000 plants in view (the bend area, the
//   kept plants whose models lie there, then the springs, table entries
//   and bend records), beside the same spring and table arithmetic over a
//   plain array (within 2.5 times);
// - 1,000 wires animated for a frame (drawing apart), beside computing the
//   same swinging points into one array (within 1.5 times);
// - a river point search over 500 points, beside a plain loop over a struct
//   array and a stable sort (within 2 times).
// Plants are read through the plant reader on the quiet recording device.
#include "BmodWriter/BmodPieces.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Game/App/SceneWorldView.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Terrain/PlantBender.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int kBentPlants = 5000;
constexpr int kAnimatedWires = 1000;
constexpr int kSearchedRiverpoints = 500;
constexpr int32_t kSceneryFrameMs = 40;

// ---------------------------------------------------------------- bender

// The bender's arithmetic for one plant, outside the classes: the table
// entry of the moment, the damped spring and the bend record's point.
struct cPlainPlant
{
    float x, y, z;
    float height, factor;
    float offset[3], velocity[3];
    float bend[3];
};

// 5,000 trees of one kind on a 100 x 50 grid 2.5 units apart, read
// through the plant reader.
class cBentPlants
{
public:
    cBentPlants()
    {
        m_World.WriteFile("shaders/materials/plant.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
        cBmodWriter writer(bmod::kVersionVertexExtras);
        cBmodMaterial material;
        material.file = "plant.mat";
        writer.Material(material);
        bmod_pieces::ColouredBox(writer, 0, "Crown", 2, 0xFF30A030);
        const std::string file = m_World.Write("bent.bmod", writer.Finish());
        m_Prototype = static_cast<cTree*>(cTree::GetStaticClass()->CreateObject());
        m_Prototype->SetName("Bent");
        m_Prototype->GetProps()->SetModelName(file.c_str());
        for (int i = 0; i < kBentPlants; ++i)
        {
            auto* plant = static_cast<cTree*>(m_Prototype->Clone(&cEntity::kShareCompanions));
            plant->SetPos({float(i % 100) * 2.5f, float(i / 100) * 2.5f, 0});
            plant->Reinit();
            plants.push_back(plant);
        }
    }
    ~cBentPlants()
    {
        for (cTree* plant : plants)
            plant->Destruct();
        m_Prototype->Destruct();
    }
    cBentPlants(const cBentPlants&) = delete;
    cBentPlants& operator=(const cBentPlants&) = delete;

    bool Loaded() const { return plants.front()->GetBendModel() != nullptr; }

    std::vector<cTree*> plants;

private:
    cModelWorld m_World;
    cTree* m_Prototype;
};

void CountPerPlant(benchmark::State& state)
{
    state.counters["ns_per_plant"] = benchmark::Counter(double(state.iterations()) * kBentPlants,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The world's scene as the bender sees it: a real scene whose sector grid
// files every plant's model, its camera looking level over the ground so
// that the bend area is the whole world, and the owners found through one
// hash map as the world's model keys are.
class cBenderViewScene
{
public:
    explicit cBenderViewScene(const std::vector<cTree*>& plants) : m_Plants(plants)
    {
        m_View.camera.SetEye({kWorldWidth / 2, -50, 20});
        m_View.camera.SetTarget({kWorldWidth / 2, 1000, 20});
        m_View.camera.Invalidate();
        m_Scene.CreateSectorGrid(16, 8, {0, 0, -10}, {kWorldWidth, kWorldLength, 10});
        for (cTree* plant : plants)
        {
            plant->GetModel()->SetScene(&m_Scene);
            m_Owners.emplace(plant->GetModel(), plant);
        }
    }
    ~cBenderViewScene()
    {
        for (cTree* plant : m_Plants)
            plant->GetModel()->SetScene(nullptr);
    }
    cBenderViewScene(const cBenderViewScene&) = delete;
    cBenderViewScene& operator=(const cBenderViewScene&) = delete;

    cPlantBender::cSources Sources()
    {
        cPlantBender::cSources sources;
        sources.isSwaying = [] { return true; };
        sources.scene = [this] { return &m_View; };
        sources.worldArea = [] { return cPlantBender::tBendArea{0, 0, kWorldWidth, kWorldLength}; };
        sources.findOwner = [this](const void* model) -> cNamedObject* {
            const auto found = m_Owners.find(model);
            return found == m_Owners.end() ? nullptr : found->second;
        };
        // Every plant is filed by its model from the start.
        sources.hearModelKeys = [this](iModelKeyListener& listener, bool hear) {
            for (cTree* plant : hear ? m_Plants : std::vector<cTree*>{})
                listener.ModelKeysChanged(*plant);
        };
        return sources;
    }

    static constexpr float kWorldWidth = 250, kWorldLength = 125;

private:
    const std::vector<cTree*>& m_Plants;
    cScene m_Scene;
    cSceneWorldView m_View{m_Scene};
    std::unordered_map<const void*, cNamedObject*> m_Owners;
};

// Update whole: the bend area, the kept plants whose models lie there,
// and the pass.
void BM_BenderUpdates(benchmark::State& state)
{
    cBentPlants plants;
    if (!plants.Loaded())
        state.SkipWithError("the plant model was not read");
    cBenderViewScene scene(plants.plants);
    cPlantBender bender(scene.Sources());
    // A first frame moves every plant's top by its velocity.
    for (cTree* plant : plants.plants)
        plant->SetBendVelocity({0.001f, 0, 0});
    bender.Update(0);
    if (!std::all_of(plants.plants.begin(), plants.plants.end(),
                     [](const cTree* plant) { return plant->GetBendOffset().x == 0.001f; }))
        state.SkipWithError("not every plant is in view");
    for (auto _ : state)
        bender.Update(0);
    CountPerPlant(state);
    benchmark::DoNotOptimize(plants.plants.front()->GetBendOffset());
}
BENCHMARK(BM_BenderUpdates)->Unit(benchmark::kMillisecond);

void BM_PlainBendArithmetic(benchmark::State& state)
{
    const cPlantBender bender({});
    const tArray<tVec3<float>>& table = bender.GetTable();
    const int64_t length = table.GetCount();
    std::vector<cPlainPlant> plants(kBentPlants);
    for (int i = 0; i < kBentPlants; ++i)
        plants[size_t(i)] = {float(i % 100) * 2.5f, float(i / 100) * 2.5f, 0, 4, 0.4f, {}, {}, {}};
    const float strength = bender.GetStrength(), damping = bender.GetDefaultDamping(), speed = bender.GetSpeed();
    int32_t now = 0;
    for (auto _ : state)
    {
        now += kSceneryFrameMs;
        for (cPlainPlant& p : plants)
        {
            const int64_t lag = int64_t(40.0 * (10000.0 - double(p.x)));
            const int64_t index = int64_t(double((int64_t(now) + lag) / 20) * double(speed)) % length;
            const tVec3<float>& wind = table[int(index < 0 ? index + length : index)];
            const float windAt[3] = {wind.x, wind.y, wind.z};
            const float base[3] = {p.x, p.y, p.z};
            for (int c = 0; c < 3; ++c)
            {
                const float offset = p.offset[c] + p.velocity[c];
                p.velocity[c] = (p.velocity[c] - offset * (0.1f / p.height)) * damping + windAt[c] * 0.0001f;
                p.offset[c] = offset;
                p.bend[c] = base[c] + offset * (p.factor * strength);
            }
        }
    }
    CountPerPlant(state);
    benchmark::DoNotOptimize(plants.front().bend);
}
BENCHMARK(BM_PlainBendArithmetic)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- wires

// The i-th wire's ends: 20 to 30 units apart, so about a dozen points each.
tVec3<float> WireStart(int i) { return {float(i % 40) * 6.0f, float(i / 40) * 6.0f, 9.5f}; }
tVec3<float> WireEnd(int i) { return WireStart(i) + tVec3<float>{20.0f + float(i % 11), 3.0f, 0.5f}; }

void BM_WiresAnimate(benchmark::State& state)
{
    std::vector<cWire> wires(kAnimatedWires);
    for (int i = 0; i < kAnimatedWires; ++i)
        wires[size_t(i)].BuildPoints(WireStart(i), WireEnd(i), 0);
    int32_t now = 0;
    size_t points = 0;
    for (auto _ : state)
    {
        now += kSceneryFrameMs;
        for (cWire& wire : wires)
            wire.Animate(now);
    }
    for (const cWire& wire : wires)
        points += wire.GetPoints().size();
    state.counters["points"] = double(points);
    state.counters["ns_per_wire"] = benchmark::Counter(double(state.iterations()) * kAnimatedWires,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WiresAnimate)->Unit(benchmark::kMicrosecond);

// The same rest points of every wire in one array, swung into another.
void BM_PlainWirePoints(benchmark::State& state)
{
    struct cRun
    {
        size_t first, count;
    };
    std::vector<BillboardPoint> rest;
    std::vector<cRun> runs;
    for (int i = 0; i < kAnimatedWires; ++i)
    {
        const tVec3<float> start = WireStart(i), end = WireEnd(i);
        const float length = Length(end - start);
        const int count = 2 + int(length / 2.0f);
        runs.push_back({rest.size(), size_t(count)});
        for (int j = 0; j < count; ++j)
        {
            const float h = float(j) / float(count - 1);
            const tVec3<float> p = start * (1 - h) + end * h;
            const float sag = std::sqrt(std::max(0.0f, 1 - 2 * std::fabs(h - 0.5f)));
            rest.push_back({p.x, p.y, p.z - 0.05f * length * sag, cWire::kDefaultColor, 0.15f, 0.0f});
        }
    }
    std::vector<BillboardPoint> drawn(rest.size());
    int32_t now = 0;
    for (auto _ : state)
    {
        now += kSceneryFrameMs;
        for (const cRun& run : runs)
        {
            const float swing = std::sin(float(now) / 300.0f + float(run.count) * 0.5f) / 6.0f;
            for (size_t j = 0; j < run.count; ++j)
            {
                const float h = float(j) / float(run.count - 1);
                BillboardPoint point = rest[run.first + j];
                point.x += std::sqrt(std::max(0.0f, 1 - 2 * std::fabs(h - 0.5f))) * swing;
                drawn[run.first + j] = point;
            }
        }
        benchmark::DoNotOptimize(drawn.data());
    }
    state.counters["points"] = double(rest.size());
    state.counters["ns_per_wire"] = benchmark::Counter(double(state.iterations()) * kAnimatedWires,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainWirePoints)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- river points

// A world that knows only its river points.
class cRiverHost : public cEntityHost
{
public:
    cRiverHost() : m_Previous(SetEntityHost(this)) {}
    ~cRiverHost() override { SetEntityHost(m_Previous); }
    void GetWaypoints(tArray<cEntity*>& waypoints) const override
    {
        for (cEntity* point : points)
            waypoints.Add(point);
    }
    std::vector<cEntity*> points;

private:
    cEntityHost* m_Previous;
};

// The i-th point: on a 25 x 20 grid one unit apart, every one within 40 of
// the searched place, their flows turning with i.
tVec3<float> RiverPointAt(int i) { return {float(i % 25), float(i / 25), 0}; }
float RiverHeading(int i) { return float(i) * 0.37f; }
const tVec3<float> kSearchedPlace = {12.5f, 10.0f, 1.0f};

void BM_FindNearestRiverpoints(benchmark::State& state)
{
    cRiverHost host;
    for (int i = 0; i < kSearchedRiverpoints; ++i)
    {
        auto* point = static_cast<cRiverpoint*>(cRiverpoint::GetStaticClass()->CreateObject());
        point->SetPos(RiverPointAt(i));
        Quaternion heading;
        point->SetRot(QuaternionFromAxisAngle(heading, AxisAngle{{0, 0, 1}, RiverHeading(i)}));
        host.points.push_back(point);
    }
    tArray<cRiverpoint::tNearPoint> near;
    for (auto _ : state)
    {
        cRiverpoint::FindNearest(kSearchedPlace.x, kSearchedPlace.y, kSearchedPlace.z, near);
        benchmark::DoNotOptimize(near.data);
    }
    state.counters["found"] = double(near.GetCount());
    for (cEntity* point : host.points)
        point->Destruct();
}
BENCHMARK(BM_FindNearestRiverpoints)->Unit(benchmark::kMicrosecond);

void BM_PlainNearestSort(benchmark::State& state)
{
    struct cPlainPoint
    {
        tVec3<float> base, flow;
        float waterHeight;
    };
    struct cPlainNear
    {
        const cPlainPoint* point;
        float facing, distance;
    };
    std::vector<cPlainPoint> points;
    for (int i = 0; i < kSearchedRiverpoints; ++i)
    {
        const float a = RiverHeading(i);
        points.push_back({RiverPointAt(i), {-std::sin(a), std::cos(a), 0}, 1.0f});
    }
    std::vector<cPlainNear> near, out;
    for (auto _ : state)
    {
        near.clear();
        out.clear();
        for (const cPlainPoint& p : points)
        {
            const tVec3<float> toward = Normalize(kSearchedPlace - p.base);
            const float facing = (1 + Dot(p.flow, toward)) * 0.5f;
            const float distance = Length(kSearchedPlace - tVec3<float>{p.base.x, p.base.y, p.base.z + p.waterHeight});
            if (distance < 40.0f)
                near.push_back({&p, facing, distance});
        }
        std::stable_sort(near.begin(), near.end(), [](const cPlainNear& a, const cPlainNear& b) { return a.facing < b.facing; });
        out.assign(near.begin(), near.begin() + std::min<size_t>(3, near.size()));
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["found"] = double(out.size());
}
BENCHMARK(BM_PlainNearestSort)->Unit(benchmark::kMicrosecond);
} // namespace
