// The costs of the terrain's nature against baselines in the same run, on
// the quiet recording device:
// - a grass model of 16,383 blades generated on the demo landscape's height
//   map, beside a plain loop computing the same four vertices and colours a
//   blade into a vector (within 3 times, counted per blade);
// - the rain's step and draw of 7,281 drops, beside a plain loop carrying the
//   same points by a 4 x 4 matrix and writing six vertices each into a kept
//   array (within 1.5 times);
// - the shade file's save and load of 10,000 static entities of 64-byte
//   payloads, beside a file write and read of the same bytes (within 1.5
//   times);
// - a water surface's draw, whose "allocations" counter must stay at 0.
#include "BmodWriter/BmodPieces.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Camera.h"
#include "Common/System/File.h"
#include "Common/System/RuntimeRand.h"
#include "Common/System/Time.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/WaterSurface.h"
#include "Game/Terrain/GrassModel.h"
#include "Game/Terrain/TerrainShader.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "BenchSupport/CountedAllocations.h"
#include "ModelWorld.h"
#include "TerrainTestSupport.h"
#include "Terrain/DemoLandscape.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace
{
// At four vertices a blade the plain loop fills 65,532 vertices a pass.
constexpr int kBlades = 16383;
// Taken from the rain's own limit, so both rain loops carry the same number of drops if that limit
// changes.
constexpr int kDrops = cWeatherRain::kMaxDrops;
constexpr int kShadedEntities = 10000;
constexpr int kPayload = 64;

// The demo landscape's heights, sampled bilinearly.
cGroundMap DemoHeights()
{
    // The closure keeps the height table itself, so it is fetched once and not on each sample.
    return cGroundMap([heights = demo_landscape::Heights()](float x, float y) {
        constexpr int kSide = demo_landscape::kSide;
        // The cell index stops at kSide - 2 so that i + 1 and j + 1 stay inside the table. The
        // fractions are taken after the clamp: x = kSide - 1 gives fx = 1, exactly the last
        // column, and a point beyond the edge continues the slope of the edge cell.
        const int i = std::clamp(int(x), 0, kSide - 2), j = std::clamp(int(y), 0, kSide - 2);
        const float fx = x - float(i), fy = y - float(j);
        const auto at = [&](int a, int b) { return heights[size_t(b) * kSide + size_t(a)]; };
        // Blends along x on both rows, then between the rows along y. With corners 1 and 3 on row
        // j, 5 and 7 on row j + 1, fx = 0.5 and fy = 0.25, the rows give 2 and 6 and the result is
        // 3.
        return (at(i, j) * (1 - fx) + at(i + 1, j) * fx) * (1 - fy) + (at(i, j + 1) * (1 - fx) + at(i + 1, j + 1) * fx) * fy;
    }, demo_landscape::kSide);
}

GrassKind BenchKind()
{
    GrassKind kind{};
    kind.Probability = 1;
    kind.MinHeight = 0.6f;
    kind.HeightRange = 0.5f;
    kind.MinWidth = 0.25f;
    kind.WidthRange = 0.2f;
    kind.LeanRange = 20;
    kind.MaxU = 0.25f;
    kind.MaxV = 1;
    for (int c = 0; c < 3; ++c)
    {
        kind.TopMin[c] = kind.BottomMin[c] = 0.4f;
        kind.TopRange[c] = kind.BottomRange[c] = 0.3f;
    }
    return kind;
}

// Each timed pass builds, fills and destructs a whole model, so its creation and release count
// towards the cost per blade. The material file and the height map are made once, outside the
// timing.
void BM_GrassGenerate(benchmark::State& state)
{
    const cModelWorld world(nullptr, nullptr);
    world.WriteFile("shaders/materials/grass.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
    const cGroundMap heights = DemoHeights();
    for (auto _ : state)
    {
        auto* grass = new cGrassModel;
        grass->SetDefinition("Ganja");
        grass->AddKind(BenchKind());
        grass->SetPosition({demo_landscape::kMeadowX, demo_landscape::kMeadowY, 0});
        // Seeding inside the loop gives every pass the same random sequence; otherwise later
        // passes would generate other blades and the times would vary with them.
        CrtSrand(7);
        // The 40 by 24 area matches the spread of points around the meadow in the plain loop. The
        // height map is passed by address and outlives the call.
        grass->Generate(CString(), {-20, -12}, {20, 12}, kBlades, {}, &heights);
        benchmark::DoNotOptimize(grass->GetTriangleCount());
        grass->Destruct();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlades);
}
BENCHMARK(BM_GrassGenerate)->Unit(benchmark::kMillisecond);

// The same blades as plain arithmetic: a point and its ground, a slope
// turn, four corners and two colours into one vector.
void BM_GrassGeneratePlainLoop(benchmark::State& state)
{
    const cGroundMap heights = DemoHeights();
    std::vector<cGrassVertex> vertices;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so once the first pass has grown it, later passes
        // measure arithmetic and not allocation.
        vertices.clear();
        CrtSrand(7);
        for (int blade = 0; blade < kBlades; ++blade)
        {
            // A draw of 16384 gives 0.5 and so lands exactly on the meadow's centre.
            const float x = demo_landscape::kMeadowX - 20 + 40.0f * float(CrtRand()) / 32768.0f;
            const float y = demo_landscape::kMeadowY - 12 + 24.0f * float(CrtRand()) / 32768.0f;
            const float h0 = heights.GetInterpolatedValue(x, y);
            // The rise over half a unit in x and y shifts the top edge: ground climbing 0.1 over
            // that step moves both top corners 0.1 that way, while the bottom corners stay put.
            const float hx = heights.GetInterpolatedValue(x + 0.5f, y) - h0;
            const float hy = heights.GetInterpolatedValue(x, y + 0.5f) - h0;
            const float turn = float(CrtRand()) / 32768.0f * 2 * std::numbers::pi_v<float>;
            const float c = std::cos(turn) * 0.3f, s = std::sin(turn) * 0.3f;
            const uint32_t top = 0xFF000000u | uint32_t(CrtRand() & 0xFFFFFF);
            const uint32_t bottom = 0xFF000000u | uint32_t(CrtRand() & 0xFFFFFF);
            vertices.push_back({x - s + hx, y - c + hy, h0 + 1, 0.8f, top, 0, 0});
            vertices.push_back({x + s + hx, y + c + hy, h0 + 1, 0.8f, top, 1, 0});
            vertices.push_back({x - s, y - c, h0, 1, bottom, 0, 1});
            vertices.push_back({x + s, y + c, h0, 1, bottom, 1, 1});
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlades);
}
BENCHMARK(BM_GrassGeneratePlainLoop)->Unit(benchmark::kMillisecond);

void BM_RainStepDraw(benchmark::State& state)
{
    const cModelWorld world(nullptr, nullptr);
    // The weather is given the camera's address, so the camera is declared first and destroyed
    // last.
    cCamera camera;
    camera.SetEye({0, 0, 10});
    camera.SetTarget({0, 50, 0});
    cWeather weather(&camera, nullptr);
    cWeatherRain& rain = *weather.GetRain();
    rain.SetNumber(kDrops);
    rain.SetEnable(true);
    float turn = 0;
    for (auto _ : state)
    {
        turn += 0.01f;
        // The target circles the eye at a distance of 50, turning the view by 0.01 radians a pass,
        // so no two neighbouring passes draw from the same view.
        camera.SetTarget({std::sin(turn) * 50, std::cos(turn) * 50, 0});
        camera.Invalidate();
        rain.Step(0, 0.016f);
        rain.Draw();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrops);
}
BENCHMARK(BM_RainStepDraw)->Unit(benchmark::kMicrosecond);

void BM_RainStepDrawPlainLoop(benchmark::State& state)
{
    std::vector<tVec3<float>> drops(kDrops);
    // Spreads the starting points over a 50 by 30 by 200 block: drop 123 starts at (-2, -2, 123).
    for (int i = 0; i < kDrops; ++i)
        drops[size_t(i)] = {float(i % 50) - 25, float(i % 30) - 5, float(i % 200)};
    std::vector<cWeatherRain::cVertex> vertices(size_t(kDrops) * 6);
    Matrix4 carry = IdentityMatrix4;
    float turn = 0;
    for (auto _ : state)
    {
        turn += 0.01f;
        // Only the turn about z is rewritten; the rest of the matrix stays identity. Drops are
        // moved in place by a growing angle, 0.06 radians in total after three passes, but a pure
        // rotation keeps their distance from the axis.
        carry.m[0][0] = carry.m[1][1] = std::cos(turn);
        carry.m[0][1] = std::sin(turn);
        carry.m[1][0] = -std::sin(turn);
        size_t v = 0;
        for (tVec3<float>& drop : drops)
        {
            drop = TransformPoint(drop, carry);
            // The corner's low bit picks the side and the remaining bits the height, so corner 5
            // lies at x + 0.1 and y + 2. What matters here is six vertex writes a drop.
            for (int corner = 0; corner < 6; ++corner)
                vertices[v++] = {drop.x + float(corner & 1) * 0.1f, drop.y + float(corner >> 1), drop.z, 0x80FFFFFF,
                                 float(corner & 1), float(corner >> 1)};
        }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrops);
}
BENCHMARK(BM_RainStepDrawPlainLoop)->Unit(benchmark::kMicrosecond);

// A static entity whose shade is 64 bytes of its own.
class cShadedBenchEntity : public cEntity
{
    DECLARE_CLASS(cShadedBenchEntity, cEntity);

public:
    void WriteShade(cFile& file) override { file.Write(m_Shade, kPayload); }
    // A record shorter than the payload is left unread and the shade keeps its old bytes; from a
    // longer one only the first 64 bytes are taken.
    void ReadShade(cFile& file, int length) override
    {
        if (length >= kPayload)
            file.ReadExactly(m_Shade, kPayload);
    }

private:
    uint8_t m_Shade[kPayload] = {};
};

void BM_ShadeSaveLoad(benchmark::State& state)
{
    const cModelWorld world(nullptr, nullptr);
    cNamedObjectCollection entities;
    std::vector<cEntity*> held;
    for (int i = 0; i < kShadedEntities; ++i)
    {
        // Created by class name, which relies on the IMPLEMENT_CLASS line at the end.
        auto* entity = static_cast<cEntity*>(cClass::FindClass("cShadedBenchEntity")->CreateObject());
        entity->SetName(("Shaded" + std::to_string(i)).c_str());
        entities.AddObject(entity);
        held.push_back(entity);
    }
    cTerrainShader shader(entities);
    for (auto _ : state)
    {
        shader.Save("bench.shade");
        shader.Load("bench.shade");
    }
    // Counts 72 bytes an entity, 720,000 a pass, once for save and load together. The plain file
    // benchmark counts the same way, so the two rates compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * kShadedEntities * (kPayload + 8));
    // The collection lets go of the entities before they are destructed, so it never holds
    // pointers to dead ones; the held list still reaches them.
    entities.RemoveAll();
    for (cEntity* entity : held)
        entity->Destruct();
}
BENCHMARK(BM_ShadeSaveLoad)->Unit(benchmark::kMillisecond);

void BM_ShadeSaveLoadPlainFile(benchmark::State& state)
{
    const cModelWorld world(nullptr, nullptr);
    std::vector<uint8_t> bytes(size_t(kShadedEntities) * (kPayload + 8), 0x5A);
    for (auto _ : state)
    {
        {
            // The inner scope destroys the writing file before the same name is opened for
            // reading.
            cFile file("bench.bin", kFileWrite, true);
            // One write per record, not one for the whole buffer, keeps the number of calls in
            // step with the number of entities.
            for (int i = 0; i < kShadedEntities; ++i)
                file.Write(&bytes[size_t(i) * (kPayload + 8)], kPayload + 8);
        }
        cFile file("bench.bin", kFileRead);
        for (int i = 0; i < kShadedEntities; ++i)
            file.ReadExactly(&bytes[size_t(i) * (kPayload + 8)], kPayload + 8);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kShadedEntities * (kPayload + 8));
}
BENCHMARK(BM_ShadeSaveLoadPlainFile)->Unit(benchmark::kMillisecond);

void BM_WaterDraw(benchmark::State& state)
{
    const cModelWorld world(nullptr, nullptr);
    cBmodWriter writer(bmod::kVersionVertexExtras);
    bmod_pieces::BoxObject(writer, 0, "Sheet");
    bmod_pieces::BoxObject(writer, 1, "Rim");
    const std::string model = world.Write("pond.bmod", writer.Finish());
    auto* prototype = static_cast<cWaterSurface*>(cClass::FindClass("cWaterSurface")->CreateObject());
    prototype->GetProps()->SetModelName(model.c_str());
    // The clone is made with the share-companions option after the prototype has its model name,
    // and is reinitialised before its first draw.
    auto* water = static_cast<cWaterSurface*>(prototype->Clone(&cEntity::kShareCompanions));
    water->Reinit();
    cTime& clock = *cTime::Instance();
    water->Draw(); // the meshes' matrix slots are made once
    const int64_t before = CountedAllocations();
    for (auto _ : state)
    {
        // The clock is advanced by hand, so each draw sees a new time.
        clock.tickCount += 10;
        water->Draw();
    }
    // This is the total over all passes, not an average, so even a single allocation in a long run
    // shows.
    state.counters["allocations"] = double(CountedAllocations() - before);
    // The clone goes before the prototype it was made from.
    water->Destruct();
    prototype->Destruct();
}
BENCHMARK(BM_WaterDraw);
} // namespace

IMPLEMENT_CLASS(cShadedBenchEntity);
