// The Info window's pages over a scene of real squads and units: which unit
// they follow, the unit's status texts and the enemies it sees, the attack
// breakdown's figures, the unit's flag and the terrain and sight tests
// towards the mouse, the squad's command texts, the classes the registry
// refuses to make, and a page that outlives what it tracked.
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/InfoPageRegistry.h"
#include "Editor/Windows/SquadCommandInfo.h"
#include "Editor/Windows/TerrainInfo.h"
#include "Editor/Windows/UnitCommandInfo.h"
#include "Editor/Windows/UnitStatusInfo.h"
#include "Editor/Windows/VMLogInfo.h"

#include "Game/AI/SquadCommandManager.h"
#include "Game/Entities/UnitCompanions.h"
#include "Platform/Framework/WindowMessages.h"

#include "TestSupport/ThrownMessage.h"

#include "InfoTestScene.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Owner numbers passed to AddSquad. Owner 1 is also the attacker's owner for which the difficulty
// factor counts; owner 2 gets 1.00.
constexpr int kInfoAllied = 1;
constexpr int kInfoEnemy = 2;
// Command types as the pages print them: 1 reads "MOVE" and 7 reads "FIRE" in the texts expected
// below.
constexpr int kInfoMoveCommand = 1;
constexpr int kInfoFireCommand = 7;

// Each case builds squads in the scene, sets the selection, the member index or the mouse pick in
// scene.game, calls a page's Update and reads the page's getters. Update takes no argument, so a
// page finds the selection by itself, and its texts and figures are as old as its last Update: a
// change in the scene shows only after the next call.
class InfoPagesTest : public testing::Test
{
protected:
    static std::string Text(const CString& text) { return text.GetString(); }
    // Two decimals, as the attack record prints its numbers: 5 gives "5.00", and the distance text
    // adds " m" to that.
    static std::string Figure(float value)
    {
        CString text;
        text.Format("%.2f", value);
        return text.GetString();
    }
    // Gives the record inside the status page itself and not a copy, so what is read through it
    // follows each status.Update().
    cUnitStatusInfo::cAttackInfo& Attack() { return status.GetAttackInfo(); }

    // Declared before the pages: members are destroyed in reverse order, so the scene's squads and
    // units still exist while the pages are torn down.
    cInfoTestScene scene;
    // Pages of the fixture's own, not the registry's. Update renames some pages, and the
    // registry's set lasts as long as the process, so renaming those here would reach into other
    // cases.
    cUnitStatusInfo status;
    cUnitCommandInfo commands;
    cTerrainInfo terrain;
    cSquadCommandInfo squadInfo;
};
} // namespace

// The order is checked by class name on the registry's pages, but the names on freshly made pages,
// because a registry page may already carry the name of a terrain, unit or squad.
TEST_F(InfoPagesTest, TheRegistryHoldsThePagesInListOrder)
{
    const cInfoPageRegistry* registry = cInfoPageRegistry::Instance();
    ASSERT_EQ(registry->GetCount(), 5);
    // Pages named as made; "Terrain", "Unit Commands" and "Squad.CommandInfo" rename themselves when they update.
    const std::pair<const char*, std::string> pages[] = {{"cTerrainInfo", Text(terrain.GetName())},
                                                         {"cUnitStatusInfo", Text(status.GetName())},
                                                         {"cUnitCommandInfo", Text(commands.GetName())},
                                                         {"cSquadCommandInfo", Text(squadInfo.GetName())},
                                                         {"cVMLogInfo", Text(cVMLogInfo().GetName())}};
    const char* const names[] = {"Terrain", "Unit.StatusInfo", "Unit Commands", "Squad.CommandInfo", "VM Log"};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Text(registry->GetAt(i)->GetClass()->GetName()), pages[i].first);
        EXPECT_EQ(pages[i].second, names[i]);
    }
    // One past the last index: GetAt answers null here, so a caller can test the result.
    EXPECT_EQ(registry->GetAt(5), nullptr);
    EXPECT_EQ(registry, cInfoPageRegistry::Instance()) << "one registry";
}

