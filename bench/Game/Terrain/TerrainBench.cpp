// The terrain's costs against baselines in the same run:
// - building the landscape of a 513 × 513 height map at the finest detail
//   (256 meshes, 278,784 vertices) beside a plain loop computing the same
//   vertices into one vector (the build must stay within 3 times the loop);
// - the map's bilinear sample beside an inline one over a plain 16-bit array
//   (within 3 times);
// - the ground height with 100 floor models beside the height off the map
//   alone (within 2 times).
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/HeightServer.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Game/Terrain/TerrainTextures.h"

#include "TerrainTestSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
// 513 is 16 × 32 + 1: sixteen meshes a side, 32 cells each, and one more vertex to close the last
// edge. The highest index the baseline loop reaches is 15 × 32 + 32 = 512.
constexpr int kSide = 513;
constexpr int kSamples = 4096;
constexpr int kFloorModels = 100;

// The maps of a 513 × 513 world with rolling heights and full light.
struct cWorldMaps
{
    // The sine product lies between -1 and 1, so the raw heights stay between 1000 and 3000 and
    // the conversion to unsigned meets no negative number.
    cWorldMaps()
    {
        cTerrainMap& heights = *maps.FindMap("HeightMap");
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights.SetValue(x, y, unsigned(2000 + 1000 * std::sin(x * 0.05) * std::cos(y * 0.07)));
        // The fog loop takes its bounds from the map itself, while the height loop relies on
        // kSide.
        cTerrainMap& fog = *maps.FindMap("FOWMap");
        for (int y = 0; y < fog.GetHeight(); ++y)
            for (int x = 0; x < fog.GetWidth(); ++x)
                fog.SetValue(x, y, 255);
    }
    cTerrainFixture fixture;
    cTerrainMapServer maps{kSide, kSide, nullptr};
};

// Built at the first call and shared by the benchmarks after that. They call it before their timed
// loops, so filling the maps is not measured.
cWorldMaps& Maps()
{
    static cWorldMaps maps;
    return maps;
}

// The fixed seed gives the same points at each call, so a benchmark and its baseline sample the
// same places. Coordinates are drawn from [0, 512), which leaves a cell to the right of and below
// the one a point falls in.
std::vector<tVec2> SamplePoints()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(0.0f, kSide - 1.0f);
    std::vector<tVec2> points(kSamples);
    for (tVec2& p : points)
        p = {coordinate(random), coordinate(random)};
    return points;
}

// The least a height server needs for a landscape: it hands out the map and ignores rebuilds. The
// map is borrowed and must outlive the mesh.
class cMapMesh : public cWorldLandscapeMesh
{
public:
    explicit cMapMesh(const cWorldTerrainMap* map) : m_Map(map) {}
    void Rebuild(float, float, float, float) override {}
    const cWorldTerrainMap* GetHeightMap() const override { return m_Map; }

private:
    const cWorldTerrainMap* m_Map;
};

void BM_LandscapeBuild(benchmark::State& state)
{
    const cTerrainMap& heights = *Maps().maps.FindMap("HeightMap");
    const cTerrainMap* fog = Maps().maps.FindMap("FOWMap");
    const cTerrainTextureNames textures("demo", "detail", false);
    for (auto _ : state)
    {
        // The landscape is made and destroyed inside the loop, so the time covers both.
        cHeightMapMeshServer landscape(heights, fog, nullptr, cHeightMapMeshServer::VertexStepFor(2), textures);
        benchmark::DoNotOptimize(landscape.GetRoot());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 33 * 33);
}
BENCHMARK(BM_LandscapeBuild)->Unit(benchmark::kMillisecond);

