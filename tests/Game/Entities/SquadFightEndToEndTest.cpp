// The unit kinds in the real game on a copy of the bundled data tree: the
// demo level is loaded and play starts, then squads of the bundled kinds are
// made on the demo valley and ordered as the player orders them.
//
// Two hostile squads fight: the player's squad of three riflemen and an
// enemy squad of two, with the bundled rifle, seeing with the bundled
// soldiers' sight and running the bundled squad events. The player's orders
// go in as player commands (a move, then fire at the enemy squad) and the
// enemy is ordered to fire back. An enemy grenade wounds one of the player's
// riflemen; enemies die, each death posts one UNIT_DESTROYED and is counted,
// and the side check still counts the level's own enemy squads. A second run with memory
// laid out otherwise is in the same state after every frame.
//
// A squad boards the bundled truck through its opening tailgate, is carried
// with the door shut and gets off at the truck's "_MOUNTPOS"; riflemen
// ordered to crawl lie down and crawl to their places; a rifleman reloads
// once his clip is empty, standing or lying, and aims again; a running squad tires
// and is stopped once exhausted; a soldier walking over a bundled mine sets
// it off and is hurt by its blast; and a scene of every kind (soldiers, a
// tank, the truck, a helicopter, a cannon and a mine) plays 3,000 ticks
// twice, at two frame rates, to the same fingerprints, and with injuries and
// a blast to the same mover state bit for bit, wherever the camera looks.
//
// A rifleman on a hillside sees an enemy that comes ten units before him
// within a second, and shows the sight icon. A level's own script has a
// rifleman fire at a house, and finds the house where "Unit.GetPos" of the
// attacked unit says.
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/GEQEventType.h"
#include "Game/AI/SightServer.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Scene.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCommandExecutor.h"
#include "Game/App/World/WorldSyncState.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/SquadEnums.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Vehicle.h"
#include "Game/AI/Knowledge.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/MultiLogCapture.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Locomotion/CannonMover.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/Gadgets.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/SpringObject.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TruckMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/PlayerCommands.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/MultiplayerService.h"
#include "../Screens/OwnGameService.h"
#include "TestSupport/FakeSessionNetwork.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kFightMoveOrder = 1;
constexpr int kFightFireOrder = 7;
constexpr int kFightAlphaMembers = 3;
constexpr int kFightBravoMembers = 2;
constexpr int kFightFrameMs = 50;
constexpr int kFightSeconds = 120;
constexpr int kFightFireAtSecond = 32;
// An enemy grenade lands by the last of the player's riflemen once they stand.
constexpr int kFightBlastAtSecond = 31;
constexpr float kFightSightRange = 60.0f;
constexpr float kFightPi = 3.14159265f;

// On the demo valley's line, y = 128 + 40 sin(x / 45): the player's squad
// starts in the west, out of rifle range of the enemy, and is sent to a
// place inside it.
float ValleyY(float x) { return 128.0f + 40.0f * std::sin(x / 45.0f); }
constexpr float kAlphaX = 40.0f, kBravoX = 110.0f, kAlphaGoalX = 75.0f;

tVec3<float> OnGround(float x, float y) { return {x, y, GetEntityHost().GetGroundHeight(x, y)}; }

tVec3<float> OnValley(float x, float dy = 0.0f) { return OnGround(x, ValleyY(x) + dy); }

