// Units: their status, movement style and squad, the formulas of stamina,
// fire power, defence, detection, visibility and sight, turning, the sight
// tests, their companions and the controllers they own.
#include "Game/Entities/Unit.h"

#include "Common/Math/Heading.h"
#include "Common/Reflection/Class.h"
#include "Common/System/DataErrors.h"
#include "Common/System/LogChannel.h"
#include "Game/AI/Knowledge.h"
#include "Game/Entities/EntityController.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Platform/Framework/MessageBox.h"
#include "TestSupport/StdString.h"
#include "TestSupport/ThrownMessage.h"

#include "EntityTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

// Knowledge as a unit holds it: shared with the prototype, counted.
namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// Makes a bare unit through the class registry. It is not linked into the world, which suits a
// prototype; Clone below does the linking.
tEntityOf<cUnit> MakeUnit(const char* name)
{
    tEntityOf<cUnit> unit(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
    unit->SetName(name);
    return unit;
}

// A unit made from the prototype and entered in the world.
tEntityOf<cUnit> Clone(const cUnit& prototype, const char* name)
{
    // The clone shares its props and stats with the prototype, so a test can change the
    // prototype's companions and see the effect on the unit.
    tEntityOf<cUnit> unit(static_cast<cUnit*>(prototype.Clone(&cEntity::kShareCompanions)));
    unit->SetName(name);
    unit->OnLinked();
    return unit;
}

// With a clone this gives the props it shares with its prototype, so a write through the reference
// reaches both.
cUnitProps& PropsOf(cUnit& unit) { return *ObjectCast<cUnitProps>(unit.GetProps()); }
cUnitStats& StatsOf(cUnit& unit) { return *ObjectCast<cUnitStats>(unit.GetStats()); }

// A mover that reports a target heading and counts its resets.
class cTestMover : public cEntityController, public iUnitMover
{
public:
    explicit cTestMover(cUnit* owner) : cEntityController(owner) {}
    // Counting the calls lets a test tell one reset from two, and a reset from none.
    void Reset() override { ++resets; }
    float GetTargetDirection() const override { return target; }
    // The tolerance for being turned to the target: a difference of 0.08 passes and one of 0.2
    // does not.
    float GetMinTurnAngle() const override { return 0.1f; }
    // Writes a fixed heading that no test sets itself, so finding 1.25 on the unit proves that
    // this call was made.
    void SyncDirection() override { static_cast<cUnit*>(GetOwner())->SetDirection(1.25f); }
    void ApplyPose() override {}
    void OnNewTarget(const tVec3<float>&) override {}
    void SetMoveTargetPos(const tVec3<float>& point) override { moveTarget = point; }
    tVec3<float> GetMoveTargetPos() const override { return moveTarget; }
    float GetTargetPosTolerance() const override { return 0.5f; }

    float target = 0.0f;
    int resets = 0;
    tVec3<float> moveTarget{};
};

// A kind without terrain or activity defence, as vehicles are.
class cArmouredUnit : public cUnit
{
public:
    // With both answers false the defence keeps just its experience and props terms, whatever the
    // distance.
    bool HasTerrainDefence() override { return false; }
    bool HasActivityDefence() override { return false; }
};

// Terrain types by cell: column 0 is open ground, the rest marsh.
class cTestTerrain : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // Cells are 10 wide, so x = 5 falls in column 0 and x = 15 in column 1. The results are the
    // IDs of the "Open" and "Marsh" rows of the terrain table; y plays no part.
    int GetValue(int x, int) const override { return x == 0 ? 0 : 1; }
};
cTestTerrain g_Terrain;
// The terrain table takes a function, not an object, as its source, hence this wrapper around the
// global map.
const cTerrainTypeMap* TestTerrain() { return &g_Terrain; }

