// The unit conditions on a world of real squads: what each asks of its unit
// and of the sight records, how it finds its unit, the script errors it
// posts, "AttackerUnit", and the printed forms.
#include "Common/Script/ESIntFunctions.h"
#include "Game/Entities/Weapon.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "Game/ScriptFunctions/UnitConditions.h"
#include "ScriptCallTestSupport.h"
#include "SquadCallScene.h"
#include "UnitCallNodes.h"

#include <memory>

namespace
{
class UnitConditions : public SquadCallTest
{
protected:
    cUnit& Alpha(int index) { return *alpha.GetMember(index); }
    cUnit& Charlie(int index) { return *charlie.GetMember(index); }
    cTestSight& Sight() { return *scene.host.sight; }
};
} // namespace

TEST_F(UnitConditions, IsEqualComparesTheNamedUnitWithThisUnit)
{
    cESContext unit = UnitContext(), squad = SquadContext(alpha);
    EXPECT_TRUE(UnitCall<cUIsEqual>(UnitNamed("Alpha_0"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsEqual>(UnitNamed("Alpha_1"))->Evaluate(&unit));
    EXPECT_TRUE(UnitCall<cUIsEqual>(SquadNamed("Bravo"))->Evaluate(&squad)) << "no unit and no ThisUnit";
    EXPECT_FALSE(cUIsEqual().Evaluate(&squad)) << "an empty Target";
    EXPECT_EQ(PrintedForm(*UnitCall<cUIsEqual>(UnitNamed("Alpha_0"))), "Unit.IsEqual()");
}

TEST_F(UnitConditions, SightConditionsReadTheSightRecords)
{
    Sight().sees.insert({&Alpha(0), &Charlie(1)});
    Sight().records.insert({&Charlie(1), &Alpha(0)});
    cESContext unit = UnitContext(), world = WorldContext();

    EXPECT_TRUE(UnitCall<cUIsUnitInLOS>(UnitNamed("Charlie_1"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsUnitInLOS>(UnitNamed("Charlie_0"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsUnitInLOS>(UnitNamed("Charlie_1"))->Evaluate(&world)) << "no ThisUnit";
    EXPECT_TRUE(UnitCall<cUIsSquadLOS>(SquadNamed("Charlie"))->Evaluate(&unit)) << "some member is seen";
    EXPECT_FALSE(UnitCall<cUIsSquadLOS>(SquadNamed("Bravo"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsSquadLOS>(UnitNamed("Charlie_1"))->Evaluate(&unit)) << "a unit is no squad";

    const auto sight = UnitCall<cUHasLineOfSight>(UnitNamed("Alpha_0"), UnitNamed("Charlie_1"));
    EXPECT_TRUE(sight->Evaluate(&world)) << "Who sees At";
    const auto reverse = UnitCall<cUHasLineOfSight>(UnitNamed("Charlie_1"), UnitNamed("Alpha_0"));
    EXPECT_FALSE(reverse->Evaluate(&world));
    const auto fire = UnitCall<cUHasLineOfFire>(UnitNamed("Alpha_0"), UnitNamed("Charlie_1"));
    EXPECT_TRUE(fire->Evaluate(&world)) << "At's record of Who";
    EXPECT_FALSE(UnitCall<cUHasLineOfFire>(UnitNamed("Alpha_0"), UnitNamed("Charlie_0"))->Evaluate(&world));

    Sight().lineOfSight = false;
    const auto toPoint = UnitCall<cUHasLineOfFire>(UnitNamed("Alpha_0"), new cTestPoint({5, 0, 0}));
    EXPECT_FALSE(toPoint->Evaluate(&world)) << "no weapon: no line of fire to a point";
    EXPECT_FALSE(UnitCall<cUHasLineOfFire>(static_cast<cCommandTargetReturn*>(nullptr), UnitNamed("Charlie_1"))->Evaluate(&world));

    EXPECT_EQ(PrintedForm(cUHasLineOfSight()), "Unit.HasLineOfSight(?? At ??)");
    EXPECT_EQ(PrintedForm(*fire), "Unit.HasLineOfFire(Unit.GetByName(Alpha_0) At Unit.GetByName(Charlie_1))");
}

TEST_F(UnitConditions, SeenBySideCountsPointsAndActiveUnitsTheSideSees)
{
    alpha.SetOwner(1);
    Sight().seenBy.insert({&Charlie(0), 1});
    cESContext unit = UnitContext();
    EXPECT_TRUE(UnitCall<cUIsUnitInLOSBySide>(new cTestPoint({9, 9, 0}))->Evaluate(&unit));
    EXPECT_TRUE(UnitCall<cUIsUnitInLOSBySide>(UnitNamed("Charlie_0"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsUnitInLOSBySide>(UnitNamed("Charlie_1"))->Evaluate(&unit));
    EXPECT_FALSE(cUIsUnitInLOSBySide().Evaluate(&unit)) << "an empty Unit";
    Charlie(0).SetEnabled(false);
    EXPECT_FALSE(UnitCall<cUIsUnitInLOSBySide>(UnitNamed("Charlie_0"))->Evaluate(&unit)) << "inactive";
}

TEST_F(UnitConditions, IsFrozenTakesASquadsFirstMemberAndElseThisUnit)
{
    cSquad& empty = scene.Add("Empty", 1, {0, 0, 0}, 0);
    Alpha(0).ModifyStatus(cUnit::eFrozen, 0);
    cESContext unit = UnitContext();
    EXPECT_TRUE(UnitCall<cUIsFrozen>(SquadNamed("Alpha"))->Evaluate(&unit));
    EXPECT_FALSE(UnitCall<cUIsFrozen>(SquadNamed("Bravo"))->Evaluate(&unit));
    EXPECT_TRUE(UnitCall<cUIsFrozen>(SquadNamed("Empty"))->Evaluate(&unit)) << "an empty squad: ThisUnit";
    EXPECT_TRUE(UnitCall<cUIsFrozen>(new cTestPoint({1, 1, 0}))->Evaluate(&unit)) << "a point: ThisUnit";
    EXPECT_FALSE(UnitCall<cUIsFrozen>(UnitNamed("Alpha_1"))->Evaluate(&unit));
    EXPECT_EQ(empty.GetMemberCount(), 0);
}

TEST_F(UnitConditions, FlagsThatAreTakenAnswerOncePerEvent)
{
    cESContext unit = UnitContext();
    Alpha(0).BeginFire(7, cCommandTarget());
    Alpha(0).Trigger();
    cUHasShotInLastFrame shot;
    cUHasTriggered triggered;
    EXPECT_TRUE(shot.Evaluate(&unit));
    EXPECT_FALSE(shot.Evaluate(&unit));
    EXPECT_TRUE(triggered.Evaluate(&unit));
    EXPECT_FALSE(triggered.Evaluate(&unit));
    Alpha(0).SetFireCompleted(true);
    EXPECT_TRUE(cUHasFireCompleted().Evaluate(&unit));
    EXPECT_TRUE(cUIsInShootAngle().Evaluate(&unit));
    EXPECT_TRUE(scene.TakeErrors().empty());
}

TEST_F(UnitConditions, ConditionsWithoutThisUnitPostTheirMessageOnEveryRun)
{
    cESContext world = WorldContext();
    const struct
    {
        std::unique_ptr<cESCondition> call;
        const char* message;
    } rows[] = {{std::make_unique<cUHasShotInLastFrame>(), "Unit.HasShotInLastFrame: No ThisUnit found"},
                {std::make_unique<cUIsTurnCompleted>(), "cUIsTurnCompleted: ThisUnit not found"},
                {std::make_unique<cUIsInShootAngle>(), "cUIsInShootAngle: ThisUnit not found"},
                {std::make_unique<cUHasTriggered>(), "cUHasTriggered: ThisUnit not found"},
                {std::make_unique<cUHasFireCompleted>(), "cUHasFireCompleted: ThisUnit not found"},
                {std::make_unique<cUCanAttack>(), "cUCanAttack: Source unit not found"}};
    for (const auto& row : rows)
    {
        EXPECT_FALSE(row.call->Evaluate(&world));
        EXPECT_FALSE(row.call->Evaluate(&world));
        EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{row.message, row.message}));
    }
    for (auto* silent : {static_cast<cESCondition*>(new cUIsAnyMemberFiring), static_cast<cESCondition*>(new cUIsUserCommand),
                         static_cast<cESCondition*>(new cUIsMoveTargetReached)})
    {
        EXPECT_FALSE(silent->Evaluate(&world));
        delete silent;
    }
    EXPECT_TRUE(scene.TakeErrors().empty());
}

TEST_F(UnitConditions, AnyMemberFiringCountsActiveMembersWithinTheFiringInterval)
{
    scene.host.SetParameters({{"firing_time_interval", "100"}}); // 10 units of world time
    scene.host.worldGameTime = 20;
    cESContext unit = UnitContext();
    cUIsAnyMemberFiring firing;
    EXPECT_FALSE(firing.Evaluate(&unit));
    Alpha(1).SetLastShootTime(15);
    EXPECT_TRUE(firing.Evaluate(&unit)) << "a mate counts";
    Alpha(1).SetEnabled(false);
    EXPECT_FALSE(firing.Evaluate(&unit)) << "an inactive one does not";
    Alpha(0).SetLastShootTime(10);
    EXPECT_FALSE(firing.Evaluate(&unit)) << "10 ago is out of the interval";
}

TEST_F(UnitConditions, UserCommandAndReachedTarget)
{
    cESContext unit = UnitContext();
    cAICommand command;
    command.SetIssuedByUser(true);
    Alpha(0).SetCommand(command);
    EXPECT_TRUE(cUIsUserCommand().Evaluate(&unit));
    Alpha(0).SetTargetReached(false);
    EXPECT_FALSE(cUIsMoveTargetReached().Evaluate(&unit));
    Alpha(0).SetTargetReached(true);
    EXPECT_TRUE(cUIsMoveTargetReached().Evaluate(&unit));
}

TEST_F(UnitConditions, UnderAttackNamesTheFirstActiveAttackerOfAnotherSide)
{
    cESContext unit = UnitContext();
    cUIsUnderAttack attacked;
    bravo.GetMember(0)->SetAttackTarget(cCommandTarget(&Alpha(0)));
    EXPECT_FALSE(attacked.Evaluate(&unit)) << "a squad of the same side";
    EXPECT_EQ(unitMachine.GetVariable("AttackerUnit"), nullptr);

    Charlie(0).SetAttackTarget(cCommandTarget(&Alpha(0)));
    Charlie(1).SetAttackTarget(cCommandTarget(&Alpha(0)));
    Charlie(0).SetEnabled(false);
    ASSERT_TRUE(attacked.Evaluate(&unit));
    const auto* attacker = ObjectCast<cCommandTarget>(unitMachine.GetVariable("AttackerUnit"));
    ASSERT_NE(attacker, nullptr);
    EXPECT_EQ(attacker->GetEntity(), &Charlie(1)) << "the inactive first member is passed over";

    attacked.SetArgument(UnitNamed("Alpha_1"));
    EXPECT_FALSE(attacked.Evaluate(&unit));
    EXPECT_EQ(ObjectCast<cCommandTarget>(unitMachine.GetVariable("AttackerUnit"))->GetEntity(), &Charlie(1))
        << "left as it was";
    EXPECT_EQ(PrintedForm(attacked), "Unit.IsUnderAttack()");
}

TEST_F(UnitConditions, CanAttackNeedsAnAttackerAndALivingTarget)
{
    cESContext unit = UnitContext();
    EXPECT_TRUE(cUCanAttack().Evaluate(&unit)) << "ThisUnit attacks, no target";
    const auto call = UnitCall<cUCanAttack>(SquadNamed("Bravo"), UnitNamed("Charlie_0"));
    EXPECT_TRUE(call->Evaluate(&unit)) << "a squad source falls back to ThisUnit";
    Charlie(0).ModifyStatus(cUnit::eDead, 0);
    EXPECT_FALSE(call->Evaluate(&unit));
    EXPECT_TRUE(scene.TakeErrors().empty());
    EXPECT_EQ(PrintedForm(cUCanAttack()), "Unit.CanAttack(\"ThisUnit\",NULL)");
}

TEST_F(UnitConditions, ShootRangeAndIdealPositionUseTheChosenWeaponAndSight)
{
    scene.host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType", "MaxRange = 50\r\n"));
    auto* rifle = new cWeapon;
    rifle->SetWeaponTypeName("Rifle");
    Alpha(0).InsertWeapon(rifle, -1);
    cESContext unit = UnitContext();
    EXPECT_TRUE(UnitCall<cUIsInShootRange>(new cTestPoint({30, 40, 0}))->Evaluate(&unit)) << "exactly 50";
    EXPECT_FALSE(UnitCall<cUIsInShootRange>(new cTestPoint({30, 40.1f, 0}))->Evaluate(&unit));
    unitMachine.SetVariable("WeaponType", new cESFIntConst(8), kVarOwned);
    EXPECT_FALSE(UnitCall<cUIsInShootRange>(new cTestPoint({1, 0, 0}))->Evaluate(&unit)) << "no weapon of the style";

    EXPECT_TRUE(UnitCall<cUIsIdealShootPosition>(UnitNamed("Bravo_0"))->Evaluate(&unit)) << "a friend";
    EXPECT_FALSE(UnitCall<cUIsIdealShootPosition>(UnitNamed("Charlie_0"))->Evaluate(&unit)) << "an unseen enemy";
    Sight().sees.insert({&Alpha(0), &Charlie(0)});
    EXPECT_TRUE(UnitCall<cUIsIdealShootPosition>(UnitNamed("Charlie_0"))->Evaluate(&unit));
    EXPECT_TRUE(Sight().queries.empty()) << "no sight line drawn for units";
    Sight().lineOfSight = false;
    EXPECT_FALSE(UnitCall<cUIsIdealShootPosition>(new cTestPoint({5, 5, 0}))->Evaluate(&unit));
    ASSERT_EQ(Sight().queries.size(), 1u);
    EXPECT_EQ(Sight().queries[0].mask, 63);
    EXPECT_EQ(Sight().queries[0].range, -1.0f);

    cUIsTargetReachable reachable;
    EXPECT_EQ(reachable.GetMovementStyle(), -1);
    EXPECT_FALSE(reachable.Evaluate(&unit)) << "no Target";
    reachable.SetArgument(new cTestPoint({5, 5, 0}));
    EXPECT_TRUE(reachable.Evaluate(&unit));
    EXPECT_EQ(PrintedForm(cUIsTargetReachable()), "Unit.IsTargetReachable(??)");
}
