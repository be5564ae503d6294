// One track-mark pass of a unit over its model's four dust nodes (each
// found by name, "DUST_00" to "DUST_03" and the missing "DUST_04", its
// fog cell read, its fade time drawn and its mark started through the
// host), beside the same pass over the four node matrices read from nodes
// found beforehand (within 2 times). The host only counts the marks, so
// the pass itself is measured.
#include "BmodWriter/BmodPieces.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Random.h"
#include "Game/Entities/Truck.h"
#include "Game/Entities/UnitCompanions.h"

#include "EntityTestHost.h"
#include "FogMapDouble.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kDustNodes = 4;

class cMarkBenchHost : public cEntityTestHost
{
public:
    const cWorldTerrainMap* FindTerrainMap(const CString& name) const override
    {
        return name == "FOWMap" ? &fog : nullptr;
    }
    void StartUnitMark(cUnit&, const CString&, const cUnitMark& mark) override
    {
        ++started;
        lastX += mark.position.x + float(mark.fadeTime);
    }

    cTestFogMap fog;
    long started = 0;
    float lastX = 0;
};

// A moving truck whose model has four dust nodes, a track pass every call.
class cMarkField
{
public:
    cMarkField()
    {
        m_World.WriteFile("shaders/materials/plain.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
        cBmodWriter writer(bmod::kVersionVertexExtras);
        cBmodMaterial material; // material 0 of every mesh
        material.file = "plain.mat";
        writer.Material(material);
        bmod_pieces::BoxObject(writer, 0, "Hull");
        for (int i = 0; i < kDustNodes; ++i)
        {
            cBmodTransform place;
            place.position = {i < 2 ? 2.0f : -2.0f, i % 2 == 0 ? 1.0f : -1.0f, 0.0f};
            bmod_pieces::BoxObject(writer, i + 1, "DUST_0" + std::to_string(i), 0, place);
        }
        const cBmodFile file = writer.Finish();
        const std::string model = "models/jeep.bmod";
        m_World.WriteFile(model, std::string(file.bytes.begin(), file.bytes.end()));
        m_Prototype = MakeKind<cTruck>("Jeep");
        m_Prototype->GetProps()->SetModelName(model.c_str());
        m_Effects = ObjectCast<cUnitEffects>(m_Prototype->GetEffects());
        m_Effects->SetEffectName("UnitEffects");
        m_Effects->SetMarkEffect("Tracks");
        m_Effects->SetMarkSpeed(0);
        m_Effects->SetMarkFadeMinTime(5);
        m_Effects->SetMarkFadeRndTime(5);
        m_Unit = PlaceKind(*m_Prototype, "Jeep1");
        m_Unit->SetPos({50.0f, 50.0f, 0.0f});
        m_Unit->Reinit();
        m_Unit->ModifyStatus(cUnit::eEnabled, 0);
        m_Unit->SetSpeed(0.25f);
    }

    cUnit& Unit() { return *m_Unit; }
    cMarkBenchHost& Host() { return m_Host; }
    const cUnitEffects& Effects() const { return *m_Effects; }

private:
    cMarkBenchHost m_Host;
    cModelWorld m_World;
    tEntityOf<cTruck> m_Prototype;
    tEntityOf<cTruck> m_Unit;
    cUnitEffects* m_Effects = nullptr;
};

void BM_TrackMarkPass(benchmark::State& state)
{
    cMarkField field;
    for (auto _ : state)
        field.Unit().RefreshMark(cUnit::kMarkSlot);
    if (field.Host().started != long(state.iterations()) * kDustNodes)
        state.SkipWithError("not every pass started a mark at each of the four nodes");
    benchmark::DoNotOptimize(field.Host().lastX);
}
BENCHMARK(BM_TrackMarkPass)->Unit(benchmark::kNanosecond);

void BM_Baseline_CachedNodeMarks(benchmark::State& state)
{
    cMarkField field;
    cUnit& unit = field.Unit();
    cMarkBenchHost& host = field.Host();
    std::vector<c3dRoot*> nodes;
    for (int i = 0; i < kDustNodes && unit.GetModel(); ++i)
        if (c3dRoot* node = unit.GetModel()->FindNode(("DUST_0" + std::to_string(i)).c_str()))
            nodes.push_back(node);
    if (nodes.size() != size_t(kDustNodes))
    {
        state.SkipWithError("the model's dust nodes were not read");
        return;
    }
    const cUnitEffects& effects = field.Effects();
    const float speed = 0.0f; // the host gives no mover props, so no top speed
    for (auto _ : state)
    {
        const CString server = effects.GetEffectName();
        for (c3dRoot* node : nodes)
        {
            const Matrix4& world = node->GetWorldMatrix();
            const tVec3<float> point{world.m[3][0], world.m[3][1], world.m[3][2]};
            if (host.fog.GetCell(int(point.x), int(point.y)) != 255)
                continue;
            const int fadeTime = effects.GetMarkFadeMinTime() +
                                 cRandom::Instance()->Random(cRandom::eNotSynchronized, 0,
                                                             std::max(effects.GetMarkFadeRndTime(), 0));
            host.StartUnitMark(unit, server,
                               {"UnitTransform", point, &world.m[0][0], speed, fadeTime, effects.GetMarkEffect()});
        }
    }
    if (host.started != long(state.iterations()) * kDustNodes)
        state.SkipWithError("not every pass started four marks");
    benchmark::DoNotOptimize(host.lastX);
}
BENCHMARK(BM_Baseline_CachedNodeMarks)->Unit(benchmark::kNanosecond);
} // namespace