// Sets up a world with small tables whose numbers can be added by hand, a prototype and one linked
// clone. The host is declared first so that it outlives both units.
class Unit : public testing::Test
{
protected:
    void SetUp() override
    {
        // These values are the terms of the formulas below: terrain counts in full beyond 10 and
        // as 0.25 nearer, activity counts beyond 20, being seen doubles visibility, and recent
        // fire lasts a tenth of 50.
        host.SetParameters({{"fpbonus_invisible_attacker", "0.5"},
                            {"terraindefence_lose_range", "10"},
                            {"terraindefence_lose_value", "0.25"},
                            {"activitydefence_lose_range", "20"},
                            {"unit_seen", "2"},
                            {"firing_time_interval", "50"}});
        // Two levels with a gap between them: experience from 0 gives level 1 and from 100 gives
        // level 5. Level 5 lies past the end of the short multiplier list used in the stamina
        // test.
        host.xpTable = host.LoadTable<cUnitXPTable>(
            TableRow("Green", "cUnitXP", "Level = 1\r\nMinXP = 0\r\nMaxStamina = 10\r\nDefenceModifier = 1\r\n"
                                         "DetectingModifier = 2\r\n") +
            TableRow("Veteran", "cUnitXP", "Level = 5\r\nMinXP = 100\r\nMaxStamina = 10\r\nDefenceModifier = 2\r\n"
                                           "DetectingModifier = 3\r\nAccuracyModifier = 1.5\r\n"));
        // Most tests run with the idle row. The laying row has other values for fire power,
        // defence, visibility and sight angle, so a change of activity shows in each of these
        // formulas.
        host.activityTable = host.LoadTable<cUnitActivityTable>(
            TableRow("Idle", "cUnitActivity", "Activity = 0\r\nFirePowerModifier = 1\r\nDefenceModifier = 0.5\r\n"
                                              "DetectingModifier = 0.5\r\nVisibilityModifier = 1\r\nLOSAngleChange = 1\r\n") +
            TableRow("Laying", "cUnitActivity", "Activity = 6\r\nFirePowerModifier = 0.75\r\nDefenceModifier = 2\r\n"
                                                "VisibilityModifier = 0.5\r\nLOSAngleChange = 0.5\r\n"));
        // The IDs must agree with the values that cTestTerrain returns, or a position would find
        // no row.
        host.terrainTable = host.LoadTable<cTerrainTable>(
            TableRow("Open", "cTerrainTableEntry", "DisplayedName = \"#iOpen#\"\r\nID = 0\r\nDefenceModifier = 1\r\n"
                                                   "VisibleInRangeStanding = 60\r\nVisibleInRangeLaying = 30\r\n") +
            TableRow("Marsh", "cTerrainTableEntry", "DisplayedName = \"#iMarsh#\"\r\nID = 1\r\nDefenceModifier = 3\r\n"));
        // The source is a static of the table, so it must be taken back in TearDown.
        cTerrainTable::SetTerrainTypeMapSource(&TestTerrain);
        prototype = MakeUnit("Rifleman");
        // These are set on the prototype and reach the unit through the shared props. 0.125 can be
        // told apart from the other defence terms in a sum.
        PropsOf(*prototype).SetDefenceModifier(0.125f);
        PropsOf(*prototype).SetDetectingModifier(4);
        PropsOf(*prototype).SetLOSAngle(1.5f);
        unit = Clone(*prototype, "Rifleman1");
    }
    // Runs while the units still live but after the test body, so the next test or another fixture
    // starts without this terrain.
    void TearDown() override { cTerrainTable::SetTerrainTypeMapSource(nullptr); }

    cEntityTestHost host;
    tEntityOf<cUnit> prototype;
    tEntityOf<cUnit> unit;
};
} // namespace

TEST_F(Unit, AStyleGoesToTheSquadAndTheUnitFollowsIt)
{
    unit->SetMovementStyle(cMovementStyleEnum::eFast);
    // The same call gives two results: alone the unit stores eFast, but in a squad the style is
    // passed on and the unit itself falls back to eSquad.
    EXPECT_EQ(unit->GetMovementStyle(), cMovementStyleEnum::eFast) << "without a squad the unit keeps it";

    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*unit);
    unit->SetMovementStyle(cMovementStyleEnum::eFast);
    EXPECT_EQ(squad->movementStyle, cMovementStyleEnum::eFast);
    EXPECT_EQ(unit->GetMovementStyle(), cMovementStyleEnum::eSquad);
    unit->SetMovementStyle(cMovementStyleEnum::eSquad);
    EXPECT_EQ(squad->movementStyle, cMovementStyleEnum::eFast) << "0 leaves the squad's style";
}

TEST_F(Unit, DeathClearsEnabledAndTheSquadHearsOfChangesOnly)
{
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*unit);
    EXPECT_TRUE(unit->IsEnabled());
    // The exact comparison that follows shows that the dead bit was added and the enabled bit
    // removed in one step, with a single refresh of the squad.
    unit->ModifyStatus(cUnit::eDead, 0);
    EXPECT_EQ(unit->GetUnitStatus(), cUnit::eDead);
    EXPECT_EQ(squad->statusRefreshes, 1);
    // Asking for enabled along with dead ends in the same status as before, since death strips the
    // enabled bit, so the squad is not told again.
    unit->ModifyStatus(cUnit::eDead | cUnit::eEnabled, 0);
    EXPECT_EQ(squad->statusRefreshes, 1) << "the status did not change";
    unit->SetEnabled(true);
    EXPECT_FALSE(unit->IsEnabled()) << "a dead unit cannot be enabled";

    unit->ModifyStatus(cUnit::eDying, 0);
    // Revive must clear both dead and dying, set enabled again and restore the hit points to their
    // maximum.
    unit->Revive();
    EXPECT_EQ(unit->GetUnitStatus(), cUnit::eEnabled);
    EXPECT_EQ(unit->GetHP(), unit->GetMaxHP());
}

TEST_F(Unit, ShowingAndHidingTellTheSquadOnlyOnAChange)
{
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*unit);
    unit->Show();
    EXPECT_EQ(squad->hidedRefreshes, 0) << "already shown";
    // Two calls, one refresh: the second finds the unit hidden already.
    unit->Hide();
    unit->Hide();
    EXPECT_TRUE(unit->GetHided());
    EXPECT_EQ(squad->hidedRefreshes, 1);
    unit->SetHided(false);
    EXPECT_FALSE(unit->GetHided());
    EXPECT_EQ(squad->hidedRefreshes, 2);
}

