// One particle system held steady at 2,000 live particles (20 emitted a
// tick, each living 100 ticks) under Gravity, Friction, Wind, Set Size and
// Modify Alpha, ticked by UpdateParticleSystem, beside a plain loop over a
// std::vector of the same particle records doing the same arithmetic (move,
// age, the five modifiers, swap-remove of the dead, re-emission from the
// same keyed values): the system must stay within twice the plain loop's
// time per particle. Steady emission must allocate nothing. Drawing it once
// on the quiet recording device (sprites queued, sorted and flushed through
// the bundled blend material) is set beside a plain loop that projects the
// same positions with the same matrix into the same four screen vertices
// each (position, depth, colour, texture corner) and puts them in order of
// depth: at most 1.5 times that. And 500 track marks drawn in one
// frame, for the figure per mark.
#include "AllocationCounter.h"
#include "SteadyParticles.h"

#include "Common/Math/Vector.h"
#include "Common/Scene/Camera.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ModifierAppearance.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierForces.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/ParticleSystemTemplate.h"
#include "Game/Terrain/TerrainQuads.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
cParticleSystemTemplate& SteadyDefinition()
{
    static cParticleSystemTemplate* const definition = MakeSteadyParticleDefinition();
    return *definition;
}

void BM_ParticleSystemUpdate(benchmark::State& state)
{
    cParticleSystem system(SteadyDefinition());
    for (int tick = 0; tick < kBenchWarmUpTicks; ++tick)
        UpdateParticleSystem(system);
    int64_t particles = 0;
    const int64_t before = GetAllocationCount();
    int64_t ticks = 0;
    for (auto _ : state)
    {
        UpdateParticleSystem(system);
        particles += system.GetLiveParticles().count;
        ++ticks;
    }
    state.counters["allocations per tick"] = ticks ? double(GetAllocationCount() - before) / double(ticks) : 0.0;
    state.counters["ns per particle"] =
        benchmark::Counter(double(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["live"] = double(system.GetLiveParticles().count);
}
BENCHMARK(BM_ParticleSystemUpdate);

// The records and the arithmetic of the system, written plainly.
struct cPlainParticle
{
    tVec3<float> position, previous, direction;
    float speed, speedFactor, rotation, rotationSpeed, size, age, life;
    Argb colour;
};

// The keyed values the plain loop reads, those of the steady definition.
struct cPlainTracks
{
    cModifierEmitterTemplate& emitter;
    cKeyedFloat& gravity;
    cKeyedFloat& friction;
    cKeyedFloat& windPower;
    cKeyedFloat& size;
    cKeyedFloat& alpha;
};

cPlainTracks SteadyTracks()
{
    cParticleSystemTemplate& d = SteadyDefinition();
    return {static_cast<cModifierEmitterTemplate&>(*d.GetModifier(0)),
            *static_cast<cModifierGravityTemplate&>(*d.GetModifier(1)).GetGravity(),
            *static_cast<cModifierFrictionTemplate&>(*d.GetModifier(2)).GetFriction(),
            *static_cast<cModifierWindTemplate&>(*d.GetModifier(3)).GetPower(),
            *static_cast<cModifierSetsizeTemplate&>(*d.GetModifier(4)).GetTrack(),
            *static_cast<cModifierModifyalphaTemplate&>(*d.GetModifier(5)).GetTrack()};
}

void PlainTick(std::vector<cPlainParticle>& particles, const cPlainTracks& tracks)
{
    for (cPlainParticle& p : particles)
    {
        p.previous = p.position;
        p.position = p.position + p.direction * (p.speedFactor * p.speed);
        p.rotation += p.rotationSpeed;
        p.age += 1.0f;
    }
    for (size_t i = 0; i < particles.size();)
    {
        if (particles[i].age < particles[i].life)
        {
            ++i;
            continue;
        }
        particles[i] = particles.back();
        particles.pop_back();
    }
    cModifierEmitterTemplate& emitter = tracks.emitter;
    const float amount = emitter.GetAmount()->GetValue(0.0f);
    for (int i = 0; i < int(std::ceil(amount)); ++i)
    {
        cPlainParticle p{};
        p.direction = emitter.GetParticleVelocity()->GetValue(0.0f);
        p.life = emitter.GetDuration()->GetValue(0.0f);
        p.speed = emitter.GetParticleSpeed()->GetValue(0.0f);
        p.size = emitter.GetParticleSize()->GetValue(0.0f);
        p.rotation = emitter.GetParticleRotation()->GetValue(0.0f);
        p.speedFactor = 1.0f;
        p.colour = emitter.GetParticleColor()->GetValue(0.0f);
        particles.push_back(p);
    }
    for (cPlainParticle& p : particles)
    {
        const float g = tracks.gravity.GetValue(p.age / p.life * 100.0f);
        tVec3<float> u = p.direction;
        u.z -= g;
        const float length = Length(u);
        p.direction = length == 0.0f ? tVec3<float>{0.0f, 0.0f, 0.0f} : u * (1.0f / length);
        if (-p.direction.z > 0.75f)
            p.speed += g;
    }
    for (cPlainParticle& p : particles)
        p.speed *= tracks.friction.GetValue(p.age / p.life * 100.0f);
    const float wind = tracks.windPower.GetValue(0.0f) * 0.01f;
    for (cPlainParticle& p : particles)
        p.direction.x += wind;
    const float size = tracks.size.GetValue(0.0f);
    for (cPlainParticle& p : particles)
        p.size = size;
    const float fade = tracks.alpha.GetValue(0.0f);
    for (cPlainParticle& p : particles)
    {
        const float a = std::clamp(float(p.colour >> 24) * 0.003921569f + fade, 0.0f, 1.0f);
        p.colour = (p.colour & 0x00FFFFFFu) | (Argb(a * 255.0f) << 24);
    }
}

void BM_PlainParticleLoop(benchmark::State& state)
{
    const cPlainTracks tracks = SteadyTracks();
    std::vector<cPlainParticle> particles;
    particles.reserve(4000);
    for (int tick = 0; tick < kBenchWarmUpTicks; ++tick)
        PlainTick(particles, tracks);
    int64_t count = 0;
    for (auto _ : state)
    {
        PlainTick(particles, tracks);
        count += int64_t(particles.size());
        benchmark::DoNotOptimize(particles.data());
    }
    state.counters["ns per particle"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["live"] = double(particles.size());
}
BENCHMARK(BM_PlainParticleLoop);

// The quiet recording device, the bundled particle materials and a camera that
// sees the steady system; the system is made after the materials are found.
struct cDrawBench
{
    cDrawBench()
    {
        cPathResolver::Instance().SetDataRoot(VANTREL_DATA_DIR);
        SetDirect3DFactory([this] { return new cRecordingDirect3D(adapter, calls); });
        cGfxApi::Init();
        if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1))
            std::abort();
        // The device counts its calls without writing them out: the plain
        // loop pays for no call log either.
        SetRecordingQuiet(true);
        camera.SetEye({0.0f, -150.0f, 60.0f});
        camera.SetTarget({0.0f, 0.0f, 40.0f});
        camera.Invalidate();
        definition = MakeSteadyParticleDefinition();
        system = std::make_unique<cParticleSystem>(*definition);
        for (int tick = 0; tick < kBenchWarmUpTicks; ++tick)
            UpdateParticleSystem(*system);
    }

    std::shared_ptr<tCallLog> calls = std::make_shared<tCallLog>();
    cRecordingAdapterSetup adapter;
    cCamera camera;
    cParticleSystemTemplate* definition = nullptr;
    std::unique_ptr<cParticleSystem> system;
};

cDrawBench& DrawBench()
{
    static cDrawBench* const bench = new cDrawBench;
    return *bench;
}

void BM_ParticleSystemDraw(benchmark::State& state)
{
    cDrawBench& bench = DrawBench();
    if (!GetParticleMaterial(0))
        state.SkipWithError("no particle material in the data tree");
    int64_t particles = 0;
    for (auto _ : state)
    {
        DrawParticleSystem(bench.camera, *bench.system);
        bench.calls->clear();
        particles += bench.system->GetLiveParticles().count;
    }
    state.counters["ns per particle"] =
        benchmark::Counter(double(particles), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParticleSystemDraw);

// One projected sprite: its depth and where its four screen vertices start.
struct cPlainSpriteKey
{
    float depth;
    int first;
};

void BM_PlainProjectionLoop(benchmark::State& state)
{
    cDrawBench& bench = DrawBench();
    std::vector<tVec3<float>> positions;
    std::vector<float> sizes, angles;
    std::vector<Argb> colours;
    for (const cParticle* particle : bench.system->GetLiveParticles())
    {
        positions.push_back(particle->Position);
        sizes.push_back(particle->Size);
        angles.push_back(particle->Rotation);
        colours.push_back(particle->Color);
    }
    const Matrix4 viewProjection = bench.camera.GetViewProjection();
    const float halfWidth = bench.camera.GetHalfWidth(), halfHeight = bench.camera.GetHalfHeight();
    const float centreX = bench.camera.GetCentreX(), centreY = bench.camera.GetCentreY();
    std::vector<ScreenQuadVertex> vertices, sorted;
    std::vector<cPlainSpriteKey> keys;
    int64_t count = 0;
    for (auto _ : state)
    {
        vertices.clear();
        keys.clear();
        for (size_t i = 0; i < positions.size(); ++i)
        {
            const tVec3<float>& p = positions[i];
            const auto& m = viewProjection.m;
            const float w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
            if (w <= 0.0f)
                continue;
            const float rhw = 1.0f / w;
            const float x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
            const float y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
            const float z = (p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]) * rhw;
            const float half = sizes[i] * 0.5f;
            const float c = std::cos(angles[i]) * half;
            const float s = std::sin(angles[i]) * half;
            const auto corner = [&](float dx, float dy, float u, float v) {
                return ScreenQuadVertex{(x + dx) * rhw * halfWidth + centreX, (y + dy) * rhw * -halfHeight + centreY,
                                        z, rhw, colours[i], u, v};
            };
            keys.push_back({z, int(vertices.size())});
            vertices.push_back(corner(-c + s, -s - c, 0, 0));
            vertices.push_back(corner(c + s, s - c, 1, 0));
            vertices.push_back(corner(-c - s, -s + c, 0, 1));
            vertices.push_back(corner(c - s, s + c, 1, 1));
        }
        std::sort(keys.begin(), keys.end(),
                  [](const cPlainSpriteKey& a, const cPlainSpriteKey& b) { return a.depth > b.depth; });
        sorted.resize(vertices.size());
        auto out = sorted.begin();
        for (const cPlainSpriteKey& key : keys)
            out = std::copy_n(vertices.begin() + key.first, 4, out);
        benchmark::DoNotOptimize(sorted.data());
        count += int64_t(positions.size());
    }
    state.counters["ns per particle"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainProjectionLoop);

// Gently rolling ground under the marks.
class cRollingGround : public cWorldHeightServer
{
public:
    void SetScene(cWorldScene*) override {}
    void RebuildSectorTree() override {}
    void AddEntities(cRootEntityCollection&) override {}
    void SetLandscapeMesh(cWorldLandscapeMesh*) override {}
    float GetHeight(float x, float y) const override { return std::sin(x * 0.1f) + std::cos(y * 0.1f); }
};

// 500 track marks drawn in one frame on the recording device, each a square
// of 3 units at resolution 1 draped over the ground, as tanks leave them.
void BM_FiveHundredMarksDraw(benchmark::State& state)
{
    constexpr int kMarks = 500;
    DrawBench();
    cMarkEffectServer marks;
    for (int i = 0; i < kMarks; ++i)
        marks.AddMark(100, {float(i % 25) * 4.0f, float(i / 25) * 4.0f, 0.0f}, float(i) * 0.1f, 3.0f,
                      "textures\\particles\\track.tga", 1.0f, 0.01f);
    const cRollingGround ground;
    for (auto _ : state)
    {
        marks.Draw({ground, nullptr});
        DrawBench().calls->clear();
    }
    state.counters["ns per mark"] = benchmark::Counter(double(state.iterations()) * kMarks,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FiveHundredMarksDraw);
} // namespace
