// What a grass field holds: fields grown by the grass entity on the quiet
// recording device, in a scene whose sector grid files the pieces with
// blades and a root collection that files them under the entity. The grass
// entity's bound on the memory of a field is set from these figures
// (GrassEntity.h, kPieceBytes and kQuadBytes).
//
// BM_GrassFieldPieces: a field of 700 x 700 cut into pieces of 10 (4,900
// pieces). The counter "bytes_per_piece" is the heap the pieces hold beside
// the field's own, divided by their count, and "allocations_per_piece" the
// allocations made to grow them: with argument 0 the pieces grow no blade,
// with 1 each grows one kind's triplet (three quads), so the figure holds a
// mesh, its material and its buffers. The time is that of growing the field
// again.
//
// BM_GrassFieldBlades: a field of 40 x 40 in pieces of 10 (16 pieces), each
// grown with three quads and then with the most a piece grows (16,383). The
// counter "bytes_per_quad" is the heap the extra quads hold, divided by
// their count. The time is that of growing the full field again.
#include "BenchSupport/CountedAllocations.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Terrain/GrassModel.h"
#include "ModelWorld.h"
#include "TestSupport/ImageFiles.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr float kFieldSide = 700.0f;
constexpr float kFieldPartSize = 10.0f;
constexpr int kFieldPieces = 70 * 70;
// One triplet of quads a piece: the kind's three crossed quads.
constexpr int kTripletCandidates = 3;
constexpr const char* kFieldTexture = "textures/field.tga";

// The world as a grass field meets it: its scene and the root collection's
// map from models to entities.
class cFieldHost : public cEntityHost
{
public:
    cFieldHost(cRootEntityCollection& root, iSceneRegistry& scene)
        : m_Root(root), m_Scene(scene), m_Previous(SetEntityHost(this))
    {
    }
    ~cFieldHost() override { SetEntityHost(m_Previous); }
    cFieldHost(const cFieldHost&) = delete;
    cFieldHost& operator=(const cFieldHost&) = delete;

    iSceneRegistry* GetScene() const override { return &m_Scene; }
    void RemoveFromWorld(cEntity& entity) override
    {
        if (m_Root.Find(entity.GetName()) == &entity)
            m_Root.Remove(entity.GetName());
    }
    void AddModelKey(cEntity& entity) override { m_Root.AddModelKey(entity); }
    void RemoveModelKey(cEntity& entity) override { m_Root.RemoveModelKey(entity); }

private:
    cRootEntityCollection& m_Root;
    iSceneRegistry& m_Scene;
    cEntityHost* m_Previous;
};

// A grass kind of one blade kind of three crossed quads, and a field of it
// placed in the root collection, on the benchmark's own data tree.
class cFieldBench
{
public:
    explicit cFieldBench(float side)
    {
        world.WriteFile("shaders/materials/grass.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
        world.WriteFile(kFieldTexture, image_files::Tga(2, 2, 32, std::string(16, '\x80')));
        scene.CreateSectorGrid(16, 16, {0, 0, -10}, {side, side, 10});
        kind = static_cast<cGrassEntity*>(cGrassEntity::GetStaticClass()->CreateObject());
        kind->SetName("Field");
        auto& props = static_cast<cGrassProps&>(*kind->GetProps());
        props.SetTextureName(kFieldTexture);
        props.InsertPart(new cGrassPart, -1);
        kind->SetPartSize(kFieldPartSize);
        kind->SetAreaWidth(0);
        kind->SetAreaHeight(0);
        field = static_cast<cGrassEntity*>(kind->Clone(&cEntity::kShareCompanions));
        field->SetName("Field1");
        field->SetPos({side / 2, side / 2, 0});
        root.AddObject(field);
    }
    ~cFieldBench()
    {
        field->Destruct();
        kind->Destruct();
    }
    cFieldBench(const cFieldBench&) = delete;
    cFieldBench& operator=(const cFieldBench&) = delete;

    // The field's rectangle, square, with `candidates` a piece of `pieces`.
    void Grow(float side, int pieces, int candidates)
    {
        field->SetNodeCount(pieces * candidates);
        field->SetAreaWidth(side);
        field->SetAreaHeight(side);
    }

    const cModelWorld world;
    cScene scene;
    cGameEntities classes;
    cRootEntityCollection root{classes};
    cFieldHost host{root, scene};
    cGrassEntity* kind = nullptr;
    cGrassEntity* field = nullptr;
};

void BM_GrassFieldPieces(benchmark::State& state)
{
    const bool bladed = state.range(0) != 0;
    cFieldBench bench(kFieldSide);
    cGrassEntity* field = bench.field;
    field->Reinit(); // the field's own model, and no piece
    const int64_t withoutPieces = CountedBytes(), allocationsBefore = CountedAllocations();
    bench.Grow(kFieldSide, kFieldPieces, bladed ? kTripletCandidates : 0);
    if (field->GetParts().count != kFieldPieces)
        state.SkipWithError("the field was not cut into its pieces");
    const int64_t withPieces = CountedBytes(), allocations = CountedAllocations() - allocationsBefore;
    for (auto _ : state)
        field->Reinit();
    state.counters["pieces"] = double(field->GetParts().count);
    state.counters["bytes_per_piece"] = double(withPieces - withoutPieces) / double(kFieldPieces);
    // Each block costs the allocator a few bytes of its own besides.
    state.counters["allocations_per_piece"] = double(allocations) / double(kFieldPieces);
}
BENCHMARK(BM_GrassFieldPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GrassFieldBlades(benchmark::State& state)
{
    constexpr float kSide = 40.0f;
    constexpr int kPieces = 4 * 4;
    constexpr int kFull = cGrassModel::kMaxCandidates;
    cFieldBench bench(kSide);
    cGrassEntity* field = bench.field;
    field->Reinit();
    // Grown full once first: the lists every piece's blades are built in
    // are kept for the next piece.
    bench.Grow(kSide, kPieces, kFull);
    bench.Grow(kSide, kPieces, kTripletCandidates);
    const int64_t few = CountedBytes();
    bench.Grow(kSide, kPieces, kFull);
    const int64_t full = CountedBytes();
    int quads = 0;
    for (cGrassModel* part : field->GetParts())
        quads += part->GetTriangleCount() / 2;
    if (field->GetParts().count != kPieces || quads != kPieces * kFull)
        state.SkipWithError("the field did not grow its quads");
    for (auto _ : state)
        field->Reinit();
    state.counters["quads"] = double(quads);
    state.counters["bytes_per_quad"] = double(full - few) / double(kPieces * (kFull - kTripletCandidates));
}
BENCHMARK(BM_GrassFieldBlades)->Unit(benchmark::kMillisecond);
} // namespace
