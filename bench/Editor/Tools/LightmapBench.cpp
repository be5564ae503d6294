// The lightmap generator on a generated 257 × 257 ridged landscape (fixed
// seed, cell 1) with 300 static boxes (3,600 triangles), flags 0x0F, one
// sample a pixel:
// - one worker over a 256 × 256 window against a plain loop that tests
//   every shadow triangle and every cell the ray passes over (no quadtree,
//   no pre-tests), in the same run: at most 0.1 times that;
// - all workers against one over a 1024 × 1024 image: a speed-up of at
//   least 0.6 × min(cores, 16).
#include "Editor/Tools/LightmapGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Times the lightmap generator and a brute-force counterpart over one shared scene of ridges and
// boxes. RunGenerator serves the three generator benchmarks, which pass it their image side,
// window and worker count; BM_LightmapPlainLoop takes the same scene, light and ambient but lights
// each pixel itself through PlainShadowTest and PlainHitsTriangle. Both report window × window
// items, so their rates compare pixel for pixel. Scene() builds on its first call, so it has to be
// called before the timed loop.
constexpr int kBenchSide = 257;
constexpr int kBenchBoxes = 300;
constexpr int kBenchFlags = eLightmapLandscapeCastsShadow | eLightmapLandscapeReceivesShadow |
                            eLightmapLandscapeShade | eLightmapObjectsCastShadow;
constexpr float kBenchAmbient = 0.25f;
const tVec3<float> kBenchLight = {1.0f, 0.5f, -0.8f};

class cBenchProgress : public iLightmapProgress
{
public:
    void SetTitle(const char*) override {}
    void SetPos(int) override {}
    bool KeepGoing() override { return true; }
};

// Ridges of a few octaves with phases and directions from a fixed seed.
cLightmapHeightField RidgedField()
{
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct cOctave
    {
        float dx, dy, phase, frequency, amplitude;
    };
    std::vector<cOctave> octaves;
    // Each octave doubles the frequency and halves the amplitude: 0.02 and 24 for the first, 0.32
    // and 1.5 for the fifth. The amplitudes add up to 46.5, which bounds the heights.
    for (int o = 0; o < 5; ++o)
    {
        const float angle = unit(random) * 6.2831853f;
        octaves.push_back({std::cos(angle), std::sin(angle), unit(random) * 6.2831853f, 0.02f * float(1 << o),
                           24.0f / float(1 << o)});
    }
    cLightmapHeightField field;
    field.width = field.height = kBenchSide;
    field.z.resize(size_t(kBenchSide) * kBenchSide);
    for (int j = 0; j < kBenchSide; ++j)
        for (int i = 0; i < kBenchSide; ++i)
        {
            float z = 0;
            for (const cOctave& o : octaves)
                z += o.amplitude * (1.0f - std::fabs(std::sin((float(i) * o.dx + float(j) * o.dy) * o.frequency + o.phase)));
            field.z[size_t(j) * kBenchSide + size_t(i)] = z;
        }
    return field;
}

// A closed box of 12 outward-facing triangles.
cLightmapObject BoxObject(const tVec3<float>& low, const tVec3<float>& high)
{
    cLightmapObject box;
    // Bits 0, 1 and 2 of a corner's number pick the high x, y and z: corner 5 is high x, low y,
    // high z. kFaces depends on this numbering for its outward winding, by which PlainShadowTest
    // culls.
    for (int k = 0; k < 8; ++k)
        box.vertices.push_back({k & 1 ? high.x : low.x, k & 2 ? high.y : low.y, k & 4 ? high.z : low.z});
    static constexpr int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                          {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : kFaces)
    {
        cLightmapTriangle triangle;
        std::copy(face, face + 3, triangle.corners);
        box.triangles.push_back(triangle);
    }
    return box;
}

