// A unit's command cycle and life in play: commands taken after their
// drawn delay at the staggered command steps, style commands, the movement
// style read from the squad, paths asked once per destination, the fire
// step's aiming and bursts, waypoints and freezing, the timed work an
// activation registers, and what a hit and a death do.
#include "Game/Entities/Unit.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Terrain/TerrainTestSupport.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/StdString.h"

#include "EntityTestHost.h"
#include "MultiLogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// A unit that counts its hit reactions and burst shots and can be put out
// of its shooting angle.
class cRecordingUnit : public cUnit
{
public:
    using cUnit::EditPath;
    bool IsInShootAngle() override { return inAngle; }
    // The base class is not called, so an action is counted here and nothing else happens.
    void StartAction(int, const cCommandTarget&) override { ++actions; }
    // The hit is counted first and then passed to the base class, so the unit's usual reaction
    // still runs.
    void OnHit() override
    {
        ++hits;
        cUnit::OnHit();
    }

    bool inAngle = true;
    int actions = 0;
    int hits = 0;
};

// Lines posted to the message log.
class cCommandCycleMessages : public cObject
{
public:
    // The message log is shared by the whole program and is given a pointer to this object, so the
    // destructor has to take the handler out again before the object is gone.
    cCommandCycleMessages() { MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cCommandCycleMessages::OnPosted)); }
    ~cCommandCycleMessages() override { MessageLog.RemoveEvent(kMessagePosted, this); }
    void OnPosted(cObject* argument) { texts.push_back(Str(static_cast<cLogEventArg*>(argument)->text)); }
    std::vector<std::string> texts;
};

// A trap detector that notes the unit's activity at each of its checks.
class cActivityNotingDetector : public iTrapDetector
{
public:
    // Both references are kept for the detector's whole life, so the unit and the list must
    // outlive its last check.
    cActivityNotingDetector(const cUnit& unit, std::vector<int>& seen) : m_Unit(unit), m_Seen(seen) {}
    void Reset() override {}
    uint32_t Check(int) override
    {
        m_Seen.push_back(m_Unit.GetActivity());
        return 0;
    }

private:
    const cUnit& m_Unit;
    std::vector<int>& m_Seen;
};

// These are the command type numbers the units are given. The expected trace "New command: 0->1"
// relies on the move being 1.
constexpr int kMove = 1;
constexpr int kFire = 7;
constexpr int kStyleSimple = 2;
constexpr int kStyleRun = 3;
constexpr int kStyleCrawl = 4;

// The fixture holds one squad with one rifleman of 100 hit points. Most tests call the unit's
// timed steps directly and count the calls; the timer server runs only where the order of its
// callbacks is the point.
class UnitCommandCycle : public testing::Test
{
protected:
    void SetUp() override
    {
        // Delays and pauses are drawn at random, so the streams start from a fixed seed and a test
        // draws the same numbers whichever tests ran before it.
        cRandom::Instance()->SeedStreams(0);
        host.SetParameters({{"fpbonus_aim_mul", "0.25"},
                            {"fpbonus_aim_max", "1.5"},
                            {"firing_time_interval", "50"},
                            {"damage_higherlevel_multiplier", "0.5"},
                            {"damage_higherlevel_multiplier2", "0.25"},
                            {"enemy_hp_mul_1", "1"}});
        host.LoadWeaponTypes(TableRow("Rifle", "cWeaponType", "MaxRange = 100\r\nAimRequired = 1\r\n"));
        m_Prototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        unit = MakeUnit("Rifleman1");
        squad->Join(*unit);
    }

    // The unit gets its prototype before OnLinked, and a maximum of 100 hit points afterwards.
    // That makes hits of 10 survivable and hits of 500 lethal in the damage tests.
    tEntityOf<cRecordingUnit> MakeUnit(const char* name)
    {
        tEntityOf<cRecordingUnit> made(new cRecordingUnit);
        made->OnCreated();
        made->SetPrototype(m_Prototype.get());
        made->OnLinked();
        made->SetName(name);
        made->GetStats()->InsertMaxHP(new cInt(100), -1);
        return made;
    }
    // Command steps until the pending command is taken; -1 after 100 calls.
    static int CallsUntilTaken(cUnit& unit)
    {
        // A command counts as taken once the pending one is empty again. A hundred calls hold ten
        // command steps, so the longest delay used here, 5, fits in well before the limit.
        for (int call = 1; call <= 100; ++call)
        {
            unit.CommandStep(15);
            if (unit.GetPendingCommand().GetType() == cAICommand::kEmptyType)
                return call;
        }
        return -1;
    }