// The maximum is the row's 10 times an element of the multiplier list, chosen by level counted
// from 0: with {2, 3}, level 1 takes the 3 and gives 30, and level 5 is held to the last element,
// the same 3.
TEST_F(Unit, MaximumStaminaTakesTheLevelsMultiplier)
{
    unit->SetXP(150);
    EXPECT_EQ(unit->GetLevel(), 5);
    EXPECT_EQ(unit->GetMaxStamina(), 10) << "no multipliers: the row alone";
    // The list grows on the prototype's stats, which the unit shares. The position -1 appends, so
    // 2 becomes element 0 and 3 element 1.
    StatsOf(*prototype).InsertMaxStamina(new cInt(2), -1);
    StatsOf(*prototype).InsertMaxStamina(new cInt(3), -1);
    EXPECT_EQ(unit->GetMaxStamina(), 30) << "level 5 past the list: its last element";
    unit->SetXP(0);
    EXPECT_EQ(unit->GetMaxStamina(), 30) << "level 1: the second element";
    // Changing the value in place must count at once. The -4 is raised to 1, and 10 x 1 gives the
    // row's maximum again.
    StatsOf(*prototype).GetMaxStaminaAt(1)->SetValue(-4);
    EXPECT_EQ(unit->GetMaxStamina(), 10) << "below 1 counts as 1";

    // Stamina is kept as a share of the maximum: 5 of 10 is stored as 0.5.
    unit->SetStamina(5);
    EXPECT_FLOAT_EQ(unit->GetStaminaMultiplier(), 0.5f);
    EXPECT_FLOAT_EQ(unit->GetStamina(), 5);
    // A value that is not a number would spread through each later product, so it is stored as 0.
    unit->SetStaminaMultiplier(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(unit->GetStaminaMultiplier(), 0.0f);
}

// A stamina parameter out of a float's range reaches every soldier at every
// hit: each line is written, one box stands for them all.
TEST_F(Unit, AStaminaThatIsNoNumberIsTakenAsZeroAndShowsOneBoxForEverySoldier)
{
    std::vector<std::string> boxes;
    // The handler stands in for the real box, which would stop the run to wait for a click, and
    // collects the texts instead.
    const tMessageBoxHandler previous = SetMessageBoxHandler([&](const char* text, const char*, unsigned) {
        boxes.emplace_back(text);
        return IDOK;
    });
    // Causes that have had their box are remembered across tests, and the stamina test above
    // raises the same one. Without this call the expected box might not come.
    WarningLog.ForgetBoxedCauses();
    // The order matters: the unit goes first, so the single box carries the name Rifleman1.
    for (cUnit* soldier : {unit.get(), prototype.get()})
    {
        soldier->SetStaminaMultiplier(std::numeric_limits<float>::infinity());
        EXPECT_EQ(soldier->GetStaminaMultiplier(), 0.0f);
    }
    // The handler refers to the local list of boxes, so it must be replaced before the assertion
    // below, which can leave the test early.
    SetMessageBoxHandler(previous);
    ASSERT_EQ(boxes.size(), 1u) << testing::PrintToString(boxes);
    EXPECT_NE(boxes[0].find("Rifleman1: StaminaMultiplier is not a number"), std::string::npos) << boxes[0];
}

TEST_F(Unit, DefenceLosesItsTermsUpClose)
{
    unit->SetPos({15, 5, 0}); // marsh
    struct cCase
    {
        float distance;
        float defence;
    };
    // experience 1 + activity (beyond 20) + terrain (beyond 10, else 0.25) + props 0.125
    const cCase cases[] = {{5, 1.375f}, {15, 4.125f}, {25, 4.625f}};
    // With marsh at 3 and idle at 0.5 the sums are 1 + 0.25 + 0.125 = 1.375 at 5, 1 + 3 + 0.125 =
    // 4.125 at 15, and 1 + 0.5 + 3 + 0.125 = 4.625 at 25.
    for (const cCase& c : cases)
        EXPECT_FLOAT_EQ(unit->GetDefence(c.distance), c.defence) << c.distance;

    // Built directly and not through the class registry, so OnCreated is called by hand before the
    // props are used. It is no clone of the prototype and needs its own modifier of 0.125.
    cArmouredUnit armoured;
    armoured.OnCreated();
    ObjectCast<cUnitProps>(armoured.GetProps())->SetDefenceModifier(0.125f);
    EXPECT_FLOAT_EQ(armoured.GetDefence(25), 1.125f) << "experience and props only";
}

// The defence's parameters are kept found between shots: an edit in the
// table editor, a table loaded again and a table without the row all count
// at the next shot.
TEST_F(Unit, DefenceFollowsItsParametersWhereverTheyChange)
{
    unit->SetPos({15, 5, 0}); // marsh
    ASSERT_FLOAT_EQ(unit->GetDefence(5), 1.375f);
    // The near terrain term rises from 0.25 to 0.5, so 1 + 0.5 + 0.125 gives 1.625.
    host.parameters->Find("terraindefence_lose_value")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(unit->GetDefence(5), 1.625f) << "edited in place";

    // A distance of 5 now lies beyond the lose range of 1, so the full marsh term of 3 replaces
    // the 0.25.
    host.SetParameters({{"terraindefence_lose_range", "1"}, {"terraindefence_lose_value", "0.25"},
                        {"activitydefence_lose_range", "20"}});
    EXPECT_FLOAT_EQ(unit->GetDefence(5), 4.125f) << "a new table, terrain counts beyond 1";
    // Loading again may replace the rows behind a parameter that was found earlier, so the result
    // must stay right without a change in the values.
    host.parameters->Load(cGlobalParameters::kGlobalFileName);
    EXPECT_FLOAT_EQ(unit->GetDefence(5), 4.125f) << "the same table loaded again";

    // The other two defence parameters are present, so the error can name just the missing one.
    host.SetParameters({{"terraindefence_lose_value", "0.25"}, {"activitydefence_lose_range", "20"}});
    EXPECT_NE(ThrownMessage([&] { unit->GetDefence(5); }).find("Global parameter terraindefence_lose_range not found"),
              std::string::npos);
}

TEST_F(Unit, FirePowerDetectionVisibilityAndSightAngle)
{
    tEntityOf<cUnit> target = Clone(*prototype, "Target");
    // The terms are the idle row's 1, the aiming bonus of 1 that the unit starts with, and 0.5
    // because the target does not see its attacker.
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 2.5f) << "1 + 1 + 0.5 unseen";
    // The pair reads as viewer and seen: here the target sees the unit. That removes the 0.5, and
    // with the new bonus the sum is 1 + 1.25.
    host.sight->sees.insert({target.get(), unit.get()});
    unit->SetFPTimeBonus(1.25f);
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 2.25f);

    // Detection multiplies the props' 4, the level's 2 and the idle row's 0.5.
    EXPECT_FLOAT_EQ(unit->GetDetecting(), 4.0f) << "4 x 2 x 0.5";
    EXPECT_FLOAT_EQ(unit->GetLOSAngle(), 1.5f);

    // Column 0 of the test terrain, with a standing range of 60 and the idle factor 1.
    unit->SetPos({5, 5, 0}); // open ground
    EXPECT_FLOAT_EQ(unit->GetVisibility(), 60.0f);
    // Crawling together with lying picks the laying range of 30, and the laying row halves both
    // that and the sight angle of 1.5.
    unit->SetActualMovementStyle(cMovementStyleEnum::eCrawl);
    unit->SetActivity(cUnit::eLaying);
    EXPECT_FLOAT_EQ(unit->GetVisibility(), 15.0f) << "laying range 30 at 0.5";
    EXPECT_FLOAT_EQ(unit->GetLOSAngle(), 0.75f);
    // One side seeing the unit brings in the unit_seen factor of 2, so 15 becomes 30.
    host.sight->seenBy.insert({unit.get(), 1});
    EXPECT_FLOAT_EQ(unit->GetVisibility(), 30.0f) << "seen: twice as visible";
    EXPECT_TRUE(unit->IsSeenBySide(1));
    unit->SetEnabled(false);
    EXPECT_FALSE(unit->IsSeenBySide(1)) << "a disabled unit is seen by no side";
}

