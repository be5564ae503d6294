// The selector's frame on the quiet recording device: 500 units with health
// discs, 10 selected squads of 5 and 50 markers, against a plain loop making
// the same DrawTerrainQuad calls (recorded once from the selector) in the
// same run: at most 1.3 times that.
#include "Common/Math/Vector.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Screens/Selector.h"
#include "Game/Terrain/InfoDiscMaterial.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Platform/Direct3D/D3D8.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/QuietDirect3D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kBenchUnits = 500;
constexpr int kBenchSquads = 10;
constexpr int kBenchSquadSize = 5;
constexpr int kBenchMarkers = 50;
constexpr int kBenchFadeSteps = 15;
constexpr int32_t kBenchStepMs = 25;

// An entity that carries the host's answers about it.
struct cBenchEntity : cNamedObject
{
    bool squad = false;
    std::vector<cNamedObject*> members;
    tVec3<float> position{0, 0, 0};
    int owner = 2;
    uint32_t id = 0;
    float health = 1.0f;
    bool crawling = false;
};

const cBenchEntity& Answers(const cNamedObject& entity) { return static_cast<const cBenchEntity&>(entity); }

class cGentleGround : public cWorldHeightServer
{
public:
    void SetScene(cWorldScene*) override {}
    void RebuildSectorTree() override {}
    void AddEntities(cRootEntityCollection&) override {}
    void SetLandscapeMesh(cWorldLandscapeMesh*) override {}
    float GetHeight(float x, float y) const override { return std::sin(x * 0.1f) + std::cos(y * 0.1f); }
};

// The game's answers for a world of plain entities; every quad goes to
// DrawTerrainQuad as the game's host sends it, and may be kept.
class cBenchSelectorHost : public iSelectorHost
{
public:
    explicit cBenchSelectorHost(const cWorldHeightServer& ground) : m_Ground(ground) {}

    bool IsSquad(const cNamedObject& e) const override { return Answers(e).squad; }
    bool IsUnit(const cNamedObject& e) const override { return !Answers(e).squad; }
    bool IsVehicle(const cNamedObject&) const override { return false; }
    int GetMemberCount(const cNamedObject& squad) const override { return int(Answers(squad).members.size()); }
    cNamedObject* GetMember(const cNamedObject& squad, int index) const override
    {
        return Answers(squad).members[size_t(index)];
    }
    bool IsAnyMemberAlive(const cNamedObject&) const override { return true; }
    bool GetPlayerControlEnabled(const cNamedObject&) const override { return true; }
    void PlayAcknowledgement(cNamedObject&) override {}
    bool IsHidden(const cNamedObject&) const override { return false; }
    tVec3<float> GetPosition(const cNamedObject& e) const override { return Answers(e).position; }
    float GetRadius(const cNamedObject&) const override { return 1.0f; }
    int GetOwner(const cNamedObject& e) const override { return Answers(e).owner; }
    uint32_t GetIdentifier(const cNamedObject& e) const override { return Answers(e).id; }
    bool IsInView(const cNamedObject&) const override { return true; }
    bool IsDead(const cNamedObject&) const override { return false; }
    bool IsCrawling(const cNamedObject& e) const override { return Answers(e).crawling; }
    float GetHealthFraction(const cNamedObject& e) const override { return Answers(e).health; }
    float GetSelectionSizeMultiplier(const cNamedObject&) const override { return 1.0f; }
    bool IsShownToPlayer(const cNamedObject&) const override { return true; }
    float GetDirection(const cNamedObject&) const override { return 0.0f; }
    cSelectorBody GetBody(const cNamedObject& e) const override { return {Answers(e).position, {}}; }
    bool IsSquadPlayerControlEnabled() const override { return true; }
    tVec3<float> GetCameraPosition() const override { return {50, 50, 40}; }
    bool IsLevelRunning() const override { return true; }
    cTexture* LoadImage(const CString&) override { return nullptr; }
    void ReleaseImage(cTexture&) override {}
    void DrawQuad(const cSelectorQuad& quad) override
    {
        if (kept)
            kept->push_back(quad);
        DrawTerrainQuad({m_Ground, nullptr}, quad.x, quad.y, quad.halfSize, quad.angle, quad.texture, quad.alpha, quad.material,
                        1.0f, 1.0f);
    }