float FightDistance(const tVec3<float>& a, const tVec3<float>& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// FNV-1a over the values every peer must agree on.
class cFightHash
{
public:
    void Add(uint64_t value)
    {
        for (int i = 0; i < 8; ++i)
        {
            m_Value ^= (value >> (8 * i)) & 0xFF;
            m_Value *= 1099511628211ull;
        }
    }
    void Add(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Add(uint64_t(bits));
    }
    uint64_t Get() const { return m_Value; }

private:
    uint64_t m_Value = 14695981039346656037ull;
};

// Ends an entity the way the program does.
struct cFightEnder
{
    void operator()(cEntity* entity) const
    {
        if (entity)
            entity->Destruct();
    }
};
template <class T>
using tFightEntity = std::unique_ptr<T, cFightEnder>;

// Squads of bundled kinds, made once play runs, and a mine; the scene ends
// them. Soldiers carry the bundled rifle.
class cBundledScene
{
public:
    explicit cBundledScene(const cPrototypeCollection& prototypes) : m_Prototypes(prototypes)
    {
        m_SquadPrototype.reset(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
        if (auto* props = ObjectCast<cSquadProps>(m_SquadPrototype->GetProps()))
        {
            props->SetEntityEventName("Squad");
            props->SetRangeOfVision(kFightSightRange);
        }
    }
    ~cBundledScene()
    {
        m_Units.clear();
        m_Traps.clear();
        m_Squads.clear();
    }

    // The members stand 3 apart across the valley, facing `heading`.
    cSquad& AddSquad(const char* name, int side, float x, float heading, const std::vector<const char*>& kinds)
    {
        return AddSquadAt(name, side, OnValley(x), heading, kinds);
    }
    // The same with the first member at `at`, the others 3 apart northwards.
    cSquad& AddSquadAt(const char* name, int side, const tVec3<float>& at, float heading,
                       const std::vector<const char*>& kinds)
    {
        auto& squad = m_Squads.emplace_back(static_cast<cSquad*>(m_SquadPrototype->Clone(&cEntity::kShareCompanions)));
        squad->SetName(name);
        squad->SetOwner(side);
        squad->SetPos(at);
        squad->Init();
        int m = 0;
        for (const char* kind : kinds)
        {
            const auto* prototype = ObjectCast<cEntity>(m_Prototypes.Get(kind));
            if (!prototype)
                continue;
            auto& unit = m_Units.emplace_back(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName((std::string(name) + "_" + std::to_string(m)).c_str());
            unit->SetOwner(side);
            unit->SetSquadName(name);
            unit->SetPos(OnGround(at.x, at.y + 3.0f * float(m++)));
            unit->SetDirection(heading);
            unit->SetEventNames(m_UnitEvents);
            if (ObjectCast<cSoldier>(unit.get()))
            {
                auto* rifle = new cWeapon;
                rifle->SetWeaponTypeName("Rifle");
                unit->InsertWeapon(rifle, -1);
            }
            unit->Init();
        }
        return *squad;
    }
    cSquad& AddRiflemen(const char* name, int side, float x, float heading, int members)
    {
        return AddSquad(name, side, x, heading, std::vector<const char*>(size_t(members), "Rifleman"));
    }
    // A bundled trap ("Mine" or "Claymore") with its own charge.
    cTrap& AddTrap(const char* kind, const char* name, int side, const tVec3<float>& at)
    {
        const auto* prototype = ObjectCast<cEntity>(m_Prototypes.Get(kind));
        auto& trap = m_Traps.emplace_back(static_cast<cTrap*>(prototype->Clone(&cEntity::kShareCompanions)));
        trap->SetName(name);
        trap->SetOwner(side);
        trap->SetPos(at);
        trap->Init();
        return *trap;
    }
    cTrap& AddMine(const char* name, int side, const tVec3<float>& at) { return AddTrap("Mine", name, side, at); }
    const std::vector<tFightEntity<cUnit>>& Units() const { return m_Units; }
    // The events of the level's own that the units made from now on run.
    void SetUnitEvents(const char* names) { m_UnitEvents = names; }

private:
    const cPrototypeCollection& m_Prototypes;
    CString m_UnitEvents;
    tFightEntity<cSquad> m_SquadPrototype;
    std::vector<tFightEntity<cSquad>> m_Squads;
    std::vector<tFightEntity<cUnit>> m_Units;
    std::vector<tFightEntity<cTrap>> m_Traps;
};

struct cFightRun
{
    float startGap = 0;       // Alpha_0 to Bravo_0 at the start
    float gapWhenFiring = 0;  // the same when the fire orders go in
    int hpBeforeFire[2] = {}; // each squad's hit points then (player's, enemy's)
    int hpAfterFire[2] = {};  // and at the end
    int blastHP = -1;         // the rifleman by the grenade, after it
    int blastMaxHP = 0;
    int shots = 0;            // rounds fired, both sides
    int hits = 0;             // falls of a unit's hit points
    std::map<int, int> destroyedEvents; // UNIT_DESTROYED events per unit identifier
    std::set<int> dead;                 // identifiers of the units dead at the end
    int enemyDeadCount = 0, ownDeadCount = 0;
    bool enemySideDefeated = false;
    bool endingsBeforeEmpty = false;
    std::vector<uint64_t> hashes; // every frame
};

class SquadFightEndToEnd : public ::testing::Test
{
protected:
    SquadFightEndToEnd()
    {
        RunStartupRegistration(); // the demo level's weather reads the scene's material passes
        std::filesystem::copy(VANTREL_DATA_FOLDER, m_Tree.Root(), std::filesystem::copy_options::recursive);
        m_Previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            m_Boxes.emplace_back(text);
            return IDOK;
        });
    }
    ~SquadFightEndToEnd() override { SetMessageBoxHandler(m_Previous); }

    cGame::cServices Services(cTrace& trace) { return ClockedRecordingServices(trace, m_Now); }

public:
    // The demo level in play, the streams seeded, the game-logic clock at 0;
    // blocks of several sizes held across the run move later allocations about.
    class cDemoPlay
    {
    public:
        cDemoPlay(SquadFightEndToEnd& test, int padding) : m_Test(test), m_Padding(Pad(padding))
        {
            StartLevel();
            cRandom::Instance()->SeedStreams(17);
            ResetOnOwnTime(GameLogicTimerServer);
        }
        // The demo level loaded afresh and in play.
        void StartLevel()
        {
            m_Game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
            m_Game.StartGame();
        }
        cGame& Game() { return m_Game; }
        cWorld& World() { return *m_Game.GetWorld(); }
        void RunFrames(int frames, int frameMs = kFightFrameMs)
        {
            for (int frame = 0; frame < frames; ++frame)
            {
                m_Test.m_Now += frameMs;
                m_Game.Update();
            }
        }

    private:
        static std::vector<std::unique_ptr<char[]>> Pad(int padding)
        {
            std::vector<std::unique_ptr<char[]>> blocks;
            for (int i = 0; i < padding; ++i)
                blocks.emplace_back(new char[size_t(24 + 40 * i)]);
            return blocks;
        }

        SquadFightEndToEnd& m_Test;
        std::vector<std::unique_ptr<char[]>> m_Padding;
        cTrace m_Trace;
        cGame m_Game{m_Test.Services(m_Trace)};
    };

protected:

    cFightRun Fight(int padding)
    {
        cDemoPlay play(*this, padding);
        cGame& game = play.Game();
        cWorld& world = play.World();
        cBundledScene scene(*game.GetPrototypes());
        cSquad& alpha = scene.AddRiflemen("Alpha", 2, kAlphaX, 0.0f, kFightAlphaMembers);
        cSquad& bravo = scene.AddRiflemen("Bravo", 1, kBravoX, kFightPi, kFightBravoMembers);
        cFightRun run;
        EXPECT_EQ(alpha.GetMemberCount(), kFightAlphaMembers) << "the members joined their squad";
        EXPECT_EQ(bravo.GetMemberCount(), kFightBravoMembers);
        if (alpha.GetMemberCount() != kFightAlphaMembers || bravo.GetMemberCount() != kFightBravoMembers)
            return run;
        auto& gui = static_cast<cRecordingGui&>(game.GetGui());
        cUnit& lead = *alpha.GetMember(0);
        cUnit& enemy = *bravo.GetMember(0);
        run.startGap = FightDistance(lead.GetPos(), enemy.GetPos());
        world.CheckSideDefeat(0);
        run.endingsBeforeEmpty = gui.endings.empty();

        const tVec3<float> goal = OnValley(kAlphaGoalX);
        CommandSubmit::Submit(new cPosTargetCommand(int32_t(alpha.GetID()), kFightMoveOrder, goal.x, goal.y, goal.z));
        std::vector<int> hp, clips;
        for (const auto& unit : scene.Units())
        {
            hp.push_back(unit->GetHP());
            clips.push_back(unit->GetWeapon(0)->GetClipChangeCounter());
        }
        std::set<const cGEQEvent*> seen;
        for (int frame = 0; frame < kFightSeconds * 1000 / kFightFrameMs; ++frame)
        {
            if (frame == kFightBlastAtSecond * 1000 / kFightFrameMs)
            {
                cUnit& target = *alpha.GetMember(kFightAlphaMembers - 1);
                run.blastMaxHP = target.GetMaxHP();
                run.blastHP = Grenade(target, enemy);
            }
            if (frame == kFightFireAtSecond * 1000 / kFightFrameMs)
            {
                run.gapWhenFiring = FightDistance(lead.GetPos(), enemy.GetPos());
                run.hpBeforeFire[0] = SquadHP(alpha);
                run.hpBeforeFire[1] = SquadHP(bravo);
                CommandSubmit::Submit(
                    new cEntityTargetCommand(int32_t(alpha.GetID()), kFightFireOrder, int32_t(bravo.GetID())));
                CommandSubmit::Submit(
                    new cEntityTargetCommand(int32_t(bravo.GetID()), kFightFireOrder, int32_t(alpha.GetID())));
            }
            play.RunFrames(1);
            cFightHash hash;
            for (size_t u = 0; u < scene.Units().size(); ++u)
            {
                cUnit& unit = *scene.Units()[u];
                const int clip = unit.GetWeapon(0)->GetClipChangeCounter();
                run.shots += clip != clips[u] ? 1 : 0;
                run.hits += unit.GetHP() < hp[u] ? 1 : 0;
                clips[u] = clip;
                hp[u] = unit.GetHP();
                hash.Add(uint64_t(unit.GetHP()));
                hash.Add(unit.GetPos().x);
                hash.Add(unit.GetPos().y);
                hash.Add(unit.GetDirection());
                hash.Add(uint64_t(unit.GetCommand().GetType()));
                hash.Add(uint64_t(uint32_t(clip)));
            }
            for (int stream : {int(cRandom::eShot), int(cRandom::eSelvorthWeapon)})
                hash.Add(uint64_t(uint32_t(cRandom::Instance()->GetSeed(stream))));
            run.hashes.push_back(hash.Get());
            CountDestroyedEvents(world, seen, run);
        }
        run.hpAfterFire[0] = SquadHP(alpha);
        run.hpAfterFire[1] = SquadHP(bravo);
        for (const auto& unit : scene.Units())
            if (unit->IsDead())
                run.dead.insert(int(unit->GetID()));
        cMissionStats& stats = *game.GetMissionStats();
        run.enemyDeadCount = stats.GetStat(eStatEnemyDead).GetValueRef();
        run.ownDeadCount = stats.GetStat(eStatOwnDead).GetValueRef();
        world.CheckSideDefeat(0);
        run.enemySideDefeated = gui.endings == std::vector<bool>{true};
        return run;
    }

    // The UNIT_DESTROYED events queued since the last look, per unit.
    static void CountDestroyedEvents(cWorld& world, std::set<const cGEQEvent*>& seen, cFightRun& run)
    {
        const tArray<cGEQEvent*>* bucket = world.GetEventQueue()->GetBucket(eGEQUnitDestroyed);
        std::set<const cGEQEvent*> now;
        for (int i = 0; bucket && i < bucket->count; ++i)
        {
            const cGEQEvent* event = (*bucket)[i];
            now.insert(event);
            if (!seen.count(event))
                ++run.destroyedEvents[static_cast<const cGEQEntityEvent*>(event)->GetEntityID()];
        }
        seen = std::move(now);
    }

    static int SquadHP(cSquad& squad)
    {
        int hp = 0;
        for (int m = 0; m < squad.GetMemberCount(); ++m)
            if (cUnit* member = squad.GetMember(m))
                hp += member->GetHP();
        return hp;
    }
    // The bundled grenade's blast four units east of the target, thrown by
    // the enemy; the target's hit points after it.
    static int Grenade(cUnit& target, cUnit& thrower)
    {
        const cWeaponTypeCollection* types = GetEntityHost().GetWeaponTypes();
        cWeaponType* grenade = types ? types->Lookup("Grenade") : nullptr;
        if (!grenade)
            return -1;
        cBlastDamageCalculator().Calculate(&thrower, *grenade, target.GetPos() + tVec3<float>{4, 0, 0});
        return target.GetHP();
    }

    const cTempTree m_Tree;
    const cDataRootGuard m_Root{m_Tree.Root()};
    int32_t m_Now = 0;
    std::vector<std::string> m_Boxes;
    tMessageBoxHandler m_Previous;
};
} // namespace

