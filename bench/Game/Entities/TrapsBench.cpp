// One check of 100 armed mines against 60 walking enemies in six squads:
// each mine's five timer ticks (the fifth looks at every enemy's squared
// distance, shows or hides the mine and checks what it tracks), beside a
// plain loop over the same squared distances (at most 3x). The enemies walk
// along the lanes between the mines, outside every mine's range, so no mine
// goes off and every round does the same work.
#include "Common/Math/Vector.h"
#include "Common/Reflection/Class.h"
#include "Game/Entities/Trap.h"

#include "EntityTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kTrapBenchMines = 100;
constexpr int kTrapBenchSquads = 6;
constexpr int kTrapBenchMembers = 10;
constexpr float kTrapBenchSpacing = 20.0f; // between mines; the lanes lie halfway
constexpr int kTrapChecksEvery = 5;        // timer ticks a check takes

class cTrapBenchField
{
public:
    cTrapBenchField()
    {
        m_Host.localSide = 2;
        for (int i = 0; i < kTrapBenchMines; ++i)
        {
            tEntityOf<cTrap>& mine = m_Mines.emplace_back(MakeKind<cTrap>("Mine"));
            mine->SetOwner(1);
            mine->SetPos({float(i % 10) * kTrapBenchSpacing, float(i / 10) * kTrapBenchSpacing, 0});
            m_Host.AddToWorld(*mine);
        }
        for (int s = 0; s < kTrapBenchSquads; ++s)
        {
            auto& squad = m_Squads.emplace_back(new cTestSquad);
            squad->SetOwner(2);
            m_Host.squads.push_back(squad.get());
            for (int m = 0; m < kTrapBenchMembers; ++m)
            {
                tEntityOf<cUnit>& walker =
                    m_Walkers.emplace_back(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
                walker->SetOwner(2);
                m_Host.AddToWorld(*walker);
                squad->Join(*walker);
            }
        }
        Walk();
    }
    ~cTrapBenchField()
    {
        for (auto& walker : m_Walkers)
            m_Host.RemoveFromWorld(*walker);
        for (auto& mine : m_Mines)
            m_Host.RemoveFromWorld(*mine);
    }
    cTrapBenchField(const cTrapBenchField&) = delete;
    cTrapBenchField& operator=(const cTrapBenchField&) = delete;

    // Every walker a step along its lane, halfway between two rows of mines.
    void Walk()
    {
        m_Step = m_Step + 1.0f < 9 * kTrapBenchSpacing ? m_Step + 1.0f : 0.0f;
        for (size_t i = 0; i < m_Walkers.size(); ++i)
        {
            const float lane = (float(i % 9) + 0.5f) * kTrapBenchSpacing;
            m_Walkers[i]->SetPos({m_Step + float(i / 9), lane, 0});
        }
    }
    void CheckMines()
    {
        for (auto& mine : m_Mines)
            for (int tick = 0; tick < kTrapChecksEvery; ++tick)
                mine->Tick(14);
    }
    // How many walkers lie within `range` of a mine, by the same squared distances.
    int PlainCount(float range) const
    {
        int near = 0;
        for (const auto& mine : m_Mines)
            for (const auto& walker : m_Walkers)
                near += LengthSquared(walker->GetPos() - mine->GetPos()) < range * range ? 1 : 0;
        return near;
    }
    bool AllArmed() const
    {
        for (const auto& mine : m_Mines)
            if (mine->GetStatus() != cTrap::eArmed)
                return false;
        return true;
    }
    // The mines' range as their props give it.
    float Range() const
    {
        const auto* props = ObjectCast<cTrapProps>(m_Mines.front()->GetProps());
        return props ? props->GetRange() : 0.0f;
    }

private:
    cEntityTestHost m_Host;
    std::vector<tEntityOf<cTrap>> m_Mines;
    std::vector<std::unique_ptr<cTestSquad>> m_Squads;
    std::vector<tEntityOf<cUnit>> m_Walkers;
    float m_Step = 0;
};

void BM_TrapCheck(benchmark::State& state)
{
    cTrapBenchField field;
    for (auto _ : state)
    {
        state.PauseTiming();
        field.Walk();
        state.ResumeTiming();
        field.CheckMines();
    }
    if (!field.AllArmed())
        state.SkipWithError("a mine went off: the walkers strayed into range");
}
BENCHMARK(BM_TrapCheck)->Unit(benchmark::kMicrosecond);

void BM_Baseline_TrapDistances(benchmark::State& state)
{
    cTrapBenchField field;
    const float range = field.Range();
    for (auto _ : state)
    {
        state.PauseTiming();
        field.Walk();
        state.ResumeTiming();
        benchmark::DoNotOptimize(field.PlainCount(range));
    }
}
BENCHMARK(BM_Baseline_TrapDistances)->Unit(benchmark::kMicrosecond);
} // namespace