    cEntityTestHost host;
    tEntityOf<cTestSquad> squad{new cTestSquad};
    // Units point to this prototype, so it is declared before the fixture's unit and destroyed
    // after it.
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cRecordingUnit> unit;
};
} // namespace

TEST_F(UnitCommandCycle, ACommandIsTakenAtTheStaggeredStepAfterItsDrawnDelay)
{
    // The loop below ends only on an identifier of exactly 23, so the numbering has to start again
    // below that. Units made by earlier tests could otherwise have passed it.
    cEntity::ResetIdentifiers();
    std::vector<tEntityOf<cRecordingUnit>> units;
    while (units.empty() || units.back()->GetID() != 23)
        units.push_back(MakeUnit("U"));
    // The reference is taken once the vector has stopped growing, and the vector keeps the unit
    // alive for the rest of the test.
    cRecordingUnit& u23 = *units.back();
    u23.SetCommandToExecute(cAICommand(kMove, cCommandTarget(tVec3<float>{1, 1, 0})));
    // Handing over a command draws a random delay; setting it to 0 here leaves the stagger by
    // identifier as the one thing measured.
    u23.SetCommandUpdateDelay(0);
    // The first step comes at identifier mod 10 plus 1, so 23 gives 3 + 1 = 4.
    EXPECT_EQ(CallsUntilTaken(u23), 4) << "identifier 23: the 4th call";
    u23.SetCommandToExecute(cAICommand(kMove, cCommandTarget(tVec3<float>{2, 2, 0})));
    u23.SetCommandUpdateDelay(0);
    EXPECT_EQ(CallsUntilTaken(u23), 10) << "then every 10th";

    struct cCase
    {
        int delay;
        int steps;
    };
    // Each command is handed over right after a step, so the next step is a full ten calls away.
    // Delays 0 and 1 both mean that next step, after 10 calls, and delay 5 means the fifth, after
    // 50.
    for (const cCase& c : {cCase{0, 1}, cCase{1, 1}, cCase{5, 5}})
    {
        u23.SetCommandToExecute(cAICommand(kMove, cCommandTarget(tVec3<float>{3, 3, 0})));
        u23.SetCommandUpdateDelay(c.delay);
        EXPECT_EQ(CallsUntilTaken(u23), 10 * c.steps) << "delay " << c.delay;
        EXPECT_EQ(u23.GetCommand().GetType(), kMove);
        EXPECT_EQ(u23.GetCommandUpdateDelay(), 0);
    }
    u23.SetEnabled(false);
    u23.SetCommandToExecute(cAICommand(kMove));
    u23.SetCommandUpdateDelay(0);
    EXPECT_EQ(CallsUntilTaken(u23), -1) << "a disabled unit takes nothing";
}

TEST_F(UnitCommandCycle, TheHandOverAndTheTakingAreTraced)
{
    cMultiLogCapture multiLog;
    cRandom::Instance()->SetSeed(cRandom::eShot, 12345);
    cAICommand move(kMove, cCommandTarget(tVec3<float>{3, 4, 0}));
    // The command's own delay is the upper end of the draw, so 5 allows the six values 0 to 5. The
    // trace shows these ends as Mettol 0 and Meddig 5.
    move.SetCommandDelay(5);
    unit->SetCommandToExecute(move);
    // Worked out by hand: state 12345 steps to 1125364742, whose bits 16 to
    // 30 are 17171, and 17171 mod 6 is 5.
    EXPECT_EQ(unit->GetCommandUpdateDelay(), 5);
    // The clock is set after the hand-over, so "Time: 70" in the trace shows that the new-command
    // lines are written when the command is taken.
    host.timerTime = 70;
    // Identifier 23, for example, would reach its first step at call 4 and its fifth four tens
    // later, at call 44.
    EXPECT_EQ(CallsUntilTaken(*unit), unit->GetID() % 10 + 1 + 40) << "the fifth step";
    EXPECT_EQ(multiLog.Read(), "cRandom::eShot --- cUnit::SetCommandToExecute\n"
                               "Old seed: 12345 Act seed: 1125364742 Mettol: 0 Meddig: 5 Random: 5\n"
                               "Block: 2  Random: 5\n"
                               "New command: 0->1, UnitName: Rifleman1, Time: 70\n"
                               "New command Target type: 1\n"
                               "New command Target pos: 3.000000, 4.000000, 0.000000\n");
    cAICommand negative(kMove);
    negative.SetCommandDelay(-3);
    unit->SetCommandToExecute(negative);
    EXPECT_EQ(unit->GetCommandUpdateDelay(), 0) << "a delay below 0 draws from [0, 0]";
}

