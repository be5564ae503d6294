// The real game object, without a window, on a copy of the bundled data
// tree: the demo level's village loads from the bundled prototypes (wired
// structures, plants on the plant loader, flags, markers, river points, a
// music area, a beacon, the smoke and a signal post) without a message box,
// and plays in lock step: the same level run twice gives the same
// fingerprint, and so does a run with the wind and the music areas off. A
// squad of the local side walking into the music area switches its set
// once, and the smoke given a Delay stops after it.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Entities/AnimatedEntity.h"
#include "Game/Entities/EffectPlayerEntity.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/MusicArea.h"
#include "Game/Entities/ParticleEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "Game/Multiplayer/GameServices.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kVillageFrameMs = 40;

class VillageGameTest : public cBundledTreeTest
{
protected:
    // Loads the demo level into a fresh game, lets `prepare` change it,
    // starts play and runs `frames` frames of 40 ms; then `inspect` sees the
    // game before it goes.
    // With `effects`, the bundled effect servers are read first (the
    // recording subsystems read none) and emptied again at the end.
    void Play(int frames, const std::function<void(cWorld&)>& prepare, const std::function<void(cGame&)>& inspect,
              const std::function<void(cGame&, int frame)>& eachFrame = {}, bool effects = false)
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        const cBundledEffects bundledEffects(effects);
        // As a network game starts: the game-logic clock back to 0 before the
        // level loads, so every run's units keep their schedules alike.
        ResetOnOwnTime(GameLogicTimerServer);
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr);
        prepare(*game.GetWorld());
        game.StartGame();
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kVillageFrameMs;
            game.Update();
            if (eachFrame)
                eachFrame(game, frame);
        }
        inspect(game);
    }

    // The squads, their members and the traps the level fields.
    static size_t FieldedCount(cWorld& world)
    {
        size_t count = 0;
        const cRootEntityCollection& entities = world.GetEntities();
        for (int i = 0; i < entities.GetCount(); ++i)
        {
            cNamedObject* entity = entities.GetAt(i);
            count += ObjectCast<cSquad>(entity) || ObjectCast<cUnit>(entity) || ObjectCast<cTrap>(entity);
        }
        return count;
    }

    template <class T>
    static T* Placed(cWorld& world, const char* name)
    {
        return ObjectCast<T>(world.GetEntities().Find(name));
    }

};
} // namespace