TEST_F(InfoPagesTest, SomePageClassesCannotBeMadeByName)
{
    for (const char* name : {"cInfoObject", "cVMLogInfo", "cUnitCommandInfo", "cTerrainInfo",
                             "cUnitStatusInfo::cAttackInfo", "cUnitStatusInfo::cDefenceInfo"})
    {
        cClass* metaclass = cClass::FindClass(name);
        ASSERT_NE(metaclass, nullptr) << name;
        // The delete matters only if CreateObject returns after all: the object is then freed, and
        // the comparison fails for want of the message.
        EXPECT_EQ(ThrownMessage([&] { delete metaclass->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
    }
    // The counterpart: these two classes can be made by name, and the caller owns the object it
    // gets.
    for (const char* name : {"cUnitStatusInfo", "cSquadCommandInfo"})
    {
        cObject* made = cClass::FindClass(name)->CreateObject();
        EXPECT_NE(made, nullptr) << name;
        delete made;
    }
    EXPECT_EQ(cClass::FindClass("cUnitStatusInfo::cAttackInfo")->FindProperty("Name"), nullptr)
        << "the record's class starts at cObject";
}

TEST_F(InfoPagesTest, TheSelectionIsTheSquadsMemberAtTheScreensIndex)
{
    cSquad& squad = scene.AddSquad("Alpha", kInfoAllied, 3, {0, 0, 0});
    // This page's Update returns true even with nothing selected, while the status, terrain and
    // squad pages return false in the cases below.
    EXPECT_TRUE(commands.Update()) << "no selection still rebuilds";
    EXPECT_EQ(Text(commands.GetName()), "Unit Commands");

    // Only a selected squad counts for this page. The VM Log page differs: it also follows a unit
    // that is selected directly.
    scene.game.SelectOnly(squad.GetMember(1));
    commands.Update();
    EXPECT_EQ(Text(commands.GetName()), "Unit Commands") << "a unit selected is no squad selected";

    scene.game.SelectOnly(&squad);
    scene.game.currentMember = 2;
    commands.Update();
    EXPECT_EQ(Text(commands.GetName()), "Alpha2");
    // The squad has members 0 to 2, so 7 is out of range and the page falls back to member 0
    // instead of showing no unit.
    scene.game.currentMember = 7;
    commands.Update();
    EXPECT_EQ(Text(commands.GetName()), "Alpha0") << "an index beyond the members stands for member 0";

    cSquad& empty = scene.AddSquad("Empty", kInfoAllied, 0, {0, 0, 0});
    scene.game.SelectOnly(&empty);
    // Asked directly, because a page cannot show the difference: the result is false for want of a
    // unit, yet the squad is filled in. A false result therefore does not mean that no squad is
    // selected.
    cInfoSelection selection;
    EXPECT_FALSE(GetInfoSelection(selection));
    EXPECT_EQ(selection.squad, &empty);
    EXPECT_EQ(selection.unit, nullptr) << "a squad without members gives no unit";
}

TEST_F(InfoPagesTest, UnitCommandsShowTheCommandsAndWaypoints)
{
    cSquad& squad = scene.AddSquad("Alpha", kInfoAllied, 1, {0, 0, 0});
    cUnit& unit = *squad.GetMember(0);
    cAICommand command(kInfoMoveCommand);
    // The parameter, state and sub-state get the different values 4, 3 and 5, so a page that mixed
    // up two of them would fail.
    command.SetIntParam(4);
    unit.SetCommand(command);
    unit.SetPendingCommand(cAICommand(kInfoFireCommand));
    unit.SetCommandState(3);
    unit.SetCommandSubState(5);
    unit.AddWaypoint(cCommandTarget(tVec3<float>{5, 5, 0}));
    scene.game.SelectOnly(&squad);

    EXPECT_TRUE(commands.Update());
    EXPECT_EQ(Text(commands.GetActualCommand()), "MOVE");
    EXPECT_EQ(Text(commands.GetPendingCommand()), "FIRE");
    EXPECT_EQ(commands.GetCommandState(), 3);
    EXPECT_EQ(commands.GetCommandSubState(), 5);
    EXPECT_EQ(commands.GetIntParam(), 4);
    // Compared with the unit's own count; the next check keeps the two from agreeing merely
    // because both are zero.
    EXPECT_EQ(commands.GetWaypoints(), unit.GetWaypointCount());
    EXPECT_GT(commands.GetWaypoints(), 0);
}

TEST_F(InfoPagesTest, StatusTextsListTheFlagsInTheirOrder)
{
    cSquad& squad = scene.AddSquad("Alpha", kInfoAllied, 1, {0, 0, 0});
    cUnit& unit = *squad.GetMember(0);
    scene.game.SelectOnly(&squad);
    // Each flag that is set adds its word and " | ", so the last separator stays and status 0
    // gives an empty text. The squad's words do not follow the bit values: bit 4, "Unmounting", is
    // printed between the two words of bits 1 and 2, as the last case shows.
    struct cCase
    {
        int unitStatus;
        int squadStatus;
        const char* unitText;
        const char* squadText;
    };
    const cCase cases[] = {
        {1 | 4, 1 | 2, "Active | Mounted | ", "Mounted | Mounting | "},
        {2, 4, "Dead | ", "Unmounting | "},
        {0, 0, "", ""},
        {1 | 2 | 4, 1 | 2 | 4, "Active | Dead | Mounted | ", "Mounted | Unmounting | Mounting | "},
    };
    for (const cCase& c : cases)
    {
        unit.SetUnitStatus(c.unitStatus);
        squad.SetStatus(c.squadStatus);
        // The same page goes through all cases, so each Update must build its texts anew; words
        // left from the case before would show.
        EXPECT_FALSE(status.Update());
        EXPECT_EQ(Text(status.GetUnitStatus()), c.unitText) << c.unitStatus;
        EXPECT_EQ(Text(status.GetSquadStatus()), c.squadText) << c.squadStatus;
    }
    EXPECT_EQ(Text(status.GetUnitName()), "Alpha0");
    EXPECT_EQ(Text(status.GetHP()), "40/40");
}

TEST_F(InfoPagesTest, SeeingListsTheActiveEnemiesTheUnitSees)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 2, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 3, {50, 0, 0});
    cUnit& unit = *own.GetMember(0);
    scene.game.SelectOnly(&own);
    // The pairs read watcher first, then the one seen. All four are entered, the friend too, so
    // whoever is missing from the text was left out by the page and not by the sight test.
    for (cUnit* seen : {own.GetMember(1), enemies.GetMember(0), enemies.GetMember(1), enemies.GetMember(2)})
        scene.host.sight->sees.insert({&unit, seen});
    // Status 0 clears the active flag of the middle enemy, so the list has to skip one and go on
    // to Enemy2.
    enemies.GetMember(1)->SetUnitStatus(0);

    status.Update();
    EXPECT_EQ(Text(status.GetSeeing()), "Enemy0, Enemy2, ") << "a friend and an inactive enemy are left out";
}

TEST_F(InfoPagesTest, TheAttackBreakdownFollowsTheDistance)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 1, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 1, {0, 0, 0});
    cUnit& unit = *own.GetMember(0);
    cUnit& target = *enemies.GetMember(0);
    scene.game.SelectOnly(&own);
    unit.SetAttackTarget(cCommandTarget(&target));
    // The base fire power falls with distance: from 15 to 20 it loses 15, which is 3 per metre,
    // and from 20 to 40 it loses 30, which is 1.5 per metre on average. The case at exactly 20
    // shows that the activity's defence is still 0.00 there.
    struct cCase
    {
        float distance;
        const char* base;
        const char* terrain;
        const char* activity;
    };
    // The terrain's defence counts beyond 10, the activity's beyond 20.
    const cCase cases[] = {{5, "100.00", "0.25", "0.00"}, {15, "85.00", "3.00", "0.00"},
                           {20, "70.00", "3.00", "0.00"}, {40, "40.00", "3.00", "0.50"}};
    for (const cCase& c : cases)
    {
        // Only the target moves, along x from the attacker at the origin, so its x is the
        // distance. The last case leaves it at 40, and the checks after the loop rely on that.
        target.SetPos({c.distance, 0, 0});
        status.Update();
        EXPECT_EQ(Text(Attack().GetDistance()), Figure(c.distance) + " m");
        EXPECT_EQ(Text(Attack().GetBaseFirePower()), c.base) << c.distance;
        EXPECT_EQ(Text(Attack().GetDefenceTerrain()), c.terrain) << c.distance;
        EXPECT_EQ(Text(Attack().GetDefenceActivity()), c.activity) << c.distance;
    }
    EXPECT_EQ(Text(Attack().GetDefenceXP()), "1.00");
    EXPECT_EQ(Text(Attack().GetFPInvisibleMod()), "0.50") << "the target does not see the attacker";
    EXPECT_EQ(Text(Attack().GetFPActivityMod()), "1.00");
    EXPECT_EQ(Text(Attack().GetFPTimeBonus()), "1.00");
    // The modifiers are added, not multiplied: 0.5 + 1 + 1 = 2.5.
    EXPECT_EQ(Text(Attack().GetFPModSum()), "2.50");
    // At 40: defence 1 (experience) + 0.5 (activity) + 3 (terrain) + 0 (props).
    EXPECT_EQ(Text(Attack().GetDefenceModSum()), "4.50");
    EXPECT_EQ(Text(Attack().GetFPEnemyDifficultyMod()), "1.25") << "owner 1 at the host's difficulty 1";
    EXPECT_EQ(Text(Attack().GetFirePower()), "27.78") << "40 x 2.5 x 1.25 / 4.5";
}