std::vector<cLightmapObject> Boxes(const cLightmapHeightField& field)
{
    const cLightmapTerrain terrain(field);
    std::mt19937 random(7);
    // Centres stay between 4 and 252 and half-widths within 3, so each box lies inside the field's
    // span of 0 to 256.
    std::uniform_real_distribution<float> place(4.0f, float(kBenchSide - 5)), size(1.0f, 3.0f), tall(2.0f, 8.0f);
    std::vector<cLightmapObject> boxes;
    for (int b = 0; b < kBenchBoxes; ++b)
    {
        const float x = place(random), y = place(random), half = size(random), height = tall(random);
        const float ground = terrain.LightmapHeightAt(x, y);
        boxes.push_back(BoxObject({x - half, y - half, ground}, {x + half, y + half, ground + height}));
    }
    return boxes;
}

struct cBenchScene
{
    // Must stay declared before objects: members are initialised in declaration order, and Boxes
    // reads the finished field.
    cLightmapHeightField field = RidgedField();
    std::vector<cLightmapObject> objects = Boxes(field);
};

const cBenchScene& Scene()
{
    static const cBenchScene scene;
    return scene;
}

std::string BenchFile()
{
    return (std::filesystem::temp_directory_path() / "vantrel_lightmap_bench.tga").string();
}

cLightmapSettings Settings(int side, int window, int workers)
{
    cLightmapSettings settings;
    settings.x1 = settings.y1 = float(window);
    // The 257 samples span 256 units, so a 256-pixel image steps 1 unit a pixel, as the plain loop
    // does, and a 1024-pixel image steps 0.25.
    settings.unitsX = settings.unitsY = float(kBenchSide - 1) / float(side);
    settings.lightDirection = kBenchLight;
    settings.ambient = kBenchAmbient;
    settings.flags = kBenchFlags;
    settings.fileName = BenchFile().c_str();
    settings.workers = workers;
    return settings;
}

void RunGenerator(benchmark::State& state, int side, int window, int workers)
{
    const cBenchScene& scene = Scene();
    const cLightmapSettings settings = Settings(side, window, workers);
    cBenchProgress progress;
    for (auto _ : state)
    {
        // A fresh copy for each run keeps the shared scene unchanged whatever happens to the
        // objects passed in. The copying is inside the timed loop and counts.
        std::vector<cLightmapObject> objects = scene.objects;
        cLightmapImage image;
        image.width = image.height = side;
        benchmark::DoNotOptimize(GenerateLightmap(scene.field, image, objects, settings, progress));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(window) * window);
    std::filesystem::remove(BenchFile());
}

// ---------------------------------------------------------------- the plain loop

bool PlainHitsTriangle(const tVec3<float>& origin, const tVec3<float>& direction, const tVec3<float>& a,
                       const tVec3<float>& b, const tVec3<float>& c, float& along)
{
    // Solves origin + along × direction = a + u × e1 + v × e2. For a = (0, 0, 0), b = (1, 0, 0), c
    // = (0, 1, 0) and a ray straight up from (0.25, 0.25, -1), det is -1, u and v are 0.25 and
    // along is 1. Either winding can hit, so a caller that wants one side culls first.
    const tVec3<float> e1 = b - a, e2 = c - a;
    const tVec3<float> p = Cross(direction, e2);
    const float det = Dot(e1, p);
    if (det == 0)
        return false;
    const tVec3<float> s = origin - a;
    const float u = Dot(s, p) / det;
    const tVec3<float> q = Cross(s, e1);
    const float v = Dot(direction, q) / det;
    along = Dot(e2, q) / det;
    return u >= 0 && v >= 0 && u + v <= 1 && along > 0;
}