TEST_F(UnitCommandCycle, StyleCommandsSetTheSquadsStyleAndAreDoneAtOnce)
{
    struct cCase
    {
        int type;
        int intParam;
        int squadStyle;
        int commandAfter;
    };
    // The style commands change the squad's style and leave no command behind. A move hands on the
    // style in its int parameter and stays in force, unless that style is eSquad, which leaves the
    // squad as it was.
    const cCase cases[] = {
        {kStyleRun, 0, cMovementStyleEnum::eFast, cAICommand::kEmptyType},
        {kStyleCrawl, 0, cMovementStyleEnum::eCrawl, cAICommand::kEmptyType},
        {kStyleSimple, 0, cMovementStyleEnum::eNormal, cAICommand::kEmptyType},
        {kMove, cMovementStyleEnum::eFast, cMovementStyleEnum::eFast, kMove},
        {kMove, cMovementStyleEnum::eSquad, 7, kMove},
    };
    for (const cCase& c : cases)
    {
        // The squad starts each case at 7, so the last row can show that the value was not
        // touched.
        squad->movementStyle = 7;
        cAICommand command(c.type);
        command.SetIntParam(c.intParam);
        // The unit starts out running, so finding it idle afterwards proves that taking the
        // command reset the activity.
        unit->SetActivity(cUnit::eRunning);
        unit->SetCommandToExecute(command);
        unit->SetCommandUpdateDelay(0);
        // Calling this directly skips the staggered steps, so one call is enough for any
        // identifier.
        unit->TakePendingCommand();
        EXPECT_EQ(squad->movementStyle, c.squadStyle) << c.type;
        EXPECT_EQ(unit->GetCommand().GetType(), c.commandAfter) << c.type;
        EXPECT_EQ(unit->GetMovementStyle(), cMovementStyleEnum::eSquad) << "the unit follows its squad";
        EXPECT_EQ(unit->GetActivity(), cUnit::eIdle);
    }
}

TEST_F(UnitCommandCycle, TheMovementStyleIsReadAgainAfterADrawnPause)
{
    // With eSquad the squad names no style of its own, so the unit has nothing to copy and falls
    // back on the normal one.
    squad->movementStyle = cMovementStyleEnum::eSquad;
    unit->SetActualMovementStyle(cMovementStyleEnum::eFast);
    unit->RefreshMovementStyle(12);
    EXPECT_EQ(unit->GetActualMovementStyle(), cMovementStyleEnum::eNormal) << "squad style 0 means Normal";
    EXPECT_EQ(unit->GetPreviousMovementStyle(), cMovementStyleEnum::eFast);
    // The first refresh takes the style at once and then draws how many refreshes to skip, from 5
    // to 15 with both ends included.
    const int pause = unit->GetMovementStyleSwitchDelay();
    EXPECT_GE(pause, 5);
    EXPECT_LE(pause, 15);

    squad->movementStyle = cMovementStyleEnum::eCrawl;
    // The pause is counted in whole refreshes: with a pause of 5, calls one to five keep the old
    // style and the sixth reads the squad again.
    for (int tick = 0; tick < pause; ++tick)
    {
        unit->RefreshMovementStyle(12);
        EXPECT_EQ(unit->GetActualMovementStyle(), cMovementStyleEnum::eNormal) << "still pausing at " << tick;
    }
    unit->RefreshMovementStyle(12);
    EXPECT_EQ(unit->GetActualMovementStyle(), cMovementStyleEnum::eCrawl);

    unit->SetEnabled(false);
    const int seed = cRandom::Instance()->GetSeed(cRandom::eShot);
    // Twenty ticks are more than the longest pause of 15, so an enabled unit would have had to
    // draw at least once in this time.
    for (int tick = 0; tick < 20; ++tick)
        unit->RefreshMovementStyle(12);
    EXPECT_EQ(cRandom::Instance()->GetSeed(cRandom::eShot), seed) << "a disabled unit draws nothing";
}

