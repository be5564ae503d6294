// Two hostile squads in the real game on a copy of the bundled data tree: a
// level the test writes holds the player's squad of three riflemen and one
// enemy rifleman along the demo valley. The player's orders go in as player
// commands (a move, then fire at the enemy); the riflemen are the bundled
// soldiers with the bundled rifle, walking the path finder's paths on their
// own movers. An enemy grenade wounds one of the player's riflemen on the
// way; the squads close in, fire, the enemy dies and the side check sees
// the enemy side defeated. A second run ends in the same state every second.
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/Recorder.h"
#include "Game/App/World.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Screens/CommandSubmit.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Each command step: a MOVE walks to the member's place in the formation
// around the target, a FIRE aims at the target and fires.
const char* const kFightDutyEvent =
    "[Fixture.Duty : cESEvent]\n{\nName = Fixture.Duty\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cESIf]\n{\n[Condition : cESCNumEquals]\n{\n[Value1 : cUGetCommandType]\n{\n}\n"
    "[Value2 : cESFIntConst]\n{\nValue = 1\n}\n}\n"
    "[Then *]\n{\n[: cUSetMoveTarget]\n{\nTranslate = 1\n[Target : cUGetCommandTarget]\n{\n}\n}\n}\n}\n"
    "[: cESIf]\n{\n[Condition : cESCNumEquals]\n{\n[Value1 : cUGetCommandType]\n{\n}\n"
    "[Value2 : cESFIntConst]\n{\nValue = 7\n}\n}\n"
    "[Then *]\n{\n[: cUSetAttackTarget]\n{\n[Target : cUGetCommandTarget]\n{\n}\n}\n[: cUFire]\n{\n}\n}\n}\n"
    "}\n}\n";
// The enemy fires at the player's squad whenever it can.
const char* const kFightDefendEvent =
    "[Fixture.Defend : cESEvent]\n{\nName = Fixture.Defend\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cUAttackTargetSelection]\n{\n[Target : cCWaypointByName]\n{\nName = Alpha\n}\n}\n"
    "[: cUFire]\n{\n}\n"
    "}\n}\n";
// The squads hand out the head of their task list (the squad's own orders
// script, which the game's AI scripts stand for here).
const char* const kFightLeadEvent =
    "[Fixture.Lead : cESEvent]\n{\nName = Fixture.Lead\nEnabled = 1\nType = 8\n[Procedures *]\n{\n"
    "[: cSProcessNextTask]\n{\n}\n"
    "}\n}\n";
constexpr const char* kFightSquadPrototype = "[FightSquad : cSquad]\n{\nName = \"FightSquad\"\n}\n";

constexpr int kFightMoveOrder = 1;
constexpr int kFightFireOrder = 7;
constexpr int kFightAlphaMembers = 3;
constexpr int kFightMaxHP = 60;
constexpr int kFightFrameMs = 50;
constexpr int kFightSeconds = 120;
constexpr int kFightFireAtSecond = 40;
// An enemy grenade lands by the last of the player's riflemen on the way.
constexpr int kFightBlastAtSecond = 5;

// On the demo valley's line, y = 128 + 40 sin(x / 45): the player's squad
// starts in the west, out of rifle range of the enemy, and is sent to a
// place well inside it.
float ValleyY(float x) { return 128.0f + 40.0f * std::sin(x / 45.0f); }
constexpr float kAlphaX = 40.0f, kBravoX = 110.0f, kAlphaGoalX = 80.0f;

