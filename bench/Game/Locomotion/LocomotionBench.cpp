// The movers' cost per 40 Hz tick on the demo level's ground (257 x 257
// heights), no drawing:
// - 200 soldiers walking and turning round a square path of their own with
//   the bundled movements (the stance step: locomotion, Advance, the cached
//   movement search), at most 1.5 us a soldier;
// - 50 tanks driving round the same kind of path, at most 3 us a tank;
// - 20 trucks and 10 helicopters driving and flying such paths;
// - the soldier's movement search (FindMovement) from a cache and on a
//   graph whose caches are empty.
// - 500 moving units' base-mover step (speed change, door, ground
//   alignment) beside 1000 ground heights and 500 QuaternionFromDirection,
//   the work that step cannot do without (at most 1.5x).
// - 50 tanks of the bundled model with their mover, body dynamics and a
//   turret following a moving point, at most 3 us a tank;
// - the soldier's pose (UpdatePose) on a 20-bone skeleton mid-blend with
//   its spine turned, beside the model's BlendAnimSections of the same two
//   sections at the same times, at most 1.5x.
// The counters give microseconds per unit and per search. The soldiers of
// the tick benchmark carry no model: the pose is drawn per frame, not per tick.
#include "BmodWriter/BmodPieces.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Random.h"
#include "DemoModels/DemoModels.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Unit.h"
#include "Game/Locomotion/BipedAnimator.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/EntityMover.h"
#include "Game/Locomotion/KindMovers.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/SoldierMoverProps.h"
#include "Game/Locomotion/TurretController.h"
#include "Terrain/DemoLandscape.h"

#include "EntityTestHost.h"
#include "ModelWorld.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBenchSoldiers = 200;
constexpr int kBenchTanks = 50;
constexpr int kBenchTrucks = 20;
constexpr int kBenchHelicopters = 10;
constexpr int kBenchBaseMovers = 500;
constexpr int kLocomotionSide = demo_landscape::kSide;