TEST_F(InfoPagesTest, TheEnemyDifficultyCountsForOwnerOneOnly)
{
    // At difficulty 0 the factor is 1.50, against 1.25 at difficulty 1 in the case above.
    scene.host.difficulty = 0;
    cGlobalParameters::ResetEnemyMuls();
    for (const auto& [owner, expected] : {std::pair{1, "1.50"}, std::pair{2, "1.00"}})
    {
        cSquad& own = scene.AddSquad("Side" + std::to_string(owner), owner, 1, {0, 0, 0});
        // The target belongs to owner 3 in both rounds, so only the attacker's owner can change
        // the factor.
        cSquad& other = scene.AddSquad("Other" + std::to_string(owner), 3, 1, {20, 0, 0});
        own.GetMember(0)->SetAttackTarget(cCommandTarget(other.GetMember(0)));
        scene.game.SelectOnly(&own);
        status.Update();
        EXPECT_EQ(Text(Attack().GetFPEnemyDifficultyMod()), expected) << owner;
    }
}

TEST_F(InfoPagesTest, TheAttackRecordKeepsItsTextsWithoutAUnitTargetOrAWeapon)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 1, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 1, {20, 0, 0});
    cUnit& unit = *own.GetMember(0);
    scene.game.SelectOnly(&own);
    unit.SetAttackTarget(cCommandTarget(enemies.GetMember(0)));
    status.Update();
    // The starting point for what follows: at 20 m the base is 70, and the texts below must either
    // stay at these values or visibly leave them.
    ASSERT_EQ(Text(Attack().GetBaseFirePower()), "70.00");

    unit.SetAttackTarget(cCommandTarget(tVec3<float>{1, 2, 0}));
    // The enemy moves to 40 m while the unit aims at a point. Had the record been worked out again
    // for the enemy, it would read 40.00 m, so 20.00 m proves that it was left alone.
    enemies.GetMember(0)->SetPos({40, 0, 0});
    status.Update();
    EXPECT_EQ(Text(Attack().GetDistance()), "20.00 m") << "a point target changes nothing";

    unit.SetAttackTarget(cCommandTarget(&enemies));
    status.Update();
    EXPECT_EQ(Text(Attack().GetDistance()), "20.00 m") << "a squad is no unit target";

    unit.SetAttackTarget(cCommandTarget(enemies.GetMember(0)));
    // Update writes the distance first and stops when it finds no weapon. The record is then
    // mixed: the distance is the new 40.00 m, but the base is still the 70.00 of 20 m, where 40 m
    // would give 40.00.
    unit.SetSelectedWeapon(2);
    status.Update();
    EXPECT_EQ(Text(Attack().GetDistance()), "40.00 m") << "the distance comes before the weapon";
    EXPECT_EQ(Text(Attack().GetBaseFirePower()), "70.00") << "no weapon of the style: the rest stays";
}

