// The demo's squads in action as a player orders and watches them: the real
// program on a copy of the bundled tree, in the editor form on the demo
// level and played, each frame 100 ms of game logic in 10 ms steps, orders
// given through the command path the player's clicks take. Riflemen sent to
// fire at the enemy's riflemen spread their shots over them and the enemy
// knows who hurts him. Worn riflemen sent running tire, and the tired icon
// shows over the soldier; a hit then exhausts them and the squad halts short
// of its goal. The riflemen board the truck and leave it again. Their medic
// heals a hurt comrade. The snipers spot an enemy mine in front of them, the
// mine shows, and ordered to remove it they disarm it and it goes from view.
#include "Common/Network/Commands.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Random.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/Entities/BlastDamageCalculator.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Screens/CommandSubmit.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <cmath>
#include <set>
#include <string>

namespace
{
// The player's order types, as the command panel sends them.
constexpr int kCombatMoveOrder = 1;
constexpr int kCombatFireOrder = 7;
constexpr int kCombatRemoveTrapOrder = 17;
constexpr int kCombatHealOrder = 21;
constexpr int kCombatMountOrder = 22;
constexpr int kCombatUnmountOrder = 23;
constexpr int kCombatRunStyle = 3;
// The player's side.
constexpr int kCombatAlliedSide = 2;
// The tired icon's amber face, and how high over a soldier's model it hangs.
constexpr uint32_t kCombatTiredAmber = 0xFFE0A020u;
constexpr float kCombatGadgetLift = 1.0f;
// Half the icon's side on the 800 x 600 screen, and the pixels of its face
// that show it is there (a third of the round badge).
constexpr float kCombatIconHalf = 10.0f;
constexpr int kCombatIconPixels = 120;
// Each case's game time at most.
constexpr int32_t kCombatCaseMs = 30000;
constexpr int kCombatSeed = 1618;

class DemoCombatGuiTest : public BundledAppTest
{
protected:
    // The demo played without rain, on the test's clock and with the game's
    // streams seeded from the moment it starts: a player's game seeds them
    // from the time of day and plays by the real clock, and a fight's shots
    // and targets would differ from run to run.
    cWorld& PlayTheDemo()
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
        return PlayTheDemoWithoutRain([this] {
            cRandom::Instance()->SeedAll(kCombatSeed);
            m_Clock.Start();
        });
    }

    static tVec3<float> OnGround(cWorld& world, float x, float y)
    {
        return {x, y, world.GetHeightServer()->GetHeight(x, y)};
    }

    // Frames until the condition holds or `ms` more of game time has passed.
    template <class tCondition>
    bool PlayUntil(tCondition condition, int32_t ms)
    {
        const int32_t until = m_Clock.Played() + ms;
        return FramesUntil([&] { return condition() || m_Clock.Played() >= until; }, std::chrono::minutes(4)) &&
               condition();
    }
    void PlayFor(int32_t ms)
    {
        const int32_t until = m_Clock.Played() + ms;
        FramesUntil([&] { return m_Clock.Played() >= until; }, std::chrono::minutes(4));
    }

    static void Order(const cSquad& squad, int order, const cEntity& target)
    {
        CommandSubmit::Submit(new cEntityTargetCommand(int32_t(squad.GetID()), uint8_t(order), int32_t(target.GetID())));
    }
    static void Send(const cSquad& squad, const tVec3<float>& goal)
    {
        CommandSubmit::Submit(new cPosTargetCommand(int32_t(squad.GetID()), kCombatMoveOrder, goal.x, goal.y, goal.z));
    }
    static int ActualOrder(cSquad& squad) { return squad.GetCommandManager()->GetActualCommand().GetType(); }

    // Pixels of the tired icon's face round where it hangs over the soldier.
    int TiredIconPixels(cWorld& world, cUnit& soldier) const
    {
        tVec3<float> anchor = soldier.GetPos();
        anchor.z += soldier.GetModelHeight() + kCombatGadgetLift;
        int px = 0, py = 0;
        if (!DevicePoint(world, anchor, px, py))
            return -1;
        return CountColourAround(px, py, kCombatTiredAmber, int(kCombatIconHalf * float(device->width) / 800.0f), 16);
    }

    static bool IsShown(cEntity& entity)
    {
        cModel* model = entity.GetModel();
        return !entity.GetHided() && model && !model->IsHidden();
    }

    cTestGameClock m_Clock{10, 10};
};
} // namespace