float FightDistance(const tVec3<float>& a, const tVec3<float>& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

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

struct cFightRun
{
    int enemyMaxHP = 0;
    float startGap = 0;      // Alpha_0 to the enemy at the start
    float gapWhenFiring = 0; // the same when the fire order goes in
    std::vector<int> enemyHP; // every second
    int enemyDiedAt = -1;     // the second it was first dead
    int alphaHPLostToFire = 0; // after the grenade
    int blastHP = -1; // the rifleman by the grenade, after it
    std::vector<bool> endingsBefore, endingsAfter;
    std::vector<uint64_t> hashes; // every second
};

cEntity* FightEntity(cWorld& world, const char* name)
{
    return ObjectCast<cEntity>(world.GetEntities().Find(name));
}

template <class T>
T* FightPlace(cGame& game, const char* prototype, const char* name, const tVec3<float>& position, int side)
{
    constexpr uint32_t kShareCompanions = 1;
    auto* entity = static_cast<T*>(ObjectCast<cEntity>(game.GetPrototypes()->Get(prototype))->Clone(&kShareCompanions));
    entity->SetName(name);
    entity->SetOwner(side);
    entity->SetPos(position);
    return entity;
}

void PlaceFightSquad(cGame& game, const char* name, int side, float x, int members, const char* events)
{
    const tVec3<float> at{x, ValleyY(x), GetEntityHost().GetGroundHeight(x, ValleyY(x))};
    auto* squad = FightPlace<cSquad>(game, "FightSquad", name, at, side);
    squad->SetEventNames("Fixture.Lead");
    squad->Init();
    for (int m = 0; m < members; ++m)
    {
        const float y = at.y + 3.0f * float(m);
        auto* unit = FightPlace<cUnit>(game, "Rifleman", (std::string(name) + "_" + std::to_string(m)).c_str(),
                                       {x, y, GetEntityHost().GetGroundHeight(x, y)}, side);
        unit->SetSquadName(name);
        unit->SetEventNames(events);
        auto* rifle = new cWeapon;
        rifle->SetWeaponTypeName("Rifle");
        unit->InsertWeapon(rifle, -1);
        unit->Init();
    }
}

class SquadFightEndToEnd : public ::testing::Test
{
protected:
    SquadFightEndToEnd()
    {
        RunStartupRegistration(); // the demo level's weather reads the scene's material passes
        std::filesystem::copy(VANTREL_DATA_FOLDER, m_Tree.Root(), std::filesystem::copy_options::recursive);
        m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Duty.inf", kFightDutyEvent);
        m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Defend.inf", kFightDefendEvent);
        m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Lead.inf", kFightLeadEvent);
        m_Tree.Write("inf/Prototypes/FightSquad.inf", kFightSquadPrototype);
        m_Previous = SetMessageBoxHandler([this](const char* text, const char*, unsigned) {
            m_Boxes.emplace_back(text);
            return IDOK;
        });
    }
    ~SquadFightEndToEnd() override { SetMessageBoxHandler(m_Previous); }

    cGame::cServices Services(cTrace& trace)
    {
        cGame::cServices services = RecordingServices(trace);
        m_Now = std::max(GameLogicTimerServer.GetSourceTime(), VisualTimerServer.GetSourceTime());
        services.stepTimer = [this](cTimerServer& server) {
            server.SetSourceTime(m_Now);
            server.Update();
        };
        return services;
    }
    // Riflemen of the bundled kind, with hit points the test can count.
    static void ArmPrototypes(cGame& game)
    {
        ObjectCast<cUnit>(game.GetPrototypes()->Get("Rifleman"))->GetStats()->InsertMaxHP(new cInt(kFightMaxHP), -1);
    }

    // The demo level with the two squads, saved as the level both runs load.
    void WriteFightLevel()
    {
        cTrace trace;
        cGame game(Services(trace));
        ArmPrototypes(game);
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        PlaceFightSquad(game, "Alpha", 2, kAlphaX, kFightAlphaMembers, "Fixture.Duty");
        PlaceFightSquad(game, "Bravo", 1, kBravoX, 1, "Fixture.Defend");
        game.GetWorld()->SaveLevel("levels/fight.level");
    }

    void RunFrames(cGame& game, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            m_Now += kFightFrameMs;
            game.Update();
        }
    }

    cFightRun Fight(int padding)
    {
        // Blocks of several sizes held across the run move later allocations about.
        std::vector<std::unique_ptr<char[]>> paddingBlocks;
        for (int i = 0; i < padding; ++i)
            paddingBlocks.emplace_back(new char[size_t(24 + 40 * i)]);
        cTrace trace;
        cGame game(Services(trace));
        ArmPrototypes(game);
        game.LoadOrSaveLevel("levels/fight.level", cGame::kLoadMode);
        game.StartGame();
        cRandom::Instance()->SeedStreams(17);
        GameLogicTimerServer.Reset();
        cWorld& world = *game.GetWorld();
        auto* alpha = ObjectCast<cSquad>(FightEntity(world, "Alpha"));
        auto* bravo = ObjectCast<cSquad>(FightEntity(world, "Bravo"));
        auto* enemy = ObjectCast<cUnit>(FightEntity(world, "Bravo_0"));
        auto* lead = ObjectCast<cUnit>(FightEntity(world, "Alpha_0"));
        EXPECT_TRUE(alpha && bravo && enemy && lead);
        if (!alpha || !bravo || !enemy || !lead)
            return {};
        EXPECT_EQ(alpha->GetMemberCount(), kFightAlphaMembers) << "the members joined their squad from the level";
        auto& gui = static_cast<cRecordingGui&>(game.GetGui());

        cFightRun run;
        run.enemyMaxHP = enemy->GetMaxHP(); // the enemy's hit points follow the difficulty
        run.startGap = FightDistance(lead->GetPos(), enemy->GetPos());
        world.CheckSideDefeat(0);
        run.endingsBefore = gui.endings;
        const float goalX = kAlphaGoalX, goalY = ValleyY(kAlphaGoalX);
        CommandSubmit::Submit(new cPosTargetCommand(int32_t(alpha->GetID()), kFightMoveOrder, goalX, goalY,
                                                    GetEntityHost().GetGroundHeight(goalX, goalY)));
        for (int second = 1; second <= kFightSeconds; ++second)
        {
            if (second == kFightFireAtSecond)
            {
                run.gapWhenFiring = FightDistance(lead->GetPos(), enemy->GetPos());
                CommandSubmit::Submit(
                    new cEntityTargetCommand(int32_t(alpha->GetID()), kFightFireOrder, int32_t(enemy->GetID())));
            }
            if (second == kFightBlastAtSecond)
            {
                run.blastHP = Grenade(world, *enemy);
                run.alphaHPLostToFire = SquadHP(*alpha);
            }
            RunFrames(game, 1000 / kFightFrameMs);
            run.enemyHP.push_back(enemy->GetHP());
            if (run.enemyDiedAt < 0 && enemy->IsDead())
                run.enemyDiedAt = second;
            cFightHash hash;
            for (int m = 0; m < alpha->GetMemberCount(); ++m)
                if (cUnit* member = alpha->GetMember(m))
                {
                    hash.Add(uint64_t(member->GetHP()));
                    hash.Add(member->GetPos().x);
                    hash.Add(member->GetPos().y);
                }
            hash.Add(uint64_t(enemy->GetHP()));
            hash.Add(enemy->GetPos().x);
            hash.Add(enemy->GetPos().y);
            for (int stream : {int(cRandom::eShot), int(cRandom::eSelvorthWeapon)})
                hash.Add(uint64_t(uint32_t(cRandom::Instance()->GetSeed(stream))));
            run.hashes.push_back(hash.Get());
        }
        run.alphaHPLostToFire -= SquadHP(*alpha);
        world.CheckSideDefeat(0);
        run.endingsAfter = gui.endings;
        return run;
    }

    static int SquadHP(cSquad& squad)
    {
        int hp = 0;
        for (int m = 0; m < squad.GetMemberCount(); ++m)
            if (cUnit* member = squad.GetMember(m))
                hp += member->GetHP();
        return hp;
    }
    // The bundled grenade's blast four units east of Alpha_2, thrown by the
    // enemy; Alpha_2's hit points after it.
    static int Grenade(cWorld& world, cUnit& thrower)
    {
        auto* target = ObjectCast<cUnit>(FightEntity(world, "Alpha_2"));
        const cWeaponTypeCollection* types = GetEntityHost().GetWeaponTypes();
        cWeaponType* grenade = types ? types->Lookup("Grenade") : nullptr;
        if (!target || !grenade)
            return -1;
        cBlastDamageCalculator().Calculate(&thrower, *grenade, target->GetPos() + tVec3<float>{4, 0, 0});
        return target->GetHP();
    }

    const cTempTree m_Tree;
    const cDataRootGuard m_Root{m_Tree.Root()};
    int32_t m_Now = 0;
    std::vector<std::string> m_Boxes;
    tMessageBoxHandler m_Previous;
};
} // namespace