TEST_F(SquadFightEndToEnd, TheSquadsCloseInFireAndTheEnemySquadIsWipedOutAlikeTwice)
{
    const cFightRun first = Fight(0);
    ASSERT_EQ(first.hashes.size(), size_t(kFightSeconds * 1000 / kFightFrameMs));
    EXPECT_GT(first.startGap, 60.0f) << "the squads start out of sight and rifle range";
    EXPECT_LT(first.gapWhenFiring, first.startGap - 20.0f) << "the player's squad walked towards the enemy";
    EXPECT_TRUE(first.endingsBeforeEmpty) << "both sides stand at the start";
    EXPECT_GT(first.blastHP, 0) << "the grenade wounds";
    EXPECT_LT(first.blastHP, first.blastMaxHP) << "the rifleman by the grenade";
    EXPECT_GT(first.shots, 4) << "both squads fired";
    EXPECT_GT(first.hits, 2) << "and hit";
    EXPECT_LT(first.hpAfterFire[0], first.hpBeforeFire[0]) << "the enemy fired back";
    EXPECT_LT(first.hpAfterFire[1], first.hpBeforeFire[1]);
    ASSERT_FALSE(first.dead.empty()) << "the fight kills; shots " << first.shots << ", hits " << first.hits;
    // Each death posts one UNIT_DESTROYED and is counted for its side; no
    // lethal hit on a dead unit posts another.
    std::map<int, int> onePerDeath;
    for (int id : first.dead)
        onePerDeath[id] = 1;
    EXPECT_EQ(first.destroyedEvents, onePerDeath);
    EXPECT_EQ(first.enemyDeadCount + first.ownDeadCount, int(first.dead.size()));
    EXPECT_EQ(first.enemyDeadCount, kFightBravoMembers) << "the enemy squad is wiped out";
    // The demo level's own enemy squads still hold the side: one squad's loss
    // does not end the mission (a whole side's defeat is the mission tests').
    EXPECT_FALSE(first.enemySideDefeated) << "the side check counts every squad of the side";

    const cFightRun second = Fight(41);
    ASSERT_EQ(second.hashes.size(), first.hashes.size());
    const auto split = std::mismatch(first.hashes.begin(), first.hashes.end(), second.hashes.begin());
    EXPECT_EQ(split.first, first.hashes.end())
        << "the runs part at frame " << (split.first - first.hashes.begin());
    EXPECT_EQ(second.dead, first.dead);
    EXPECT_EQ(second.shots, first.shots);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

namespace
{
using UnitKindsEndToEnd = SquadFightEndToEnd;
constexpr int kKindsMount = 22, kKindsUnmount = 23, kKindsStop = 24, kKindsCrawlStyle = 1, kKindsRunStyle = 3;
constexpr int kKindsFramesPerSecond = 1000 / kFightFrameMs;

// The bundled truck's "_MOUNTPOS" lies 3.8 behind its middle.
constexpr float kKindsMountPointReach = 3.8f;

bool AllMembers(cSquad& squad, const std::function<bool(cUnit&)>& test)
{
    for (int m = 0; m < squad.GetMemberCount(); ++m)
        if (!test(*squad.GetMember(m)))
            return false;
    return true;
}

// Runs frames until the condition holds, at most `seconds`; the frames run.
int RunUntil(SquadFightEndToEnd::cDemoPlay& play, int seconds, const std::function<bool()>& done)
{
    int frame = 0;
    for (; frame < seconds * kKindsFramesPerSecond && !done(); ++frame)
        play.RunFrames(1);
    return frame;
}
} // namespace

TEST_F(UnitKindsEndToEnd, ASquadBoardsTheTruckIsCarriedAndGetsOffAtItsMountPoint)
{
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    cSquad& crew = scene.AddSquad("Crew", 2, 60, 0.0f, {"Truck"});
    cSquad& alpha = scene.AddRiflemen("Alpha", 2, 54, 0.0f, 3);
    auto* truck = ObjectCast<cVehicle>(crew.GetMember(0));
    ASSERT_NE(truck, nullptr);
    ASSERT_EQ(alpha.GetMemberCount(), 3);

    // Boarding: the members walk up to the truck and fade out of sight.
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(alpha.GetID()), kKindsMount, int32_t(truck->GetID())));
    const auto aboard = [](cUnit& unit) { return unit.GetHided() && !unit.IsEnabled(); };
    RunUntil(play, 20, [&] { return AllMembers(alpha, aboard); });
    ASSERT_TRUE(AllMembers(alpha, aboard)) << "every member got in";
    EXPECT_EQ(Str(truck->GetPassengers()), "Alpha");
    EXPECT_EQ(truck->GetPassengersNum(), 3);
    EXPECT_EQ(alpha.GetStatus() & 7, int(cSquadStatusEnum::eMounted));
    // The tailgate opened to let them in and stands open while the truck waits.
    const auto* door = ObjectCast<cEntityMover>(truck->GetMover());
    ASSERT_NE(door, nullptr);
    play.RunFrames(kKindsFramesPerSecond / 2);
    EXPECT_GT(door->GetDoorTargetTime(), 0.0f) << "the door opened";
    EXPECT_EQ(door->GetDoorTime(), door->GetDoorTargetTime()) << "all the way";

    // The truck drives off with the squad.
    const tVec3<float> boardedAt = truck->GetPos();
    const tVec3<float> goal = OnValley(100);
    CommandSubmit::Submit(new cPosTargetCommand(int32_t(crew.GetID()), kFightMoveOrder, goal.x, goal.y, goal.z));
    play.RunFrames(20 * kKindsFramesPerSecond);
    EXPECT_GT(FightDistance(truck->GetPos(), boardedAt), 30.0f) << "the truck drove";
    EXPECT_LT(FightDistance(alpha.GetPos(), truck->GetPos()), 2.0f) << "the squad rides along";
    EXPECT_TRUE(AllMembers(alpha, aboard));
    EXPECT_EQ(door->GetDoorTargetTime(), 0.0f) << "the truck shut its door as it drove off";
    EXPECT_EQ(door->GetDoorTime(), 0.0f);

    // Unloading: each member appears at the truck's mount point and walks away from it.
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(crew.GetID()), kKindsUnmount, int32_t(truck->GetID())));
    const auto out = [](cUnit& unit) { return !unit.GetHided() && unit.IsEnabled(); };
    RunUntil(play, 5, [&] { return AllMembers(alpha, out); });
    ASSERT_TRUE(AllMembers(alpha, out)) << "every member got out";
    const tVec3<float> exit = alpha.GetMember(0)->GetPos();
    EXPECT_NEAR(FightDistance(exit, truck->GetPos()), kKindsMountPointReach, 0.5f) << "at the mount point";
    EXPECT_GT(door->GetDoorTargetTime(), 0.0f) << "the door opened to let them out";
    EXPECT_EQ(truck->GetPassengers(), "");
    play.RunFrames(8 * kKindsFramesPerSecond);
    // Out of the tailgate and on to their places in the squad's formation,
    // each behind the truck and clear of it.
    const float forwardX = std::cos(truck->GetDirection()), forwardY = std::sin(truck->GetDirection());
    for (int m = 0; m < alpha.GetMemberCount(); ++m)
    {
        cUnit& member = *alpha.GetMember(m);
        const tVec3<float> at = member.GetPos(), from = truck->GetPos();
        const float ahead = (at.x - from.x) * forwardX + (at.y - from.y) * forwardY;
        EXPECT_LT(ahead, -kKindsMountPointReach - 1.0f) << "member " << m << " walked off behind the truck";
        EXPECT_LT(FightDistance(at, member.GetMovementTarget().GetPos()), 1.0f) << "member " << m << " at its place";
    }
    EXPECT_EQ(alpha.GetStatus() & 7, int(cSquadStatusEnum::eIdle)) << "nobody is aboard any more";
}