TEST_F(DemoCombatGuiTest, RiflemenOrderedToFireAimAtTheEnemysRiflemenAndTheEnemyKnowsWhoHurtsHim)
{
    cWorld& world = PlayTheDemo();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    cSquad& enemy = Find<cSquad>(world, kEnemyRiflemen);
    // The enemy's riflemen have come round the hill: in line, 35 units east,
    // where the riflemen look.
    const tVec3<float> front = riflemen.GetPos();
    for (int m = 0; m < enemy.GetMemberCount(); ++m)
        enemy.GetMember(m)->SetPos(OnGround(world, front.x + 35.0f, front.y - 6.0f + 4.0f * float(m)));
    ASSERT_TRUE(LookAt(world, front + tVec3<float>{18, 0, 0}));
    Order(riflemen, kCombatFireOrder, enemy);

    const auto targets = [&] {
        std::set<std::string> aimed;
        for (int m = 0; m < riflemen.GetMemberCount(); ++m)
        {
            const CString target = riflemen.GetMember(m)->GetAttackTarget().GetEntityName();
            if (!target.IsEmpty())
                aimed.insert(target.GetString());
        }
        return aimed;
    };
    const auto* table = ObjectCast<cSquadDamageTable>(enemy.GetDamageTable());
    ASSERT_NE(table, nullptr);
    // Every enemy aimed at while the fire is exchanged.
    std::set<std::string> aimedAt;
    EXPECT_TRUE(PlayUntil(
        [&] {
            const std::set<std::string> now = targets();
            aimedAt.insert(now.begin(), now.end());
            return !aimedAt.empty() && table->GetDP(&riflemen) > 0;
        },
        kCombatCaseMs))
        << aimedAt.size() << " enemies aimed at, " << table->GetDP(&riflemen) << " damage recorded";
    for (const std::string& target : aimedAt)
        EXPECT_EQ(target.rfind(std::string(kEnemyRiflemen) + "_", 0), 0u) << target << ": only the enemy's riflemen";
    PlayFor(1000);
    int hurt = 0;
    for (int m = 0; m < enemy.GetMemberCount(); ++m)
        hurt += enemy.GetMember(m)->GetHP() < enemy.GetMember(m)->GetMaxHP();
    EXPECT_GT(hurt, 0) << "the shots hurt";
    CloseLikeAPlayer();
}

TEST_F(DemoCombatGuiTest, WornRiflemenSentRunningShowTheTiredIconAndHaltOnceAHitExhaustsThem)
{
    cWorld& world = PlayTheDemo();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    cUnit& lead = *riflemen.GetMember(0);
    const float tired = float(lead.GetMaxStamina()) * 0.30f, exhausted = float(lead.GetMaxStamina()) * 0.10f;
    const tVec3<float> start = lead.GetPos(), goal = OnGround(world, start.x - 24.0f, start.y);
    ASSERT_TRUE(LookAt(world, (start + goal) * 0.5f));
    // He is worn from a long march: just above the tired line, once the
    // camera is there (resting while it glides, he would get his breath
    // back). His comrades have breath to spare: the first member to tire
    // slows the whole squad to a walk, and which of several equally worn
    // men that is depends on the step each one started running in.
    for (int m = 0; m < riflemen.GetMemberCount(); ++m)
        riflemen.GetMember(m)->SetStaminaMultiplier(m == 0 ? 0.305f : 0.6f);
    EXPECT_LT(TiredIconPixels(world, lead), 4) << "no icon over a fresh soldier";
    CommandSubmit::Submit(new cMovementStyleCommand(int32_t(riflemen.GetID()), kCombatRunStyle));
    Send(riflemen, goal);

    ASSERT_TRUE(PlayUntil([&] { return lead.GetStamina() < tired; }, 10000)) << "running wears him down";
    int mostPixels = 0;
    PlayUntil([&] {
        mostPixels = std::max(mostPixels, TiredIconPixels(world, lead));
        return mostPixels > kCombatIconPixels;
    }, 2000);
    EXPECT_GT(mostPixels, kCombatIconPixels) << "the tired icon over the soldier";

    // An enemy grenade bursts beside him: exhausted, the squad is stopped.
    cWeaponType* grenade = GetEntityHost().GetWeaponTypes()->Lookup("Grenade");
    ASSERT_NE(grenade, nullptr);
    cBlastDamageCalculator().Calculate(nullptr, *grenade, lead.GetPos() + tVec3<float>{0, -4, 0});
    EXPECT_TRUE(PlayUntil([&] { return lead.GetStamina() < exhausted; }, 1000));
    PlayFor(1500); // the stop order reaches every member
    EXPECT_NE(ActualOrder(riflemen), kCombatMoveOrder) << "the run to the goal is over";
    const std::vector<tVec3<float>> halted = MemberPlaces(riflemen);
    PlayFor(3000);
    EXPECT_FALSE(AMemberWalkedFrom(riflemen, halted)) << "the squad stands";
    for (int m = 0; m < riflemen.GetMemberCount(); ++m)
    {
        const tVec3<float> d = riflemen.GetMember(m)->GetPos() - halted[size_t(m)];
        EXPECT_LT(std::hypot(d.x, d.y), 0.1f) << "member " << m << " stands";
    }
    const tVec3<float> left = goal - lead.GetPos();
    EXPECT_GT(std::hypot(left.x, left.y), 5.0f) << "short of the goal";
    CloseLikeAPlayer();
}