// The unit keeps the activity row it found between shots: another activity,
// a row edited in place, the same table loaded again and a new table all
// count at the next shot.
TEST_F(Unit, FirePowerFollowsTheActivityRowWhereverItChanges)
{
    tEntityOf<cUnit> target = Clone(*prototype, "Target");
    host.sight->sees.insert({target.get(), unit.get()}); // no bonus of an unseen attacker
    unit->SetFPTimeBonus(0.0f);                         // the activity row's term alone
    ASSERT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 1.0f) << "idle";
    unit->SetActivity(cUnit::eLaying);
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 0.75f) << "another activity";
    // The write goes into the row the unit found at the last shot, so a copied modifier would
    // still give 0.75 here.
    host.activityTable->Find(cUnit::eLaying)->SetFirePowerModifier(0.25f);
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 0.25f) << "edited in place";

    // The file is written anew, then read into the table the host holds.
    host.LoadTable<cUnitActivityTable>(
        TableRow("Laying", "cUnitActivity", "Activity = 6\r\nFirePowerModifier = 3\r\n"));
    // The rows are built anew inside the same table object. A unit that noticed just a change of
    // table would go on reading its old row.
    host.activityTable->Load(cUnitActivityTable::kFileName);
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 3.0f)
        << "the same table loaded again (ASan: the old row is gone)";

    // A new table without the row: its error is raised by the first shot
    // that meets it, then the shots go on with the defaults.
    cDataErrors::Start(false);
    // The unit is still lying, activity 6, and this table has the idle row alone.
    host.activityTable = host.LoadTable<cUnitActivityTable>(
        TableRow("Idle", "cUnitActivity", "Activity = 0\r\nFirePowerModifier = 2\r\n"));
    // The first shot throws and the next does not, so the failed search must be remembered. The
    // default modifier of 1 plus the bonus of 0 gives 1.
    EXPECT_EQ(ThrownMessage([&] { unit->GetFirePowerMultiplier(*target); }), "Item '6' not found int HashMap");
    EXPECT_FLOAT_EQ(unit->GetFirePowerMultiplier(*target), 1.0f) << "the defaults";
}

// The interval is 50, so a shot counts as recent for less than 5: fired at 100, it still counts at
// 104 and no longer at 105.
TEST_F(Unit, RecentFireCountsInTenthsOfTheInterval)
{
    EXPECT_FALSE(unit->IsRecentlyFired()) << "a unit that never fired";
    host.worldGameTime = 100;
    unit->BeginFire(7, cCommandTarget());
    // Taking the flag also clears it, so each shot is reported once.
    EXPECT_TRUE(unit->TakeFiredFlag());
    EXPECT_FALSE(unit->TakeFiredFlag());
    host.worldGameTime = 104;
    EXPECT_TRUE(unit->IsRecentlyFired());
    host.worldGameTime = 105;
    EXPECT_FALSE(unit->IsRecentlyFired());
}