// Crawling on the player's order through the bundled movements: each
// rifleman lies down (the transition movement from standing), crawls to its
// place round the point and stays lying there.
TEST_F(UnitKindsEndToEnd, RiflemenOrderedToCrawlLieDownCrawlToTheirPlacesAndStayDown)
{
    const cMultiLogCapture multiLog;
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    cSquad& alpha = scene.AddRiflemen("Alpha", 2, 30, 0.0f, 2);
    ASSERT_EQ(alpha.GetMemberCount(), 2);
    CommandSubmit::Submit(new cMovementStyleCommand(int32_t(alpha.GetID()), kKindsCrawlStyle));
    const tVec3<float> goal = OnValley(42);
    CommandSubmit::Submit(new cPosTargetCommand(int32_t(alpha.GetID()), kFightMoveOrder, goal.x, goal.y, goal.z));

    struct cCrawler
    {
        std::vector<std::string> played; // the movements, each once in a row
        bool crawling = false;            // the unit's activity said so
    };
    std::vector<cCrawler> crawlers(size_t(alpha.GetMemberCount()));
    const auto arrived = [](cUnit& unit) {
        const auto* mover = ObjectCast<cEntityMover>(unit.GetMover());
        return unit.GetPath().empty() && unit.GetSpeed() == 0.0f &&
               FightDistance(unit.GetPos(), mover->GetMoveTargetPos()) < mover->GetTargetPosTolerance();
    };
    RunUntil(play, 90, [&] {
        for (int m = 0; m < alpha.GetMemberCount(); ++m)
        {
            cUnit& unit = *alpha.GetMember(m);
            cCrawler& crawler = crawlers[size_t(m)];
            crawler.crawling = crawler.crawling || unit.GetActivity() == cUnit::eCrawling;
            auto* mover = ObjectCast<cSoldierMover>(unit.GetMover());
            const cMovementProps* movement = mover ? mover->GetBipedAnimator().GetCurrentMovement() : nullptr;
            const std::string name = movement ? movement->GetName().GetString() : "";
            if (crawler.played.empty() || crawler.played.back() != name)
                crawler.played.push_back(name);
        }
        return crawlers[0].crawling && AllMembers(alpha, arrived);
    });
    play.RunFrames(kKindsFramesPerSecond);
    for (int m = 0; m < alpha.GetMemberCount(); ++m)
    {
        cUnit& unit = *alpha.GetMember(m);
        const cCrawler& crawler = crawlers[size_t(m)];
        const auto* mover = ObjectCast<cSoldierMover>(unit.GetMover());
        ASSERT_NE(mover, nullptr);
        EXPECT_TRUE(crawler.crawling) << "member " << m << " crawled";
        const auto down = std::find(crawler.played.begin(), crawler.played.end(), "CrawlDown");
        EXPECT_NE(down, crawler.played.end()) << "member " << m << " lay down first";
        EXPECT_NE(std::find(down, crawler.played.end(), "Crawl"), crawler.played.end())
            << "member " << m << " crawled after lying down";
        EXPECT_EQ(std::find(crawler.played.begin(), crawler.played.end(), "Walk"), crawler.played.end())
            << "member " << m << " never walked";
        EXPECT_LT(FightDistance(mover->GetMoveTargetPos(), goal), 15.0f) << "member " << m << ": a place round the point";
        EXPECT_TRUE(arrived(unit)) << "member " << m << " arrived: "
                                   << FightDistance(unit.GetPos(), mover->GetMoveTargetPos()) << " off";
        EXPECT_EQ(unit.GetActivity(), cUnit::eLaying) << "member " << m << " stays down";
    }
    // The word searched for, whole: not CRAWLDOWN or CRAWLUP.
    const std::string trace = multiLog.Read(), searched = "BipedAnimator::FindMovement called :CRAWL";
    bool searchedCrawl = false;
    for (size_t at = trace.find(searched); at != std::string::npos; at = trace.find(searched, at + 1))
        searchedCrawl = searchedCrawl || !std::isalpha(static_cast<unsigned char>(trace[at + searched.size()]));
    EXPECT_TRUE(searchedCrawl) << "the animator searched the crawl";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A rifleman whose rifle holds three rounds, ordered by the player to fire
// at an enemy, standing and lying: after his third shot, and not before, he
// plays the reload movement of his stance, and then aims again.
TEST_F(UnitKindsEndToEnd, ARiflemanReloadsAfterTheLastShotOfHisClipThenAimsAgain)
{
    struct cStance
    {
        bool lying;
        std::string reload, aim;
    };
    for (const cStance& stance : {cStance{false, "ReloadStand", "AimUp"}, cStance{true, "ReloadCrawl", "AimDown"}})
    {
        SCOPED_TRACE(stance.reload);
        cDemoPlay play(*this, 0);
        cWeaponType* rifleType = play.Game().GetWeaponTypes()->Find("Rifle");
        ASSERT_NE(rifleType, nullptr);
        rifleType->SetClipSize(3);
        ASSERT_EQ(rifleType->GetAimRequired(), 1);
        ASSERT_EQ(rifleType->GetRepeat(), 0) << "no repeated shots hold the reload back";
        cBundledScene scene(*play.Game().GetPrototypes());
        cSquad& alpha = scene.AddRiflemen("Alpha", 2, 40, 0.0f, 1);
        cSquad& bravo = scene.AddRiflemen("Bravo", 1, 90, kFightPi, 1);
        ASSERT_EQ(alpha.GetMemberCount(), 1);
        ASSERT_EQ(bravo.GetMemberCount(), 1);
        cUnit& rifleman = *alpha.GetMember(0);
        auto* mover = ObjectCast<cSoldierMover>(rifleman.GetMover());
        ASSERT_NE(mover, nullptr);
        if (stance.lying)
        {
            CommandSubmit::Submit(new cMovementStyleCommand(int32_t(alpha.GetID()), kKindsCrawlStyle));
            RunUntil(play, 10, [&] { return rifleman.GetActivity() == cUnit::eLaying; });
            ASSERT_EQ(rifleman.GetActivity(), cUnit::eLaying) << "he lay down";
        }
        CommandSubmit::Submit(
            new cEntityTargetCommand(int32_t(alpha.GetID()), kFightFireOrder, int32_t(bravo.GetID())));

        const cWeapon& rifle = *rifleman.GetWeapon(0);
        int clip = rifle.GetClipChangeCounter(), shots = 0;
        std::vector<std::string> played;  // the movements, each once in a row
        size_t afterThirdShot = 0;         // where the third shot came in that list
        const auto playedFrom = [&](size_t from, const std::string& name) {
            return std::find(played.begin() + std::ptrdiff_t(std::min(from, played.size())), played.end(), name);
        };
        RunUntil(play, 40, [&] {
            const cMovementProps* movement = mover->GetBipedAnimator().GetCurrentMovement();
            const std::string name = movement ? movement->GetName().GetString() : "";
            if (played.empty() || played.back() != name)
                played.push_back(name);
            if (rifle.GetClipChangeCounter() != clip && ++shots == 3)
                afterThirdShot = played.size();
            clip = rifle.GetClipChangeCounter();
            const auto reload = afterThirdShot ? playedFrom(afterThirdShot, stance.reload) : played.end();
            return reload != played.end() && playedFrom(size_t(reload - played.begin()), stance.aim) != played.end();
        });
        ASSERT_GE(shots, 3) << "he fired his clip";
        std::string sequence;
        for (const std::string& name : played)
            sequence += name + " ";
        EXPECT_EQ(std::find(played.begin(), played.begin() + std::ptrdiff_t(afterThirdShot), stance.reload),
                  played.begin() + std::ptrdiff_t(afterThirdShot))
            << "no reload before the clip was empty: " << sequence;
        const auto reload = playedFrom(afterThirdShot, stance.reload);
        ASSERT_NE(reload, played.end()) << "the reload after the third shot: " << sequence;
        EXPECT_NE(playedFrom(size_t(reload - played.begin()), stance.aim), played.end())
            << "aiming again after the reload: " << sequence;
        EXPECT_FALSE(mover->GetReload()) << "the reload played once";
    }
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(UnitKindsEndToEnd, ARunningSquadTiresThenAHitExhaustsItAndItIsStopped)
{
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    cSquad& alpha = scene.AddRiflemen("Alpha", 2, 30, 0.0f, 3);
    ASSERT_EQ(alpha.GetMemberCount(), 3);
    // A squad that has run far already: fresh, a little above the tired line.
    for (int m = 0; m < alpha.GetMemberCount(); ++m)
        alpha.GetMember(m)->SetStaminaMultiplier(0.35f);
    CommandSubmit::Submit(new cMovementStyleCommand(int32_t(alpha.GetID()), kKindsRunStyle));
    const tVec3<float> goal = OnValley(200);
    CommandSubmit::Submit(new cPosTargetCommand(int32_t(alpha.GetID()), kFightMoveOrder, goal.x, goal.y, goal.z));

    cUnit& lead = *alpha.GetMember(0);
    const float tired = float(lead.GetMaxStamina()) * 0.30f, exhausted = float(lead.GetMaxStamina()) * 0.10f;
    RunUntil(play, 3, [&] { return lead.GetActivity() == cUnit::eRunning; });
    EXPECT_EQ(lead.GetActivity(), cUnit::eRunning) << "the squad runs";
    RunUntil(play, 20, [&] { return lead.GetStamina() < tired; });
    EXPECT_LT(lead.GetStamina(), tired) << "running wears it down";
    play.RunFrames(2 * kKindsFramesPerSecond);
    EXPECT_EQ(lead.GetActivity(), cUnit::eMoving) << "tired, it may no longer run: it walks on";
    EXPECT_EQ(alpha.GetCommandManager()->GetActualCommand().GetType(), kFightMoveOrder);

    // A hit takes what stamina is left: exhausted, the squad is stopped.
    cWeaponType* grenade = GetEntityHost().GetWeaponTypes()->Lookup("Grenade");
    ASSERT_NE(grenade, nullptr);
    cBlastDamageCalculator().Calculate(nullptr, *grenade, lead.GetPos() + tVec3<float>{0, -4, 0});
    RunUntil(play, 3, [&] { return alpha.GetCommandManager()->GetActualCommand().GetType() == kKindsStop; });
    EXPECT_EQ(alpha.GetCommandManager()->GetActualCommand().GetType(), kKindsStop);
    EXPECT_LT(lead.GetStamina(), exhausted);
    play.RunFrames(kKindsFramesPerSecond);
    const tVec3<float> halted = lead.GetPos();
    play.RunFrames(3 * kKindsFramesPerSecond);
    EXPECT_LT(FightDistance(lead.GetPos(), halted), 0.1f) << "the squad stands";
}

TEST_F(UnitKindsEndToEnd, ASoldierWalkingOverAMineSetsItOffAndIsHurtByItsBlast)
{
    const cBundledEffects effects(true); // the mine's blast is one of its effects
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    cSquad& alpha = scene.AddRiflemen("Alpha", 2, 40, 0.0f, 1);
    ASSERT_EQ(alpha.GetMemberCount(), 1);
    cTrap& mine = scene.AddMine("Mine_1", 1, OnValley(55));
    const tVec3<float> goal = OnValley(70);
    CommandSubmit::Submit(new cPosTargetCommand(int32_t(alpha.GetID()), kFightMoveOrder, goal.x, goal.y, goal.z));
    const tArray<cGEQEvent*>* exploded = play.World().GetEventQueue()->GetBucket(eGEQMineDestroyed);
    ASSERT_NE(exploded, nullptr);
    RunUntil(play, 30, [&] { return mine.GetStatus() == cTrap::eExploded; });
    EXPECT_EQ(mine.GetStatus(), cTrap::eExploded) << "the soldier walked over it";
    EXPECT_LT(FightDistance(alpha.GetMember(0)->GetPos(), mine.GetPos()), 5.0f) << "it went off as he came close";
    ASSERT_EQ(exploded->count, 1) << "one explosion event";
    EXPECT_EQ(static_cast<const cGEQEntityEvent*>((*exploded)[0])->GetEntityID(), int(mine.GetID()));
    cUnit& walker = *alpha.GetMember(0);
    EXPECT_TRUE(walker.IsDead() || walker.GetHP() < walker.GetMaxHP())
        << "the blast hurt him: " << walker.GetHP() << " of " << walker.GetMaxHP();
}

// The claymore goes off only when its squad sets it off; its blast hurts the
// soldier standing before it and leaves one well beyond its reach unharmed.
TEST_F(UnitKindsEndToEnd, ASetOffClaymoreHurtsTheSoldierBeforeItAndNoOneBeyondItsBlast)
{
    const cBundledEffects effects(true); // the claymore's blast is one of its effects
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    // Between the two sides' squads of the level, west of its minefield.
    cSquad& before = scene.AddRiflemen("Before", 2, 104, kFightPi, 1);
    cSquad& beyond = scene.AddRiflemen("Beyond", 2, 125, kFightPi, 1);
    ASSERT_EQ(before.GetMemberCount(), 1);
    ASSERT_EQ(beyond.GetMemberCount(), 1);
    cTrap& claymore = scene.AddTrap("Claymore", "Claymore_1", 1, OnValley(100));
    play.RunFrames(2 * kKindsFramesPerSecond);
    cUnit& near = *before.GetMember(0);
    cUnit& far = *beyond.GetMember(0);
    ASSERT_EQ(near.GetHP(), near.GetMaxHP()) << "it lies still until it is set off";
    ASSERT_EQ(far.GetHP(), far.GetMaxHP());
    ASSERT_EQ(claymore.GetStatus(), cTrap::eArmed);

    claymore.Explode();
    play.RunFrames(kKindsFramesPerSecond);
    EXPECT_EQ(claymore.GetStatus(), cTrap::eExploded);
    EXPECT_TRUE(near.IsDead() || near.GetHP() < near.GetMaxHP())
        << "the blast hurt him: " << near.GetHP() << " of " << near.GetMaxHP();
    EXPECT_EQ(far.GetHP(), far.GetMaxHP()) << "25 units off, out of its reach";
}

namespace
{
// Streams 1 to 19 are the synchronised ones.
constexpr int kKindsSyncStreams = 19;
constexpr int kKindsCheckMs = 100;
constexpr int kKindsChecks = 300; // 3,000 game-logic ticks of 10 ms

// A scene of every kind on the demo valley: riflemen, a tank, the truck and
// a helicopter of the player's side, each sent along the valley (the
// riflemen over a mine), and an enemy cannon firing at the tank. The
// helicopter waits west of everyone: a standing vehicle closes the valley
// floor to the others' paths, and the tank's goal lies beyond where it
// would stand otherwise.
struct cEveryKind
{
    cSquad* riflemen = nullptr;
    cSquad* armour = nullptr;
    cSquad* lorry = nullptr;
    cSquad* air = nullptr;
    cSquad* guns = nullptr;
};

constexpr float kEveryKindTankGoalX = 120.0f;

cEveryKind SendEveryKind(cBundledScene& scene, int riflemen)
{
    cEveryKind kinds;
    kinds.riflemen = &scene.AddRiflemen("Alpha", 2, 30, 0.0f, riflemen);
    kinds.armour = &scene.AddSquad("Armour", 2, 60, 0.0f, {"Tank"});
    kinds.lorry = &scene.AddSquad("Lorry", 2, 80, kFightPi, {"Truck"});
    kinds.air = &scene.AddSquad("Air", 2, 10, 0.0f, {"Helicopter"});
    kinds.guns = &scene.AddSquad("Guns", 1, 140, kFightPi, {"Cannon"});
    scene.AddMine("Mine_1", 1, OnValley(45));
    const auto move = [](cSquad& squad, float x) {
        const tVec3<float> to = OnValley(x);
        CommandSubmit::Submit(new cPosTargetCommand(int32_t(squad.GetID()), kFightMoveOrder, to.x, to.y, to.z));
    };
    move(*kinds.riflemen, 60);
    move(*kinds.armour, kEveryKindTankGoalX);
    move(*kinds.lorry, 40);
    move(*kinds.air, 160);
    CommandSubmit::Submit(
        new cEntityTargetCommand(int32_t(kinds.guns->GetID()), kFightFireOrder, int32_t(kinds.armour->GetID())));
    return kinds;
}
} // namespace

TEST_F(UnitKindsEndToEnd, EveryKindPlaysThreeThousandTicksToTheSameFingerprintsTwice)
{
    struct cKindsRun
    {
        std::vector<uint64_t> prints; // the desync check's fingerprint, every 100 ms
        float tankMoved = 0, helicopterMoved = 0;
    };
    const auto run = [this](int padding, int frameMs) {
        cDemoPlay play(*this, padding);
        cBundledScene scene(*play.Game().GetPrototypes());
        const cEveryKind kinds = SendEveryKind(scene, 2);
        const tVec3<float> tankFrom = kinds.armour->GetMember(0)->GetPos();
        const tVec3<float> helicopterFrom = kinds.air->GetMember(0)->GetPos();
        cKindsRun result;
        cWorldSyncState state;
        for (int check = 0; check < kKindsChecks; ++check)
        {
            play.RunFrames(kKindsCheckMs / frameMs, frameMs);
            cFightHash hash;
            for (int stream = 1; stream <= kKindsSyncStreams; ++stream)
                hash.Add(uint64_t(uint32_t(state.GetRandomState(stream))));
            state.ForEachSimulatedEntity([&hash](int32_t id, uint16_t checksum) {
                hash.Add(uint64_t(uint32_t(id)));
                hash.Add(uint64_t(checksum));
            });
            result.prints.push_back(hash.Get());
        }
        result.tankMoved = FightDistance(kinds.armour->GetMember(0)->GetPos(), tankFrom);
        result.helicopterMoved = FightDistance(kinds.air->GetMember(0)->GetPos(), helicopterFrom);
        return result;
    };
    const cKindsRun first = run(0, kFightFrameMs);
    EXPECT_GT(first.tankMoved, 10.0f) << "the scene plays";
    EXPECT_GT(first.helicopterMoved, 10.0f);
    // Another memory layout and another frame rate: the same world every 100 ms.
    const cKindsRun second = run(37, 20);
    ASSERT_EQ(second.prints.size(), first.prints.size());
    const auto split = std::mismatch(first.prints.begin(), first.prints.end(), second.prints.begin());
    EXPECT_EQ(split.first, first.prints.end())
        << "the runs part after " << (split.first - first.prints.begin() + 1) * kKindsCheckMs << " ms";
}

namespace
{
// 2,000 steps of the 40 Hz movers in frames of 50 ms; the enemy riflemen
// open fire after 10 s, the tank after 12 s, and a grenade lands by the
// riflemen after 15 s.
constexpr int kHashedFrames = 2000 * 25 / kFightFrameMs;
constexpr int kHashedEnemyFireFrame = 200;
constexpr int kHashedTankFireFrame = 240;
constexpr int kHashedBlastFrame = 300;
// The screen space points are projected into.
constexpr float kScreenWidth = 800.0f, kScreenHeight = 600.0f;

// The state the movers keep between their steps, bit for bit: what any
// peer must hold alike after every step.
class cMoverHash
{
public:
    void Add(float value) { m_Hash.Add(value); }
    void Add(int value) { m_Hash.Add(uint64_t(uint32_t(value))); }
    void Add(bool value) { m_Hash.Add(uint64_t(value ? 1 : 0)); }
    void Add(const tVec3<float>& v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    void Add(const CString& text)
    {
        for (int i = 0; i < text.GetLength(); ++i)
            m_Hash.Add(uint64_t(uint8_t(text.GetString()[i])));
        m_Hash.Add(uint64_t(0));
    }

    void AddUnit(cUnit& unit)
    {
        Add(unit.GetPos());
        Add(unit.GetDirection());
        Add(unit.GetSpeed());
        Add(unit.GetHP());
        if (auto* mover = ObjectCast<cEntityMover>(unit.GetMover()))
            AddMover(*mover);
        if (auto* tank = ObjectCast<cTank>(&unit))
            if (auto* turret = ObjectCast<cTurretController>(tank->GetTurretController()))
                AddTurret(*turret);
        if (auto* dynamics = ObjectCast<cEntityDynamics>(unit.GetEntityDynamics()))
            if (const cSpringObject* springs = dynamics->GetSpringObject())
                for (const cDynamicSphere& point : springs->GetPoints())
                {
                    Add(point.position);
                    Add(point.velocity);
                }
    }
    uint64_t Get() const { return m_Hash.Get(); }

private:
    void AddMover(cEntityMover& mover)
    {
        Add(mover.GetMoveTargetPos());
        Add(mover.GetTargetDirection());
        Add(mover.GetLastPosition());
        Add(mover.GetLastDirection());
        Add(mover.GetSpeedChange());
        Add(mover.GetLastSpeed());
        Add(mover.GetTurningInPlace());
        Add(mover.GetDoorTime());
        Add(mover.GetDoorTargetTime());
        Add(mover.GetFrontHeight());
        Add(mover.GetSideHeight());
        if (auto* soldier = ObjectCast<cSoldierMover>(&mover))
            AddSoldier(*soldier);
        else if (auto* tank = ObjectCast<cTankMover>(&mover))
        {
            Add(tank->GetLeftScroll());
            Add(tank->GetRightScroll());
        }
        else if (auto* truck = ObjectCast<cTruckMover>(&mover))
        {
            Add(truck->GetSteeringAngle());
            Add(truck->GetWheelRoll());
        }
        else if (auto* helicopter = ObjectCast<cHelicopterMover>(&mover))
        {
            Add(helicopter->GetDrawnHeight());
            Add(helicopter->GetAccelerationRate());
        }
        else if (auto* cannon = ObjectCast<cCannonMover>(&mover))
        {
            Add(cannon->GetAnimFrame());
            Add(cannon->GetFireState());
            Add(cannon->GetDelayCounter());
        }
    }
    void AddSoldier(cSoldierMover& soldier)
    {
        Add(soldier.GetDyingState());
        Add(soldier.GetAimCounter());
        Add(soldier.GetAimModeFlag());
        Add(soldier.GetAimedFlag());
        Add(soldier.GetReload());
        Add(soldier.GetShotCounter());
        Add(soldier.GetSpineOffset());
        Add(soldier.GetTargetSpineOffset());
        const cBipedAnimator& biped = soldier.GetBipedAnimator();
        Add(biped.GetCurrentNode());
        Add(biped.GetCommand());
        Add(biped.GetTriggerTime());
        const cMovementAnimator& animator = biped.GetAnimator();
        Add(animator.GetSection());
        Add(animator.GetTime());
        Add(animator.GetLastSection());
        Add(animator.GetLastTime());
        Add(animator.GetElapsed());
    }
    void AddTurret(cTurretController& turret)
    {
        Add(turret.GetTurretAngle());
        Add(turret.GetTargetDirection());
        Add(turret.GetAimingError());
        Add(turret.GetTargetPos());
        Add(turret.GetFollow());
        Add(turret.GetAnimTime());
        Add(turret.GetPlayingIndex());
    }

    cFightHash m_Hash;
};

// Is the point inside the picture of the world's camera?
bool InCameraView(cWorld& world, const tVec3<float>& point)
{
    cCamera* camera = world.GetScene()->GetScene()->GetCamera();
    tVec2 screen;
    return camera && cCamera::ProjectToScreen(point, *camera, screen, true) && screen.x >= 0 &&
           screen.x <= kScreenWidth && screen.y >= 0 && screen.y <= kScreenHeight;
}

// The camera settles on the look-at point, facing along the heading (degrees).
void AimCamera(cWorld& world, const tVec3<float>& lookAt, float rotation)
{
    auto* camera = ObjectCast<cCameraController>(world.GetCameraController());
    ASSERT_NE(camera, nullptr);
    camera->SetLookAt(lookAt);
    camera->SetPosTarget(lookAt);
    camera->SetPosTargetSet(false);
    camera->SetRotation(rotation);
    camera->SetRotateTargetSet(false);
}
} // namespace

// The scene of every kind, the riflemen fired at by enemy riflemen and
// blown about by a grenade, and the tank firing back with its turret, its
// shells bursting by the cannon (the bundled effects loaded): two
// runs with memory laid out otherwise hold the same mover, turret and body
// state after every frame, bit for bit, and so does a third whose camera
// looks away from every unit (nothing of the scene drawn or posed in view).
namespace
{
// The level's own insurgents stand in the valley's western floor, where the
// scene plays: their members step back onto the northern hills, 60 units
// up, out of the scene's way.
void StandBackFromTheScene(cWorld& world)
{
    constexpr float kBack = 60.0f;
    const cSquadCollection& squads = world.GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
        if (auto* squad = ObjectCast<cSquad>(squads.GetAt(i)); squad && squad->GetOwner() == 1)
            for (int m = 0; m < squad->GetMemberCount(); ++m)
            {
                const tVec3<float> at = squad->GetMember(m)->GetPos();
                squad->GetMember(m)->SetPos(OnGround(at.x, std::min(at.y + kBack, 250.0f)));
            }
}
} // namespace

TEST_F(UnitKindsEndToEnd, EveryKindHurtAndBlownAboutStepsAlikeBitForBitWhereverTheCameraLooks)
{
    // Without the mission's opening cut scene, which takes the camera.
    m_Tree.Write("levels/demo.events", "");
    struct cHashedRun
    {
        std::vector<uint64_t> hashes; // every frame
        int framesInView = 0;         // frames with a unit of the scene in the camera's picture
        bool injured = false;         // a rifleman lost hit points
        bool blownAbout = false;      // a rifleman played a blast movement
        float tankMoved = 0, helicopterMoved = 0;
        float tankFromGoal = 0;   // where the tank ended, from its move goal
        bool tankFired = false;   // a weapon of the tank reloaded after a shot
        bool tankSways = false;   // the tank's body hangs on its springs
        bool turretTurns = false; // its turret found its node and turned from straight ahead
        bool cannonHit = false;   // the cannon lost hit points to a shell's blast
    };
    const auto run = [this](int padding, bool lookAway) {
        const cBundledEffects effects(true); // the shells fly and burst as effects
        cDemoPlay play(*this, padding);
        StandBackFromTheScene(play.World());
        cBundledScene scene(*play.Game().GetPrototypes());
        const cEveryKind kinds = SendEveryKind(scene, 3);
        cSquad& bravo = scene.AddRiflemen("Bravo", 1, 95, kFightPi, 2);
        const tVec3<float> middle = OnValley(80);
        // Away: from above the scene's east end towards the map's corner beyond it.
        AimCamera(play.World(), lookAway ? OnValley(230) : middle, lookAway ? 180.0f : 270.0f);
        cHashedRun result;
        const tVec3<float> tankFrom = kinds.armour->GetMember(0)->GetPos();
        const tVec3<float> helicopterFrom = kinds.air->GetMember(0)->GetPos();
        for (int frame = 0; frame < kHashedFrames; ++frame)
        {
            if (frame == kHashedEnemyFireFrame)
                CommandSubmit::Submit(new cEntityTargetCommand(int32_t(bravo.GetID()), kFightFireOrder,
                                                               int32_t(kinds.riflemen->GetID())));
            if (frame == kHashedTankFireFrame)
                CommandSubmit::Submit(new cEntityTargetCommand(int32_t(kinds.armour->GetID()), kFightFireOrder,
                                                               int32_t(kinds.guns->GetID())));
            if (frame == kHashedBlastFrame)
                Grenade(*kinds.riflemen->GetMember(0), *bravo.GetMember(0));
            play.RunFrames(1);
            cMoverHash hash;
            bool inView = false;
            for (const auto& unit : scene.Units())
            {
                hash.AddUnit(*unit);
                inView = inView || InCameraView(play.World(), unit->GetPos());
                if (auto* soldier = ObjectCast<cSoldierMover>(unit->GetMover()); soldier && unit->GetOwner() == 2)
                {
                    result.injured = result.injured || unit->GetHP() < unit->GetMaxHP();
                    result.blownAbout = result.blownAbout || soldier->GetBipedAnimator().GetCommand().Find("BLAST") == 0;
                }
            }
            for (int stream = 1; stream <= kKindsSyncStreams; ++stream)
                hash.Add(int(cRandom::Instance()->GetSeed(stream)));
            result.hashes.push_back(hash.Get());
            result.framesInView += inView ? 1 : 0;
            cUnit& tank = *kinds.armour->GetMember(0);
            if (auto* dynamics = ObjectCast<cEntityDynamics>(tank.GetEntityDynamics()))
                result.tankSways = result.tankSways || dynamics->GetSpringObject() != nullptr;
            for (int w = 0; w < tank.GetWeaponCount(); ++w)
                result.tankFired = result.tankFired || tank.GetWeapon(w)->GetDelayCounter() > 0;
            cUnit& cannon = *kinds.guns->GetMember(0);
            result.cannonHit = result.cannonHit || cannon.GetHP() < cannon.GetMaxHP();
            if (auto* turret = ObjectCast<cTurretController>(static_cast<cTank&>(tank).GetTurretController()))
                result.turretTurns = result.turretTurns || (turret->GetCurrentTurretNode() &&
                                                            std::fabs(turret->GetTurretAngle() - kFightPi / 2) > 0.1f);
        }
        result.tankMoved = FightDistance(kinds.armour->GetMember(0)->GetPos(), tankFrom);
        result.helicopterMoved = FightDistance(kinds.air->GetMember(0)->GetPos(), helicopterFrom);
        result.tankFromGoal = FightDistance(kinds.armour->GetMember(0)->GetPos(), OnValley(kEveryKindTankGoalX));
        return result;
    };
    const cHashedRun first = run(0, false);
    EXPECT_LT(first.tankFromGoal, 8.0f) << "the tank reached its goal";
    EXPECT_TRUE(first.tankFired) << "and from there fired at the cannon";
    EXPECT_TRUE(first.cannonHit) << "and its shells burst by the cannon";
    EXPECT_TRUE(first.tankSways) << "the bundled tank's body dynamics";
    EXPECT_TRUE(first.turretTurns) << "the bundled tank's turret";
    EXPECT_GT(first.tankMoved, 10.0f) << "the scene plays";
    EXPECT_GT(first.helicopterMoved, 10.0f);
    EXPECT_TRUE(first.injured) << "the riflemen were hurt";
    EXPECT_TRUE(first.blownAbout) << "the grenade blew a rifleman about";
    EXPECT_GT(first.framesInView, kHashedFrames / 2) << "the camera watched the scene";
    const auto compare = [&first](const cHashedRun& other, const char* what) {
        ASSERT_EQ(other.hashes.size(), first.hashes.size());
        const auto split = std::mismatch(first.hashes.begin(), first.hashes.end(), other.hashes.begin());
        EXPECT_EQ(split.first, first.hashes.end())
            << what << ": the runs part at frame " << (split.first - first.hashes.begin());
    };
    compare(run(29, false), "memory laid out otherwise");
    const cHashedRun away = run(0, true);
    EXPECT_EQ(away.framesInView, 0) << "the camera saw none of the scene";
    compare(away, "the camera looking away");
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

namespace
{
// A hillside of the demo level where the ground falls steeply across the
// east-west line between two riflemen ten units apart, level along it.
constexpr float kHillsideX = 90.0f, kHillsideY = 90.77f, kHillsideGap = 10.0f;
} // namespace

namespace
{
// A level's own soldier kind, a rifleman that runs only his own script:
// ordered to fire at an entity, he takes it for his attack target and
// fires; every step he notes in "Seen" where "Unit.GetPos" of the attacked
// unit puts him.
const char* const kDemolish =
    "[Fixture.Demolish : cESEvent]\n{\nName = Fixture.Demolish\nEnabled = 1\nType = 1\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cIsCommandTargetEntity]\n{\n[Target : cUGetCommandTarget]\n{\n}\n}\n[Then *]\n{\n"
    "[: cUSetAttackTarget]\n{\n[Target : cUGetCommandTarget]\n{\n}\n}\n[: cUFire]\n{\n}\n}\n}\n"
    "[: cUStoreCmdTarget]\n{\nVarName = Seen\n[Target : cUGetUnitPos]\n{\n[Unit : cGetAttackedUnit]\n{\n}\n}\n}\n"
    "}\n}\n";
} // namespace

// The player orders a rifleman of the level's own kind to fire at a house;
// his script has him do so. "Unit.GetPos" of the unit he attacks is the house's position,
// and his own while he attacks nothing.
TEST_F(SquadFightEndToEnd, TheAttackedUnitsPositionIsThatOfTheHouseTheRiflemanFiresAt)
{
    m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Demolish.inf", kDemolish);
    std::string demolisher = m_Tree.Read("inf/Prototypes/Rifleman.inf");
    for (const auto& [bundled, own] : {std::pair{"[Rifleman :", "[Demolisher :"},
                                       std::pair{"Name = Rifleman", "Name = Demolisher"},
                                       std::pair{"EntityEventName = Soldier", "EntityEventName = \"\""}})
    {
        const size_t at = demolisher.find(bundled);
        ASSERT_NE(at, std::string::npos) << bundled;
        demolisher.replace(at, std::strlen(bundled), own);
    }
    m_Tree.Write("inf/Prototypes/Demolisher.inf", demolisher);
    cDemoPlay play(*this, 0);
    cBundledScene scene(*play.Game().GetPrototypes());
    scene.SetUnitEvents("Fixture.Demolish");
    cSquad& alpha = scene.AddSquad("Alpha", 2, 40, 0.0f, {"Demolisher"});
    ASSERT_EQ(alpha.GetMemberCount(), 1);
    cUnit& rifleman = *alpha.GetMember(0);
    const auto* prototype = ObjectCast<cEntity>(play.Game().GetPrototypes()->Get("House"));
    ASSERT_NE(prototype, nullptr);
    tFightEntity<cEntity> house(static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions)));
    house->SetName("Depot");
    house->SetPos(OnValley(60, 6));
    house->Init();

    const auto seen = [&]() -> std::optional<tVec3<float>> {
        const auto* target = ObjectCast<cCommandTarget>(rifleman.GetMachine()->GetVariable("Seen"));
        return target ? std::optional(target->GetPosition()) : std::nullopt;
    };
    play.RunFrames(kKindsFramesPerSecond);
    ASSERT_TRUE(seen()) << "the level's script runs";
    EXPECT_EQ(*seen(), rifleman.GetPos()) << "attacking nothing: his own position";

    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(alpha.GetID()), kFightFireOrder, int32_t(house->GetID())));
    const auto atTheHouse = [&] { return seen() && *seen() == house->GetPos(); };
    for (int frame = 0; frame < 10 * kKindsFramesPerSecond && !atTheHouse(); ++frame)
        play.RunFrames(1);
    EXPECT_EQ(rifleman.GetActivity(), 4) << "he fires";
    EXPECT_EQ(rifleman.GetAttackTarget().GetEntity(), house.get());
    ASSERT_TRUE(seen());
    EXPECT_EQ(*seen(), house->GetPos()) << "the house's position, not his own " << rifleman.GetPos().x;
}