TEST_F(InfoPagesTest, ATargetWithoutDefenceLeavesTheFirePowerAsItWas)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 1, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 1, {5, 0, 0});
    cUnit& target = *enemies.GetMember(0);
    scene.game.SelectOnly(&own);
    own.GetMember(0)->SetAttackTarget(cCommandTarget(&target));
    status.Update();
    const std::string before = Text(Attack().GetFirePower());
    // An empty text would make the last comparison hold without any fire power ever having been
    // worked out.
    ASSERT_FALSE(before.empty());

    // Experience 1 + close-range terrain 0.25 + props -1.25 = 0.
    ObjectCast<cUnitProps>(target.GetProps())->SetDefenceModifier(-1.25f);
    // With a defence sum of 0 the page skips the division and keeps the earlier text, so the fire
    // power shown no longer belongs to the sum beside it.
    status.Update();
    EXPECT_EQ(Text(Attack().GetDefenceModSum()), "0.00");
    EXPECT_EQ(Text(Attack().GetFirePower()), before) << "no division by zero";
}

TEST_F(InfoPagesTest, TerrainWithNothingUnderTheMouseTestsTheGroundPoint)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 1, {0, 0, 0});
    // From the unit at the origin, the point (3, 4) is 5 away, the distance expected below.
    scene.game.pick.point = {3, 4, 0};
    // Set to values the page should not end with, so the false and 0 checked after a unit is
    // selected come from Update and not from a fresh page.
    terrain.SetVisible(true);
    terrain.SetOverallVisibility(9);
    EXPECT_FALSE(terrain.Update());
    EXPECT_EQ(Text(terrain.GetName()), "Marsh") << "the terrain's name, without a selection too";
    EXPECT_EQ(terrain.GetDistance(), 0.0f);
    EXPECT_TRUE(scene.host.sight->queries.empty());

    scene.game.SelectOnly(&own);
    scene.host.sight->lineOfSight = false;
    terrain.Update();
    EXPECT_EQ(Text(terrain.GetTargetName()), "<none>");
    EXPECT_FLOAT_EQ(terrain.GetDistance(), 5.0f);
    EXPECT_FALSE(terrain.GetVisible());
    EXPECT_EQ(terrain.GetTerrainVisibility(), 0.0f);
    EXPECT_EQ(terrain.GetActivityVisibility(), 0.0f);
    EXPECT_EQ(terrain.GetWasVisibleModifier(), 0.0f);
    EXPECT_EQ(terrain.GetOverallVisibility(), 0.0f);
    EXPECT_FLOAT_EQ(terrain.GetDetectingModifier(), 1.0f) << "experience 2 x activity 0.5 x props 1";
    // The detecting modifier times the distance: 1 x 5.
    EXPECT_FLOAT_EQ(terrain.GetOverallDetecting(), 5.0f);
    const auto& queries = scene.host.sight->queries;
    ASSERT_EQ(queries.size(), 6u);
    // The first query covers every bit at once and the other five split the same bits between
    // them: 32 + 1 + 8 + 16 + 6 = 63. The order counts, since each answer is matched by its index.
    const int masks[] = {63, 32, 1, 8, 16, 6};
    for (size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(queries[i].mask, masks[i]) << i;
        EXPECT_EQ(queries[i].to, nullptr) << "to the point";
        EXPECT_EQ(queries[i].range, -1.0f);
    }
    EXPECT_FALSE(terrain.GetLOS());
}

