// The squad conditions on real squads: how each finds its squad (and which
// ones post a line when none is found), idle and tasks, moving members,
// forced and player orders, guard mode, defensive ground, reacting, enemies
// in sight, and the printed forms.
#include "Common/Reflection/TerrainTable.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/ScriptFunctions/SquadConditions.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "SquadCallScene.h"
#include "TestSupport/ThrownMessage.h"

#include <memory>

namespace
{
// A fixed point.
class cConditionPoint : public cPosReturn
{
public:
    explicit cConditionPoint(const tVec3<float>& point) : m_Point(point) {}
    tVec3<float> GetPos(cESContext*) override { return m_Point; }

private:
    tVec3<float> m_Point;
};

// The first member of a squad, as a script names a unit.
class cFirstMemberNode : public cCommandTargetReturn
{
public:
    explicit cFirstMemberNode(cSquad& squad) : m_Squad(squad) {}
    cCommandTarget GetCommandTarget(cESContext*) override { return cCommandTarget(m_Squad.GetMember(0)); }

private:
    cSquad& m_Squad;
};

// Ground by cell: the first column (x below 10) open, the rest marsh.
class cDefenceGround : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    int GetValue(int x, int) const override { return x == 0 ? 0 : 1; }
};
cDefenceGround g_DefenceGround;
const cTerrainTypeMap* DefenceGround() { return &g_DefenceGround; }

template <class T>
std::unique_ptr<T> Testing(cObject* squad)
{
    auto condition = std::make_unique<T>();
    if (squad)
        AddNodeOf(*condition, "Squad", squad);
    return condition;
}
} // namespace

TEST_F(SquadCallTest, ConditionsFindTheirSquadAndOnlyThreeComplain)
{
    cESContext squad = SquadContext(alpha), world = WorldContext();
    alpha.GetCommandManager()->AddTask(cAICommand(1));
    // A point for Squad: IsDead does not fall back, IsIdle and HasTask do.
    EXPECT_FALSE(Testing<cSIsDead>(new cConditionPoint({1, 2, 3}))->Evaluate(&squad));
    EXPECT_TRUE(Testing<cSIsIdle>(new cConditionPoint({1, 2, 3}))->Evaluate(&squad));
    EXPECT_TRUE(Testing<cSHasTask>(new cConditionPoint({1, 2, 3}))->Evaluate(&squad));
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cSIsDead: Squad not specified or invalid and no ThisSquad found"}));

    // A unit for Squad: IsActive takes its squad, IsDead and IsIdle complain, HasTask is silent.
    charlie.SetEnabled(false);
    EXPECT_FALSE(Testing<cSIsActive>(new cFirstMemberNode(charlie))->Evaluate(&squad));
    EXPECT_TRUE(Testing<cSIsActive>(new cFirstMemberNode(bravo))->Evaluate(&squad));
    EXPECT_FALSE(Testing<cSIsDead>(new cFirstMemberNode(bravo))->Evaluate(&squad));
    EXPECT_FALSE(Testing<cSIsIdle>(new cFirstMemberNode(bravo))->Evaluate(&squad));
    EXPECT_FALSE(Testing<cSHasTask>(new cFirstMemberNode(alpha))->Evaluate(&squad));
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cSIsDead: Squad not specified or invalid and no ThisSquad found",
                                                              "Squad.IsIdle: invalid squad"}));

    // No squad at all: every condition false, three lines.
    const std::vector<std::unique_ptr<cESCondition>> all = [] {
        std::vector<std::unique_ptr<cESCondition>> conditions;
        for (const char* name : {"cSIsDead", "cSIsActive", "cSIsIdle", "cSHasTask", "cSIsAnyMemberMoving",
                                 "cSIsForceTaskExecMode", "cSIsGuardMode", "cSIsIdealDefendPosition", "cSCanReact",
                                 "cSIsEnemyUnitInLOS"})
            conditions.emplace_back(static_cast<cESCondition*>(cClass::FindClass(name)->CreateObject()));
        return conditions;
    }();
    for (const auto& condition : all)
        EXPECT_FALSE(condition->Evaluate(&world)) << condition->GetClass()->GetName().GetString();
    EXPECT_EQ(scene.TakeErrors(), (std::vector<std::string>{"cSIsDead: Squad not specified or invalid and no ThisSquad found",
                                                              "cSIsActive: Squad not specified or invalid and no ThisSquad found",
                                                              "Squad.IsIdle: invalid squad"}));
}