TEST_F(SquadFightEndToEnd, ARiflemanSeesAnEnemyTenUnitsAheadAcrossAHillsideWithinASecond)
{
    cDemoPlay play(*this, 0);
    cWorld& world = play.World();
    const int local = play.Game().GetLocalSide();
    const int enemySide = local == 1 ? 2 : 1;
    cBundledScene scene(*play.Game().GetPrototypes());
    const tVec3<float> watch = OnGround(kHillsideX, kHillsideY);
    const tVec3<float> ahead = OnGround(kHillsideX + kHillsideGap, kHillsideY);
    cUnit& watcher = *scene.AddSquadAt("Watch", local, watch, 0.0f, {"Rifleman"}).GetMember(0);
    // 50 units off: beyond the watcher's sight, and short of the level's own
    // squads, whose nearest stands 43 units further east.
    cUnit& intruder = *scene.AddSquadAt("Intruders", enemySide, OnGround(kHillsideX + 50.0f, kHillsideY), kFightPi,
                                        {"Rifleman"})
                           .GetMember(0);
    cSightServer& sight = *world.GetSightServer();
    play.RunFrames(20);
    ASSERT_FALSE(sight.IsSeenBySide(intruder, local)) << "50 units off, beyond the squads' sight";

    intruder.SetPos(ahead);
    play.RunFrames(20);
    EXPECT_LT(Length(intruder.GetPos() - ahead), 0.5f) << "the intruder stands where it was put";
    EXPECT_TRUE(sight.IsSeenBySide(intruder, local)) << "a second of refreshes every 200 ms";
    EXPECT_TRUE(sight.Sees(watcher, intruder));
    EXPECT_TRUE(sight.Sees(intruder, watcher)) << "each faces the other";
    const auto* gadgets = dynamic_cast<const cGadgets*>(watcher.GetGadgets());
    ASSERT_NE(gadgets, nullptr) << "the watcher shows the sight icon";
    ASSERT_GE(gadgets->GetTemporaryCount(), 1);
    EXPECT_EQ(std::string(gadgets->GetTemporary(0)->GetFilename().GetString()), cSightServer::kSightGadget);
}

