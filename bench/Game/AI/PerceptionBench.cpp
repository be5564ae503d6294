// What the sight server and the fog of war cost, each beside the plain work
// it must stay close to, in the same run:
// - cSightServer::Update over 4 sides x 50 units spread over a 257 x 257
//   field with every unit's sight flags cleared (the worst case: every pair
//   is looked at again), against the same units' SeesEntity calls, pair for
//   pair, in a plain loop (at most 1.2x: the observers' records, seer lists
//   and events); the time is that of one update, against the server's
//   200 ms period;
// - cFOWManager::Update with 20 squads of the local side moving every
//   refresh (reveal radius 36) on 513 x 513 byte maps, against a plain loop
//   doing the same cells' work (the seen map's squares restored from the
//   explored one, then the disc stamped into both with a byte maximum) on
//   plain arrays (at most 1.5x).
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/FOWBuffer.h"
#include "Game/AI/FOWManager.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/UnitCompanions.h"

#include "SightTestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace
{
// ---------------------------------------------------------------- sight server

constexpr int kSightServerSides = 4;
constexpr int kSightServerUnitsPerSide = 50;
constexpr int kSightServerSquadSize = 10;
constexpr float kSightServerField = 257.0f;
constexpr float kSightServerRange = 50.0f;

class cSightServerScene
{
public:
    cSightServerScene()
    {
        m_Host.SetParameters({{"unit_seen", "1"}});
        m_Host.localSide = 1;
        m_Host.worldGameTime = 100;
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        ObjectCast<cUnitProps>(m_Prototype->GetProps())->SetLOSAngle(400.0f);
        m_Server = std::make_unique<cSightServer>(nullptr, m_Timers);
        m_Host.server = m_Server.get();
        std::mt19937 random(48);
        std::uniform_real_distribution<float> place(0.0f, kSightServerField);
        for (int side = 0; side < kSightServerSides; ++side)
            for (int i = 0; i < kSightServerUnitsPerSide; ++i)
            {
                if (i % kSightServerSquadSize == 0)
                    NewSquad(side);
                auto& unit = m_Units.emplace_back(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
                unit->SetOwner(side);
                unit->SetPos({place(random), place(random), 0});
                m_Squads.back()->Join(*unit);
            }
    }
    ~cSightServerScene()
    {
        m_Host.server = nullptr;
        m_Server.reset();
        m_Units.clear();
        m_Host.squads.clear();
    }
    cSightServerScene(const cSightServerScene&) = delete;
    cSightServerScene& operator=(const cSightServerScene&) = delete;

    void Update()
    {
        ClearFlags();
        m_Host.worldGameTime += 20;
        m_Server->Update(cSightServer::kUpdateSlot);
        m_Host.entityEvents.clear();
    }

    // The server's two passes' SeesEntity calls: every unit looking at
    // the members of the other sides (the neutral side never looking, and
    // side 1 not at the neutral side without shared sight), the members of
    // the neutral side not looking at all; then every member looking at the
    // units of the other sides.
    int PlainSightCalls()
    {
        ClearFlags();
        int seen = 0;
        for (const auto& member : m_Units)
            if (Side(*member) != cSightServer::kNeutralSide)
                for (const auto& unit : m_Units)
                    if (Side(*unit) != Side(*member) && Looks(*unit, *member))
                        seen += unit->SeesEntity(*member) ? 1 : 0;
        for (const auto& member : m_Units)
            if (Side(*member) != cSightServer::kNeutralSide)
                for (const auto& unit : m_Units)
                    if (Side(*unit) != Side(*member) && Looks(*member, *unit))
                        seen += member->SeesEntity(*unit) ? 1 : 0;
        return seen;
    }

private:
    static int Side(const cUnit& unit) { return unit.GetOwner(); }
    static bool Looks(const cUnit& seer, const cUnit& seen)
    {
        return Side(seer) != cSightServer::kNeutralSide &&
               (Side(seer) != 1 || Side(seen) != cSightServer::kNeutralSide);
    }
    void NewSquad(int side)
    {
        auto& squad = m_Squads.emplace_back(std::make_unique<cTestSquad>());
        squad->SetOwner(side);
        auto* props = new cSquadProps(squad.get());
        props->SetRangeOfVision(kSightServerRange);
        props->SetSixthSenseRange(0.0f);
        squad->SetProps(props);
        props->DropReference();
        m_Host.squads.push_back(squad.get());
    }
    void ClearFlags()
    {
        for (const auto& unit : m_Units)
        {
            unit->SetPositionFlag(false);
            unit->SetOrientationFlag(false);
        }
    }

    cSightTestHost m_Host;
    cTimerServer m_Timers{kGameLogicTimerKind};
    std::unique_ptr<cSightServer> m_Server;
    tEntityOf<cUnit> m_Prototype;
    std::vector<std::unique_ptr<cTestSquad>> m_Squads;
    std::vector<tEntityOf<cUnit>> m_Units;
};

void BM_SightServerUpdate(benchmark::State& state)
{
    cSightServerScene scene;
    for (auto _ : state)
        scene.Update();
}
BENCHMARK(BM_SightServerUpdate)->Unit(benchmark::kMillisecond);

void BM_Baseline_PlainSightCalls(benchmark::State& state)
{
    cSightServerScene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.PlainSightCalls());
}
BENCHMARK(BM_Baseline_PlainSightCalls)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- fog of war

constexpr int kFogBenchSide = 513;
constexpr int kFogBenchSquads = 20;
constexpr float kFogBenchRange = 30.0f; // reveal radius 36
constexpr int kFogBenchRadius = 36;

// A byte map of the fog's own, as the level's byte maps hold their cells.
class cFogBenchMap : public cWorldTerrainMap
{
public:
    int GetColumns() const override { return kFogBenchSide; }
    int GetRows() const override { return kFogBenchSide; }
    float GetCellWidth() const override { return 1.0f; }
    float GetCellHeight() const override { return 1.0f; }
    float GetScale() const override { return 1.0f; }
    float GetOffset() const override { return 0.0f; }
    int GetCell(int column, int row) const override { return cells[size_t(row) * kFogBenchSide + size_t(column)]; }
    void SetCell(int column, int row, int value) override
    {
        cells[size_t(row) * kFogBenchSide + size_t(column)] = uint8_t(value);
    }
    float GetInterpolatedValue(float, float) const override { return 0.0f; }
    uint8_t* GetByteCells() override { return cells.data(); }
    const uint8_t* GetByteCells() const override { return cells.data(); }

    std::vector<uint8_t> cells = std::vector<uint8_t>(size_t(kFogBenchSide) * kFogBenchSide, 0);
};

class cFogBenchWorld : public cFOWWorld
{
public:
    cWorldTerrainMap* FindMap(const char* name) override
    {
        return std::string(name) == "FOWMap" ? &fog : std::string(name) == "StaticFOWMap" ? &explored : nullptr;
    }
    int GetTime() const override { return time; }
    bool IsFOWDisabled() const override { return false; }
    bool HasFogOfWar() const override { return true; }
    bool ShowsAllSides() const override { return false; }
    int GetLocalSide() const override { return 1; }
    int GetSquadCount() const override { return int(squads.size()); }
    cSquad* GetSquad(int index) const override { return squads[size_t(index)]; }
    void GetBeacons(tArray<cFOWBeacon*>&) const override {}
    void CollectModels(const tArray<cWorldArea>&, tArray<cFOWModel>&) const override {}
    void CollectAllModels(tArray<cFOWModel>&) const override {}
    void RefreshLandscape(float, float, float, float) override {}
    bool IsSeenBySide(const cUnit&, int) const override { return true; }

    cFogBenchMap fog, explored;
    int time = 0;
    std::vector<cSquad*> squads;
};

// Where squad i stands at refresh n: on a circle of its own, a unit further each refresh.
tVec3<float> FogBenchPlace(int i, int n)
{
    const float angle = float(n) / 60.0f + float(i);
    const float cx = 60.0f + float(i % 5) * 95.0f, cy = 60.0f + float(i / 5) * 120.0f;
    return {cx + 40.0f * std::cos(angle), cy + 40.0f * std::sin(angle), 0};
}

class cFogBenchScene
{
public:
    cFogBenchScene() : m_Manager(m_World, m_Timers)
    {
        for (int i = 0; i < kFogBenchSquads; ++i)
        {
            auto* squad = static_cast<cSquad*>(cClass::FindClass("cSquad")->CreateObject());
            squad->SetOwner(1);
            ObjectCast<cSquadProps>(squad->GetProps())->SetRangeOfVision(kFogBenchRange);
            auto& unit = m_Units.emplace_back(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
            unit->SetPos(FogBenchPlace(i, 0));
            squad->JoinMember(*unit);
            squad->RefreshMemberStatus();
            squad->SetPos(FogBenchPlace(i, 0));
            m_World.squads.push_back(squad);
        }
        m_Manager.SetupForPlay();
    }
    ~cFogBenchScene()
    {
        for (cSquad* squad : m_World.squads)
            squad->Destruct();
        m_Units.clear();
    }
    cFogBenchScene(const cFogBenchScene&) = delete;
    cFogBenchScene& operator=(const cFogBenchScene&) = delete;

    void Refresh()
    {
        ++m_Step;
        for (int i = 0; i < kFogBenchSquads; ++i)
        {
            cSquad& squad = *m_World.squads[size_t(i)];
            squad.GetMember(0)->SetPos(FogBenchPlace(i, m_Step));
            squad.SetPos(FogBenchPlace(i, m_Step));
        }
        m_World.time += cFOWManager::kRefreshPeriod;
        m_Manager.Update(0);
    }
    bool Revealed() const { return m_World.fog.GetCell(int(FogBenchPlace(0, m_Step).x), int(FogBenchPlace(0, m_Step).y)) == 255; }

private:
    cEntityTestHost m_Host;
    cFogBenchWorld m_World;
    cTimerServer m_Timers{kVisualTimerKind};
    cFOWManager m_Manager;
    std::vector<tEntityOf<cUnit>> m_Units;
    int m_Step = 0;
};

void BM_FogUpdate20MovingSquads(benchmark::State& state)
{
    cFogBenchScene scene;
    for (auto _ : state)
        scene.Refresh();
    if (!scene.Revealed())
        state.SkipWithError("the squads revealed nothing");
}
BENCHMARK(BM_FogUpdate20MovingSquads)->Unit(benchmark::kMicrosecond);

// The same squares and discs on plain byte arrays: the square of the last
// place restored from the explored map, then the stamp's values at 255 and
// 160 kept where larger.
void BM_Baseline_PlainFogBytes(benchmark::State& state)
{
    const cFOWBuffer stamp(kFogBenchRadius);
    const int side = stamp.GetSide();
    std::vector<uint8_t> seen(size_t(side) * side), explored(size_t(side) * side);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
        {
            seen[size_t(j) * side + size_t(i)] = uint8_t(stamp.Get(i, j));
            explored[size_t(j) * side + size_t(i)] = uint8_t(std::trunc(160.0f / 255.0f * float(stamp.Get(i, j))));
        }
    std::vector<uint8_t> fog(size_t(kFogBenchSide) * kFogBenchSide, 0), known(fog.size(), 0);
    const auto clip = [](int v) { return std::clamp(v, 0, kFogBenchSide); };
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        for (int s = 0; s < kFogBenchSquads; ++s)
        {
            const tVec3<float> last = FogBenchPlace(s, step - 1), now = FogBenchPlace(s, step);
            const int rx0 = clip(int(std::floor(last.x - kFogBenchRadius))), rx1 = clip(int(std::ceil(last.x + kFogBenchRadius)) + 1);
            const int ry0 = clip(int(std::floor(last.y - kFogBenchRadius))), ry1 = clip(int(std::ceil(last.y + kFogBenchRadius)) + 1);
            for (int y = ry0; y < ry1; ++y)
                std::copy(known.begin() + y * kFogBenchSide + rx0, known.begin() + y * kFogBenchSide + rx1,
                          fog.begin() + y * kFogBenchSide + rx0);
            const int left = int(now.x) - side / 2, top = int(now.y) - side / 2;
            for (int j = std::max(0, -top); j < std::min(side, kFogBenchSide - top); ++j)
                for (int i = std::max(0, -left); i < std::min(side, kFogBenchSide - left); ++i)
                {
                    const size_t cell = size_t(top + j) * kFogBenchSide + size_t(left + i);
                    const size_t at = size_t(j) * side + size_t(i);
                    fog[cell] = std::max(fog[cell], seen[at]);
                    known[cell] = std::max(known[cell], explored[at]);
                }
        }
        benchmark::DoNotOptimize(fog.data());
        benchmark::DoNotOptimize(known.data());
    }
}
BENCHMARK(BM_Baseline_PlainFogBytes)->Unit(benchmark::kMicrosecond);
} // namespace