TEST_F(DemoCombatGuiTest, RiflemenBoardTheTruckAndLeaveItAgain)
{
    cWorld& world = PlayTheDemo();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    auto& truck = Find<cVehicle>(world, "AlliedTruckCrew1_0");
    // The riflemen have come down from their hill into the valley, a dozen
    // steps west of the truck (the way down takes longer than a case).
    const tVec3<float> parked = truck.GetPos();
    for (int m = 0; m < riflemen.GetMemberCount(); ++m)
        riflemen.GetMember(m)->SetPos(OnGround(world, parked.x - 12.0f - 2.0f * float(m), parked.y));
    ASSERT_TRUE(LookAt(world, parked));
    const int members = riflemen.GetMemberCount();
    const auto seen = [&] {
        int shown = 0;
        for (int m = 0; m < members; ++m)
            shown += IsShown(*riflemen.GetMember(m));
        return shown;
    };
    Order(riflemen, kCombatMountOrder, truck);
    EXPECT_TRUE(PlayUntil([&] { return truck.GetPassengersNum() == members && seen() == 0; }, kCombatCaseMs))
        << truck.GetPassengersNum() << " of " << members << " on board, " << seen() << " still seen";

    // The truck's crew is told to let them off.
    Order(Find<cSquad>(world, "AlliedTruckCrew1"), kCombatUnmountOrder, truck);
    EXPECT_TRUE(PlayUntil([&] { return truck.GetPassengersNum() == 0 && seen() == members; }, kCombatCaseMs))
        << truck.GetPassengersNum() << " still on board, " << seen() << " seen";
    for (int m = 0; m < members; ++m)
    {
        const tVec3<float> d = riflemen.GetMember(m)->GetPos() - truck.GetPos();
        EXPECT_LT(std::hypot(d.x, d.y), 12.0f) << "member " << m << " beside the truck";
    }
    CloseLikeAPlayer();
}

TEST_F(DemoCombatGuiTest, TheRiflemensMedicHealsAHurtComrade)
{
    cWorld& world = PlayTheDemo();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    cUnit& patient = *riflemen.GetMember(0);
    ASSERT_TRUE(LookAt(world, riflemen.GetPos()));
    patient.SetHP(patient.GetMaxHP() / 2);
    const int wounded = patient.GetHP();
    Order(riflemen, kCombatHealOrder, patient);
    EXPECT_TRUE(PlayUntil([&] { return patient.GetHP() > wounded; }, kCombatCaseMs)) << "the medic heals him";
    const int healed = patient.GetHP();
    PlayFor(3000);
    EXPECT_GE(patient.GetHP(), healed) << "healing goes on while the medic works";
    CloseLikeAPlayer();
}

TEST_F(DemoCombatGuiTest, TheSnipersSpotAMineBeforeThemAndOrderedToRemoveItDisarmItAndItGoes)
{
    cWorld& world = PlayTheDemo();
    cSquad& snipers = Find<cSquad>(world, "AlliedSnipers1");
    auto& mine = Find<cTrap>(world, "Mine1");
    // The enemy laid it north-east of the first sniper: where he looks, on
    // ground the brow of his hill does not hide from him; first beyond his
    // reach, then five steps from him.
    const tVec3<float> sniper = snipers.GetMember(0)->GetPos();
    const auto northEast = [&](float distance) {
        const float step = distance * float(M_SQRT1_2);
        return OnGround(world, sniper.x + step, sniper.y + step);
    };
    mine.SetPos(northEast(12.0f));
    ASSERT_TRUE(LookAt(world, sniper));
    PlayFor(2500); // longer than "trap_detection_interval"
    EXPECT_FALSE(mine.IsDetectedBy(kCombatAlliedSide)) << "beyond the snipers' reach";
    EXPECT_FALSE(IsShown(mine)) << "an enemy mine is hidden until spotted";

    mine.SetPos(northEast(5.0f));
    EXPECT_TRUE(PlayUntil([&] { return mine.IsDetectedBy(kCombatAlliedSide); }, 2500)) << "a sniper spots it";
    EXPECT_TRUE(PlayUntil([&] { return IsShown(mine); }, 1000)) << "the spotted mine shows";

    Order(snipers, kCombatRemoveTrapOrder, mine);
    EXPECT_TRUE(PlayUntil([&] { return !mine.IsEnabled() && !IsShown(mine); }, kCombatCaseMs))
        << "disarmed, the mine goes from view";
    CloseLikeAPlayer();
}