// One combat scene with every per-tick part of the fighting at work on the
// demo valley: two squads fire at each other and a grenade lands among the
// player's; a soldier walks towards a mine of the enemy's; a squad runs until
// it tires, a blast exhausts it and it is stopped, and a medic heals its
// wounded lead; a squad boards the bundled truck and gets off again. Played
// twice with memory laid out otherwise, it must leave the same damage
// tables, stamina, blocked commands, passengers and MultiLog trace; and the
// same when this game is the host of an in-process network game as when it
// joins one, its orders then going over the wire and running a turn later.
// What happens is keyed to game-logic time, which a network game holds back
// until each turn arrives.
namespace
{
constexpr int32_t kSceneMs = 60000;
constexpr int32_t kSceneFireAtMs = 1000;
constexpr int32_t kSceneGrenadeAtMs = 4000;
constexpr int32_t kSceneSampleMs = 500;
constexpr int kSceneHealOrder = 21;
constexpr uint32_t kSceneSeed = 7;

enum class eSceneRole
{
    eAlone,
    eHost,
    eClient,
};

struct cCombatSceneRun
{
    int alphaInBravosTable = 0; // the attackers' damage points in the enemy's table
    bool mineFound = false;     // the walker's side spotted the mine, or it went off
    bool runnerTired = false;
    bool runnersStopped = false;
    bool healed = false;        // the medic raised the blasted runner's health
    bool boarded = false;       // the truck named its passengers
    bool gotOff = false;        // and carried nobody afterwards, the members out
    std::vector<uint64_t> hashes; // one every kSceneSampleMs of game-logic time, the trace's last
};

void HashText(cFightHash& hash, const std::string& text)
{
    for (char c : text)
        hash.Add(uint64_t(uint8_t(c)));
}

void HashSquad(cFightHash& hash, cSquad& squad)
{
    hash.Add(uint64_t(squad.GetStatus()));
    hash.Add(uint64_t(squad.GetCommandManager()->GetActualCommand().GetType()));
    const auto* table = ObjectCast<cSquadDamageTable>(squad.GetDamageTable());
    for (int i = 0; table && i < table->GetCount(); ++i)
    {
        const cSquadDamageTable::cSquadDamageEntry* entry = table->GetAt(i);
        HashText(hash, entry->GetSquad() ? Str(entry->GetSquad()->GetName()) : "-");
        hash.Add(uint64_t(entry->GetDP()));
        hash.Add(uint64_t(entry->GetLastDamageTime()));
        hash.Add(uint64_t(entry->GetDamageType()));
    }
}

void HashUnit(cFightHash& hash, cUnit& unit)
{
    hash.Add(uint64_t(unit.GetHP()));
    hash.Add(unit.GetStaminaMultiplier());
    hash.Add(unit.GetHPMultiplier());
    hash.Add(unit.GetPos().x);
    hash.Add(unit.GetPos().y);
    hash.Add(uint64_t(unit.GetCommand().GetType()));
    hash.Add(uint64_t(unit.GetHided()) << 1 | uint64_t(unit.IsEnabled()));
    const cNamedObject* target = unit.GetAttackTarget().GetEntity();
    HashText(hash, target ? Str(target->GetName()) : "-");
    uint64_t blocked = 0;
    for (int type = 0; unit.GetKnowledge() && type < cKnowledge::kFlagCount; ++type)
        blocked |= uint64_t(unit.GetKnowledge()->IsBlocked(type)) << type;
    hash.Add(blocked);
}

// This game as one peer of a network game on an in-memory network, the
// other peer a test peer; this game's player is the Allied side (2) whether
// it hosts or joins. Play starts on both, with one seed, the game-logic
// clock from 0 and the demo level loaded anew, before the constructor
// returns; Step moves both peers and the network a frame on.
class cSceneSession
{
public:
    cSceneSession(eSceneRole role, SquadFightEndToEnd::cDemoPlay& play, int32_t& now,
                  const std::filesystem::path& folder)
        : m_Play(play)
    {
        const cTestPeer::tTransports transports{m_Network.ServerFactory(), m_Network.ClientFactory()};
        m_Other = std::make_unique<cTestPeer>(folder / "desync-other.log", transports);

        m_Service = MakeOwnGameService(
            transports, [&now] { return uint32_t(now); }, m_Executor, m_SyncState, folder / "desync-own.log",
            kSceneSeed, [&play] {
                // The level starts afresh with the session, as the lobby starts it: the
                // world that played on while the peers met counted its own game time.
                play.Game().SetMultiplayer(true);
                play.StartLevel();
            });

        cMPApi& host = role == eSceneRole::eHost ? *m_Service : *m_Other->api;
        cMPApi& guest = role == eSceneRole::eHost ? *m_Other->api : *m_Service;
        EXPECT_TRUE(host.Host(false, 2));
        // The guest plays the side the host does not.
        Describe(host, "Host", true, role == eSceneRole::eHost ? kLobbyAllied : kLobbyInsurgent);
        // Hosting, this game waits a second for its guest: the peers meet
        // after different numbers of frames of this game.
        if (role == eSceneRole::eHost)
            for (int i = 0; i < kHostWaitFrames; ++i)
                Step(kFightFrameMs);
        guest.Join(cMPApi::kLoopback, cMPApi::kHostJoinIntervalMs, 3);
        RunUntil([&] { return guest.IsConnected(); });
        Describe(guest, "Guest", false, 0);
        RunUntil([&] {
            cVantrelClientInfo info;
            return host.GetClientInfoById(0, info) && host.GetClientInfoById(1, info);
        });
        host.StartSession();
        RunUntil([&] { return play.Game().GetMultiplayer() && m_Service->IsInGame() && m_Other->api->IsInGame(); });
    }
    ~cSceneSession()
    {
        MultiplayerScreens::InstallService(nullptr);
        if (cGame* game = cGame::Existing())
            game->SetMultiplayer(false);
        m_Service.reset();
        m_Other.reset();
    }