TEST_F(UnitCommandCycle, APathIsAskedOncePerDestination)
{
    cCommandCycleMessages posted;
    EXPECT_TRUE(unit->MoveTo(cCommandTarget(tVec3<float>{10, 20, 0})));
    ASSERT_EQ(host.pathRequests.size(), 1u);
    EXPECT_TRUE(host.pathRequests[0].requested);
    EXPECT_EQ(unit->GetPath().size(), 1u);
    EXPECT_FALSE(unit->GetTargetReached());

    // Offsets of 0.03 in x and 0.02 in y still count as the same destination. MoveTo then returns
    // false and keeps the path it has.
    EXPECT_FALSE(unit->MoveTo(cCommandTarget(tVec3<float>{10.03f, 19.98f, 0}))) << "0.05 away";
    EXPECT_EQ(host.pathRequests.size(), 1u) << "no new search";

    // The periodic refresh searches again for the unchanged destination. Its request carries
    // requested as false, which tells it apart from one made by a new order.
    unit->PathRefreshTick(9);
    ASSERT_EQ(host.pathRequests.size(), 2u) << "the path is planned again each second";
    EXPECT_FALSE(host.pathRequests[1].requested);

    host.pathsFound = false;
    // MoveTo returns true here as well: the result says that a search was made for a new
    // destination, not that a way was found.
    EXPECT_TRUE(unit->MoveTo(cCommandTarget(tVec3<float>{50, 50, 0})));
    EXPECT_EQ(posted.texts, std::vector<std::string>{"Rifleman1:Pathfinder returned empty path"});
    EXPECT_TRUE(unit->GetPath().empty());
    EXPECT_TRUE(unit->GetTargetReached()) << "the unit stands";

    host.pathsFound = true;
    unit->Freeze(3);
    // The count is taken just before the order, so the check does not depend on how many searches
    // came earlier.
    const size_t asked = host.pathRequests.size();
    unit->MoveTo(cCommandTarget(tVec3<float>{70, 70, 0}));
    EXPECT_EQ(host.pathRequests.size(), asked) << "a frozen unit asks for no path";
}

TEST_F(UnitCommandCycle, PathPointsLieOnTheHeightMapNotOnTheFloorsAbove)
{
    // Rising by half a unit along x and a quarter along y.
    const cGroundMap heights([](float x, float y) { return 0.5f * x + 0.25f * y; });
    // The two sources of height are set far apart: at (10, 20) the map gives 0.5 * 10 + 0.25 * 20
    // = 10, while the ground query would give 40.
    host.groundHeight = 40.0f; // a floor of some object over the terrain
    host.terrainMaps["HeightMap"] = &heights;
    ASSERT_TRUE(unit->MoveTo(cCommandTarget(tVec3<float>{10, 20, 0})));
    EXPECT_EQ(unit->GetPath().back(), (tVec3<float>{10, 20, 10}));
    // The host holds a pointer to the local height map and outlives it, so the entry is removed
    // within the test.
    host.terrainMaps.clear();
    // The destination has to differ from the previous one, since MoveTo would not search again for
    // the same place.
    ASSERT_TRUE(unit->MoveTo(cCommandTarget(tVec3<float>{30, 20, 0})));
    EXPECT_EQ(unit->GetPath().back(), (tVec3<float>{30, 20, 0})) << "no height map: the ground at 0";
}

// A unit read from a save game on its way follows the path and waypoints it
// was saved with; without them, or with a damaged one, it plans its way
// again (a save from before they were kept).
TEST_F(UnitCommandCycle, ASavedPathIsFollowedOnWithoutASearchAndADamagedOneIsPlannedAgain)
{
    unit->AddWaypoint(cCommandTarget(tVec3<float>{5, 5, 0}));
    unit->MoveTo(cCommandTarget(tVec3<float>{10.25f, 20.125f, 0.1f}));
    // A third has no exact decimal form, so comparing the paths later shows that the saved text
    // keeps enough digits to give back the same float.
    unit->EditPath().push_front({1.0f / 3.0f, 2, 0});
    const cClass* metaclass = cUnit::GetStaticClass();
    const auto text = [&](const char* property) { return metaclass->FindProperty(property)->GetString(unit.get()); };
    // This builds a unit as a load would leave it on its way: path and waypoints set from text,
    // the movement target copied and not yet reached. Activation then decides whether a search is
    // needed.
    const auto loaded = [&](const char* name, const CString& path) {
        tEntityOf<cRecordingUnit> made = MakeUnit(name);
        metaclass->FindProperty("Path")->SetString(made.get(), path);
        metaclass->FindProperty("Waypoints")->SetString(made.get(), text("Waypoints"));
        made->SetMovementTarget(unit->GetMovementTarget());
        made->SetTargetReached(false);
        return made;
    };
    cShownBoxes shown;
    const size_t asked = host.pathRequests.size();
    tEntityOf<cRecordingUnit> resumed = loaded("Resumed", text("Path"));
    resumed->Activate();
    EXPECT_EQ(host.pathRequests.size(), asked) << "no new search";
    EXPECT_EQ(resumed->GetPath(), unit->GetPath());
    EXPECT_EQ(resumed->GetWaypoints(), unit->GetWaypoints());
    EXPECT_FALSE(resumed->GetTargetReached());

    // The empty text is a save without a path and is accepted silently. In the other, the second
    // point has two numbers instead of three, which brings up one warning box.
    for (const char* path : {"", "1 2 3;4 5"})
    {
        shown.boxes.clear();
        tEntityOf<cRecordingUnit> replanned = loaded("Replanned", path);
        ASSERT_EQ(shown.boxes.size(), *path ? 1u : 0u) << testing::PrintToString(shown.boxes);
        if (*path)
            EXPECT_TRUE(shown.Begins(0, "WARNING: Unit Replanned: saved Path not read: point 2 is not three finite "
                                        "numbers"))
                << shown.boxes[0];
        // The first point, "1 2 3", could be read by itself, but one bad point discards the whole
        // path, so the unit never follows part of a way.
        EXPECT_TRUE(replanned->GetPath().empty()) << "nothing half read";
        replanned->Activate();
        ASSERT_EQ(host.pathRequests.size(), asked + 1) << "planned again";
        // The new search aims at the saved movement target, as the path has nothing left to say
        // where the unit was going.
        EXPECT_EQ(host.pathRequests.back().goal, (tVec2{10.25f, 20.125f}));
        EXPECT_EQ(replanned->GetPath().size(), 1u);
        replanned->Deactivate();
        // Removing this round's request brings the count back to its starting value, so the next
        // round can again expect exactly one more.
        host.pathRequests.pop_back();
    }
    resumed->Deactivate();
    // The timer server is shared between tests. Removed callbacks stay listed until they are
    // purged, so this is done while the unit still exists.
    GameLogicTimerServer.PurgeRemoved();
}

