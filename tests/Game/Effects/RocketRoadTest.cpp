// The rocket road end to end on the bundled effect file, the bundled
// prototypes and a small world of real terrain maps and scene (weapon
// types, the blast calculator, the ballistic path, sound and particle
// systems are doubles): the rocket flies, its trail follows and plays out,
// the impact deals the blast once, digs the crater and leaves the scorch
// mark, and the live server goes when the last part lets go. Run twice with
// another camera and the sound off, a scripted exchange of rockets and
// shells leaves the same synchronised state and the same ground.
#include "EffectTestSupport.h"

#include "Common/Math/Crc32.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Effects/DirtMarkSubEffect.h"
#include "Game/Effects/RocketShotSubEffect.h"
#include "Game/Effects/SoundSubEffect.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "Game/Terrain/LandscapeDeformation.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "TestSupport/StdString.h"

#include <map>

namespace
{
constexpr int kSide = 64;
// A flat plain 10 units high.
constexpr unsigned kPlainRaw = 1280;

// The world's entities and the game's prototypes, as the entities see them.
class cFixtureEntities : public cEntityHost
{
public:
    cFixtureEntities() : m_Previous(SetEntityHost(this)) {}
    ~cFixtureEntities() override
    {
        for (cEntity* entity : std::vector<cEntity*>(placed))
            entity->Destruct();
        SetEntityHost(m_Previous);
    }
    // Filed in the game's collection as the game does, and by name here.
    void AddPrototype(cEntity& prototype) override
    {
        prototypes[prototype.GetName().GetString()] = &prototype;
        if (collection)
            collection->AddObject(&prototype);
    }
    bool RemovePrototype(cEntity& prototype) override
    {
        if (collection)
            collection->RemoveObjectIfPresent(&prototype);
        return prototypes.erase(prototype.GetName().GetString()) > 0;
    }
    void AddToWorld(cEntity& entity) override { placed.push_back(&entity); }
    void RemoveFromWorld(cEntity& entity) override { std::erase(placed, &entity); }
    bool IsGameRunning() const override { return true; }

    std::map<std::string, cEntity*> prototypes;
    std::vector<cEntity*> placed;
    cPrototypeCollection* collection = nullptr;

private:
    cEntityHost* m_Previous;
};

// A fixture world: real terrain maps and scene on the bundled data; the
// crater is the real deformation; the rest are the recording host's doubles.
class cFixtureWorldHost : public cRecordingEffectHost
{
public:
    void Deform(const cLandscapeDeformation& crater, const tVec3<float>& position) override
    {
        cRecordingEffectHost::Deform(crater, position);
        crater.Deform(*maps, nullptr, position);
    }
    cEntity* FindPrototype(const CString& name) const override
    {
        const auto found = entities->prototypes.find(name.GetString());
        return found == entities->prototypes.end() ? nullptr : found->second;
    }

    cTerrainMapServer* maps = nullptr;
    cFixtureEntities* entities = nullptr;
};

class RocketRoad : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RunStartupRegistration();
        m_Host.maps = &m_Maps;
        m_Host.entities = &m_Entities;
        m_Host.scene = &m_Scene;
        m_Host.heightMap = m_Maps.FindMap("HeightMap");
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                m_Host.heightMap->SetValue(x, y, kPlainRaw);
        m_Scene.CreateSectorGrid(2, 2, {0, 0, -100}, {float(kSide), float(kSide), 100});
        m_Host.weaponTypes["RocketLauncher"] = {20, 4, 60, 5};
        m_Host.weaponTypes["Mortar"] = {25, 0, 25, 6};
        m_Host.flightTime = 1.5f;
        for (const char* particles : {"rocket_trail", "explosion"})
            m_Host.cullRadii[std::string("Inf\\Effects\\Particles\\") + particles] = 5;
        m_Entities.collection = &m_Prototypes;
        m_Prototypes.LoadFolder(cPrototypeCollection::kFolder);
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        cSoundSubEffect::ClearRetriggerTable();
        cDirtMarkSubEffect::ResetNames();
    }

    void TearDown() override
    {
        cEffectServerCollection::Instance().ReleaseAllLive();
        cEffectServerCollection::Instance().SetCamera(nullptr);
        // The marks go while the maps and the scene they lie on are there.
        for (cEntity* entity : std::vector<cEntity*>(m_Entities.placed))
            entity->Destruct();
    }

    // The shot of a weapon: a live server with the weapon's parameters, its "Shot" started.
    void Fire(const char* weapon, const tVec3<float>& from, const tVec3<float>& to)
    {
        cEffectServer* server = cEffectServerCollection::Instance().CreateLiveServer(weapon);
        ASSERT_NE(server, nullptr) << weapon;
        auto* weaponType = new cNamedObject;
        weaponType->SetName(weapon);
        server->SetParameter("WeaponType", weaponType);
        auto* owner = new cNamedObject;
        owner->SetName("Gunner");
        server->SetParameter("Owner", owner);
        server->SetParameter("SourcePos", new cEffectTransform(from));
        server->SetParameter("TargetPos", new cEffectTransform(to));
        server->StartEffect("Shot");
    }

    // Both clocks forward by 5 ms steps.
    void Run(int ms)
    {
        for (int done = 0; done < ms; done += 5)
        {
            StepTimer(GameLogicTimerServer, 5);
            StepTimer(VisualTimerServer, 5);
        }
    }

    float GroundAt(int x, int y) const
    {
        const cTerrainMap& heights = *m_Host.heightMap;
        return float(heights.GetValue(x, y)) * heights.GetScale() + heights.GetTranslation();
    }

    const cDataRootGuard m_Data{VANTREL_DATA_DIR};
    cFixtureEntities m_Entities;
    cFixtureWorldHost m_Host;
    cMessageRecorder m_Messages;
    cScene m_Scene;
    cTerrainMapServer m_Maps{float(kSide), float(kSide), nullptr};
    cPrototypeCollection m_Prototypes;
};
} // namespace