TEST_F(InfoPagesTest, TerrainShowsTheSelectedUnitsValidByVisibilityFlag)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 2, {0, 0, 0});
    // Starts as true, so the page can be seen to keep it without a selection and then to take over
    // the unit's false.
    terrain.SetValidByVisibility(true);
    terrain.Update();
    EXPECT_TRUE(terrain.GetValidByVisibility()) << "without a selection the page keeps its value";

    scene.game.SelectOnly(&own);
    *own.GetMember(1)->IsValidByVisibility() = true;
    // Only member 1's flag is set at this point, so a page that read the wrong member would show
    // true.
    terrain.Update();
    EXPECT_FALSE(terrain.GetValidByVisibility()) << "member 0's flag, clear as a unit starts";
    *own.GetMember(0)->IsValidByVisibility() = true;
    terrain.Update();
    EXPECT_TRUE(terrain.GetValidByVisibility());
}

TEST_F(InfoPagesTest, TerrainComparesTheTargetsVisibilityWithTheDetection)
{
    cSquad& own = scene.AddSquad("Own", kInfoAllied, 1, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 2, {100, 0, 0});
    scene.game.SelectOnly(&own);
    // This point is 50 from the unit, while the enemies stand at 100: the distance runs to the
    // mouse point, not to the target.
    scene.game.pick.point = {30, 40, 0};
    scene.game.pick.entity = &enemies;
    terrain.Update();
    EXPECT_EQ(Text(terrain.GetTargetName()), "Enemy");
    ASSERT_FALSE(scene.host.sight->queries.empty());
    EXPECT_EQ(scene.host.sight->queries.back().to, enemies.GetMember(0)) << "a squad's member 0";
    EXPECT_TRUE(terrain.GetLOSObstacle());
    // Detection 1 x 50; visibility 0.75 x 1 x 60 (standing, at the mouse point).
    EXPECT_FLOAT_EQ(terrain.GetOverallDetecting(), 50.0f);
    EXPECT_FLOAT_EQ(terrain.GetOverallVisibility(), 45.0f);
    // Visible means that the detection figure is no greater than the visibility; 50 against 45
    // fails.
    EXPECT_FALSE(terrain.GetVisible());

    enemies.GetMember(0)->SetActualMovementStyle(1);
    // The pair holds the unit seen and the owner who saw it, here owner 1 of the selected squad.
    scene.host.sight->seenBy.insert({enemies.GetMember(0), 1});
    terrain.Update();
    EXPECT_FLOAT_EQ(terrain.GetTerrainVisibility(), 30.0f) << "laying";
    EXPECT_FLOAT_EQ(terrain.GetWasVisibleModifier(), 2.0f) << "already seen";
    // Laying halves the 60 to 30 and having been seen doubles the 1 to 2, so 0.75 x 2 x 30 is 45
    // again. The total alone would not show either change, which is why the two factors are
    // checked first.
    EXPECT_FLOAT_EQ(terrain.GetOverallVisibility(), 45.0f);

    // Emptied so that back() below can only be a query of the next Update.
    scene.host.sight->queries.clear();
    scene.game.pick.entity = enemies.GetMember(1);
    // At 10 away the detection is 1 x 10. Member 1 is neither laying nor already seen, so its
    // visibility is 0.75 x 1 x 60 = 45.
    scene.game.pick.point = {0, 10, 0};
    terrain.Update();
    EXPECT_EQ(Text(terrain.GetTargetName()), "Enemy1");
    EXPECT_EQ(scene.host.sight->queries.back().to, enemies.GetMember(1));
    EXPECT_TRUE(terrain.GetVisible()) << "10 <= 45";
}