TEST_F(UnitCommandCycle, TheFireStepAimsFirstAndRepeatsBursts)
{
    auto* rifle = new cWeapon;
    rifle->SetWeaponTypeName("Rifle");
    unit->InsertWeapon(rifle, -1);
    // The fire step acts when its countdown runs out, and the starting value differs with the
    // unit, so it is read here instead of assumed.
    const int firstStep = unit->GetFireCountdown();
    const auto step = [&] {
        for (int call = 0; call < 10; ++call)
            unit->FireStep(15);
    };
    // This stops one call short of the first acting one. The single FireStep below then acts, and
    // each later run of ten calls ends on an acting call.
    for (int call = 1; call < firstStep; ++call)
        unit->FireStep(15);

    unit->SetAttackTarget(cCommandTarget(tVec3<float>{0, 10, 0}));
    // This quaternion is a quarter turn about z, with sine and cosine of 45 degrees in z and w.
    // The target lies along +y, which the unit faces without any rotation, so aiming has to bring
    // w to 1.
    unit->SetRot({0, 0, 0.7071068f, 0.7071068f});
    unit->SetWantFire(true);
    unit->inAngle = false;
    unit->FireStep(15);
    EXPECT_TRUE(unit->GetWantFire()) << "out of angle: it aims and keeps the request";
    EXPECT_NEAR(unit->GetRot().w, 1.0f, 1e-6f) << "turned towards the target";

    // The rifle is the unit's one weapon and is not of the secondary style, so the request cannot
    // be served and is not kept for later.
    unit->SetSelectedWeapon(cWeaponStyleEnum::eSecondary);
    step();
    EXPECT_FALSE(unit->GetWantFire()) << "no weapon of the style: dropped without a shot";

    // These values set up a burst of two repeat shots with three steps of waiting in between. No
    // new fire request is made, so the shots counted below come from the burst alone.
    unit->SetDamagerValue1(2);
    unit->SetDamagerValue2(3);
    unit->SetDamagerValue3(0);
    std::vector<int> actionsAfter;
    for (int n = 0; n < 7; ++n)
    {
        step();
        actionsAfter.push_back(unit->actions);
    }
    // The first step shoots, steps two to four wait and the fifth shoots again; the last two steps
    // are waiting once more.
    EXPECT_EQ(actionsAfter, (std::vector<int>{1, 1, 1, 1, 2, 2, 2})) << "a repeat shot every fourth step, twice";

    unit->SetWantFire(true);
    unit->Freeze(5);
    step();
    EXPECT_FALSE(unit->GetWantFire()) << "a frozen unit drops the request";
}