// Waits for the squads' order scripts: the player's order reaches the squad's
// task list behind the ending of its current command, and nothing in the
// bundled data ends a task and hands out the next yet (the test's own
// "Fixture.Lead" hands out the head task only, which is that ending).
TEST_F(SquadFightEndToEnd, DISABLED_TheSquadsCloseInFireAndTheEnemySideIsDefeatedAlikeTwice)
{
    WriteFightLevel();
    const cFightRun first = Fight(0);
    ASSERT_EQ(first.enemyHP.size(), size_t(kFightSeconds));
    EXPECT_GT(first.startGap, 60.0f) << "the squads start out of rifle range";
    EXPECT_LT(first.gapWhenFiring, first.startGap - 20.0f) << "the player's squad walked towards the enemy";
    EXPECT_EQ(first.enemyHP[kFightFireAtSecond - 2], first.enemyMaxHP) << "no shot before the fire order";
    ASSERT_GE(first.enemyDiedAt, kFightFireAtSecond)
        << "the enemy dies under fire; hit points each second " << ::testing::PrintToString(first.enemyHP)
        << ", gaps " << first.startGap << " and " << first.gapWhenFiring;
    for (size_t i = 1; i < first.enemyHP.size(); ++i)
        EXPECT_LE(first.enemyHP[i], first.enemyHP[i - 1]) << "hit points only fall, second " << i + 1;
    EXPECT_GT(first.blastHP, 0) << "the grenade wounds";
    EXPECT_LT(first.blastHP, kFightMaxHP) << "the rifleman by the grenade";
    EXPECT_GT(first.alphaHPLostToFire, 0) << "the enemy fired back";
    EXPECT_TRUE(first.endingsBefore.empty()) << "both sides stand at the start";
    EXPECT_EQ(first.endingsAfter, std::vector<bool>{true}) << "the side check sees the enemy side defeated";

    const cFightRun second = Fight(41);
    EXPECT_EQ(second.enemyHP, first.enemyHP);
    EXPECT_EQ(second.enemyDiedAt, first.enemyDiedAt);
    EXPECT_EQ(second.hashes, first.hashes) << "the same state every second after the same orders";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