TEST_F(SquadCallTest, IdleTasksMovingMembersAndOrders)
{
    cESContext context = SquadContext(alpha);
    cSquadCommandManager& manager = *alpha.GetCommandManager();
    const auto idle = Testing<cSIsIdle>(nullptr);
    const auto hasTask = Testing<cSHasTask>(nullptr);
    EXPECT_TRUE(idle->Evaluate(&context));
    EXPECT_FALSE(hasTask->Evaluate(&context));
    manager.AddTask(cAICommand(1));
    EXPECT_TRUE(idle->Evaluate(&context)) << "a waiting task leaves the squad idle";
    EXPECT_TRUE(hasTask->Evaluate(&context));

    const auto forced = Testing<cSIsForceTaskExecMode>(nullptr);
    EXPECT_FALSE(forced->Evaluate(&context));
    manager.GetActualCommand().SetType(1);
    EXPECT_FALSE(idle->Evaluate(&context));
    EXPECT_FALSE(forced->Evaluate(&context)) << "the squad's own order";
    manager.GetActualCommand().SetIssuedByUser(true);
    EXPECT_TRUE(forced->Evaluate(&context)) << "a player's order";
    manager.GetActualCommand().SetType(0);
    alpha.SetForceTaskExec(true);
    EXPECT_TRUE(forced->Evaluate(&context));
    EXPECT_FALSE(Testing<cSIsForceTaskExecMode>(SquadNamed("Bravo"))->Evaluate(&context));

    const auto guard = Testing<cSIsGuardMode>(SquadNamed("Bravo"));
    bravo.SetGuardMode(false);
    EXPECT_FALSE(guard->Evaluate(&context));
    bravo.SetGuardMode(true);
    EXPECT_TRUE(guard->Evaluate(&context));

    const auto moving = Testing<cSIsAnyMemberMoving>(SquadNamed("Alpha"));
    EXPECT_FALSE(moving->Evaluate(&context));
    alpha.GetMember(1)->SetTargetReached(false);
    EXPECT_TRUE(moving->Evaluate(&context));
    cAICommand move(1, cCommandTarget(tVec3<float>{10, 0, 0}));
    move.SetFloatParam2(4);
    alpha.GetMember(1)->SetCommand(move);
    alpha.SetPos({7, 0, 0});
    EXPECT_FALSE(moving->Evaluate(&context)) << "the squad already stands within the move's distance";
    alpha.SetPos({0, 0, 0});
    EXPECT_TRUE(moving->Evaluate(&context));
    EXPECT_FALSE(Testing<cSIsAnyMemberMoving>(nullptr)->Evaluate(&context)) << "no fallback to ThisSquad";

    const auto react = Testing<cSCanReact>(nullptr);
    EXPECT_TRUE(react->Evaluate(&context));
    alpha.GetMember(1)->GetCommand().SetIssuedByUser(true);
    EXPECT_FALSE(react->Evaluate(&context));
    alpha.GetMember(1)->SetEnabled(false);
    EXPECT_TRUE(react->Evaluate(&context)) << "inactive members do not count";

    const auto dead = Testing<cSIsDead>(nullptr);
    EXPECT_FALSE(dead->Evaluate(&context));
    EXPECT_TRUE(Testing<cSIsActive>(nullptr)->Evaluate(&context));
}