TEST_F(InfoPagesTest, SquadCommandTextsNameTypesTargetsAndTasks)
{
    cSquad& squad = scene.AddSquad("Alpha", kInfoAllied, 2, {0, 0, 0});
    cSquad& enemies = scene.AddSquad("Enemy", kInfoEnemy, 1, {10, 0, 0});
    cSquadCommandManager& manager = *squad.GetCommandManager();
    // A leftover text that Update has to clear even though no squad is selected.
    squadInfo.SetGoal("old");
    EXPECT_FALSE(squadInfo.Update());
    EXPECT_EQ(Text(squadInfo.GetGoal()), "") << "emptied without a selection";
    EXPECT_EQ(Text(squadInfo.GetName()), "Squad.CommandInfo");

    scene.game.SelectOnly(&squad);
    squadInfo.Update();
    EXPECT_EQ(Text(squadInfo.GetName()), "Alpha");
    EXPECT_TRUE(squadInfo.GetIdle());
    EXPECT_EQ(Text(squadInfo.GetCommand()), "EMPTY");
    EXPECT_EQ(Text(squadInfo.GetTaskList()), "");

    // The actual command carries a target, which is added in brackets. The two tasks have none and
    // show their type alone, each followed by ", ". The actual command is not part of the task
    // list.
    manager.SetActualCommand(cAICommand(kInfoMoveCommand, cCommandTarget(enemies.GetMember(0))));
    manager.AddTask(cAICommand(kInfoMoveCommand));
    manager.AddTask(cAICommand(kInfoFireCommand));
    squad.SetGuardMode(true);
    squadInfo.Update();
    EXPECT_FALSE(squadInfo.GetIdle());
    EXPECT_EQ(Text(squadInfo.GetCommand()), "MOVE(Enemy0)");
    EXPECT_EQ(Text(squadInfo.GetTaskList()), "MOVE, FIRE, ");
    EXPECT_TRUE(squadInfo.GetGuardMode());
    EXPECT_FALSE(squadInfo.GetAnyMemberFiring());
    EXPECT_FALSE(squadInfo.GetAIMode().IsEmpty());
}