TEST_F(Unit, TheStepsAreStaggeredByTheIdentifier)
{
    // SetUp has already used up identifiers for the prototype and its clone. Starting over makes
    // the first unit of the loop begin the cycle.
    cEntity::ResetIdentifiers();
    std::vector<tEntityOf<cUnit>> units;
    // Twelve units carry the cycle past its end: the tenth counts down from 10 and the eleventh
    // from 1 again, so the work is spread over ten steps.
    for (int i = 0; i < 12; ++i)
        units.push_back(MakeUnit("U"));
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ(units[size_t(i)]->GetCommandCountdown(), i % 10 + 1);
        EXPECT_EQ(units[size_t(i)]->GetFireCountdown(), i % 10 + 1);
    }
}

TEST_F(Unit, TurningFacesThePointAcrossTheGround)
{
    struct cCase
    {
        tVec3<float> point;
        float heading;
    };
    // The unit stands at the origin. Heading 0 points along +y and grows towards +x, and the
    // height of 5 in the first case must not tilt the unit.
    const cCase cases[] = {{{0, 1, 5}, 0.0f}, {{1, 0, 0}, kPi / 2}, {{-1, 0, 0}, -kPi / 2}, {{0, -1, 0}, kPi}};
    for (const cCase& c : cases)
    {
        unit->TurnToPoint(c.point.x, c.point.y, c.point.z);
        const Quaternion expected = HeadingRotation(c.heading);
        EXPECT_NEAR(unit->GetRot().z, expected.z, 1e-6f) << c.heading;
        EXPECT_NEAR(unit->GetRot().w, expected.w, 1e-6f) << c.heading;
    }
    const Quaternion before = unit->GetRot();
    // The point lies straight above the unit, so there is no direction on the ground to take a
    // heading from, and the old rotation must stay.
    unit->TurnToPoint(0, 0, 9);
    EXPECT_EQ(unit->GetRot().z, before.z) << "no ground direction, no turn";
    // A frozen unit ignores the order: a turn to heading 1 would change the rotation left by the
    // last case.
    unit->ModifyStatus(cUnit::eFrozen, 0);
    unit->TurnTo(1.0f);
    EXPECT_EQ(unit->GetRot().z, before.z) << "frozen";
}

TEST_F(Unit, SightTestsChooseTheirMasks)
{
    // A point is looked at with mask 63 and the range -1. The same mask comes back for an entity
    // once it belongs to the insurgents.
    unit->SeesPoint(1, 2, 3);
    tEntityOf<cUnit> civilian = Clone(*prototype, "Civilian");
    unit->SeesEntity(*civilian);
    civilian->SetOwner(cEntityOwnerEnum::eInsurgent);
    unit->SeesEntity(*civilian);
    // Stops the test if a query is absent, since the lines below index into the list.
    ASSERT_EQ(host.sight->queries.size(), 3u);
    EXPECT_EQ(host.sight->queries[0].mask, 63);
    EXPECT_EQ(host.sight->queries[0].range, -1.0f);
    EXPECT_EQ(host.sight->queries[1].mask, 1) << "side 3 is looked at plainly";
    EXPECT_EQ(host.sight->queries[2].mask, 63);
}

TEST_F(Unit, ShotTestsNeedAPrimaryWeapon)
{
    host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType", "MaxRange = 80\r\n"));
    // The single query counted further down shows that this refusal comes before the sight is
    // asked at all.
    EXPECT_FALSE(unit->CanShootAtPoint(1, 2, 3)) << "no weapon";
    auto* weapon = new cWeapon;
    // The weapon finds its type by name in the table loaded above, and the 80 set there becomes
    // the range of the sight query.
    weapon->SetWeaponTypeName("Rifle");
    unit->InsertWeapon(weapon, -1);
    EXPECT_EQ(unit->GetWeaponByStyle(7), weapon);
    EXPECT_TRUE(unit->CanShootAtPoint(1, 2, 3));
    ASSERT_EQ(host.sight->queries.size(), 1u);
    EXPECT_EQ(host.sight->queries[0].mask, 15);
    EXPECT_EQ(host.sight->queries[0].range, 80.0f);

    // Without a line of sight the shot is refused until the squad allows firing at what it cannot
    // see.
    host.sight->lineOfSight = false;
    EXPECT_FALSE(unit->CanShootAt(*unit));
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*unit);
    squad->canShootInvisible = true;
    EXPECT_TRUE(unit->CanShootAt(*unit));

    EXPECT_TRUE(unit->CanDamage(*unit));
    // The unit is its own target here and shares these stats, so raising the prototype's level
    // raises the armour that the weapon meets.
    prototype->GetStats()->SetDamageLevel(1);
    EXPECT_FALSE(unit->CanDamage(*unit)) << "level 0 against armour 1";
}