// Every cell the ray passes over until it leaves the grid, both triangles
// of each; then every shadow-casting triangle of every object.
bool PlainShadowTest(const cLightmapTerrain& terrain, const std::vector<cLightmapObject>& objects,
                     const tVec3<float>& p, const tVec3<float>& l, float stepX, float stepY)
{
    // The step has length 1 along the longer axis, here (-1, -0.5), so the walk is bound to leave
    // the grid. Inside the loop x and y are not negative, so int() rounds down to the cell.
    float x = p.x, y = p.y;
    while (x >= 0 && y >= 0 && x < float(terrain.GetWidth() - 1) && y < float(terrain.GetHeight() - 1))
    {
        const int i = int(x), j = int(y);
        for (int which = 0; which < 2; ++which)
        {
            tVec3<float> t[3];
            terrain.TriangleCorners(i, j, which, t);
            float along = 0;
            // along × l.z is the height climbed up to the hit, with l.z about 0.58. Requiring more
            // than 0.01 drops the hit on the very surface p stands on.
            if (PlainHitsTriangle(p, l, t[0], t[1], t[2], along) && along * l.z > 0.01f)
                return true;
        }
        x += stepX;
        y += stepY;
    }
    for (const cLightmapObject& object : objects)
        for (const cLightmapTriangle& triangle : object.triangles)
        {
            const tVec3<float>& a = object.vertices[size_t(triangle.corners[0])];
            const tVec3<float>& b = object.vertices[size_t(triangle.corners[1])];
            const tVec3<float>& c = object.vertices[size_t(triangle.corners[2])];
            float along = 0;
            // Only faces turned towards the light are tested: a ray through a closed box leaves by
            // one of them, so skipping the others loses no shadow. Hits within 0.1 of climb are
            // ignored.
            if (Dot(Cross(b - a, c - a), l) > 0 && PlainHitsTriangle(p, l, a, b, c, along) && along * l.z > 0.1f)
                return true;
        }
    return false;
}

void BM_LightmapPlainLoop(benchmark::State& state)
{
    const cBenchScene& scene = Scene();
    const cLightmapTerrain terrain(scene.field);
    const tVec3<float> l = -Normalize(kBenchLight);
    const float dominant = std::max(std::fabs(l.x), std::fabs(l.y));
    const int window = 256;
    for (auto _ : state)
    {
        std::vector<uint8_t> levels(size_t(window) * window);
        for (int py = 0; py < window; ++py)
            for (int px = 0; px < window; ++px)
            {
                const float x = float(px), y = float(py);
                const tVec3<float> p = {x, y, terrain.LightmapHeightAt(x, y)};
                const float a = LightIncidenceAngle(terrain.InterpolateLightmapNormal(x, y, x, y), l);
                float sum = 0;
                if (a < 1.5707964f && !PlainShadowTest(terrain, scene.objects, p, l, l.x / dominant, l.y / dominant))
                    sum = std::cos(a);
                // Ambient adds trunc(63.75) = 63. A shadowed pixel gets 63, a cosine of 0.5 gives
                // int(190.5) = 190, and full light gives 318, capped at 255 before the cast, which
                // would wrap it to 62.
                levels[size_t(py) * window + size_t(px)] =
                    uint8_t(std::min(255, int(sum * 255 + std::trunc(kBenchAmbient * 255))));
            }
        benchmark::DoNotOptimize(levels.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(window) * window);
}

void BM_LightmapOneWorker(benchmark::State& state) { RunGenerator(state, 256, 256, 1); }

void BM_LightmapLargeOneWorker(benchmark::State& state) { RunGenerator(state, 1024, 1024, 1); }

void BM_LightmapLargeAllWorkers(benchmark::State& state)
{
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1.
    // The counter is worked out here, not read back from the generator, which is passed 0.
    state.counters["workers"] = double(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    RunGenerator(state, 1024, 1024, 0);
}
} // namespace

BENCHMARK(BM_LightmapPlainLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LightmapOneWorker)->Unit(benchmark::kMillisecond);
// Wall-clock time, because the default CPU time covers the main thread alone and would miss work
// done on others. Both large runs need it for their ratio to be the speed-up.
BENCHMARK(BM_LightmapLargeOneWorker)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LightmapLargeAllWorkers)->Unit(benchmark::kMillisecond)->UseRealTime();