    // The other peer's world double takes this world's squads under their identifiers.
    void ShareSquads(const cWorld& world)
    {
        m_Other->world.entities.clear();
        const cSquadCollection& squads = world.GetEntities().GetSquads();
        for (int i = 0; i < squads.GetCount(); ++i)
            if (const auto* squad = ObjectCast<cSquad>(squads.GetAt(i)))
                m_Other->world.entities.push_back({int32_t(squad->GetID()), squad->GetOwner(), 0, true});
    }

    void Step(int32_t frameMs)
    {
        m_Play.RunFrames(1);
        m_Other->Step(frameMs);
        for (m_SinceTransport += frameMs; m_SinceTransport >= kTransportMs; m_SinceTransport -= kTransportMs)
            m_Network.TickAll();
        m_Network.DeliverAll();
    }

private:
    static constexpr int32_t kTransportMs = 50;
    static constexpr int kHostWaitFrames = 20;
    static constexpr uint32_t kLobbyAllied = 0, kLobbyInsurgent = 1;

    static void Describe(cMPApi& api, const char* name, bool host, uint32_t lobbySide)
    {
        cVantrelClientInfo info;
        info.SetName(name);
        info.HasSetup = host ? 1 : 0;
        info.Side = lobbySide;
        api.SetLocalClientInfo(info);
    }
    template <class Condition>
    void RunUntil(Condition condition)
    {
        for (int i = 0; i < 2000 && !condition(); ++i)
            Step(kFightFrameMs);
        EXPECT_TRUE(condition());
    }