TEST_F(Unit, TheMoverTurnsResetsAndSyncs)
{
    // The mover is registered twice, as the unit's mover and as a controller under kMoverName,
    // because turning asks the one and ResetControllers goes through the other.
    auto* mover = new cTestMover(unit.get());
    unit->SetMover(mover);
    unit->AddController(cUnit::kMoverName, mover);

    // The plain difference is 6.2, but the short way across pi is 2 pi - 6.2, about 0.08, which is
    // under the tolerance of 0.1. Against 2.9 the difference is 0.2.
    unit->SetDirection(3.1f);
    mover->target = -3.1f;
    EXPECT_TRUE(unit->IsTurnedToTarget()) << "0.08 apart across pi";
    mover->target = 2.9f;
    EXPECT_FALSE(unit->IsTurnedToTarget());

    // Just the step from 0 upwards resets the mover. Going from 1 to 2 and back down to 0 leaves
    // the count at 1.
    unit->SetHPMultiplier(0.0f);
    unit->SetHPMultiplier(1.0f);
    EXPECT_EQ(mover->resets, 1) << "rising from 0";
    unit->SetHPMultiplier(2.0f);
    unit->SetHPMultiplier(0.0f);
    EXPECT_EQ(mover->resets, 1);

    // Moving the unit in the editor must call the mover's SyncDirection, which sets 1.25.
    unit->OnEditorMoved();
    EXPECT_EQ(unit->GetDirection(), 1.25f);
    unit->ResetControllers();
    EXPECT_EQ(mover->resets, 2);

    auto* second = new cTestMover(unit.get());
    // After this line the first mover must not be read, its count included. The new one takes its
    // place among the controllers without a call of AddController.
    unit->SetMover(second); // the first is deleted and leaves the controllers
    unit->ResetControllers();
    EXPECT_EQ(second->resets, 1);
}

TEST_F(Unit, MovementAloneGivesAnActivity)
{
    struct cCase
    {
        bool reached;
        int style;
        int activity;
    };
    // At the target a crawling unit lies (6) and a walking one idles (0). On the move, styles 1, 2
    // and 3 give activities 1, 2 and 3.
    const cCase cases[] = {{true, 1, 6}, {true, 2, 0}, {false, 1, 1}, {false, 3, 3}, {false, 2, 2}};
    for (const cCase& c : cases)
    {
        unit->SetTargetReached(c.reached);
        unit->SetActualMovementStyle(c.style);
        EXPECT_EQ(unit->GetMovementActivity(), c.activity) << c.reached << " " << c.style;
    }
    // The last case left the unit moving, so the 0 comes from its being disabled.
    unit->SetEnabled(false);
    EXPECT_EQ(unit->GetMovementActivity(), 0);

    unit->GetWaypoints().push_back({1, 2, 3});
    // Clearing the path also marks the target as reached; the last case of the loop had set that
    // to false.
    unit->ClearWaypoints();
    EXPECT_EQ(unit->GetWaypointCount(), 0);
    EXPECT_TRUE(unit->GetTargetReached());
}

TEST_F(Unit, AClonesSharedPartsOutliveItsPrototype)
{
    // The new object starts with a reference of its maker. SetKnowledge adds the prototype's, and
    // dropping the first leaves the units as the owners, so the knowledge goes when the last of
    // them ends.
    auto* knowledge = new cKnowledge;
    knowledge->SetSkill("MOVE|FIRE");
    prototype->SetKnowledge(knowledge);
    knowledge->DropReference();
    // Replaces the clone from SetUp, which was made before the prototype had this knowledge.
    unit = Clone(*prototype, "Rifleman2");
    EXPECT_EQ(unit->GetKnowledge(), knowledge);
    EXPECT_EQ(unit->GetEntityDynamicsProps(), prototype->GetEntityDynamicsProps());
    EXPECT_EQ(unit->GetProps(), prototype->GetProps());
    EXPECT_FLOAT_EQ(unit->GetEntityDynamicsProps()->GetSuspensionMass(), 9.0f);
    EXPECT_FLOAT_EQ(unit->GetEntityDynamicsProps()->GetSuspensionHardnessY(), 0.4f);
    EXPECT_EQ(unit->GetEntityDynamics(), nullptr) << "no body dynamics before the locomotion code";
    // From here on the clone alone keeps the shared parts alive, and each read below would touch
    // freed memory if they had gone with the prototype.
    prototype.reset();
    EXPECT_FLOAT_EQ(unit->GetEntityDynamicsProps()->GetSuspensionDamping(), 0.7f) << "ASan guards the read";
    EXPECT_TRUE(unit->GetKnowledge()->CanDo(7)) << "the shared knowledge outlives its prototype";
    EXPECT_EQ(Str(PropsOf(*unit).GetActor()), "L");
    EXPECT_FLOAT_EQ(PropsOf(*unit).GetSpeechProbability(), 100.0f);
}

TEST_F(Unit, EachUnitKeepsAFogOfWarViewOfItsOwn)
{
    unit = Clone(*prototype, "Scout");
    EXPECT_EQ(unit->GetFOWManager(), nullptr);
    tEntityOf<cTestSquad> squad(new cTestSquad);
    squad->Join(*unit);
    // A fresh clone has no view; Reinit makes one that points back to its unit and starts
    // disabled.
    unit->Reinit();
    const cUnitFOWManager* view = unit->GetFOWManager();
    ASSERT_NE(view, nullptr) << "made when the unit is initialised";
    EXPECT_EQ(&view->GetUnit(), unit.get());
    EXPECT_FALSE(view->IsEnabled());
    // Cloned from a unit that has a view by now. A copied pointer would leave two units with one
    // view, whose GetUnit names the wrong one.
    tEntityOf<cUnit> other = Clone(*unit, "Scout2");
    EXPECT_EQ(other->GetFOWManager(), nullptr) << "never copied with the unit";
}

