// The game-side audio's costs against baselines in the same run:
// - the line of sight's body test over 256 posed entities (half of them
//   DYNAMIC obstacles), 1,000 rays: IsSightObstacle, then RayHitsEntityBox
//   for the obstacles, beside a plain loop doing the same MatrixInverse and
//   IntersectRayBox on arrays of the same matrices and boxes (within 1.3
//   times); IsSightObstacle alone on an entity that is no obstacle (under 5 ns);
// - a speech request refused by its type's delay (under 20 ns);
// - reading a speech kit of 5,000 rows beside reading its table alone
//   (within 1.5 times).
#include "Common/Math/Geometry.h"
#include "Common/Math/Matrix.h"
#include "Common/Math/Shapes.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Sound/SpeechTypeKeys.h"
#include "Common/System/TabTable.h"
#include "Game/AI/LineOfSightFilters.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "Game/Audio/SpeakerDoubles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
constexpr int kEntities = 256;
constexpr int kRays = 1000;
constexpr int kKitRows = 5000;

// No entity is a unit: the test is the obstacle class and the body box.
class cNoUnits : public cSightSubjects
{
public:
    bool IsUnit(const cEntity&) const override { return false; }
    cEntity* GetSquad(const cEntity&) const override { return nullptr; }
    float GetDirection(const cEntity&) const override { return 0; }
    float GetLOSAngle(const cEntity&) const override { return 90; }
    float GetRangeOfVision(const cEntity&) const override { return 100; }
    float GetSixthSenseRange(const cEntity&) const override { return 0; }
    bool IsDead(const cEntity&) const override { return false; }
    bool IsActive(const cEntity&) const override { return true; }
    bool HasLineOfFire(const cEntity&, const cEntity&) const override { return true; }
    float GetVisibilityRange(const cEntity&) const override { return 100; }
    float GetSightFactor(const cEntity&) const override { return 1; }
    float GetHeight(const cEntity&) const override { return 1; }
    cModel* GetBody(const cEntity&) const override { return nullptr; }
};

// 256 entities with posed box models on a 16 x 16 grid, and rays across it.
struct cSightScene
{
    cSightScene()
    {
        for (int i = 0; i < kEntities; ++i)
        {
            auto* entity = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
            entity->GetProps()->SetSightObstacleType(i % 2 ? cEntitySOTEnum::eDynamic : cEntitySOTEnum::eLarge);
            cModel* model = CreateModelOfKind(cDynamicModel::GetTag());
            model->CreateDefinition("BODY")->SetBox({-1, -1, 0}, {1, 1, 2});
            model->SetPosition({float(i % 16) * 10, float(i / 16) * 10, 0});
            model->SetRotation({0, 0, std::sin(i * 0.1f), std::cos(i * 0.1f)});
            entities.push_back(entity);
            models.push_back(model);
            matrices.push_back(model->GetWorldMatrix());
            boxes.push_back({{-0.9f, -0.9f, 0.1f}, {0.9f, 0.9f, 1.9f}});
        }
        for (int r = 0; r < kRays; ++r)
        {
            starts.push_back({float(r % 37) * 4, -5, 1});
            offsets.push_back({float(r % 11) * 3 - 15, 170, 0});
        }
    }
    ~cSightScene()
    {
        for (cEntity* entity : entities)
            entity->Destruct();
        for (cModel* model : models)
            model->Destruct();
    }

    std::vector<cEntity*> entities;
    std::vector<cModel*> models;
    std::vector<Matrix4> matrices;
    std::vector<Box3> boxes;
    std::vector<tVec3<float>> starts;
    std::vector<tVec3<float>> offsets;
};

cSightScene& Scene()
{
    static cSightScene scene;
    return scene;
}