TEST_F(VillageGameTest, TheVillageLoadsFromTheBundledPrototypesAndTheWindBendsItsPlants)
{
    tVec3<float> bendAtStart = {};
    Play(
        100,
        [&](cWorld& world) {
            cTree* tree = Placed<cTree>(world, "Tree4");
            ASSERT_NE(tree, nullptr);
            ASSERT_NE(tree->GetBendModel(), nullptr) << "the tree is on the plant loader";
            EXPECT_EQ(tree->GetBendModel()->GetBendCount(), 1);
            EXPECT_GT(tree->GetHeight(), 10.0f);
            bendAtStart = tree->GetBendOffset();
            EXPECT_NE(Placed<cPlant>(world, "Bush1"), nullptr);

            for (const char* name : {"House1", "Pole1"})
            {
                auto* structure = Placed<cStructure>(world, name);
                ASSERT_NE(structure, nullptr) << name;
                EXPECT_EQ(structure->GetWiring()->GetWireCount(), 1) << name;
            }
            EXPECT_NE(Placed<cBuilding>(world, "House1"), nullptr);
            EXPECT_EQ(Placed<cStructure>(world, "Pole1")->GetWiring()->GetWire(0)->GetEndingEntity(), "Pole2");

            auto* shed = Placed<cAnimatedEntity>(world, "Shed1");
            ASSERT_NE(shed, nullptr);
            shed->PlayAnimation("Open");

            for (const auto& [name, side] : {std::pair{"HQFlag1", 1}, std::pair{"HQFlag2", 2}})
            {
                auto* flag = Placed<cHQFlag>(world, name);
                ASSERT_NE(flag, nullptr) << name;
                EXPECT_EQ(flag->GetOwner(), side) << name;
            }
            auto* music = Placed<cMusicArea>(world, "MusicArea1");
            ASSERT_NE(music, nullptr);
            EXPECT_EQ(music->GetSongSetName(), "level1_attack");
            EXPECT_NE(Placed<cFOWBeacon>(world, "FOWBeacon1"), nullptr);
            EXPECT_NE(Placed<cParticleEntity>(world, "Smoke1"), nullptr);
            EXPECT_NE(Placed<cEffectPlayerEntity>(world, "Signal1"), nullptr);

            // The stream's points: three near a point of the water between two of them.
            auto* first = Placed<cRiverpoint>(world, "Riverpoint2");
            ASSERT_NE(first, nullptr);
            tArray<cRiverpoint::tNearPoint> near;
            const tVec3<float> at = first->GetPos();
            cRiverpoint::FindNearest(at.x + 8, at.y, at.z + first->GetWaterHeigth(), near);
            EXPECT_EQ(near.GetCount(), cRiverpoint::kMaxNearest);
        },
        [&](cGame& game) {
            cTree* tree = Placed<cTree>(*game.GetWorld(), "Tree4");
            ASSERT_NE(tree, nullptr);
            const tVec3<float> bend = tree->GetBendOffset();
            EXPECT_GT(std::hypot(bend.x - bendAtStart.x, bend.y - bendAtStart.y), 0.0f) << "the wind bent the tree";
        });
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(VillageGameTest, TheVillagePlaysInLockStepWithAndWithoutWindAndMusicAreas)
{
    // 3,000 ticks of the game logic at 24 a second.
    constexpr int kFrames = 3000 * 1000 / 24 / kVillageFrameMs + 1;
    constexpr int kSeed = 4321;
    size_t fielded = 0; // the squads, their members and the mines of the level
    const auto fingerprint = [&](bool windAndMusic) {
        tSyncSnapshot snapshot;
        Play(
            kFrames,
            [&](cWorld& world) {
                cRandom::Instance()->SeedAll(kSeed);
                if (windAndMusic)
                    return;
                cObject* bender = world.GetPlantBender();
                ASSERT_NE(bender, nullptr);
                bender->GetClass()->FindProperty("Strength")->SetFloat(bender, 0.0f);
                auto* music = Placed<cMusicArea>(world, "MusicArea1");
                ASSERT_NE(music, nullptr);
                music->SetActivated(false);
            },
            [&](cGame& game) {
                ASSERT_EQ(cWorld::GetCurrent(), game.GetWorld());
                cWorldSyncState state;
                cMPApi::Instance()->SetSyncStateSource(&state);
                const cSyncChecker checker(*cMPApi::Instance(), m_Tree.Root() / "desync.log");
                snapshot = checker.TakeSnapshot();
                cMPApi::Instance()->SetSyncStateSource(nullptr);
                fielded = FieldedCount(*game.GetWorld());
            });
        return snapshot;
    };
    const tSyncSnapshot first = fingerprint(true);
    ASSERT_GE(first.entities.size(), fielded);
    EXPECT_GE(first.entities.size() - fielded, 5u) << "the house, its poles, the shed and the smoke are simulated";
    EXPECT_LT(first.entities.size() - fielded, 12u) << "markers and plants are not";
    const cSyncChecker checker(*cMPApi::Instance(), m_Tree.Root() / "compare.log");
    EXPECT_TRUE(checker.Compare(first, fingerprint(true))) << "the same level twice";
    EXPECT_TRUE(checker.Compare(first, fingerprint(false))) << "wind and music areas touch no simulated state";
}

TEST_F(VillageGameTest, ASquadOfTheLocalSideEnteringTheMusicAreaSwitchesItsSetOnce)
{
    // Two seconds outside the area, then into it for two seconds.
    constexpr int kOutsideFrames = 50;
    cSquad* kind = nullptr;
    cSquad* squad = nullptr;
    bool activeOutside = false;
    Play(
        2 * kOutsideFrames,
        [&](cWorld& world) {
            auto* area = Placed<cMusicArea>(world, "MusicArea1");
            ASSERT_NE(area, nullptr);
            ASSERT_TRUE(area->GetActivated() && area->GetRunOnce());
            kind = static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject());
            squad = static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions));
            squad->SetName("Walkers");
            squad->SetOwner(cEntityOwnerEnum::eAllied);
            squad->SetPos(area->GetPos() + tVec3<float>{area->GetRange() * 3, 0, 0});
            squad->Init();
        },
        [&](cGame& game) {
            auto* area = Placed<cMusicArea>(*game.GetWorld(), "MusicArea1");
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(activeOutside) << "nothing happens while the squad is away";
            EXPECT_FALSE(area->GetActivated()) << "the set was switched and the area runs once";
            EXPECT_TRUE(game.GetSubsystems().IsMusicSetActive(area->GetSongSetName()));
            squad->Destruct();
            kind->Destruct();
        },
        [&](cGame& game, int frame) {
            ASSERT_EQ(game.GetLocalSide(), int(cEntityOwnerEnum::eAllied));
            if (frame != kOutsideFrames)
                return;
            auto* area = Placed<cMusicArea>(*game.GetWorld(), "MusicArea1");
            activeOutside = area->GetActivated();
            EXPECT_FALSE(game.GetSubsystems().IsMusicSetActive(area->GetSongSetName()));
            squad->SetPos(area->GetPos() + tVec3<float>{area->GetRange() / 2, 0, 0});
        });
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(VillageGameTest, PlayStartRunsTheSmokeForItsDelay)
{
    // Delay 1: 24 ticks of the game-logic clock's expiry slot.
    int heldWhileRunning = 0;
    Play(
        75,
        [&](cWorld& world) {
            auto* smoke = Placed<cParticleEntity>(world, "Smoke1");
            ASSERT_NE(smoke, nullptr);
            smoke->SetDelay(1);
        },
        [&](cGame& game) {
            auto* smoke = Placed<cParticleEntity>(*game.GetWorld(), "Smoke1");
            ASSERT_NE(smoke->GetEffectServer(), nullptr);
            EXPECT_LT(smoke->GetCountdown(), 0) << "the countdown ran out";
            EXPECT_LT(smoke->GetEffectServer()->GetRefCount(), heldWhileRunning) << "the smoke stopped";
        },
        [&](cGame& game, int frame) {
            auto* smoke = Placed<cParticleEntity>(*game.GetWorld(), "Smoke1");
            if (frame != 2)
                return;
            ASSERT_TRUE(smoke->IsStarted()) << "play start activated the smoke";
            EXPECT_GT(smoke->GetCountdown(), 0);
            ASSERT_NE(smoke->GetEffectServer(), nullptr);
            heldWhileRunning = smoke->GetEffectServer()->GetRefCount();
        },
        true);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