TEST_F(InfoPagesTest, VMLogEmptiesAListWhenItsEntityChangesAndOutlivesIt)
{
    cSquad& alpha = scene.AddSquad("Alpha", kInfoAllied, 2, {0, 0, 0});
    cVMLogInfo page;
    cInfoDlg window;
    ASSERT_TRUE(window.CreateWindow(nullptr));
    // The page's lists exist only between Activate and Deactivate; GetSquadList answers null after
    // the page is deactivated.
    page.Activate(window);
    ASSERT_NE(page.GetSquadList(), nullptr);
    scene.game.SelectOnly(&alpha);
    // This first Update makes the page track Alpha and its member 0. The lines are added only
    // afterwards, so a list found empty later was emptied by a change of entity.
    EXPECT_FALSE(page.Update());
    page.GetSquadList()->AddString("squad line");
    page.GetUnitList()->AddString("unit line");

    page.Update();
    EXPECT_EQ(page.GetUnitList()->GetCount(), 1) << "the same unit";
    // The two lists are tracked apart: another member of the same squad empties the unit's list
    // and leaves the squad's.
    scene.game.currentMember = 1;
    page.Update();
    EXPECT_EQ(page.GetSquadList()->GetCount(), 1) << "the same squad";
    EXPECT_EQ(page.GetUnitList()->GetCount(), 0) << "another unit of the squad";

    page.GetUnitList()->AddString("unit line");
    scene.game.SelectOnly(nullptr);
    page.Update();
    EXPECT_EQ(page.GetUnitList()->GetCount(), 1) << "nothing selected: no change";

    // A unit selected directly brings its squad; the tracked entities are
    // compared by identifier, so the unit may end meanwhile.
    cUnit* member = alpha.GetMember(1);
    scene.game.SelectOnly(member);
    page.Update();
    EXPECT_EQ(page.GetSquadList()->GetCount(), 1);
    // The pointer taken above must not be used after this. The page still tracks the ended unit,
    // and the next Update compares it with member 0 by identifier without touching the unit.
    alpha.RemoveMember(1); // ends the unit
    scene.game.SelectOnly(alpha.GetMember(0));
    page.Update();
    EXPECT_EQ(page.GetUnitList()->GetCount(), 0);

    page.GetUnitList()->AddString("line");
    // SendMessage returns once the message has been handled, so the count can be read at once,
    // without pumping messages.
    page.GetUnitList()->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_EQ(page.GetUnitList()->GetCount(), 0) << "a double click empties the list";
    // Called while the window still exists: the window is declared after the page and is therefore
    // destroyed before it.
    page.Deactivate(window);
    EXPECT_EQ(page.GetSquadList(), nullptr);
}