std::string ReadBundled(const char* relative)
{
    std::ifstream file(std::filesystem::path(VANTREL_DATA_DIR) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The demo ground's heights from a table; a path finder answering with the
// square of side 6 that starts at the unit.
class cLocomotionBenchHost : public cEntityTestHost
{
public:
    explicit cLocomotionBenchHost(const cTempTree* tree = nullptr)
        : cEntityTestHost(tree), m_Heights(demo_landscape::Heights())
    {
    }
    float GetGroundHeight(float x, float y) const override
    {
        const int cx = std::clamp(int(x), 0, kLocomotionSide - 1), cy = std::clamp(int(y), 0, kLocomotionSide - 1);
        return m_Heights[size_t(cy) * kLocomotionSide + size_t(cx)];
    }
    bool FindPath(cUnit& unit, bool, const tVec2&, tArray<tVec2>& points) override
    {
        const tVec3<float> at = unit.GetPos();
        for (const tVec2& corner : {tVec2{6, 0}, tVec2{6, 6}, tVec2{0, 6}, tVec2{0, 0}})
            points.Add({at.x + corner.x, at.y + corner.y});
        return true;
    }

private:
    std::vector<float> m_Heights;
};

// The units and what they need: the bundled movements and sets in a data
// tree of the scene's own, units of the kinds' classes with the kinds' movers.
class cLocomotionScene
{
public:
    cLocomotionScene() : m_Host(&m_Tree)
    {
        m_Tree.Write("inf/Movements/Soldier.inf", ReadBundled("inf/Movements/Soldier.inf"));
        m_Tree.Write("inf/Gamelogic/MovementSets.inf", ReadBundled("inf/Gamelogic/MovementSets.inf"));
        m_Movements.LoadAll(cMovementCollection::kFolder);
        cMovementCollection::SetGlobal(&m_Movements);
        m_Sets = LoadMovementSets(cMovementSets::kFileName);
        cMovementSets::Install(m_Sets.get());
        cRandom::Instance()->SeedStreams(47);
        for (int i = 0; i < kBenchSoldiers; ++i)
            m_Soldiers.push_back(Soldier({20.0f + float(i % 20) * 10.0f, 20.0f + float(i / 20) * 20.0f, 0}));
        for (int i = 0; i < kBenchTanks; ++i)
            m_Tanks.push_back(Vehicle("cTank", {25.0f + float(i % 10) * 20.0f, 30.0f + float(i / 10) * 40.0f, 0}));
        for (int i = 0; i < kBenchTrucks; ++i)
            m_Trucks.push_back(Vehicle("cTruck", {35.0f + float(i % 10) * 20.0f, 50.0f + float(i / 10) * 40.0f, 0}));
        for (int i = 0; i < kBenchHelicopters; ++i)
            m_Helicopters.push_back(Vehicle("cHelicopter", {30.0f + float(i) * 20.0f, 220.0f, 0}));
    }
    ~cLocomotionScene()
    {
        m_Units.clear();
        m_Prototypes.clear();
        cMovementSets::Install(nullptr);
        cMovementCollection::SetGlobal(nullptr);
        m_Movements.DestructAll();
    }
    cLocomotionScene(const cLocomotionScene&) = delete;
    cLocomotionScene& operator=(const cLocomotionScene&) = delete;

    // One tick of every soldier's stance step; a walk that ended starts again.
    void StepSoldiers()
    {
        for (cSoldierMover* mover : m_Soldiers)
        {
            KeepWalking(*mover->GetUnit());
            mover->UpdateStance(4);
        }
    }
    enum eVehicles
    {
        eTanks,
        eTrucks,
        eHelicopters,
    };
    // One tick of every vehicle of the kind; a drive that ended starts again.
    void StepVehicles(eVehicles kind)
    {
        const std::vector<cEntityMover*>& movers =
            kind == eTanks ? m_Tanks : (kind == eTrucks ? m_Trucks : m_Helicopters);
        for (cEntityMover* mover : movers)
        {
            KeepWalking(*mover->GetUnit());
            mover->Update();
        }
    }
    cBipedAnimator& FirstAnimator() { return m_Soldiers.front()->GetBipedAnimator(); }

private:
    static void KeepWalking(cUnit& unit)
    {
        if (unit.GetPath().empty())
            unit.RefreshMovementPath(unit.GetPos());
    }
    cUnit& Place(const char* kind, const tVec3<float>& at)
    {
        tEntityOf<cUnit>& prototype =
            m_Prototypes.emplace_back(static_cast<cUnit*>(cClass::FindClass(kind)->CreateObject()));
        tEntityOf<cUnit>& unit = m_Units.emplace_back(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetPos({at.x, at.y, m_Host.GetGroundHeight(at.x, at.y)});
        unit->Reinit();
        unit->SetUnitStatus(cUnit::eEnabled);
        return *unit;
    }
    cSoldierMover* Soldier(const tVec3<float>& at)
    {
        cUnit& unit = Place("cSoldier", at);
        auto* props = new cSoldierMoverProps(&unit);
        props->SetMovementList("Soldier");
        unit.SetEntityMoverProps(props);
        props->DropReference();
        auto* mover = new cSoldierMover(&unit);
        unit.SetMover(mover);
        unit.AddController(cUnit::kMoverName, mover);
        mover->Init();
        mover->Reset();
        return mover;
    }
    cEntityMover* Vehicle(const char* kind, const tVec3<float>& at)
    {
        cUnit& unit = Place(kind, at);
        cEntityCompanion* props = CreateKindMoverProps(unit);
        unit.SetEntityMoverProps(props);
        props->DropReference();
        auto* mover = static_cast<cEntityMover*>(CreateKindMover(unit));
        unit.SetMover(mover);
        unit.AddController(cUnit::kMoverName, mover);
        mover->Init();
        return mover;
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLocomotionBenchHost m_Host;
    cMovementCollection m_Movements;
    std::unique_ptr<cMovementSets> m_Sets;
    std::vector<tEntityOf<cUnit>> m_Prototypes;
    std::vector<tEntityOf<cUnit>> m_Units;
    std::vector<cSoldierMover*> m_Soldiers;
    std::vector<cEntityMover*> m_Tanks;
    std::vector<cEntityMover*> m_Trucks;
    std::vector<cEntityMover*> m_Helicopters;
};

cLocomotionScene& Scene()
{
    static cLocomotionScene scene;
    return scene;
}

void PerUnit(benchmark::State& state, int units, const char* name)
{
    state.counters[name] = benchmark::Counter(double(units) * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}

void BM_SoldierTick(benchmark::State& state)
{
    cLocomotionScene& scene = Scene();
    for (auto _ : state)
        scene.StepSoldiers();
    PerUnit(state, kBenchSoldiers, "us/soldier");
}
BENCHMARK(BM_SoldierTick)->Unit(benchmark::kMicrosecond);

void BM_TankTick(benchmark::State& state)
{
    cLocomotionScene& scene = Scene();
    for (auto _ : state)
        scene.StepVehicles(cLocomotionScene::eTanks);
    PerUnit(state, kBenchTanks, "us/tank");
}
BENCHMARK(BM_TankTick)->Unit(benchmark::kMicrosecond);

void BM_TruckTick(benchmark::State& state)
{
    cLocomotionScene& scene = Scene();
    for (auto _ : state)
        scene.StepVehicles(cLocomotionScene::eTrucks);
    PerUnit(state, kBenchTrucks, "us/truck");
}
BENCHMARK(BM_TruckTick)->Unit(benchmark::kMicrosecond);

void BM_HelicopterTick(benchmark::State& state)
{
    cLocomotionScene& scene = Scene();
    for (auto _ : state)
        scene.StepVehicles(cLocomotionScene::eHelicopters);
    PerUnit(state, kBenchHelicopters, "us/helicopter");
}
BENCHMARK(BM_HelicopterTick)->Unit(benchmark::kMicrosecond);

const char* const kSearchedWords[] = {"WALK", "RUN", "CRAWL", "TURNUP", "STOPUP", "AIMUP", "SHOOTSTAND", "IDLE0"};
constexpr int kSearchedWordCount = int(std::size(kSearchedWords));

void BM_FindMovementCached(benchmark::State& state)
{
    cBipedAnimator& animator = Scene().FirstAnimator();
    for (auto _ : state)
        for (const char* word : kSearchedWords)
            benchmark::DoNotOptimize(animator.FindMovement(word, 0));
    PerUnit(state, kSearchedWordCount, "us/search");
}
BENCHMARK(BM_FindMovementCached)->Unit(benchmark::kMicrosecond);

// A graph made afresh (its caches empty) before each round of searches.
void BM_FindMovementUncached(benchmark::State& state)
{
    Scene();
    cBipedAnimator animator;
    for (auto _ : state)
    {
        state.PauseTiming();
        animator.SetMovementList(cMovementSets::GetInstalled()->GetMovements("Soldier"));
        state.ResumeTiming();
        for (const char* word : kSearchedWords)
            benchmark::DoNotOptimize(animator.FindMovement(word, 0));
    }
    PerUnit(state, kSearchedWordCount, "us/search");
}
BENCHMARK(BM_FindMovementUncached)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- base mover

// Units of the plain unit class with a small box model and the base mover,
// spread over the demo ground, each turning a little every tick.
class cBaseMoverScene
{
public:
    cBaseMoverScene()
    {
        m_World.WriteFile("shaders/materials/hull.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
        cBmodWriter writer(bmod::kVersionVertexExtras);
        cBmodMaterial material;
        material.file = "hull.mat";
        writer.Material(material);
        bmod_pieces::ColouredBox(writer, 0, "Hull", 1.0f, 0xFF808080);
        const std::string model = m_World.Write("hull.bmod", writer.Finish());
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        m_Prototype->GetProps()->SetModelName(model.c_str());
        for (int i = 0; i < kBenchBaseMovers; ++i)
        {
            tEntityOf<cUnit>& unit =
                m_Units.emplace_back(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
            const float x = 10.0f + float(i % 25) * 9.5f, y = 10.0f + float(i / 25) * 11.5f;
            unit->SetPos({x, y, m_Host.GetGroundHeight(x, y)});
            unit->Reinit();
            auto* mover = new cEntityMover(unit.get());
            unit->SetMover(mover);
            unit->AddController(cUnit::kMoverName, mover);
            mover->Init();
            m_Movers.push_back(mover);
        }
    }
    ~cBaseMoverScene()
    {
        m_Units.clear();
        m_Prototype.reset();
    }
    cBaseMoverScene(const cBaseMoverScene&) = delete;
    cBaseMoverScene& operator=(const cBaseMoverScene&) = delete;

    bool HasModels() const { return m_Units.front()->GetModel() != nullptr; }

    // A turn of 0.01 a tick makes every unit's ground change as a moving
    // unit's does.
    void Step()
    {
        for (cEntityMover* mover : m_Movers)
        {
            cUnit& unit = *mover->GetUnit();
            unit.SetDirection(std::remainder(unit.GetDirection() + 0.01f, 6.2831853f));
            mover->Update();
            mover->AlignToGround();
        }
    }

    // The same turns, two ground heights and one orientation a unit. The
    // orientation is asked for the ground normal the mover finds (the front
    // and side vectors' cross product, pointing down), so that it takes the
    // same branch and costs the same.
    void PlainStep(std::vector<float>& directions, Quaternion& last) const
    {
        const cEntityHost& host = m_Host;
        constexpr float kFront = 5.5f, kSide = kFront / 3;
        for (size_t i = 0; i < m_Movers.size(); ++i)
        {
            const tVec3<float> p = m_Movers[i]->GetUnit()->GetPos();
            const float d = directions[i] = std::remainder(directions[i] + 0.01f, 6.2831853f);
            tVec3<float> f = {kFront * std::cos(d), kFront * std::sin(d), 0};
            tVec3<float> b = {kSide * std::sin(d), -kSide * std::cos(d), 0};
            f.z = host.GetGroundHeight(p.x + f.x, p.y + f.y) - p.z;
            b.z = host.GetGroundHeight(p.x + b.x, p.y + b.y) - p.z;
            const tVec3<float> n = {f.y * b.z - f.z * b.y, f.z * b.x - f.x * b.z, f.x * b.y - f.y * b.x};
            QuaternionFromDirection(last, n, {0, 0, 1}, d + 1.5707964f);
        }
    }

private:
    cLocomotionBenchHost m_Host;
    cModelWorld m_World;
    tEntityOf<cUnit> m_Prototype;
    std::vector<tEntityOf<cUnit>> m_Units;
    std::vector<cEntityMover*> m_Movers;
};

void BM_BaseMoverStep(benchmark::State& state)
{
    cBaseMoverScene scene;
    if (!scene.HasModels())
        state.SkipWithError("the unit model was not read");
    for (auto _ : state)
        scene.Step();
    PerUnit(state, kBenchBaseMovers, "us/unit");
}
BENCHMARK(BM_BaseMoverStep)->Unit(benchmark::kMicrosecond);

void BM_Baseline_HeightsAndOrientations(benchmark::State& state)
{
    cBaseMoverScene scene;
    std::vector<float> directions(kBenchBaseMovers, 0.0f);
    Quaternion last;
    for (auto _ : state)
    {
        scene.PlainStep(directions, last);
        benchmark::DoNotOptimize(last);
    }
    PerUnit(state, kBenchBaseMovers, "us/unit");
}
BENCHMARK(BM_Baseline_HeightsAndOrientations)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- armed tanks

// Tanks of the bundled model with the kind's mover, body dynamics and
// turret, each driving round its square while its turret follows a point
// circling the ground.
class cArmedTankScene
{
public:
    cArmedTankScene()
    {
        for (const char* material : {demo_models::kVertexColourMaterial, demo_models::kTankLeftTrackMaterial,
                                     demo_models::kTankRightTrackMaterial})
            m_World.WriteFile(std::string("shaders/materials/") + material,
                              "[Technique] { [Pass] { LightingEnable = 0 } }");
        const std::vector<uint8_t> links = demo_models::TrackTga(8);
        m_World.WriteFile(std::string("models/") + demo_models::kTankTrackTexture,
                          std::string(links.begin(), links.end()));
        const std::string model = m_World.Write("tank.bmod", demo_models::Tank());
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cTank")->CreateObject()));
        m_Prototype->GetProps()->SetModelName(model.c_str());
        for (int i = 0; i < kBenchTanks; ++i)
            Arm(25.0f + float(i % 10) * 20.0f, 30.0f + float(i / 10) * 40.0f);
    }
    ~cArmedTankScene()
    {
        m_Units.clear();
        m_Prototype.reset();
    }
    cArmedTankScene(const cArmedTankScene&) = delete;
    cArmedTankScene& operator=(const cArmedTankScene&) = delete;

    // Every tank's turret and body found their nodes.
    bool IsArmed() const
    {
        for (const cArmedTank& tank : m_Tanks)
            if (!tank.turret->GetCurrentTurretNode() || !tank.dynamics->GetSpringObject())
                return false;
        return true;
    }

    // One tick of every tank: mover, body and turret, in that order.
    void Step()
    {
        m_TargetAngle = std::remainder(m_TargetAngle + 0.02f, 6.2831853f);
        const tVec3<float> target = {128.0f + 90.0f * std::cos(m_TargetAngle), 128.0f + 90.0f * std::sin(m_TargetAngle),
                                     0};
        for (const cArmedTank& tank : m_Tanks)
        {
            cUnit& unit = *tank.mover->GetUnit();
            if (unit.GetPath().empty())
                unit.RefreshMovementPath(unit.GetPos());
            tank.mover->Update();
            tank.dynamics->Update();
            tank.turret->SetTargetPosValue(target);
            tank.turret->Update();
        }
    }

private:
    struct cArmedTank
    {
        cEntityMover* mover;
        cEntityDynamics* dynamics;
        cTurretController* turret;
    };

    void Arm(float x, float y)
    {
        tEntityOf<cUnit>& unit = m_Units.emplace_back(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        auto& tank = static_cast<cTank&>(*unit);
        tank.SetPos({x, y, m_Host.GetGroundHeight(x, y)});
        tank.Reinit();
        tank.SetUnitStatus(cUnit::eEnabled);
        cEntityCompanion* moverProps = CreateKindMoverProps(tank);
        tank.SetEntityMoverProps(moverProps);
        moverProps->DropReference();
        auto* mover = static_cast<cEntityMover*>(CreateKindMover(tank));
        tank.SetMover(mover);
        tank.AddController(cUnit::kMoverName, mover);
        mover->Init();
        cEntityCompanion* turretProps = CreateKindTurretControllerProps(tank);
        tank.SetTurretControllerProps(turretProps);
        turretProps->DropReference();
        static_cast<cTurretControllerProps*>(turretProps)->SetTurretName(demo_models::kTankTurretNode);
        static_cast<cTurretControllerProps*>(turretProps)->SetMuzzleFireObjectName(demo_models::kTankMuzzleFireNode);
        auto* turret = static_cast<cTurretController*>(CreateKindTurretController(tank));
        tank.SetTurretController(turret);
        turret->Init();
        turret->SetTargetPos({128, 128, 0});
        auto* dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
        tank.SetEntityDynamics(dynamics);
        dynamics->Init();
        m_Tanks.push_back({mover, dynamics, turret});
    }

    cLocomotionBenchHost m_Host;
    cModelWorld m_World;
    tEntityOf<cUnit> m_Prototype;
    std::vector<tEntityOf<cUnit>> m_Units;
    std::vector<cArmedTank> m_Tanks;
    float m_TargetAngle = 0;
};

void BM_ArmedTankTick(benchmark::State& state)
{
    Scene();
    cArmedTankScene scene;
    if (!scene.IsArmed())
        state.SkipWithError("a tank's turret or body was not found in the model");
    for (auto _ : state)
        scene.Step();
    PerUnit(state, kBenchTanks, "us/tank");
}
BENCHMARK(BM_ArmedTankTick)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- pose

constexpr int kPoseBones = 20;
constexpr int kPoseChainLength = 5;
constexpr float kPoseSectionLength = 1000.0f;
// The two bundled movements whose sections the pose blends.
constexpr const char* kPoseFrom = "Idle0";
constexpr const char* kPoseTo = "Walk";

// A turn by the angle |(x, 0, z)| about that axis.
Quaternion PoseTurn(float x, float z)
{
    const float angle = std::hypot(x, z);
    if (angle == 0.0f)
        return IdentityQuaternion;
    const float scale = std::sin(angle / 2) / angle;
    return {x * scale, 0, z * scale, std::cos(angle / 2)};
}

// A skeleton of 20 bones in four chains of five, "Bip01 Spine1" the second
// bone of the first; every bone turns through three keys in each of the
// two movements' sections.
cBmodFile PoseSkeleton(const CString& firstSection, const CString& secondSection)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    cBmodMaterial material;
    material.file = demo_models::kVertexColourMaterial;
    writer.Material(material);
    int bone = 0;
    for (int chain = 0; chain < kPoseBones / kPoseChainLength; ++chain)
    {
        for (int link = 0; link < kPoseChainLength; ++link, ++bone)
        {
            cBmodTransform place;
            place.position = {link == 0 ? 0.2f * float(chain) : 0.0f, 0, link == 0 ? 0.8f : 0.3f};
            const std::string name =
                bone == 1 ? std::string(cMovementAnimator::kSpineNodeName) : "Bip01 Bone" + std::to_string(bone);
            writer.BeginNode(bmod::kTagBone, bone, name, place);
            const float swing = 0.05f * float(bone % 7 + 1);
            writer.BeginAnimSection(0);
            writer.RotationTrack({{0, PoseTurn(0, 0)},
                                  {kPoseSectionLength / 2, PoseTurn(0, swing)},
                                  {kPoseSectionLength, PoseTurn(0, 0)}});
            writer.End();
            writer.BeginAnimSection(1);
            writer.RotationTrack({{0, PoseTurn(swing, 0)},
                                  {kPoseSectionLength / 2, PoseTurn(-swing, 0)},
                                  {kPoseSectionLength, PoseTurn(swing, 0)}});
            writer.End();
        }
        for (int link = 0; link < kPoseChainLength; ++link)
            writer.End();
    }
    writer.Markers({{kPoseSectionLength, firstSection.GetString()}, {kPoseSectionLength, secondSection.GetString()}});
    return writer.Finish();
}

// A soldier of the skeleton with the bundled movements, walking off from
// standing: halfway through the blend of the idle into the walk, the spine
// turned for aiming.
class cPoseScene
{
public:
    cPoseScene()
    {
        cMovementCollection& movements = *cMovementCollection::GetGlobal();
        cMovementProps& from = *movements.GetMovement(kPoseFrom);
        cMovementProps& to = *movements.GetMovement(kPoseTo);
        m_From = from.GetMovementName();
        m_To = to.GetMovementName();
        m_World.WriteFile(std::string("shaders/materials/") + demo_models::kVertexColourMaterial,
                          "[Technique] { [Pass] { LightingEnable = 0 } }");
        const std::string model = m_World.Write("skeleton.bmod", PoseSkeleton(m_From, m_To));
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cSoldier")->CreateObject()));
        m_Prototype->GetProps()->SetModelName(model.c_str());
        m_Unit.reset(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        m_Unit->SetPos({20, 20, m_Host.GetGroundHeight(20, 20)});
        m_Unit->Reinit();
        m_Unit->SetUnitStatus(cUnit::eEnabled);
        auto* props = new cSoldierMoverProps(m_Unit.get());
        props->SetMovementList("Soldier");
        m_Unit->SetEntityMoverProps(props);
        props->DropReference();
        m_Mover = new cSoldierMover(m_Unit.get());
        m_Unit->SetMover(m_Mover);
        m_Unit->AddController(cUnit::kMoverName, m_Mover);
        m_Mover->Init();
        m_Mover->Reset();
        cMovementAnimator& animator = m_Mover->GetBipedAnimator().GetAnimator();
        animator.StartMovement(m_Unit->GetModel(), &from, 1.0f);
        animator.Advance(kPoseSectionLength * 0.3f);
        animator.StartMovement(m_Unit->GetModel(), &to, 1.0f);
        animator.Advance(to.GetTransitionTime() / 2);
        m_Mover->SetSpineOffset(0.3f);
    }
    ~cPoseScene()
    {
        m_Unit.reset();
        m_Prototype.reset();
    }
    cPoseScene(const cPoseScene&) = delete;
    cPoseScene& operator=(const cPoseScene&) = delete;

    // The pose blends two sections of the skeleton.
    bool IsBlending() const
    {
        const cMovementAnimator& animator = m_Mover->GetBipedAnimator().GetAnimator();
        return m_Unit->GetModel() && animator.GetSection() >= 0 && animator.GetLastSection() >= 0 &&
               animator.GetBlendWeight() < 1.0f;
    }
    void Pose() { m_Mover->UpdatePose(0); }
    // The same two sections at the same times and weight, by their names.
    void Blend()
    {
        const cMovementAnimator& animator = m_Mover->GetBipedAnimator().GetAnimator();
        m_Unit->GetModel()->BlendAnimSections(m_From, animator.GetLastTime(), m_To, animator.GetTime(),
                                              animator.GetBlendWeight());
    }

private:
    cLocomotionBenchHost m_Host;
    cModelWorld m_World;
    CString m_From, m_To;
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cUnit> m_Unit;
    cSoldierMover* m_Mover = nullptr;
};

void BM_UpdatePose(benchmark::State& state)
{
    Scene();
    cPoseScene scene;
    if (!scene.IsBlending())
        state.SkipWithError("the soldier is not between two sections");
    for (auto _ : state)
        scene.Pose();
}
BENCHMARK(BM_UpdatePose)->Unit(benchmark::kMicrosecond);

void BM_Baseline_BlendAnimSections(benchmark::State& state)
{
    Scene();
    cPoseScene scene;
    if (!scene.IsBlending())
        state.SkipWithError("the soldier is not between two sections");
    for (auto _ : state)
        scene.Blend();
}
BENCHMARK(BM_Baseline_BlendAnimSections)->Unit(benchmark::kMicrosecond);
} // namespace