TEST_F(UnitCommandCycle, WaypointsStartFromTheOriginAndWaitForAThaw)
{
    unit->AddWaypoint(cCommandTarget(tVec3<float>{5, 5, 0}));
    unit->AddWaypoint(cCommandTarget(tVec3<float>{9, 5, 0}));
    // Two waypoints were added but three are listed, because the first call also put a starting
    // point in front.
    ASSERT_EQ(unit->GetWaypoints().size(), 3u);
    EXPECT_EQ(unit->GetWaypoints().front(), (tVec3<float>{0, 0, 0}));

    unit->Freeze(2);
    // The call is refused while frozen, but the waypoints are not lost: the tick that ends the
    // freeze starts the walk itself.
    unit->NextWaypoint();
    EXPECT_EQ(unit->GetWaypoints().size(), 3u) << "frozen: the waypoints wait";
    EXPECT_TRUE(host.pathRequests.empty());
    unit->FreezeTick(12);
    EXPECT_TRUE(unit->IsFrozen());
    unit->FreezeTick(12);
    EXPECT_FALSE(unit->IsFrozen()) << "thawed after its ticks";
    ASSERT_EQ(host.pathRequests.size(), 1u) << "and moves to the first waypoint";
    EXPECT_EQ(host.pathRequests[0].goal, (tVec2{0, 0}));

    // Setting the flag stands for the end of a walk. NextWaypoint then drops the front entry and
    // heads for the one after it, here {5, 5} after {0, 0}.
    unit->SetTargetReached(true);
    unit->NextWaypoint();
    ASSERT_EQ(host.pathRequests.size(), 2u);
    EXPECT_EQ(host.pathRequests[1].goal, (tVec2{5, 5})) << "the leading origin is dropped first";
    EXPECT_TRUE(unit->KeepsMoving()) << "two waypoints left";
    unit->SetTargetReached(true);
    // This drops {5, 5} and leaves {9, 5} as the last waypoint. The unit is still on its way
    // there, but nothing follows it, so it may come to rest on arrival.
    unit->NextWaypoint();
    EXPECT_FALSE(unit->KeepsMoving()) << "one waypoint left and no squad orders";
    unit->SetTargetReached(true);
    unit->NextWaypoint();
    EXPECT_TRUE(unit->GetWaypoints().empty());
    EXPECT_TRUE(unit->GetPath().empty()) << "the last one reached: the unit stops";
}

TEST_F(UnitCommandCycle, ActivationRegistersTheTimedWorkOnce)
{
    unit->Reinit();
    EXPECT_FALSE(unit->GetFOWManager()->IsEnabled());
    unit->Activate();
    EXPECT_TRUE(unit->GetFOWManager()->IsEnabled()) << "the unit's fog-of-war view is switched on";
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(unit.get(), &cUnit::CommandStep));
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(unit.get(), &cUnit::FireStep));
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(unit.get(), &cUnit::DyingTick));
    EXPECT_TRUE(GameLogicTimerServer.HasCallback(unit.get(), &cUnit::WaypointTick));
    unit->Activate();
    // One Deactivate follows two Activates. Had the second registered the callbacks again,
    // CommandStep would still be found in the check below.
    unit->Deactivate();
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(unit.get(), &cUnit::CommandStep));
    GameLogicTimerServer.PurgeRemoved();
}

TEST_F(UnitCommandCycle, TheTrapDetectorChecksBeforeTheUnitRefreshesItsActivity)
{
    std::vector<int> seen;
    // The detector writes to a list local to this test while the unit lives on in the fixture, so
    // the unit is deactivated before the list goes away.
    host.makeTrapDetector = [&seen](cUnit& owner) { return new cActivityNotingDetector(owner, seen); };
    ObjectCast<cUnitProps>(unit->GetProps())->SetTrapDetectionDistance(10.0f);
    unit->Reinit();
    // The server is put on a time that the test advances itself, so the callbacks run in a
    // repeatable order and not by the real clock.
    ResetOnOwnTime(GameLogicTimerServer);
    unit->Activate();
    // The order is given after activation and before the first update. An activity refresh would
    // turn it into 4, so a first note of 0 shows that the detector ran earlier.
    unit->SetCommand(cAICommand(kFire));
    for (int step = 0; step < 10; ++step)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 10);
        GameLogicTimerServer.Update();
    }
    EXPECT_EQ(unit->GetActivity(), 4) << "firing";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0) << "the first check sees the activity the unit was activated with";
    unit->Deactivate();
    GameLogicTimerServer.PurgeRemoved();
}

TEST_F(UnitCommandCycle, AnUnseenAttackerIsMarkedEvenWhenTheHitIsRefused)
{
    tEntityOf<cRecordingUnit> enemy = MakeUnit("Enemy");
    enemy->SetOwner(cEntityOwnerEnum::eInsurgent);
    unit->SetOwner(cEntityOwnerEnum::eAllied);
    struct cCase
    {
        bool godMode, noDamage;
    };
    // Each case turns on one of the two protections and switches the other off, so either has to
    // refuse the damage by itself.
    for (const cCase& c : {cCase{true, false}, cCase{false, true}})
    {
        host.godMode = c.godMode;
        host.noDamage = c.noDamage;
        host.unitHits.clear();
        const int hp = unit->GetHP();
        EXPECT_FALSE(unit->Damage(enemy.get(), 0, 0, 10, {})) << c.godMode;
        EXPECT_EQ(unit->GetHP(), hp);
        // The pair names the unit that was hit first and the attacker second.
        EXPECT_EQ(host.unitHits, (std::vector<std::pair<const cUnit*, const cUnit*>>{{unit.get(), enemy.get()}}))
            << "the game screen is told of the attacker (godMode " << c.godMode << ")";
        EXPECT_EQ(unit->hits, 0) << "but the unit does not react";
    }
    host.unitHits.clear();
    unit->Damage(nullptr, 0, 0, 10, {});
    EXPECT_TRUE(host.unitHits.empty()) << "no attacking unit, nothing to mark";
}

