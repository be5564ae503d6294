// One rifle shot through the effects against plain allocations in the same
// run: a live server made, four parameters published, the shot's tracer and
// sound started, the tracer drawn (a draw double) and both parts ended
// until the server deletes itself, beside new and delete of the same
// objects with four string-map inserts (the shot must stay within three
// times that). And the restart of an effect already made, whose parts
// register and remove their timer callbacks, must allocate nothing.
#include "AllocationCounter.h"

#include "Common/Reflection/NamedObject.h"
#include "Common/System/HashMap.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/BulletSubEffect.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Effects/SoundSubEffect.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr const char* kRifle = R"([Rifle : cEffectServerTemplate]
{
Name = "Rifle"
[Templates *]
{
[: cEffectTemplate]
{
Name = "Shot"
[SubEffects *]
{
[: cBulletSubEffectTemplate]
{
Chance = 2
}
[: cSoundSubEffectTemplate]
{
SoundFileName = "shot.wav"
Sound3D = 1
}
}
}
}
}
)";

// Sounds start and are over by their first check; tracers draw nowhere.
class cBenchHost : public cEffectHost
{
public:
    bool FindWeaponType(const CString&, cEffectWeaponType& type) const override
    {
        type = {900, 0, 900, 0};
        return true;
    }
    int PlaySound(const CString&, const tVec3<float>&, int, float, float) override { return 1; }
    void DrawLine(const cEffectLineVertex& from, const cEffectLineVertex&) override
    {
        benchmark::DoNotOptimize(from);
    }
};

struct cBenchSetup
{
    cBenchSetup()
    {
        RunStartupRegistration();
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            std::abort();
        std::filesystem::create_directories(std::filesystem::path(folder) / "Inf/Effects");
        std::ofstream(std::filesystem::path(folder) / "Inf/Effects/EffectServer.inf") << kRifle;
        cPathResolver::Instance().SetDataRoot(folder);
        SetEffectHost(&host);
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
    }
    cBenchHost host;
};

cBenchSetup& Setup()
{
    static cBenchSetup setup;
    return setup;
}

void PublishShot(cEffectServer& server)
{
    server.SetParameter("SourcePos", new cEffectTransform({0, 0, 1}));
    server.SetParameter("TargetPos", new cEffectTransform({0, 50, 1}));
    auto* weapon = new cNamedObject;
    weapon->SetName("Rifle");
    server.SetParameter("WeaponType", weapon);
    server.SetParameter("Owner", new cNamedObject);
}

// The tracer's tick and the sound's check end the parts.
void EndParts(cEffect& effect)
{
    static_cast<cBulletSubEffect*>(effect.GetSubEffect(0))->Tick(cBulletSubEffect::kTickSlot);
    static_cast<cSoundSubEffect*>(effect.GetSubEffect(1))->Update(cSoundSubEffect::kUpdateSlot);
}

void BM_RifleShot(benchmark::State& state)
{
    Setup();
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    const int64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        cEffectServer* server = servers.CreateLiveServer("Rifle");
        PublishShot(*server);
        server->StartEffect("Shot");
        server->Draw(nullptr);
        EndParts(*server->FindEffect("Shot"));
    }
    state.counters["allocations per shot"] =
        state.iterations() ? double(GetAllocationCount() - before) / double(state.iterations()) : 0.0;
    // The parts' removed timer records go back to their servers' spare lists.
    VisualTimerServer.PurgeRemoved();
    if (servers.GetLiveServerCount() != 0)
        state.SkipWithError("the shot's server did not delete itself");
}
BENCHMARK(BM_RifleShot);

// The same objects made and deleted plainly, the parameters in a string map.
void BM_PlainShotObjects(benchmark::State& state)
{
    const int64_t before = GetAllocationCount();
    for (auto _ : state)
    {
        auto* server = ::operator new(sizeof(cEffectServer));
        auto* effect = ::operator new(sizeof(cEffect));
        auto* tracer = ::operator new(sizeof(cBulletSubEffect));
        auto* sound = ::operator new(sizeof(cSoundSubEffect));
        auto* parameters = new tHashMap<cObject*, CString>;
        parameters->Add("SourcePos", new cEffectTransform({0, 0, 1}));
        parameters->Add("TargetPos", new cEffectTransform({0, 50, 1}));
        parameters->Add("WeaponType", new cNamedObject);
        parameters->Add("Owner", new cNamedObject);
        benchmark::DoNotOptimize(parameters);
        parameters->DeleteAll();
        delete parameters;
        for (void* block : {server, effect, tracer, sound})
            ::operator delete(block);
    }
    state.counters["allocations per shot"] =
        state.iterations() ? double(GetAllocationCount() - before) / double(state.iterations()) : 0.0;
}
BENCHMARK(BM_PlainShotObjects);

// Starting and ending an effect that was made before: no allocation.
void BM_RestartCachedEffect(benchmark::State& state)
{
    Setup();
    cEffectServer* server = cEffectServerCollection::Instance().CreateServer("Rifle");
    PublishShot(*server);
    const auto restart = [server] {
        server->StartEffect("Shot");
        server->Draw(nullptr);
        EndParts(*server->FindEffect("Shot"));
        server->StopEffect("Shot");
        VisualTimerServer.PurgeRemoved();
    };
    restart(); // the instances and the spare timer records are made once
    const int64_t before = GetAllocationCount();
    int64_t restarts = 0;
    for (auto _ : state)
    {
        restart();
        ++restarts;
    }
    state.counters["allocations per restart"] =
        restarts ? double(GetAllocationCount() - before) / double(restarts) : 0.0;
    delete server;
}
BENCHMARK(BM_RestartCachedEffect);
} // namespace
