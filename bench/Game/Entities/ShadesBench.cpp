// 300 unit shades drawn in a frame on the recording device (100 soldiers'
// strips, 100 vehicles' rectangles, 100 tanks' hulls with their turret
// strips: 400 terrain quads), beside the same terrain-quad calls made with
// their arguments computed beforehand (within 1.5 times). The units stand
// in the editor, where every enabled shade with a picture shows, so both
// sides draw the same quads; the sun is low and the vehicles' rectangles
// are pushed by it.
#include "Common/Reflection/Class.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/ImageFiles.h"

#include "EntityTestHost.h"
#include "ModelWorld.h"
#include "NodeModelFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kShadesPerKind = 100;

// One terrain-quad call's arguments.
struct cQuadCall
{
    float x, y, halfSize, angle;
    cTexture* texture;
    float opacity;
    cMaterial* material;
    float uScale, vScale;
};

// The editor's view of units on flat ground under a low sun; each quad is
// drawn on the device, and kept when asked.
class cShadeBenchHost : public cEntityTestHost
{
public:
    bool IsEditing() const override { return true; }
    bool GetSunDirection(tVec3<float>& direction) const override
    {
        direction = {0.6f, 0.3f, -0.74f};
        return true;
    }
    void DrawTerrainQuad(float x, float y, float halfSize, float angle, cTexture* texture, float opacity,
                         cMaterial* material, float uScale, float vScale) override
    {
        ::DrawTerrainQuad({ground, nullptr}, x, y, halfSize, angle, texture, opacity, material, uScale, vScale);
        if (calls)
            calls->push_back({x, y, halfSize, angle, texture, opacity, material, uScale, vScale});
    }

    cGroundHeights ground{[](float, float) { return 0.0f; }};
    std::vector<cQuadCall>* calls = nullptr;
};

// 100 units of each kind on a grid, their shades on one picture.
class cShadeField
{
public:
    cShadeField()
    {
        m_World.WriteFile("models/shade.tga", image_files::Tga(2, 2, 32, std::string(16, '\x40')));
        m_World.WriteFile("shaders/materials/shadow.mat",
                          "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }");
        Add<cSoldier>(WriteNodeModel(m_World, "soldier.bmod", {{"Bip01 L Foot", {0.0f, -0.2f, 0.0f}},
                                                               {"Bip01 R Foot", {0.0f, 0.2f, 0.0f}},
                                                               {"Bip01 Head", {0.0f, 0.0f, 1.8f}}}),
                      0.0f);
        Add<cVehicle>(WriteNodeModel(m_World, "jeep.bmod", {{"Bonnet", {2.0f, 0.0f, 1.0f}}}), 30.0f);
        Add<cTank>(WriteNodeModel(m_World, "tank.bmod", {{"turret", {0.0f, 0.0f, 2.0f}}, {"_MUZZLE", {3.0f, 0.0f, 2.0f}}}),
                   60.0f);
    }

    void Draw()
    {
        for (const auto& unit : m_Units)
            ObjectCast<cShade>(unit->GetUnitProps().GetShade())->Draw(*unit);
    }
    std::vector<cQuadCall> Record()
    {
        std::vector<cQuadCall> calls;
        m_Host.calls = &calls;
        Draw();
        m_Host.calls = nullptr;
        return calls;
    }
    const cShadeBenchHost& Host() const { return m_Host; }

private:
    template <class T>
    void Add(const std::string& model, float y0)
    {
        auto& prototype = m_Prototypes.emplace_back(MakeKind<T>("Kind"));
        prototype->GetProps()->SetModelName(model.c_str());
        auto* shade = ObjectCast<cShade>(static_cast<cUnitProps*>(prototype->GetProps())->GetShade());
        shade->SetEnabled(true);
        shade->SetImageName("models/shade.tga");
        if (auto* vehicle = ObjectCast<cVehicleShade>(shade))
        {
            vehicle->SetSize({4.0f, 3.0f, 0.0f});
            vehicle->SetLightEnabled(true);
        }
        if (auto* tank = ObjectCast<cTankShade>(shade))
            tank->SetTurretImageName("models/shade.tga");
        for (int i = 0; i < kShadesPerKind; ++i)
        {
            auto& unit = m_Units.emplace_back(PlaceKind(static_cast<T&>(*prototype), "Placed"));
            unit->SetPos({float(i % 10) * 3.0f, y0 + float(i / 10) * 3.0f, 0.0f});
            unit->SetDirection(float(i) * 0.1f);
            unit->Reinit();
        }
    }

    cShadeBenchHost m_Host;
    cModelWorld m_World;
    std::vector<tEntityOf<cUnit>> m_Prototypes;
    std::vector<tEntityOf<cUnit>> m_Units;
};

void BM_ShadesDraw(benchmark::State& state)
{
    cShadeField field;
    if (field.Record().size() != 4 * kShadesPerKind)
        state.SkipWithError("not every shade drew its quads");
    for (auto _ : state)
        field.Draw();
    state.counters["ns_per_shade"] = benchmark::Counter(double(state.iterations()) * 3 * kShadesPerKind,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShadesDraw)->Unit(benchmark::kMicrosecond);

void BM_Baseline_PrecomputedTerrainQuads(benchmark::State& state)
{
    cShadeField field;
    const std::vector<cQuadCall> calls = field.Record();
    if (calls.size() != 4 * kShadesPerKind)
        state.SkipWithError("not every shade drew its quads");
    const cWorldHeightServer& ground = field.Host().ground;
    for (auto _ : state)
        for (const cQuadCall& call : calls)
            ::DrawTerrainQuad({ground, nullptr}, call.x, call.y, call.halfSize, call.angle, call.texture, call.opacity,
                              call.material, call.uScale, call.vScale);
}
BENCHMARK(BM_Baseline_PrecomputedTerrainQuads)->Unit(benchmark::kMicrosecond);
} // namespace