    SquadFightEndToEnd::cDemoPlay& m_Play;
    cFakeSessionNetwork m_Network;
    std::unique_ptr<cTestPeer> m_Other;
    std::unique_ptr<cMPApi> m_Service;
    cWorldCommandExecutor m_Executor;
    cWorldSyncState m_SyncState;
    int32_t m_SinceTransport = 0;
};

class CombatSceneEndToEnd : public SquadFightEndToEnd
{
protected:
    cCombatSceneRun Play(int padding, eSceneRole role)
    {
        cDemoPlay play(*this, padding);
        // The session starts before the scene is made: the frames the peers
        // take to meet differ between host and client.
        std::unique_ptr<cSceneSession> session;
        if (role != eSceneRole::eAlone)
            session = std::make_unique<cSceneSession>(role, play, m_Now, m_Tree.Root());
        const cMultiLogCapture multiLog;
        cBundledScene scene(*play.Game().GetPrototypes());
        cSquad& alpha = scene.AddRiflemen("Alpha", 2, 45, 0.0f, 3);
        cSquad& bravo = scene.AddRiflemen("Bravo", 1, 80, kFightPi, 2);
        cSquad& walker = scene.AddRiflemen("Walker", 2, 10, 0.0f, 1);
        cTrap& mine = scene.AddMine("Mine_1", 1, OnValley(22));
        cSquad& runners = scene.AddSquadAt("Runners", 2, OnValley(20, -14), 0.0f, {"Rifleman", "Rifleman"});
        cSquad& medics = scene.AddSquadAt("Medics", 2, OnValley(16, -18), 0.0f, {"Medic"});
        cSquad& crew = scene.AddSquad("Crew", 2, 60, 0.0f, {"Truck"});
        cSquad& echo = scene.AddRiflemen("Echo", 2, 54, 0.0f, 3);
        auto* truck = ObjectCast<cVehicle>(crew.GetMember(0));
        cWeaponType* grenade = GetEntityHost().GetWeaponTypes()->Lookup("Grenade");
        cCombatSceneRun run;
        EXPECT_NE(truck, nullptr);
        EXPECT_NE(grenade, nullptr);
        EXPECT_EQ(medics.GetMemberCount(), 1);
        if (!truck || !grenade || medics.GetMemberCount() != 1 || alpha.GetMemberCount() != 3 ||
            runners.GetMemberCount() != 2)
            return run;
        cSquad* const squads[] = {&alpha, &bravo, &walker, &runners, &medics, &crew, &echo};
        cUnit& runner = *runners.GetMember(0);
        for (int m = 0; m < runners.GetMemberCount(); ++m)
            runners.GetMember(m)->SetStaminaMultiplier(0.35f);
        const float tired = float(runner.GetMaxStamina()) * 0.30f;

        if (session)
            session->ShareSquads(play.World());
        const auto frame = [&] { session ? session->Step(kFightFrameMs) : play.RunFrames(1); };
        const auto submit = [](cCommand* command) { CommandSubmit::Submit(command); };
        const auto at = [](float x, float dy = 0) { return OnValley(x, dy); };
        submit(new cMovementStyleCommand(int32_t(runners.GetID()), kKindsRunStyle));
        const tVec3<float> runGoal = at(70, -14), walkGoal = at(32);
        submit(new cPosTargetCommand(int32_t(runners.GetID()), kFightMoveOrder, runGoal.x, runGoal.y, runGoal.z));
        submit(new cPosTargetCommand(int32_t(walker.GetID()), kFightMoveOrder, walkGoal.x, walkGoal.y, walkGoal.z));
        submit(new cEntityTargetCommand(int32_t(echo.GetID()), kKindsMount, int32_t(truck->GetID())));

        // Each happening once, at the first frame whose game-logic time is due for it.
        int32_t tiredAt = -1, stoppedAt = -1, boardedAt = -1, sampledAt = -kSceneSampleMs;
        bool fired = false, thrown = false, blasted = false, unloading = false;
        float patientHealth = 0;
        for (int frames = 0; frames < 4 * kSceneMs / kFightFrameMs; ++frames)
        {
            const int32_t now = GameLogicTimerServer.GetClock();
            if (now >= kSceneMs)
                break;
            if (!fired && now >= kSceneFireAtMs)
            {
                fired = true;
                submit(new cEntityTargetCommand(int32_t(alpha.GetID()), kFightFireOrder, int32_t(bravo.GetID())));
                // The enemy is the computer's: its order is the same simulation step on every peer.
                const Network::cMessageRef order(
                    new cEntityTargetCommand(int32_t(bravo.GetID()), kFightFireOrder, int32_t(alpha.GetID())));
                cWorldCommandExecutor executor;
                PlayerCommands::Execute(static_cast<const cCommand&>(*order.Get()), executor);
            }
            if (!thrown && now >= kSceneGrenadeAtMs)
            {
                thrown = true;
                Grenade(*alpha.GetMember(2), *bravo.GetMember(0));
            }
            // The squad walks on once one of them tires, whichever it is.
            if (tiredAt < 0 && !AllMembers(runners, [tired](cUnit& unit) { return unit.GetStamina() >= tired; }))
                tiredAt = now;
            // Two seconds after tiring, a blast takes the rest of the runners' stamina.
            if (!blasted && tiredAt >= 0 && now >= tiredAt + 2000)
            {
                blasted = true;
                cBlastDamageCalculator().Calculate(nullptr, *grenade, runner.GetPos() + tVec3<float>{0, -4, 0});
            }
            if (stoppedAt < 0 && blasted && runners.GetCommandManager()->GetActualCommand().GetType() == kKindsStop)
            {
                stoppedAt = now;
                patientHealth = runner.GetHPMultiplier();
                submit(new cEntityTargetCommand(int32_t(medics.GetID()), kSceneHealOrder, int32_t(runner.GetID())));
            }
            if (boardedAt < 0 && truck->GetPassengersNum() == 3)
            {
                boardedAt = now;
                run.boarded = Str(truck->GetPassengers()) == "Echo";
            }
            if (!unloading && boardedAt >= 0 && now >= boardedAt + 3000)
            {
                unloading = true;
                submit(new cEntityTargetCommand(int32_t(crew.GetID()), kKindsUnmount, int32_t(truck->GetID())));
            }
            frame();
            if (GameLogicTimerServer.GetClock() < sampledAt + kSceneSampleMs)
                continue;
            sampledAt = GameLogicTimerServer.GetClock();
            cFightHash hash;
            hash.Add(uint64_t(sampledAt));
            for (cSquad* squad : squads)
                HashSquad(hash, *squad);
            for (const auto& unit : scene.Units())
                HashUnit(hash, *unit);
            hash.Add(uint64_t(truck->GetPassengersNum()));
            HashText(hash, Str(truck->GetPassengers()));
            hash.Add(uint64_t(mine.GetStatus()) << 1 | uint64_t(mine.IsDetectedBy(2)));
            run.hashes.push_back(hash.Get());
        }
        cFightHash trace;
        HashText(trace, multiLog.Read());
        run.hashes.push_back(trace.Get());

        run.alphaInBravosTable = ObjectCast<cSquadDamageTable>(bravo.GetDamageTable())->GetDP(&alpha);
        run.mineFound = mine.IsDetectedBy(2) || mine.GetStatus() == cTrap::eExploded;
        run.runnerTired = tiredAt >= 0;
        run.runnersStopped = stoppedAt >= 0;
        run.healed = stoppedAt >= 0 && runner.GetHPMultiplier() > patientHealth;
        run.gotOff = boardedAt >= 0 && truck->GetPassengersNum() == 0 &&
                     AllMembers(echo, [](cUnit& unit) { return !unit.GetHided() && unit.IsEnabled(); });
        return run;
    }

    static void ExpectEveryPart(const cCombatSceneRun& run)
    {
        EXPECT_GT(run.alphaInBravosTable, 0) << "the enemy's damage table names the attackers";
        EXPECT_TRUE(run.mineFound) << "the walker's side spotted the mine or set it off";
        EXPECT_TRUE(run.runnerTired);
        EXPECT_TRUE(run.runnersStopped) << "exhausted, the runners were stopped";
        EXPECT_TRUE(run.healed) << "the medic healed the runners' lead";
        EXPECT_TRUE(run.boarded) << "the squad boarded the truck";
        EXPECT_TRUE(run.gotOff) << "and got off again";
    }
    static void ExpectAlike(const cCombatSceneRun& first, const cCombatSceneRun& second)
    {
        ASSERT_GE(first.hashes.size(), size_t(3));
        EXPECT_NE(first.hashes.front(), first.hashes[first.hashes.size() - 2]) << "the samples follow the scene";
        ASSERT_EQ(second.hashes.size(), first.hashes.size());
        const auto split = std::mismatch(first.hashes.begin(), first.hashes.end(), second.hashes.begin());
        EXPECT_EQ(split.first, first.hashes.end()) << "the runs part at sample " << (split.first - first.hashes.begin())
                                                   << " of " << first.hashes.size() << " (the last is the trace)";
    }
};
} // namespace

TEST_F(CombatSceneEndToEnd, FireABlastATrapTiringHealingAndATruckRideHashAlikeTwice)
{
    const cBundledEffects effects(true); // the mine's blast is one of its effects
    const cCombatSceneRun first = Play(0, eSceneRole::eAlone);
    ASSERT_GT(first.hashes.size(), size_t(kSceneMs / kSceneSampleMs / 2));
    ExpectEveryPart(first);
    ExpectAlike(first, Play(53, eSceneRole::eAlone));
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(CombatSceneEndToEnd, TheSceneHashesAlikeOnTheHostAndOnTheClientOfANetworkGame)
{
    const cBundledEffects effects(true);
    const cCombatSceneRun host = Play(0, eSceneRole::eHost);
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(host.hashes.size(), size_t(kSceneMs / kSceneSampleMs / 2));
    ExpectEveryPart(host);
    ExpectAlike(host, Play(53, eSceneRole::eClient));
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