void BM_SightObstaclesAndBodies(benchmark::State& state)
{
    cSightScene& scene = Scene();
    const cNoUnits units;
    const cLineOfSightQuery query(units);
    for (auto _ : state)
    {
        int hits = 0;
        for (int r = 0; r < kRays; ++r)
            for (int i = 0; i < kEntities; ++i)
                hits += IsSightObstacle(query, *scene.entities[size_t(i)]) &&
                        RayHitsEntityBox(*scene.models[size_t(i)], scene.starts[size_t(r)], scene.offsets[size_t(r)]);
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_SightObstaclesAndBodies)->Unit(benchmark::kMillisecond);

void BM_PlainInverseAndBoxLoop(benchmark::State& state)
{
    cSightScene& scene = Scene();
    for (auto _ : state)
    {
        int hits = 0;
        for (int r = 0; r < kRays; ++r)
            for (int i = 1; i < kEntities; i += 2)
            {
                Matrix4 inverse = scene.matrices[size_t(i)];
                MatrixInverse(inverse);
                const tVec3<float> s = TransformPoint(scene.starts[size_t(r)], inverse);
                const tVec3<float> e = TransformPoint(scene.starts[size_t(r)] + scene.offsets[size_t(r)], inverse);
                tVec3<float> hit;
                hits += IntersectRayBox(scene.boxes[size_t(i)], {s, e - s}, hit);
            }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainInverseAndBoxLoop)->Unit(benchmark::kMillisecond);

void BM_IsSightObstacleOfNoObstacle(benchmark::State& state)
{
    const cNoUnits units;
    const cLineOfSightQuery query(units);
    const cEntity& entity = *Scene().entities[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(IsSightObstacle(query, entity));
}
BENCHMARK(BM_IsSightObstacleOfNoObstacle);

// GameTime stands still: every request after the first waits out its delay.
class cStillHost : public cAudioHost
{
public:
    int GetGameTime() const override { return 500; }
    bool GetSoundParameter(const CString&, float& value) const override
    {
        value = 10.0f;
        return true;
    }
};

void BM_PlaySpeechRefusedByItsDelay(benchmark::State& state)
{
    cStillHost host;
    cAudioHost* previous = SetAudioHost(&host);
    {
        cTempTree tree;
        const cDataRootGuard root(tree.Root());
        tree.Write("kit.txt", "ID\tActor\tChance\nL_se1\tL\t\n");
        cSpeechManager manager("kit.txt");
        cTestSpeaker* unit = MakeSpeaker("L");
        const int type = ParseSpeechType("se");
        // Disabled, the first request records its time without a sound; the
        // later ones fall inside the delay.
        manager.SetEnabled(false);
        manager.PlaySpeech(type, unit);
        if (manager.GetLastSpoken(type) != host.GetGameTime())
            state.SkipWithError("the first request was not recorded");
        for (auto _ : state)
            manager.PlaySpeech(type, unit);
        unit->Destruct();
    }
    SetAudioHost(previous);
}
BENCHMARK(BM_PlaySpeechRefusedByItsDelay);

// A kit of 5,000 rows: 50 actors, every speech type, two variants each.
struct cKitTree
{
    cKitTree()
    {
        std::string kit = "ID\tActor\tChance\n";
        for (int row = 0; row < kKitRows; ++row)
        {
            const std::string actor = "Actor" + std::to_string(row % 50);
            const std::string key = GetSpeechTypeKey(row / 50 % kSpeechTypes).GetString();
            kit += actor + "_" + key + std::to_string(row % 2 + 1) + "\t" + actor + "\t" + std::to_string(row % 120) + "\n";
        }
        tree.Write("kit.txt", kit);
    }
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
};

cKitTree& Kit()
{
    static cKitTree kit;
    return kit;
}

void BM_ReadSpeechKit(benchmark::State& state)
{
    Kit();
    for (auto _ : state)
    {
        const cSpeechManager manager("kit.txt");
        benchmark::DoNotOptimize(manager.GetActorCount());
    }
}
BENCHMARK(BM_ReadSpeechKit)->Unit(benchmark::kMillisecond);

void BM_ReadKitTableAlone(benchmark::State& state)
{
    Kit();
    for (auto _ : state)
    {
        const cTabTable table("kit.txt", true);
        int length = 0;
        for (int i = 0; i < table.GetRowCount(); ++i)
            length += table.GetRow(i)->GetCell("ID").GetLength() + table.GetRow(i)->GetCell("Actor").GetLength() +
                      table.GetRow(i)->GetCell("Chance").GetLength();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_ReadKitTableAlone)->Unit(benchmark::kMillisecond);
} // namespace