TEST_F(Unit, CompanionsMadeByNameOrRefused)
{
    // These two classes refuse to be made by name and throw the message. The delete matters if one
    // does not throw, so that the object does not leak.
    for (const char* name : {"cUnitProps", "cUnitEffects"})
        EXPECT_EQ(ThrownMessage([&] { delete cClass::FindClass(name)->CreateObject(); }),
                  std::string(name) + " cannot be created indirectly.");
    // These can be made without a unit around them, and each must report the class it was asked
    // for.
    for (const char* name : {"cUnit", "cUnitStats", "cEntityDynamicsProps"})
    {
        cObject* made = cClass::FindClass(name)->CreateObject();
        EXPECT_EQ(Str(made->GetClass()->GetName()), name);
        made->Destruct();
    }
    EXPECT_NE(cUnit::GetStaticClass()->GetAttribute(kAttrNotPlaceable), nullptr);
}

TEST_F(Unit, UnitEffectsKeepTheirIntervalsAndTrackMark)
{
    auto& effects = *ObjectCast<cUnitEffects>(prototype->GetEffects());
    // The speeds checked first are the defaults, to which the change of effect name below returns.
    EXPECT_EQ(effects.GetDustSpeedMin(), 4);
    EXPECT_EQ(effects.GetDustSpeedMul(), 12);
    EXPECT_EQ(effects.GetWaterMarkSpeed(), 3);
    effects.SetEffectName("Soldier");
    effects.SetDustEffect("Dust");
    effects.SetMarkEffect("Track");
    effects.SetHitEffect("Hit");
    effects.SetDustSpeedMin(9);
    // A new effect name clears the dust effect and sets its least speed from 9 back to 4, while
    // the mark and hit effects stay as they were.
    effects.SetEffectName("Tank");
    EXPECT_EQ(Str(effects.GetDustEffect()), "");
    EXPECT_EQ(effects.GetDustSpeedMin(), 4);
    EXPECT_EQ(Str(effects.GetMarkEffect()), "Track");
    EXPECT_EQ(Str(effects.GetHitEffect()), "Hit");
}

TEST_F(Unit, TerrainNamesAreFoundInAList)
{
    struct cCase
    {
        float x;
        const char* list;
        bool found;
        int index;
    };
    // On a hit the index is the place in the list. On a miss it is the number of names, and an
    // empty list counts as one empty name. Names must match whole: without its closing sign
    // "#iOpen" is not the open ground.
    const cCase cases[] = {{15, "#iOpen#|#iMarsh#|#iRoad#", true, 1},
                           {15, "#iOpen#|#iRoad#", false, 2},
                           {5, "#iOpen#", true, 0},
                           {5, "#iOpen", false, 1},
                           {5, "", false, 1}};
    for (const cCase& c : cases)
    {
        // Starts at -1, which no case expects, so a search that left the index unwritten would
        // fail.
        int index = -1;
        EXPECT_EQ(FindTerrainInList(c.x, 5, 0, c.list, index), c.found) << c.list;
        EXPECT_EQ(index, c.index) << c.list;
    }
}

TEST_F(Unit, EnumerationsListTheirValues)
{
    // Each entry is a value, its label and a closing bar, the last one included. The order is that
    // of the declaration, not of the numbers, so the comparison also guards the order.
    EXPECT_EQ(Str(cMovementStyleEnum().GetText()), "#-1;-1 - Default|#2;2 - Normal|#1;1 - Crawl|#3;3 - Fast|#0;0 - Squad|");
    EXPECT_EQ(Str(cUnitTypeEnum().GetText()), "#1;1 - Soldier|#2;2 - Tank|#3;3 - Helicopter|#4;4 - Truck|");
}

TEST_F(Unit, TheAttackTargetKeepsTheAimingBonusOnlyWithinASquad)
{
    tEntityOf<cTestSquad> enemies(new cTestSquad), others(new cTestSquad);
    tEntityOf<cUnit> first = Clone(*prototype, "First"), second = Clone(*prototype, "Second"),
                     stranger = Clone(*prototype, "Stranger");
    enemies->Join(*first);
    enemies->Join(*second);
    others->Join(*stranger);
    struct cStep
    {
        cUnit* target; // null: an empty target
        float bonusAfter;
    };
    // The target comes before the bonus, because taking a new target can set the bonus back to 1.
    unit->SetAttackTarget(cCommandTarget(first.get()));
    unit->SetFPTimeBonus(1.5f);
    // First is the target already held, second stands in the same squad and keeps the 1.5, and
    // stranger belongs to another squad, which drops the bonus to 1.
    const cStep steps[] = {{first.get(), 1.5f}, {second.get(), 1.5f}, {stranger.get(), 1.0f}};
    for (const cStep& step : steps)
    {
        unit->SetAttackTarget(cCommandTarget(step.target));
        EXPECT_EQ(unit->GetFPTimeBonus(), step.bonusAfter) << Str(step.target->GetName());
        // Restores the bonus so that the next step starts from 1.5 whatever this one did.
        unit->SetFPTimeBonus(1.5f);
    }
    unit->SetWantFire(true);
    // The loop ended on stranger, so this sets the same target once more, and neither the fire
    // request nor the bonus may change.
    unit->SetAttackTarget(cCommandTarget(stranger.get()));
    EXPECT_TRUE(unit->GetWantFire()) << "the same target again changes nothing";
    EXPECT_EQ(unit->GetFPTimeBonus(), 1.5f);
    unit->SetAttackTarget(cCommandTarget());
    EXPECT_FALSE(unit->GetWantFire()) << "an empty target drops the fire request";
}

