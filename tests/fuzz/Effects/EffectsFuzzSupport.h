// One fuzz input for the effects: the text of an effect file. It is
// loaded, saved and loaded again; then every effect of every template is
// started on a live server carrying every parameter the parts read, both
// clocks run a second and a half, every live server is drawn, and what is
// left is ended. A host of doubles answers every question (weapon types
// of any name, prototypes, particles, sounds). Shared by the libFuzzer
// target and the test that replays kept inputs.
#pragma once

#include "Common/Reflection/MessageLog.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/Effect.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/EffectServerTemplate.h"
#include "Game/Effects/EffectTemplate.h"
#include "Game/Effects/EffectTransform.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace EffectsFuzz
{
// Effects started per input, at most: a big file must not run for minutes.
constexpr int kMaxEffects = 64;
constexpr int kRunMs = 1500;
constexpr int kStepMs = 5;

// Answers yes to everything, remembers nothing that could grow.
class cFuzzHost : public cEffectHost
{
public:
    class cSystem : public cEffectParticleSystem
    {
    public:
        cEventHolder& GetEvents() override { return events; }
        void SetDestroyAtEnd(bool) override {}
        void SetDisableEmitters(bool) override {}
        void SetPosition(const tVec3<float>&) override {}
        void SetMatrix(const Matrix4&) override {}
        void Delete() override { alive = false; }
        void SetDustSpeed(float) override {}
        cEventHolder events;
        bool alive = true;
    };
    class cPath : public cEffectBallisticPath
    {
    public:
        float GetFlightTime() const override { return 0.5f; }
        tVec3<float> GetPosition(float time) override { return {time, time, time}; }
    };

    cFuzzHost() : m_Previous(SetEffectHost(this)) {}
    ~cFuzzHost() override { SetEffectHost(m_Previous); }

    bool FindWeaponType(const CString&, cEffectWeaponType& type) const override
    {
        type = {10, 1, 30, 4};
        return true;
    }
    std::unique_ptr<cEffectBallisticPath> CreateBallisticPath(bool, const tVec3<float>&, const tVec3<float>&, float,
                                                               float) override
    {
        return std::make_unique<cPath>();
    }
    int PlaySound(const CString&, const tVec3<float>&, int, float, float) override { return 1; }
    int PlaySound2D(const CString&, int) override { return 2; }
    bool IsSoundPlaying(int) const override { return soundsPlaying; }
    bool IsDebugMode() const override { return true; }
    int GetParticleCullRadius(const CString&) override { return 0; }
    cEffectParticleSystem* CreateParticleSystem(const CString&) override
    {
        if (systems.size() >= 256)
            return nullptr;
        systems.push_back(std::make_unique<cSystem>());
        return systems.back().get();
    }

    bool soundsPlaying = true;
    std::vector<std::unique_ptr<cSystem>> systems;

private:
    cEffectHost* m_Previous;
};

inline void PublishShot(cEffectServer& server)
{
    for (const char* name : {"Pos", "SourcePos", "TargetPos", "WeaponPos"})
        server.SetParameter(name, new cEffectTransform({1, 2, 3}));
    for (const char* name : {"WeaponType", "Owner"})
    {
        auto* named = new cNamedObject;
        named->SetName(name);
        server.SetParameter(name, named);
    }
}

// An effect the data names and its server lacks (a chain's) is raised as
// play raises it; the run goes on, as the game's next frame does.
template <class tStep>
void TakingMissingEffects(tStep step)
{
    try
    {
        step();
    }
    catch (const cLogException&)
    {
    }
}

inline void Run(int ms)
{
    for (int done = 0; done < ms; done += kStepMs)
        for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer})
        {
            server->SetSourceTime(server->GetSourceTime() + kStepMs);
            TakingMissingEffects([&] { server->Update(); });
        }
}

// False when the effects misbehaved: anything thrown but a file error
// from the reader, the error of a file a part reads as it starts or of an
// effect the data names and its server lacks, or live
// servers left after the forced end. `folder` is
// the data root; the input's file is written there.
inline bool InputHolds(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(folder / "Inf/Effects");
    std::ofstream(folder / "Inf/Effects/EffectServer.inf", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    cFuzzHost host;
    try
    {
        servers.Load(cEffectServerCollection::kFileName);
        servers.Save("Inf/Effects/Saved.inf");
        servers.Load("Inf/Effects/Saved.inf");
    }
    catch (const cException&)
    {
        servers.Load("Inf/Effects/None.inf");
        return true;
    }
    int started = 0;
    for (int i = 0; i < servers.GetCount() && started < kMaxEffects; ++i)
    {
        const auto* serverTemplate = static_cast<const cEffectServerTemplate*>(servers.GetAt(i));
        for (int j = 0; j < serverTemplate->GetTemplateCount() && started < kMaxEffects; ++j, ++started)
        {
            cEffectServer* server = servers.CreateLiveServer(serverTemplate->GetName());
            PublishShot(*server);
            try
            {
                server->TryStartEffect(serverTemplate->GetTemplate(j)->GetName());
            }
            catch (const cException&)
            {
                // A part whose file does not load (a shot's model) or a
                // chain's missing effect raises its error at its first
                // meeting; the effect is left idle.
            }
        }
    }
    Run(kRunMs / 2);
    servers.DrawAll(nullptr);
    host.soundsPlaying = false;
    for (const auto& system : host.systems)
        if (system->alive)
            TakingMissingEffects(
                [&] { system->events.FireWithArg(cEffectParticleSystem::kEndEvent, nullptr, -1); });
    Run(kRunMs / 2);
    servers.ReleaseAllLive();
    const bool ended = servers.GetLiveServerCount() == 0;
    servers.Load("Inf/Effects/None.inf");
    return ended;
}
} // namespace EffectsFuzz
