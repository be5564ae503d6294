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
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<int64_t> s_Allocations{0};
} // namespace

// Every allocation of the benchmark program is counted.
void* operator new(std::size_t size)
{
    ++s_Allocations;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace
{
constexpr int kInstances = 400;
// A 500-triangle list: 1500 vertices of position, normal and one texture set.
constexpr int kTriangles = 500;
constexpr uint32_t kLitTexturedFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// 500 triangles spread over a unit box: position, an upward normal and
// texture coordinates per vertex.
tBmodBytes LitTexturedVertices()
{
    tBmodBytes bytes;
    for (int v = 0; v < 3 * kTriangles; ++v)
    {
        const float t = float(v) / (3 * kTriangles);
        const float vertex[8] = {t - 0.5f, float(v % 3) * 0.5f - 0.5f, float(v % 7) / 7 - 0.5f, 0, 0, 1, t, 1 - t};
        const auto* raw = reinterpret_cast<const uint8_t*>(vertex);
        bytes.insert(bytes.end(), raw, raw + sizeof vertex);
    }
    return bytes;
}

// One static mesh of kTriangles listed triangles, drawing with material 0.
void LitTexturedMesh(cBmodWriter& writer)
{
    writer.BeginNode(bmod::kTagStaticObject, 0, "MESH", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(kLitTexturedFormat, 3 * kTriangles, LitTexturedVertices());
    std::vector<uint16_t> indices(3 * kTriangles);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    writer.Section({0, bmod::kSectionList, 0, 3 * kTriangles, 3 * kTriangles, 0});
    writer.End();
    writer.End();
    writer.End();
    writer.End();
}

struct cModelDelete
{
    void operator()(cModel* model) const { model->Destruct(); }
};

// The scene of 400 placed models in a 20 x 20 grid in front of the camera.
class cRenderWorld
{
public:
    cRenderWorld()
    {
        m_World.WriteFile("shaders/materials/one.mat", "[Technique] { [Pass] { } }");
        cBmodWriter writer;
        cBmodMaterial material;
        material.file = "one.mat";
        writer.Material(material);
        LitTexturedMesh(writer);
        const std::string path = m_World.Write("one.bmod", writer.Finish());
        m_Camera = new cCamera;
        m_Camera->Set({0, 0}, {640, 480}, {320, 240});
        m_Camera->SetEye({0, -40, 0});
        m_Camera->SetTarget({0, 0, 0});
        m_Camera->Invalidate();
        m_Scene.SetCamera(m_Camera);
        cBMODLoader loader;
        for (int i = 0; i < kInstances; ++i)
        {
            m_Models.emplace_back(loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage));
            m_Models.back()->SetPosition({float(i % 20) - 10, 0, float(i / 20) - 10});
            m_Models.back()->SetScene(&m_Scene);
        }
        SetRecordingQuiet(true);
    }

    ~cRenderWorld()
    {
        SetRecordingQuiet(false);
        m_Models.clear();
        m_Camera->Destruct();
        FreeRenderPassPools();
    }

    void Frame()
    {
        m_Scene.AdvanceFrameStamp();
        m_Camera->ApplyToDevice();
        for (const auto& model : m_Models)
            model->Render(m_Camera, 1);
        ResetRenderPassCache();
        m_Scene.DrawRenderLists();
    }

private:
    cModelWorld m_World;
    cScene m_Scene;
    cCamera* m_Camera = nullptr;
    std::vector<std::unique_ptr<cModel, cModelDelete>> m_Models;
};

void BM_RenderFrame(benchmark::State& state)
{
    cRenderWorld world;
    world.Frame(); // warms the pools
    int64_t allocations = 0;
    uint64_t calls = 0;
    for (auto _ : state)
    {
        const int64_t before = s_Allocations;
        const uint64_t callsBefore = GetRecordedCallCount();
        world.Frame();
        allocations = s_Allocations - before;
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