TEST_F(Unit, FormationTargetsAndReachedCommands)
{
    tEntityOf<cTestSquad> squad(new cTestSquad);
    tEntityOf<cUnit> mate = Clone(*prototype, "Mate");
    EXPECT_EQ(unit->GetFormationTarget(cCommandTarget(tVec3<float>{9, 9, 0})).GetPosition(), (tVec3<float>{0, 0, 0}))
        << "no place in a squad";
    // The order of joining gives the places: the mate takes the first and the unit the second,
    // which lies 2 along x.
    squad->Join(*mate);
    squad->Join(*unit);
    const cCommandTarget formation = unit->GetFormationTarget(cCommandTarget(mate.get()));
    EXPECT_EQ(formation.GetType(), cCommandTarget::ePosition);
    // The mate's position is read at the time of the call: from x = 3 the second place lies at 5,
    // with y and z taken over.
    mate->SetPos({3, 4, 5});
    EXPECT_EQ(unit->GetFormationTarget(cCommandTarget(mate.get())).GetPosition(), (tVec3<float>{5, 4, 5}))
        << "the second place of the test formation is 2 along x";

    EXPECT_TRUE(unit->IsIdle());
    cAICommand move(1, cCommandTarget(tVec3<float>{10, 0, 0}));
    // The second parameter acts as the distance at which the squad counts as arrived. With the
    // target at x = 10, a squad at 7 is 3 away and within 4, while one at 5 is 5 away and is not.
    move.SetFloatParam2(4);
    unit->SetCommand(move);
    EXPECT_FALSE(unit->IsIdle());
    // The unit's own flag must be off here, or it would answer before the squad's distance counts.
    unit->SetTargetReached(false);
    squad->SetPos({7, 0, 0});
    EXPECT_TRUE(unit->IsCommandTargetReached()) << "the squad stands 3 from the target";
    squad->SetPos({5, 0, 0});
    EXPECT_FALSE(unit->IsCommandTargetReached());
    unit->SetTargetReached(true);
    EXPECT_TRUE(unit->IsCommandTargetReached());
    unit->GetCommand().Clear();
    // The command is empty again, so the pending delay alone keeps the unit from being idle.
    unit->SetCommandUpdateDelay(2);
    EXPECT_FALSE(unit->IsIdle());
}

TEST_F(Unit, ThePropertiesComeInTheirOrder)
{
    const char* const names[] = {
        "SquadName",      "EventNames",          "VisibleInMapFOW",     "Activity",       "UnitStatus",
        "MovementStyle",  "ActualMovementStyle", "MovementStyleSwitchDelay", "Speed",      "DyingDelay",
        "Direction",      "AccurateMoving",      "XP",                  "StaminaMultiplier", "EntityMoverProps",
        "EntityMover",    "EntityDynamicsProps", "EntityDynamics",      "Gadgets",        "Weapons",
        "FireCompleted",  "WantFire",            "LastShootTime",       "SelectedWeapon", "FPTimeBonus",
        "TargetReached",  "PanicMode",           "Triggered",           "FreezeCounter",  "Knowledge",
        "CommandState",   "CommandSubState",     "CommandUpdateDelay",  "Command",        "PendingCommand",
        "AttackTarget",   "MovementTarget",      "InPlay",              "CommandCountdown",
        "FireCountdown",  "HitReactionTime",     "Path",                "Waypoints",
        "Sight"};
    const tArray<CString>& all = cUnit::GetStaticClass()->GetPropertyNames();
    // Inherited names come first in the list, so the unit's own begin at this offset, and a change
    // in the base classes does not disturb the comparison.
    const int inherited = cDamagerEntity::GetStaticClass()->GetPropertyNames().count;
    // A new property changes this count, the loop's limit and its place in the list above; all
    // three must be kept in step.
    ASSERT_EQ(all.count - inherited, 44);
    for (int i = 0; i < 44; ++i)
        EXPECT_EQ(Str(all[inherited + i]), names[i]);

    // A clone copies the commands into its own records.
    unit->GetCommand().SetType(7);
    unit->GetAttackTarget().SetPosition({1, 2, 3});
    // Sharing the companions does not extend to the commands: the values are copied, but the
    // addresses must differ, or an order to one unit would move the other.
    tEntityOf<cUnit> copy(static_cast<cUnit*>(unit->Clone(&cEntity::kShareCompanions)));
    EXPECT_EQ(copy->GetCommand().GetType(), 7);
    EXPECT_EQ(copy->GetAttackTarget().GetPosition(), (tVec3<float>{1, 2, 3}));
    EXPECT_NE(&copy->GetCommand(), &unit->GetCommand());
}