TEST_F(UnitCommandCycle, ADeathIsPostedOnceAndTheBodyLiesDyingTenSeconds)
{
    unit->SetOwner(cEntityOwnerEnum::eAllied);
    host.localSide = cEntityOwnerEnum::eAllied;
    // The two clocks get different values on purpose: the squad records the world's time, while
    // the pause between reactions is measured on the game-logic timer.
    host.worldGameTime = 1234;
    host.timerTime = 1000;
    EXPECT_TRUE(unit->Damage(nullptr, 0, 0, 10, {}));
    EXPECT_EQ(unit->hits, 1);
    EXPECT_EQ(squad->lastHitTime, 1234) << "the squad learns the world's game time";
    host.timerTime = 1400;
    unit->Damage(nullptr, 0, 0, 10, {});
    EXPECT_EQ(unit->hits, 1) << "within 500 ms of game-logic time: one reaction";
    // The reaction at 1000 is 501 ms ago and the hit at 1400 only 101 ms. A new reaction here
    // shows that the pause runs from the last reaction and that hits in between do not extend it.
    host.timerTime = 1501;
    unit->Damage(nullptr, 0, 0, 10, {});
    EXPECT_EQ(unit->hits, 2);

    EXPECT_TRUE(unit->Damage(nullptr, 0, 0, 500, {}));
    // A killed unit carries both flags at first, and the dying ticks later clear eDying alone.
    EXPECT_EQ(unit->GetUnitStatus(), cUnit::eDead | cUnit::eDying);
    ASSERT_EQ(host.entityEvents.size(), 1u);
    EXPECT_EQ(host.entityEvents[0].type, 9) << "UNIT_DESTROYED";
    EXPECT_EQ(host.entityEvents[0].entity, unit.get());
    EXPECT_EQ(host.missionStats, (std::map<int, int>{{3, 1}})) << "one of the local side's dead";
    EXPECT_EQ(unit->hits, 2) << "a death is no hit";

    unit->Damage(nullptr, 0, 0, 500, {});
    EXPECT_EQ(host.entityEvents.size(), 1u) << "a second lethal hit posts nothing";
    // Nine ticks leave the unit dying and the tenth ends it.
    for (int second = 0; second < 9; ++second)
        unit->DyingTick(9);
    EXPECT_TRUE(unit->IsDying());
    unit->DyingTick(9);
    EXPECT_EQ(unit->GetUnitStatus(), cUnit::eDead) << "dead only after ten seconds";

    struct cCase
    {
        int owner;
        int counter;
    };
    // The counter follows the owner of the dead unit. The statistics are cleared for each case, so
    // the map must hold that single counter and no other.
    for (const cCase& c : {cCase{cEntityOwnerEnum::eCivilian, 4}, cCase{cEntityOwnerEnum::eInsurgent, 2}})
    {
        tEntityOf<cRecordingUnit> other = MakeUnit("Other");
        other->SetOwner(c.owner);
        host.missionStats.clear();
        other->Damage(nullptr, 0, 0, 100000, {});
        EXPECT_EQ(host.missionStats, (std::map<int, int>{{c.counter, 1}})) << c.owner;
    }
}