TEST_F(SquadCallTest, DefensiveGroundComparesTheTargetWithTheMembersAverage)
{
    scene.host.terrainTable = scene.host.LoadTable<cTerrainTable>(
        TableRow("Open", "cTerrainTableEntry", "ID = 0\r\nDefenceModifier = 1\r\n") +
        TableRow("Marsh", "cTerrainTableEntry", "ID = 1\r\nDefenceModifier = 3\r\n"));
    cTerrainTable::SetTerrainTypeMapSource(&DefenceGround);
    cESContext context = SquadContext(alpha);
    const auto at = [&](float x) {
        cSIsIdealDefendPosition condition;
        condition.SetSourceTerrainTypeEntity(new cConditionPoint({x, 0, 0}));
        return condition.Evaluate(&context);
    };
    EXPECT_TRUE(at(5)) << "the same ground as every member";
    alpha.GetMember(1)->SetPos({20, 0, 0});
    EXPECT_FALSE(at(5)) << "open ground (1) below the average (2)";
    EXPECT_TRUE(at(50));
    EXPECT_FALSE(cSIsIdealDefendPosition().Evaluate(&context)) << "no target";
    cESContext empty = SquadContext(scene.Add("Echo", 1, {0, 0, 0}, 0));
    cSIsIdealDefendPosition membersless;
    membersless.SetSourceTerrainTypeEntity(new cConditionPoint({5, 0, 0}));
    EXPECT_FALSE(membersless.Evaluate(&empty));
    scene.host.terrainTable.reset();
    EXPECT_FALSE(at(50)) << "no terrain table";
    cTerrainTable::SetTerrainTypeMapSource(nullptr);
}

TEST_F(SquadCallTest, EnemiesInSightAreOfTheOtherFightingSide)
{
    const auto inSight = [&](cSquad& squad) {
        cESContext context = SquadContext(squad);
        return cSIsEnemyUnitInLOS().Evaluate(&context);
    };
    scene.Sees(alpha, bravo);
    scene.Sees(alpha, delta);
    scene.Sees(delta, charlie);
    EXPECT_FALSE(inSight(alpha)) << "own side and civilians are no enemies";
    EXPECT_FALSE(inSight(delta)) << "civilians have no enemies";
    scene.Sees(alpha, charlie);
    EXPECT_TRUE(inSight(alpha));
    charlie.GetMember(0)->SetEnabled(false);
    charlie.GetMember(1)->SetEnabled(false);
    EXPECT_FALSE(inSight(alpha)) << "only active members are seen";
}

TEST_F(SquadCallTest, ConditionPrintedForms)
{
    const struct
    {
        std::unique_ptr<cESCondition> node;
        const char* printed;
    } cases[] = {
        {Testing<cSIsDead>(SquadNamed("Bravo")), "Squad.IsDead(Squad:Bravo)"},
        {Testing<cSIsDead>(nullptr), "Squad.IsDead()"},
        {Testing<cSIsActive>(SquadNamed("Bravo")), "Squad.IsActive(Squad:Bravo)"},
        {Testing<cSHasTask>(SquadNamed("Bravo")), "Squad.HasTask(Bravo)"},
        {Testing<cSIsIdle>(SquadNamed("Bravo")), "Squad.IsIdle()"},
        {Testing<cSIsAnyMemberMoving>(nullptr), "Squad.IsAnyMemberMoving(???)"},
        {Testing<cSIsForceTaskExecMode>(nullptr), "Squad.IsInForceTaskExecMode(\"ThisSquad\")"},
        {Testing<cSIsGuardMode>(SquadNamed("Bravo")), "Squad.IsGuard(Bravo)"},
        {Testing<cSIsEnemyUnitInLOS>(nullptr), "Squad.IsEnemyUnitInLOS()"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintedForm(*c.node), c.printed);

    const auto dead = Testing<cSIsDead>(SquadNamed("Bravo"));
    const cProperty* label = dead->GetClass()->FindProperty("TargetName");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Str(dead->GetTargetName()), "T: Bravo");
    EXPECT_EQ(Str(Testing<cSIsDead>(new cConditionPoint({1, 2, 3}))->GetTargetName()), "");
    EXPECT_EQ(ThrownMessage([] { cClass::FindClass("cESCSquad")->CreateObject(); }),
              "cESCSquad cannot be created indirectly.");
}
