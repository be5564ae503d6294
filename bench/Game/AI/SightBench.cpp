// What the line-of-sight test costs on the demo level's ground (257 x 257
// heights, a "Visibility" map, 100 squad members with bodies in 10 squads):
// 10,000 HasLineOfSightBetween tests between seeded pairs of members with
// every check (flags 63; ranges and view cones wide enough that no check
// ends a test early) beside a bare loop walking the same segments with
// cGridLine and sampling the height map's GetInterpolatedValue, in the same
// run (at most 2.5x: the body boxes are the difference).
#include "Common/Math/GridLine.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/LineOfSight.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/AI/SightTestSubjects.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Terrain/DemoLandscape.h"
#include "TestSupport/PathTestWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kSightBenchSide = demo_landscape::kSide;
constexpr int kSightBenchSquads = 10;
constexpr int kSightBenchMembers = 10;
constexpr int kSightBenchTests = 10000;

// The demo ground's heights, read back bilinearly as the level's map does.
class cSightBenchHeights : public cPathTestMap
{
public:
    cSightBenchHeights() : cPathTestMap(kSightBenchSide, kSightBenchSide), m_Heights(demo_landscape::Heights()) {}
    // Bilinear read: two heights are blended along x on the cell's lower and upper rows, then
    // those results along y. With corners 10 and 20 on one row, 30 and 40 on the next, and fx = fy
    // = 0.5, the rows give 15 and 35 and the result is 25.
    float GetInterpolatedValue(float x, float y) const override
    {
        // Points off the map take the height of the nearest edge, so no coordinate can index
        // outside the table.
        const float cx = std::fmin(std::fmax(x, 0.0f), float(kSightBenchSide - 1));
        const float cy = std::fmin(std::fmax(y, 0.0f), float(kSightBenchSide - 1));
        // The cell's origin stops one short of the last sample because the blend also reads x0 + 1
        // and y0 + 1. On a 257-wide map x = 256 gives x0 = 255 and fx = 1, which is exactly the
        // last column's height.
        const int x0 = std::min(int(cx), kSightBenchSide - 2), y0 = std::min(int(cy), kSightBenchSide - 2);
        const float fx = cx - float(x0), fy = cy - float(y0);
        const auto at = [this](int i, int j) { return m_Heights[size_t(j) * kSightBenchSide + size_t(i)]; };
        const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
        return top + (bottom - top) * fy;
    }

private:
    std::vector<float> m_Heights;
};

class cSightBenchWorld : public cLineOfSightWorld
{
public:
    cSightBenchWorld() : m_Visibility(kSightBenchSide, kSightBenchSide)
    {
        // The fixed seed gives repeated runs of one build the same positions and pairs, so their
        // timings can be compared.
        std::mt19937 random(48);
        // On a 257-wide map this places units between 4 and 252, at least 4 units in from each
        // edge.
        std::uniform_real_distribution<float> place(4.0f, float(kSightBenchSide - 5));
        for (int s = 0; s < kSightBenchSquads; ++s)
        {
            // The squad entity is listed in m_Subjects but not in m_Members, so it is neither
            // paired nor collected as a member.
            cEntity* squad = MakeEntity(cEntitySOTEnum::eInvisible, {0, 0, 0});
            m_Subjects.squads[squad] = {1000.0f, 0.0f};
            for (int m = 0; m < kSightBenchMembers; ++m)
            {
                // Separate declarators draw x before y in a defined order; two draws inside one
                // argument list would not guarantee that.
                const float x = place(random), y = place(random);
                const tVec3<float> at = {x, y, m_Heights.GetInterpolatedValue(x, y)};
                cEntity* unit = MakeEntity(cEntitySOTEnum::eDynamic, at);
                cTableSubjects::cUnit& row = m_Subjects.units[unit];
                row.squad = squad;
                row.losAngle = 360.0f;
                // Units are at most 248 apart on each axis, about 351 on the diagonal, so a range
                // of 1000 covers every pair.
                row.visibility = 1000.0f;
                cModel* body = CreateModelOfKind(cDynamicModel::GetTag());
                // The box stands on the unit's position, one unit wide and 1.8 tall; the height
                // entered in m_Subjects below repeats that 1.8 and has to change with it.
                body->CreateDefinition("BOX")->SetBox({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1.8f});
                body->SetPosition(at);
                m_Models.push_back(body);
                m_Subjects.bodies[unit] = body;
                m_Subjects.heights[unit] = 1.8f;
                m_Members.push_back(unit);
            }
        }
        // The distribution includes both bounds, hence the - 1.
        std::uniform_int_distribution<size_t> member(0, m_Members.size() - 1);
        // The loop counts accepted pairs, not draws: a unit drawn against itself is discarded and
        // drawn again, so the list ends with exactly kSightBenchTests entries. The same pair may
        // occur more than once.
        while (m_Pairs.size() < size_t(kSightBenchTests))
        {
            const size_t a = member(random), b = member(random);
            if (a != b)
                m_Pairs.push_back({m_Members[a], m_Members[b]});
        }
    }
    ~cSightBenchWorld() override
    {
        // m_Entities holds squads and units alike, while m_Members only repeats the units, so
        // walking this list alone destructs each entity once.
        for (cEntity* entity : m_Entities)
            entity->Destruct();
        for (cModel* model : m_Models)
            model->Destruct();
    }
    // A copy would hold the same raw pointers, and both destructors would destruct the same
    // objects.
    cSightBenchWorld(const cSightBenchWorld&) = delete;
    cSightBenchWorld& operator=(const cSightBenchWorld&) = delete;