TEST_F(RocketRoad, TheRocketFliesItsImpactHitsOnceDigsAndScorchesAndItsServerGoesWithTheLastPart)
{
    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    cEntity* gunner = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
    m_Host.world["Gunner"] = gunner;
    Fire("RocketLauncher", {10, 10, 12}, {40, 30, 10});
    ASSERT_EQ(servers.GetLiveServerCount(), 1);
    EXPECT_TRUE(m_Messages.lines.empty()) << m_Messages.lines[0];
    ASSERT_EQ(m_Host.systems.size(), 1u) << "the trail";
    cTestParticleSystem& trail = *m_Host.systems[0];
    ASSERT_GE(m_Host.sounds.size(), 1u);
    EXPECT_EQ(m_Host.sounds[0].file, "sounds\\effects\\launch.wav");
    Run(200);
    EXPECT_GT(trail.position.x, 10.0f) << "the trail follows the rocket";
    EXPECT_TRUE(m_Host.blasts.empty()) << "still flying";
    Run(2000);
    ASSERT_EQ(m_Host.blasts.size(), 1u) << "one blast";
    EXPECT_EQ(m_Host.blasts[0].owner, gunner);
    // Where the rocket arrived: within its last step (60 / 19) of the target.
    EXPECT_LT(Length(m_Host.blasts[0].position - tVec3<float>{40, 30, 10}), 60.0f / 19);
    EXPECT_TRUE(trail.emittersDisabled);
    EXPECT_FALSE(trail.deleted) << "left to play out";
    ASSERT_EQ(m_Host.craters.size(), 1u);
    EXPECT_NEAR(GroundAt(int(m_Host.craters[0].x), int(m_Host.craters[0].y)), 10 - 0.5f, 0.01f)
        << "a crater of depth 0.5 at the target";
    ASSERT_EQ(m_Entities.placed.size(), 1u) << "the scorch mark";
    auto* scorch = ObjectCast<cDirtMark>(m_Entities.placed[0]);
    ASSERT_NE(scorch, nullptr);
    EXPECT_EQ(Str(scorch->GetName()), "DirtMark0");
    EXPECT_EQ(scorch->GetPrototype(), m_Entities.prototypes["Scorch"]);
    EXPECT_NE(scorch->GetDecal(), nullptr);
    EXPECT_EQ(servers.GetLiveServerCount(), 1) << "the explosion's sound and particles hold it";
    m_Host.playing.clear();
    for (const auto& system : m_Host.systems)
        if (!system->deleted)
            system->End();
    Run(200);
    EXPECT_EQ(servers.GetLiveServerCount(), 0);
    EXPECT_TRUE(m_Messages.lines.empty()) << m_Messages.lines[0];
    gunner->Destruct();
}

namespace
{
// The synchronised state: the streams and each placed entity's properties.
tSyncSnapshot Fingerprint(const std::vector<cEntity*>& entities)
{
    tSyncSnapshot snapshot;
    for (int stream = 1; stream <= tSyncSnapshot::kStreams; ++stream)
        snapshot.streams[size_t(stream - 1)] = cRandom::Instance()->GetSeed(stream);
    for (const cEntity* entity : entities)
        snapshot.entities.push_back({int32_t(entity->GetID()), uint16_t(Crc32OfText(GetObjectPropertiesText(entity)))});
    return snapshot;
}
} // namespace

TEST_F(RocketRoad, AnExchangeLeavesTheSameStateWhateverTheCameraAndTheSound)
{
    struct cRun
    {
        tSyncSnapshot fingerprint;
        std::vector<unsigned> ground;
        size_t systems;
    };
    const auto play = [this](bool lookAway, bool soundOff) {
        cRandom::Instance()->SeedStreams(4242);
        cCamera camera;
        camera.SetEye({-500, -500, 50});
        camera.SetTarget({-1000, -1000, 50});
        camera.Invalidate();
        cEffectServerCollection::Instance().SetCamera(lookAway ? &camera : nullptr);
        m_Host.busyAfter = soundOff ? 0 : 20;
        const size_t systemsBefore = m_Host.systems.size();
        for (int volley = 0; volley < 3; ++volley)
        {
            Fire("RocketLauncher", {5, 5, 12}, {20.0f + 8 * volley, 40, 10});
            Fire("Mortar", {60, 5, 12}, {30, 20.0f + 6 * volley, 10});
            Run(700);
        }
        Run(4000);
        cRun run{Fingerprint(m_Entities.placed), {}, m_Host.systems.size() - systemsBefore};
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                run.ground.push_back(m_Host.heightMap->GetValue(x, y));
        cEffectServerCollection::Instance().ReleaseAllLive();
        for (cEntity* entity : std::vector<cEntity*>(m_Entities.placed))
            entity->Destruct();
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                m_Host.heightMap->SetValue(x, y, kPlainRaw);
        cDirtMarkSubEffect::ResetNames();
        cSoundSubEffect::ClearRetriggerTable();
        return run;
    };
    const cRun first = play(false, false);
    const cRun second = play(true, true);
    EXPECT_EQ(first.fingerprint.streams, second.fingerprint.streams);
    ASSERT_EQ(first.fingerprint.entities.size(), 6u) << "six scorch marks";
    ASSERT_EQ(second.fingerprint.entities.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(first.fingerprint.entities[i].second, second.fingerprint.entities[i].second) << i;
    EXPECT_EQ(first.ground, second.ground);
    EXPECT_NE(first.systems, second.systems) << "the particles did differ";
}