// The same vertices computed in a plain loop into one vector.
void BM_LandscapeBuildBaseline(benchmark::State& state)
{
    const cTerrainMap& heights = *Maps().maps.FindMap("HeightMap");
    const cTerrainMap& fog = *Maps().maps.FindMap("FOWMap");
    std::vector<cLandscapeVertex> vertices;
    for (auto _ : state)
    {
        // clear() keeps the capacity, so the vector grows in the first pass and later passes write
        // into memory already there.
        vertices.clear();
        for (int my = 0; my < 16; ++my)
            for (int mx = 0; mx < 16; ++mx)
                for (int r = 0; r <= 32; ++r)
                    for (int c = 0; c <= 32; ++c)
                    {
                        // Neighbouring meshes repeat their shared border: mx = 1, c = 32 and mx =
                        // 2, c = 0 both give i = 64. That is why a mesh has 33 × 33 vertices for
                        // 32 × 32 cells.
                        const int i = mx * 32 + c, j = my * 32 + r;
                        const float lx = float(c), ly = float(r);
                        const uint8_t v = uint8_t(fog.GetValue(i, j));
                        // The position is local to the mesh while the height is in world units.
                        // The fog byte is copied into red, green and blue under full alpha: 0x80
                        // gives 0xFF808080.
                        vertices.push_back({{lx, ly, heights.GetValue(i, j) * heights.GetScale() + heights.GetTranslation()},
                                            0xFF000000u | uint32_t(v) * 0x010101u,
                                            TerrainTileUV(mx * 32.0f, my * 32.0f, lx, ly),
                                            TerrainDetailUV(mx * 32.0f, my * 32.0f, lx, ly)});
                    }
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * 256 * 33 * 33);
}
BENCHMARK(BM_LandscapeBuildBaseline)->Unit(benchmark::kMillisecond);

void BM_InterpolatedValue(benchmark::State& state)
{
    const cTerrainMap& heights = *Maps().maps.FindMap("HeightMap");
    const std::vector<tVec2> points = SamplePoints();
    for (auto _ : state)
        for (const tVec2& p : points)
            benchmark::DoNotOptimize(heights.GetInterpolatedValue(p.x, p.y));
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_InterpolatedValue);

void BM_InterpolatedValueBaseline(benchmark::State& state)
{
    const cTerrainMap& heights = *Maps().maps.FindMap("HeightMap");
    // A flat row-major copy of the raw values, made before the timed loop: the cell below an
    // element lies kSide further on.
    std::vector<uint16_t> cells(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            cells[size_t(y) * kSide + x] = uint16_t(heights.GetValue(x, y));
    const float scale = heights.GetScale(), offset = heights.GetTranslation();
    const std::vector<tVec2> points = SamplePoints();
    for (auto _ : state)
        for (const tVec2& p : points)
        {
            // Truncation equals rounding down here because no coordinate is negative.
            const int x0 = int(p.x), y0 = int(p.y);
            const float fx = p.x - x0, fy = p.y - y0;
            const uint16_t* row = &cells[size_t(y0) * kSide + x0];
            // The 16-bit cells are promoted to int before subtracting, so a falling slope gives a
            // negative difference. Cells 2000 and 2010 with fx = 0.25 give 2002.5.
            const float top = row[0] + (row[1] - row[0]) * fx;
            const float bottom = row[kSide] + (row[kSide + 1] - row[kSide]) * fx;
            benchmark::DoNotOptimize((top + (bottom - top) * fy) * scale + offset);
        }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_InterpolatedValueBaseline);

// Ground heights with no floors (baseline) or 100 floor models scattered over the map.
void GroundHeight(benchmark::State& state, int floorModels)
{
    cMapMesh mesh(Maps().maps.FindMap("HeightMap"));
    cHeightServer server;
    server.SetLandscapeMesh(&mesh);
    // The address of each int is a model's key. Sizing the vector up front keeps the addresses
    // distinct and fixed.
    std::vector<int> keys(floorModels);
    for (int k = 0; k < floorModels; ++k)
    {
        // Ten models a row, 50 apart: k = 37 stands at x = 7 × 50 + 5 = 355, y = 3 × 50 + 5 = 155.
        // The last one ends at 463, inside the map.
        const float x = float(k % 10) * 50 + 5, y = float(k / 10) * 50 + 5, z = 40;
        // Two triangles sharing a diagonal make a flat 8 × 8 square at height 40.
        server.AddFloorModel(&keys[k], {{{{x, y, z}, {x + 8, y, z}, {x + 8, y + 8, z}}},
                                        {{{x, y, z}, {x + 8, y + 8, z}, {x, y + 8, z}}}});
    }
    // Comes after the last model is added and before the timed loop, so its cost stays out of the
    // figures.
    server.Rebuild();
    const std::vector<tVec2> points = SamplePoints();
    for (auto _ : state)
        for (const tVec2& p : points)
            benchmark::DoNotOptimize(server.GetHeight(p.x, p.y));
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void BM_GroundHeightWithFloors(benchmark::State& state) { GroundHeight(state, kFloorModels); }
void BM_GroundHeightBaseline(benchmark::State& state) { GroundHeight(state, 0); }
BENCHMARK(BM_GroundHeightWithFloors);
BENCHMARK(BM_GroundHeightBaseline);
} // namespace
