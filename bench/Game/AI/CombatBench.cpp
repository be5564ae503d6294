// What the squads' combat records cost, beside the plain work they must
// stay close to, in the same run:
// - 100 squads of 10 each asking once which of 300 queued heard events
//   they hear (FindAudible) against a plain loop over an array of the same
//   positions, ranges and types (at most 1.5x);
// - one attack-target choice of a unit against a target squad of 10 members
//   (target under 2 microseconds per call).
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEvent.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/AI/SquadAttackTargetManager.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kListeningSquads = 100;
constexpr int kQueuedEvents = 300;
constexpr int kTargetMembers = 10;

// A spread of points over a 200 x 200 field, the same for every run.
tVec3<float> FieldPoint(int index)
{
    return {float((index * 37) % 200), float((index * 91) % 200), 0.0f};
}

float EventRange(int index) { return 20.0f + float(index % 7) * 5.0f; }

int EventType(int index) { return index % 4 == 0 ? cSoundEvent::eImpact : cSoundEvent::eFire; }

// The queue and the one listening member of each squad.
class cHearingScene
{
public:
    cHearingScene() : m_Queue(m_Timers)
    {
        for (int i = 0; i < kQueuedEvents; ++i)
            m_Queue.Add(FieldPoint(i), EventRange(i), EventType(i), nullptr);
        for (int s = 0; s < kListeningSquads; ++s)
        {
            m_Listeners.push_back(std::make_unique<cEntity>());
            m_Listeners.back()->SetPos(FieldPoint(s * 3 + 1));
        }
    }

    cTimerServer m_Timers{kGameLogicTimerKind};
    cSoundEventQueue m_Queue;
    std::vector<std::unique_ptr<cEntity>> m_Listeners;
};

void BM_FindAudibleFor100Squads(benchmark::State& state)
{
    cHearingScene scene;
    tArray<cSoundEvent*> heard;
    for (auto _ : state)
    {
        for (const auto& listener : scene.m_Listeners)
        {
            heard.Clear();
            scene.m_Queue.FindAudible(heard, *listener, cSoundEvent::eFire);
            benchmark::DoNotOptimize(heard.GetCount());
        }
    }
}
BENCHMARK(BM_FindAudibleFor100Squads);

struct cPlainSound
{
    tVec3<float> position;
    float range;
    int type;
};

void BM_Baseline_PlainAudibleLoopFor100Squads(benchmark::State& state)
{
    std::vector<cPlainSound> sounds;
    for (int i = 0; i < kQueuedEvents; ++i)
        sounds.push_back({FieldPoint(i), EventRange(i), EventType(i)});
    std::vector<tVec3<float>> listeners;
    for (int s = 0; s < kListeningSquads; ++s)
        listeners.push_back(FieldPoint(s * 3 + 1));
    tArray<const cPlainSound*> heard;
    for (auto _ : state)
    {
        for (const tVec3<float>& listener : listeners)
        {
            heard.Clear();
            for (const cPlainSound& sound : sounds)
            {
                const tVec3<float> d = listener - sound.position;
                if (sound.type == cSoundEvent::eFire && d.x * d.x + d.y * d.y + d.z * d.z < sound.range * sound.range)
                    heard.Add(&sound);
            }
            benchmark::DoNotOptimize(heard.GetCount());
        }
    }
}
BENCHMARK(BM_Baseline_PlainAudibleLoopFor100Squads);

// Ends an entity the way the program does.
struct cBenchEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};

// A unit of one squad choosing among the 10 members of another.
class cTargetScene
{
public:
    cTargetScene()
    {
        m_Attackers.reset(NewSquad());
        m_Targets.reset(NewSquad());
        m_Shooter.reset(NewUnit(*m_Attackers, {0, 0, 0}));
        for (int m = 0; m < kTargetMembers; ++m)
            m_Members.emplace_back(NewUnit(*m_Targets, {30.0f + float(m % 3), 4.0f * float(m), 0}));
        m_Manager = std::make_unique<cSquadAttackTargetManager>(m_Attackers.get());
        m_Manager->SetTargetSquad(m_Targets.get());
    }
    static cSquad* NewSquad() { return static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()); }
    static cUnit* NewUnit(cSquad& squad, const tVec3<float>& position)
    {
        auto* unit = static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject());
        unit->SetPos(position);
        squad.InsertMember(unit, -1);
        unit->SetSquad(&squad);
        unit->ModifyStatus(cUnit::eEnabled, 0);
        return unit;
    }

    // The units outlive the squads, which let go of them as they end.
    std::unique_ptr<cUnit, cBenchEnder> m_Shooter;
    std::vector<std::unique_ptr<cUnit, cBenchEnder>> m_Members;
    std::unique_ptr<cSquad, cBenchEnder> m_Attackers;
    std::unique_ptr<cSquad, cBenchEnder> m_Targets;
    std::unique_ptr<cSquadAttackTargetManager> m_Manager;
};

void BM_ChooseTargetAmong10Members(benchmark::State& state)
{
    cTargetScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.m_Manager->ChooseTarget(7, scene.m_Targets.get(), scene.m_Shooter.get(), nullptr));
}
BENCHMARK(BM_ChooseTargetAmong10Members);
} // namespace
