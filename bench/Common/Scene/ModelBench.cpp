// Loading and cloning models on the recording device.
//
// Loading: an 8 MB model of 40 meshes of 5,000 vertices (no textures) made
// by the BMOD writer, loaded with the cache emptied before each load,
// against a plain read of the same file into memory; both report bytes per
// second. Cloning: a model of 32 meshes under 8 dummies drawing with 8
// two-pass materials; the clone is timed alone, and the counter
// "vertexBuffersMade" shows that a clone copies no vertex data.
#include "BmodWriter/BmodWriter.h"
#include "ModelWorld.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/File.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"

#include <benchmark/benchmark.h>

#include <time.h>
#include <vector>
#include <memory>
#include <string>

namespace
{
// Position, normal, colour and two texture sets: 44 bytes a vertex.
constexpr uint32_t kHeavyFormat = 0x252;
constexpr int kHeavyMeshes = 40;
constexpr int kHeavyVertices = 5000;
constexpr int kHeavyVertexSize = 44;

// The processor time this thread has used.
double ThreadSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

cBmodFile HeavyModel()
{
    cBmodWriter writer;
    writer.Material(cBmodMaterial());
    for (int mesh = 0; mesh < kHeavyMeshes; ++mesh)
        Mesh(writer, mesh, kHeavyFormat, kHeavyVertices, kHeavyVertexSize, 0);
    return writer.Finish();
}

void BM_ReadModelFile(benchmark::State& state)
{
    const cModelWorld world;
    const std::string path = world.Write("heavy.bmod", HeavyModel());
    int size = 0;
    for (auto _ : state)
    {
        std::unique_ptr<char[]> image = LoadFile(path.c_str(), size);
        benchmark::DoNotOptimize(image.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size);
}
BENCHMARK(BM_ReadModelFile)->Unit(benchmark::kMillisecond);

void BM_LoadModel(benchmark::State& state)
{
    const cModelWorld world;
    const cBmodFile file = HeavyModel();
    const std::string path = world.Write("heavy.bmod", file);
    for (auto _ : state)
    {
        cBMODLoader loader;
        cModel* model = loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage);
        model->Destruct();
        cModelServer::Instance()->RemoveModel(path.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes.size()));
}
BENCHMARK(BM_LoadModel)->Unit(benchmark::kMillisecond);

// 8 dummies of 4 meshes each; the meshes draw with 8 materials of two
// passes each.
cBmodFile ClonedModel()
{
    cBmodWriter writer;
    for (int material = 0; material < 8; ++material)
    {
        cBmodMaterial record;
        record.file = "twopass.mat";
        writer.Material(record);
    }
    for (int dummy = 0; dummy < 8; ++dummy)
    {
        writer.BeginNode(bmod::kTagDummy, 100 + dummy, "DUMMY" + std::to_string(dummy), cBmodTransform());
        for (int mesh = 0; mesh < 4; ++mesh)
            Mesh(writer, dummy * 4 + mesh, 0x112, 24, 32, uint8_t((dummy * 4 + mesh) % 8));
        writer.End();
    }
    return writer.Finish();
}

void BM_CloneModel(benchmark::State& state)
{
    const cModelWorld world;
    world.WriteFile("shaders/materials/twopass.mat", "[Technique] { [Pass] { } [Pass] { SrcBlend = 5 } }");
    const std::string path = world.Write("cloned.bmod", ClonedModel());
    cModel* prototype = cModelServer::Instance()->GetModel(path.c_str());
    const int buffers = cGfxApi::GetVertexBufferList().count;
    // Only the clone is timed, by the processor time of this thread (the
    // machine is shared); clones are ended in batches.
    constexpr size_t kBatch = 64;
    std::vector<cModel*> clones;
    clones.reserve(kBatch);
    const auto endClones = [&] {
        state.counters["vertexBuffersMade"] = cGfxApi::GetVertexBufferList().count - buffers;
        for (cModel* clone : clones)
            clone->Destruct();
        clones.clear();
    };
    for (auto _ : state)
    {
        const double start = ThreadSeconds();
        clones.push_back(static_cast<cModel*>(prototype->Clone()));
        state.SetIterationTime(ThreadSeconds() - start);
        if (clones.size() == kBatch)
            endClones();
    }
    endClones();
    prototype->Destruct();
}
BENCHMARK(BM_CloneModel)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