    const cSightSubjects& GetSubjects() const override { return m_Subjects; }
    const cWorldTerrainMap* GetHeightMap() const override { return &m_Heights; }
    const cWorldTerrainMap* GetVisibilityMap() const override { return &m_Visibility; }
    void CollectSquadMembers(tArray<cEntity*>& out) const override
    {
        for (cEntity* member : m_Members)
            out.Add(member);
    }

    struct cPair
    {
        cEntity* observer;
        cEntity* target;
    };
    const std::vector<cPair>& GetPairs() const { return m_Pairs; }

private:
    // Records each entity it makes in m_Entities, which is how the destructor finds it.
    cEntity* MakeEntity(int sightObstacleType, const tVec3<float>& position)
    {
        auto* entity = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
        entity->GetProps()->SetSightObstacleType(sightObstacleType);
        entity->SetPos(position);
        m_Entities.push_back(entity);
        return entity;
    }

    cSightBenchHeights m_Heights;
    cPathTestMap m_Visibility;
    cTableSubjects m_Subjects;
    std::vector<cEntity*> m_Entities;
    std::vector<cEntity*> m_Members;
    std::vector<cModel*> m_Models;
    std::vector<cPair> m_Pairs;
};

// Built on the first call and then shared, so both benchmarks walk identical pairs. Each calls it
// before its timing loop, which keeps the set-up out of the measurement.
cSightBenchWorld& SightBenchWorld()
{
    static cSightBenchWorld world;
    return world;
}

void BM_PlainGroundWalk(benchmark::State& state)
{
    const cSightBenchWorld& world = SightBenchWorld();
    const cWorldTerrainMap& heights = *world.GetHeightMap();
    for (auto _ : state)
        for (const cSightBenchWorld::cPair& pair : world.GetPairs())
        {
            const tVec3<float> p = pair.observer->GetPos(), q = pair.target->GetPos();
            cGridLine line;
            line.Init(int(p.x), int(p.y), int(q.x), int(q.y), 1, 1);
            float sum = 0.0f;
            const int count = line.GetPointCount();
            for (int i = 0; i < count; ++i)
            {
                int x, y;
                line.GetPoint(i, x, y);
                sum += heights.GetInterpolatedValue(float(x), float(y));
            }
            // Without a visible use of the sum the compiler could drop the whole walk.
            benchmark::DoNotOptimize(sum);
        }
    // The count given is for one iteration; the flag multiplies it by the iterations and divides
    // by the elapsed time.
    state.counters["tests/s"] = benchmark::Counter(double(kSightBenchTests), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainGroundWalk)->Unit(benchmark::kMillisecond);

void BM_HasLineOfSightBetween(benchmark::State& state)
{
    cSightBenchWorld& world = SightBenchWorld();
    int clear = 0;
    for (auto _ : state)
    {
        // Reset on every pass, so the counter reported after the loop is one pass's clear lines,
        // at most 10,000, and not a total that grows with the iterations.
        clear = 0;
        for (const cSightBenchWorld::cPair& pair : world.GetPairs())
            clear += HasLineOfSightBetween(world, *pair.observer, *pair.target, eLOSAll, -1.0f, 0.0f) ? 1 : 0;
        benchmark::DoNotOptimize(clear);
    }
    state.counters["tests/s"] = benchmark::Counter(double(kSightBenchTests), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["clear"] = double(clear);
}
BENCHMARK(BM_HasLineOfSightBetween)->Unit(benchmark::kMillisecond);
} // namespace
