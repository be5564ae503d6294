// What a grass field's pieces hold: a field of 700 x 700 cut into pieces of
// 10 (4,900 pieces) grown by the grass entity on the quiet recording device,
// in a scene whose sector grid files the pieces with blades and a root
// collection that files them under the entity. The counter "bytes_per_piece"
// is the heap the pieces hold beside the field's own, divided by their count,
// and "allocations_per_piece" the allocations made to grow them: with
// argument 0 the pieces grow no blade, with 1 each grows one kind's triplet
// (three quads), so the figure holds a mesh, its material and its buffers.
// The grass entity's bound on the pieces of a field is set from it
// (GrassEntity.h, kPieceBytes). The time is that of growing the field again.
#include "BenchSupport/CountedAllocations.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Scene.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/GrassEntity.h"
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

void BM_GrassFieldPieces(benchmark::State& state)
{
    const bool bladed = state.range(0) != 0;
    const cModelWorld world;
    world.WriteFile("shaders/materials/grass.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
    world.WriteFile(kFieldTexture, image_files::Tga(2, 2, 32, std::string(16, '\x80')));
    cScene scene;
    scene.CreateSectorGrid(16, 16, {0, 0, -10}, {kFieldSide, kFieldSide, 10});
    cGameEntities classes;
    cRootEntityCollection root{classes};
    cFieldHost host(root, scene);

    auto* kind = static_cast<cGrassEntity*>(cGrassEntity::GetStaticClass()->CreateObject());
    kind->SetName("Field");
    auto& props = static_cast<cGrassProps&>(*kind->GetProps());
    props.SetTextureName(kFieldTexture);
    props.InsertPart(new cGrassPart, -1);
    kind->SetPartSize(kFieldPartSize);
    kind->SetAreaWidth(0);
    kind->SetAreaHeight(0);
    kind->SetNodeCount(bladed ? kTripletCandidates * kFieldPieces : 0);
    auto* field = static_cast<cGrassEntity*>(kind->Clone(&cEntity::kShareCompanions));
    field->SetName("Field1");
    field->SetPos({kFieldSide / 2, kFieldSide / 2, 0});
    root.AddObject(field);
    field->Reinit(); // the field's own model, and no piece
    const int64_t withoutPieces = CountedBytes(), allocationsBefore = CountedAllocations();
    field->SetAreaWidth(kFieldSide);
    field->SetAreaHeight(kFieldSide);
    if (field->GetParts().count != kFieldPieces)
        state.SkipWithError("the field was not cut into its pieces");
    const int64_t withPieces = CountedBytes(), allocations = CountedAllocations() - allocationsBefore;
    for (auto _ : state)
        field->Reinit();
    state.counters["pieces"] = double(field->GetParts().count);
    state.counters["bytes_per_piece"] = double(withPieces - withoutPieces) / double(kFieldPieces);
    // Each block costs the allocator a few bytes of its own besides.
    state.counters["allocations_per_piece"] = double(allocations) / double(kFieldPieces);
    field->Destruct();
    kind->Destruct();
}
BENCHMARK(BM_GrassFieldPieces)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