TEST_F(UnitCommandCycle, TheSelectorAndTheVoicesHearOfDiscsHitsAndDeaths)
{
    unit->SetOwner(cEntityOwnerEnum::eAllied);
    host.localSide = cEntityOwnerEnum::eAllied;
    unit->Reinit();
    unit->Reinit();
    EXPECT_EQ(host.healthDiscs, (std::set<const cEntity*>{unit.get()})) << "one disc, however often initialised";
    tEntityOf<cRecordingUnit> civilian = MakeUnit("Civilian");
    // The civilian gets a squad as well, so the missing disc cannot be put down to its having
    // none.
    tEntityOf<cTestSquad> villagers{new cTestSquad};
    villagers->Join(*civilian);
    civilian->SetOwner(cEntityOwnerEnum::eCivilian);
    civilian->Reinit();
    EXPECT_EQ(host.healthDiscs.count(civilian.get()), 0u) << "side 3 gets no disc";

    tEntityOf<cRecordingUnit> enemy = MakeUnit("Enemy");
    enemy->SetOwner(cEntityOwnerEnum::eInsurgent);
    host.timerTime = 1000;
    unit->Damage(enemy.get(), 0, 0, 10, {});
    EXPECT_TRUE(host.damageFlashes.empty()) << "no flash where the player's side does not see the unit";
    // Being hit is not enough for a flash: the local side must also see the unit. The clock then
    // moves on by a full second, so the second hit is past the pause between reactions.
    host.sight->seenBy.insert({unit.get(), cEntityOwnerEnum::eAllied});
    host.timerTime = 2000;
    unit->Damage(enemy.get(), 0, 0, 10, {});
    EXPECT_EQ(host.damageFlashes, std::vector<tVec3<float>>{unit->GetPos()});

    host.selected.insert(squad.get());
    // The unit is the squad's sole member, so its death leaves nobody alive to be selected.
    unit->Damage(enemy.get(), 0, 0, 500, {});
    const std::vector<std::pair<int, const cEntity*>> said = {
        {20, unit.get()}, {20, unit.get()}, {23, unit.get()}, {27, enemy.get()}};
    EXPECT_EQ(host.speeches, said) << "hit, hit, death, and the killer's word";
    EXPECT_TRUE(host.selected.empty()) << "a squad whose members are all dead leaves the selection";

    tEntityOf<cRecordingUnit> ally = MakeUnit("Ally");
    tEntityOf<cRecordingUnit> friendly = MakeUnit("Friend");
    ally->SetOwner(cEntityOwnerEnum::eAllied);
    friendly->SetOwner(cEntityOwnerEnum::eAllied);
    host.speeches.clear();
    // The victim still speaks its death line, 23, but the attacker's 27 is missing because both
    // are on the same side.
    friendly->Damage(ally.get(), 0, 0, 500, {});
    EXPECT_EQ(host.speeches, (std::vector<std::pair<int, const cEntity*>>{{23, friendly.get()}}))
        << "a kill on one's own side is not boasted of";

    unit.reset();
    EXPECT_TRUE(host.healthDiscs.empty()) << "an ended unit takes its disc along";
}

// A member of a selected squad shows where its path ends, the footprint's
// toes turned along the way there (0 is north, +y); no one else does.
TEST_F(UnitCommandCycle, ASelectedSquadsMemberMarksTheEndOfItsPathWithAFootprint)
{
    unit->SetPos({10, 10, 0});
    struct cCase
    {
        tVec3<float> end;
        float angle;
    };
    const float pi = std::numbers::pi_v<float>;
    // The marker's angle is the clockwise bearing from north plus half a turn: north gives pi and
    // east 1.5 pi. West would be 2.5 pi and comes out as 0.5 pi, while south stays at 2 pi instead
    // of becoming 0.
    const cCase cases[] = {{{10, 15, 0}, pi}, {{15, 10, 2}, 1.5f * pi}, {{5, 10, 0}, 0.5f * pi}, {{10, 5, 0}, 2.0f * pi}};
    host.selected.insert(squad.get());
    for (const cCase& c : cases)
    {
        host.markers.clear();
        // The middle point lies off the straight line, so the angles hold only if they are taken
        // from the unit to the path's end, not along the last leg.
        unit->EditPath() = {{12, 12, 0}, c.end};
        unit->Draw();
        ASSERT_EQ(host.markers.size(), 1u) << c.end.x << "," << c.end.y;
        EXPECT_EQ(host.markers[0].image, "FootPrint");
        EXPECT_EQ(host.markers[0].position, c.end);
        EXPECT_FALSE(host.markers[0].animated) << "drawn again each frame";
        EXPECT_NEAR(host.markers[0].angle, c.angle, 1e-5f) << c.end.x << "," << c.end.y;
    }

    const std::pair<const char*, std::function<void()>> silent[] = {
        {"at the end already", [&] { unit->EditPath() = {{10, 10, 5}}; }},
        {"no path", [&] { unit->EditPath().clear(); }},
        {"squad not selected", [&] { host.selected.clear(); }},
        {"hidden", [&] { unit->Hide(); }},
        {"dead", [&] { unit->ModifyStatus(cUnit::eDead, 0); }},
    };
    unit->EditPath() = {{10, 15, 0}};
    for (const auto& [why, change] : silent)
    {
        // Each round first makes the unit selected, shown and alive again and then applies one
        // change, so a missing marker has a single cause.
        host.selected.insert(squad.get());
        unit->Show();
        unit->Revive();
        change();
        host.markers.clear();
        unit->Draw();
        EXPECT_TRUE(host.markers.empty()) << why;
        // Two of the changes alter the path, so it is put back for the next round.
        unit->EditPath() = {{10, 15, 0}};
    }
}