    std::vector<cSelectorQuad>* kept = nullptr;

private:
    const cWorldHeightServer& m_Ground;
};

// The bundled data tree, the quiet device, 500 units on a 100 x 100 patch with their health discs,
// 10 squads of 5 of them selected, the discs grown to their steady size, and
// 50 fresh markers.
struct cSelectorScene
{
    cSelectorScene()
    {
        RunStartupRegistration();
        SetDirect3DFactory([] { return new cQuietDirect3D; });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1);
        // No call is written to the device's log, which would grow every frame.
        SetRecordingQuiet(true);
        // The quads' shared material stays loaded, as the world's maps keep it.
        infoDisc = std::make_unique<cInfoDiscMaterial::cHold>();
        auto owned = std::make_unique<cBenchSelectorHost>(ground);
        host = owned.get();
        selector = std::make_unique<cSelector>(std::move(owned), nullptr);
        units.resize(kBenchUnits);
        for (int i = 0; i < kBenchUnits; ++i)
        {
            cBenchEntity& unit = units[size_t(i)];
            unit.position = {float(i % 25) * 4.0f, float(i / 25) * 5.0f, 0.0f};
            unit.owner = i % 2 ? 1 : 2;
            unit.id = uint32_t(i + 1);
            unit.health = float(i % 3) * 0.4f + 0.1f;
            unit.crawling = i % 4 == 0;
            selector->AddHealthDisc(&unit);
        }
        squads.resize(kBenchSquads);
        for (int s = 0; s < kBenchSquads; ++s)
        {
            cBenchEntity& squad = squads[size_t(s)];
            squad.squad = true;
            squad.id = uint32_t(kBenchUnits + s + 1);
            for (int m = 0; m < kBenchSquadSize; ++m)
                squad.members.push_back(&units[size_t(2 * (s * kBenchSquadSize + m))]);
            squad.position = Answers(*squad.members[0]).position;
            selector->Select(&squad);
        }
        // The discs grow to their steady size (15 steps of 25 ms); the
        // markers come after, so that none has run out.
        VisualTimerServer.Reset();
        VisualTimerServer.Update();
        int32_t clock = VisualTimerServer.GetSourceTime();
        for (int step = 0; step < kBenchFadeSteps; ++step)
        {
            clock += kBenchStepMs;
            VisualTimerServer.SetSourceTime(clock);
            VisualTimerServer.Update();
        }
        for (int i = 0; i < kBenchMarkers; ++i)
            selector->AddMarker(float(i) * 2.0f, float(i % 7) * 3.0f, 0.0f, i % 2 == 0, "Marker", 0.0f);
    }
    ~cSelectorScene()
    {
        selector.reset();
        infoDisc.reset();
        cGfxApi::Shutdown();
        SetRecordingQuiet(false);
    }

    const cDataRootGuard data{VANTREL_DATA_FOLDER};
    cGentleGround ground;
    std::unique_ptr<cInfoDiscMaterial::cHold> infoDisc;
    cBenchSelectorHost* host = nullptr;
    std::vector<cBenchEntity> units, squads;
    std::unique_ptr<cSelector> selector;
};

void BM_SelectorRender(benchmark::State& state)
{
    cSelectorScene scene;
    std::vector<cSelectorQuad> quads;
    scene.host->kept = &quads;
    scene.selector->Render();
    scene.host->kept = nullptr;
    for (auto _ : state)
        scene.selector->Render();
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_SelectorRender)->Unit(benchmark::kMicrosecond);

void BM_SelectorQuadsDirectly(benchmark::State& state)
{
    cSelectorScene scene;
    std::vector<cSelectorQuad> quads;
    scene.host->kept = &quads;
    scene.selector->Render();
    scene.host->kept = nullptr;
    for (auto _ : state)
        for (const cSelectorQuad& q : quads)
            DrawTerrainQuad({scene.ground, nullptr}, q.x, q.y, q.halfSize, q.angle, q.texture, q.alpha, q.material, 1.0f, 1.0f);
    state.counters["quads"] = double(quads.size());
}
BENCHMARK(BM_SelectorQuadsDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
