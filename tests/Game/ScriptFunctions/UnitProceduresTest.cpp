// The "Unit" statements on real units of a squad standing in a line
// formation: routes at the unit's formation place, speed and stop over a
// whole squad, the three ways of turning, the plain flags, what a call does
// without its unit, and the texts the editor shows.
#include "Game/ScriptFunctions/UnitProcedures.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/VMVariables.h"
#include "Common/Math/Quaternion.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Locomotion/EntityMover.h"
#include "Game/ScriptFunctions/CmdProcedures.h"
#include "EntityScriptTest.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
// Members 2 apart along X; the second place keeps a facing of 0.5 rad.
class cFixedLine : public iFormation
{
public:
    CString GetName() const override { return "Line"; }
    // The place lies 2 * index along X, turned by the rotation. Index 1 gives (2, 0) at rotation 0
    // and about (1.08, 1.68) at rotation 1.
    tVec2 GetMemberOffset(int index, float rotation) const override
    {
        const float x = 2.0f * float(index);
        return {x * std::cos(rotation), x * std::sin(rotation)};
    }
    // Index 1 alone has a fixed facing, so members 0 and 1 cover both cases of turning to the
    // formation angle.
    float GetPositionDirection(int index) const override { return index == 1 ? 0.5f : 0.0f; }
    bool GetPositionFixedDirection(int index) const override { return index == 1; }
};

class cFloatValue : public cESFFloat
{
public:
    explicit cFloatValue(float value) : m_Value(value) {}
    // Ignores the context and gives the same value at each evaluation, so it suits tests where the
    // number of evaluations does not matter.
    float GetFloat(cESContext*) override { return m_Value; }

private:
    float m_Value;
};

class UnitProcedures : public cEntityScriptTest
{
protected:
    void SetUp() override
    {
        // The host gets a bare pointer to the fixture's own formation, which therefore has to
        // outlive the units that ask for their places.
        host.formation = &m_Line;
        m_UnitPrototype = MakePrototype<cUnit>();
        m_SquadPrototype = MakePrototype<cSquad>();
        m_Squad.reset(&Place(*m_SquadPrototype, "Alpha"));
        m_Squad->SetActualFormation("Line");
        for (int i = 0; i < 3; ++i)
            Join("Alpha_" + std::to_string(i));
        // Belongs to no squad and gets no mover. Its distance of 50 along X is the base of the
        // route positions checked below.
        m_Loner.reset(&Place(*m_UnitPrototype, "Loner", {50, 0, 0}));
        // Comes last because the members must exist. The second member is chosen as ThisUnit since
        // its place has both an offset and a fixed facing; at index 0 a translated route would
        // look like an untranslated one.
        RunAs(*Member(1));
    }
    void TearDown() override
    {
        // Unlinks the members while they and the squad still exist; deleting them through the
        // squad comes after. m_Members holds bare pointers that are not used again.
        for (cUnit* member : m_Members)
            member->SetSquad(nullptr);
        m_Squad->DeleteMembers();
    }

    void Join(const std::string& name)
    {
        cUnit* unit = &Place(*m_UnitPrototype, name.c_str());
        unit->GetStats()->InsertMaxHP(new cInt(40), -1);
        unit->SetMover(new cEntityMover(unit));
        // Appended to the squad and to m_Members in the same call, so an index means the same unit
        // in both and also names its formation place.
        m_Squad->InsertMember(unit, -1);
        unit->SetSquad(m_Squad.get());
        m_Members.push_back(unit);
    }
    cUnit* Member(int index) { return m_Members[size_t(index)]; }

    // The cast is unchecked and holds for units made by Join, which gives them a cEntityMover. It
    // must not be used on the loner.
    static float MoverSpeed(cUnit& unit) { return static_cast<cEntityMover*>(unit.GetMover())->GetMaxSpeedMultiplier(); }

    cFixedLine m_Line;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
    tEntityOf<cSquad> m_Squad;
    tEntityOf<cUnit> m_Loner;
    std::vector<cUnit*> m_Members;
};

// Compares component by component, so q and -q count as different although they describe the same
// orientation.
bool Same(const Quaternion& a, const Quaternion& b)
{
    const float tolerance = 1e-6f;
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance &&
           std::fabs(a.w - b.w) < tolerance;
}

cESFIntConst* Int(int value) { return new cESFIntConst(value); }

TEST_F(UnitProcedures, ARouteLeadsToTheUnitsFormationPlaceWhenTranslated)
{
    cUSetMoveTarget move;
    // With translation on, the place's offset is added to the target's position: 50 + 2 = 52. The
    // result is a plain position, no longer tied to the loner.
    move.SetTranslate(true);
    move.SetTarget(Named("Loner"));
    ASSERT_TRUE(RunAsUnit(move));
    const cCommandTarget& target = Member(1)->GetMovementTarget();
    EXPECT_EQ(target.GetEntity(), nullptr) << "the loner's entity is dropped";
    EXPECT_EQ(target.GetPosition(), (tVec3<float>{52, 0, 0})) << "the second place lies 2 along X";

    // Translation is off by default, so the waypoint is 50 and not 52. The loner is moved only
    // after the run, to show that the position was copied and does not follow it.
    cUAddWaypoint waypoint;
    waypoint.SetTarget(Named("Loner"));
    ASSERT_TRUE(RunAsUnit(waypoint));
    m_Loner->SetPos({70, 0, 0});
    EXPECT_EQ(Member(1)->GetWaypoints().back(), (tVec3<float>{50, 0, 0})) << "the point as it was";

    cUAddWaypoint empty;
    EXPECT_FALSE(RunAsUnit(empty)) << "no target";
    EXPECT_FALSE(RunAsWorld(waypoint)) << "no ThisUnit";
}

TEST_F(UnitProcedures, SpeedAndStopReachEveryMemberOfASquad)
{
    cUSetMaxSpeed speed;
    speed.SetTarget(Named("Alpha"));
    speed.SetMaxSpeed(new cFloatValue(0.5f));
    EXPECT_TRUE(RunAsWorld(speed)) << "a squad needs no ThisUnit";
    for (cUnit* member : m_Members)
        EXPECT_EQ(MoverSpeed(*member), 0.5f) << Str(member->GetName());

    // The call succeeds but changes nothing: the speed stays at the 0.5 set through the squad and
    // does not become 0.25.
    cUSetMaxSpeed atAPoint;
    atAPoint.SetTarget(new cTestPoint({1, 2, 3}));
    atAPoint.SetMaxSpeed(new cFloatValue(0.25f));
    EXPECT_TRUE(RunAsUnit(atAPoint));
    EXPECT_EQ(MoverSpeed(*Member(1)), 0.5f) << "a position names no unit";
    // Neither a target nor a speed is given, and the call still returns true and keeps the old
    // speed.
    cUSetMaxSpeed noValue;
    EXPECT_TRUE(RunAsUnit(noValue));
    EXPECT_EQ(MoverSpeed(*Member(1)), 0.5f);

    // Orders a route first, because a member that never had one would have an empty path too and
    // the check after the stop would prove nothing.
    for (cUnit* member : m_Members)
        member->MoveTo(cCommandTarget(tVec3<float>{30, 30, 0}));
    cUStop stopSquad;
    stopSquad.SetEntity(Named("Alpha"));
    EXPECT_TRUE(RunAsWorld(stopSquad));
    for (cUnit* member : m_Members)
        EXPECT_TRUE(member->GetPath().empty()) << Str(member->GetName());

    // A missing entity falls back to ThisUnit, but a point does not, even when ThisUnit exists:
    // the third row fails where the first succeeds. cUSetMaxSpeed differs, as it returns true for
    // a point.
    const struct
    {
        const char* what;
        cCommandTargetReturn* entity;
        bool asUnit;
        bool result;
    } stops[] = {
        {"ThisUnit", nullptr, true, true},
        {"no ThisUnit", nullptr, false, false},
        {"a point, without asking ThisUnit", new cTestPoint({1, 1, 0}), true, false},
        {"the loner", Named("Loner"), false, true},
    };
    for (const auto& c : stops)
    {
        cUStop stop;
        stop.SetEntity(c.entity);
        EXPECT_EQ(c.asUnit ? RunAsUnit(stop) : RunAsWorld(stop), c.result) << c.what;
    }
}

namespace
{
// A speed that draws from stream 14 in 100..199 before it is given, so the
// trace shows when it was evaluated beside the target's draws in 0..9.
class cDrawingSpeed : public cESFFloat
{
public:
    float GetFloat(cESContext*) override
    {
        cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 100, 199);
        return 0.75f;
    }
};

// The synchronised draws' "Block" trace lines, in order.
std::vector<std::string>& SpeedTestDraws()
{
    static std::vector<std::string> lines;
    return lines;
}
} // namespace

// Arguments may draw from the synchronised streams, so the order of their
// evaluation is part of the lock step: Target, MaxSpeed, then Target again.
TEST_F(UnitProcedures, SetMaxSpeedEvaluatesTargetSpeedAndTargetAgain)
{
    cRandom& random = *cRandom::Instance();
    // The seed is read before the three draws and put back after them. The call then starts from
    // the same state, and its draws can be predicted exactly.
    const int seed = random.GetSeed(cRandom::eSelvorthWeapon);
    // These must repeat the call's draws in range and order: target 0..9, speed 100..199, target
    // 0..9. Since the ranges do not overlap, a wrong order shows in the numbers themselves.
    const int first = random.Random(cRandom::eSelvorthWeapon, 0, 9);
    const int speed = random.Random(cRandom::eSelvorthWeapon, 100, 199);
    const int second = random.Random(cRandom::eSelvorthWeapon, 0, 9);
    random.SetSeed(cRandom::eSelvorthWeapon, seed);
    const auto line = [](int r) { return "Block: 14  Random: " + std::to_string(r); };

    // Cleared after the predicting draws, so the list holds just what the call itself traces. The
    // sink drops lines that do not start with "Block:".
    SpeedTestDraws().clear();
    cRandom::SetTraceSink([](const CString& traced) {
        if (Str(traced).rfind("Block:", 0) == 0)
            SpeedTestDraws().push_back(Str(traced));
    });
    cUSetMaxSpeed call;
    call.SetTarget(new cTestRandomTarget("Alpha"));
    call.SetMaxSpeed(new cDrawingSpeed);
    const bool ran = RunAsWorld(call);
    // Removed before the checks, so that later draws do not reach this test's list.
    cRandom::SetTraceSink(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(SpeedTestDraws(), (std::vector<std::string>{line(first), line(speed), line(second)}));
    for (cUnit* member : m_Members)
        EXPECT_EQ(MoverSpeed(*member), 0.75f) << Str(member->GetName());
}

TEST_F(UnitProcedures, TurningByPointOrientationAngleAndFormation)
{
    cUnit& unit = *Member(1);
    cUTurnToAngle angle;
    angle.SetAngle(Int(90));
    ASSERT_TRUE(RunAsUnit(angle));
    const Quaternion quarter = unit.GetRot();
    // Turns the unit away and checks that it moved, so that the comparison with pi/2 below cannot
    // pass merely because the unit never turned.
    unit.TurnTo(0.0f);
    EXPECT_FALSE(Same(unit.GetRot(), quarter));
    unit.TurnTo(std::numbers::pi_v<float> / 2);
    EXPECT_TRUE(Same(unit.GetRot(), quarter)) << "90 degrees is the heading pi/2";
    cUTurnToAngle noAngle;
    EXPECT_FALSE(RunAsUnit(noAngle));

    m_Loner->SetRot(quarter);
    // Brings the unit back to heading 0, the orientation that the first two rows of the table must
    // leave untouched.
    unit.TurnTo(0.0f);
    const Quaternion ahead = unit.GetRot();
    // The turns build on each other, so the one row that changes the unit stands last. Mode 2
    // copies an entity's orientation; given a point it has none to copy and does nothing, and mode
    // 3 does nothing even with an entity.
    const struct
    {
        int mode;
        cCommandTargetReturn* target;
        Quaternion expected;
    } turns[] = {
        {2, new cTestPoint({0, 10, 0}), ahead}, // no entity to copy
        {3, Named("Loner"), ahead},             // no such mode
        {2, Named("Loner"), quarter},           // the loner's orientation
    };
    for (const auto& c : turns)
    {
        cUTurnTo turn;
        turn.SetTarget(c.target);
        turn.SetTurnToTarget(Int(c.mode));
        EXPECT_TRUE(RunAsUnit(turn));
        EXPECT_TRUE(Same(unit.GetRot(), c.expected)) << c.mode;
    }
    // A missing target posts a message yet returns true, unlike cUTurnToAngle, which returns false
    // without its angle.
    cUTurnTo noTarget;
    EXPECT_TRUE(RunAsUnit(noTarget));
    EXPECT_EQ(m_Scene.TakeErrors(), std::vector<std::string>{"cUTurnTo: no Target specified"});

    // The squad's heading and the place's facing add up: 1.0 + 0.5 = 1.5, the heading the unit is
    // turned to for comparison.
    m_Squad->SetRotation(1.0f);
    unit.TurnTo(0.0f);
    cUTurnToFormationAngle formation;
    ASSERT_TRUE(RunAsUnit(formation));
    const Quaternion placed = unit.GetRot();
    unit.TurnTo(1.5f);
    EXPECT_TRUE(Same(placed, unit.GetRot())) << "the squad's heading and the place's own facing";
    // Switches ThisUnit to the first place, which has no fixed facing. The squad's heading of 1.0
    // must not turn this unit away from 0.
    RunAs(*Member(0));
    Member(0)->TurnTo(0.0f);
    const Quaternion free = Member(0)->GetRot();
    EXPECT_TRUE(RunAsUnit(formation));
    EXPECT_TRUE(Same(Member(0)->GetRot(), free)) << "a place without a fixed facing leaves the unit as it is";
    EXPECT_FALSE(RunAsWorld(formation));
}

TEST_F(UnitProcedures, PlainStateAndWhatACallDoesWithoutItsUnit)
{
    cUSetActivity activity;
    activity.SetActivity(5);
    EXPECT_TRUE(RunAsUnit(activity));
    EXPECT_EQ(Member(1)->GetActivity(), 5);
    EXPECT_FALSE(RunAsWorld(activity));

    cUSetPanicMode panic;
    panic.SetState(true);
    EXPECT_TRUE(RunAsUnit(panic));
    EXPECT_TRUE(Member(1)->GetPanicMode());
    EXPECT_FALSE(RunAsWorld(panic));

    // This statement names its own unit, so it works on the machine without ThisUnit.
    cUSetVisibleInMapFOW visible;
    visible.SetTarget(Named("Loner"));
    visible.SetValue(true);
    EXPECT_TRUE(RunAsWorld(visible));
    EXPECT_TRUE(m_Loner->GetVisibleInMapFOW());

    // Starts from true so that the change to false can be seen. A name that matches no unit is no
    // failure: the call returns true and leaves the flag alone.
    m_Loner->SetAccurateMoving(true);
    cUSetAccurateMoving accurate;
    accurate.SetUnitName("loner");
    accurate.SetAccurateMoving(false);
    EXPECT_TRUE(RunAsWorld(accurate));
    EXPECT_TRUE(m_Loner->GetAccurateMoving()) << "names are compared exactly";
    accurate.SetUnitName("Loner");
    EXPECT_TRUE(RunAsWorld(accurate));
    EXPECT_FALSE(m_Loner->GetAccurateMoving()) << "a unit outside every squad is found";

    // A squad is not accepted as the unit. Without ThisUnit the call posts its message but returns
    // true; with it, the style set on Member(1) is read back from the squad.
    cUSetMovementStyle style;
    style.SetUnit(Named("Alpha"));
    style.SetStyle(1);
    EXPECT_TRUE(RunAsWorld(style));
    EXPECT_EQ(m_Scene.TakeErrors(),
              std::vector<std::string>{"cUSetMovementStyle: Unit parameter is invalid and ThisUnit also not found."});
    EXPECT_TRUE(RunAsUnit(style)) << "a squad falls back to ThisUnit";
    EXPECT_EQ(m_Squad->GetMovementStyle(), 1) << "a member's style goes to its squad";
}

TEST_F(UnitProcedures, TheGroupCannotBeMadeAndEachCallWritesItsParameters)
{
    // CreateObject is expected to throw, so the delete is never reached; it is there to release
    // the object should one be made after all.
    EXPECT_EQ(ThrownMessage([] { delete cUUnit::GetStaticClass()->CreateObject(); }),
              "cUUnit cannot be created indirectly.");

    cUAddWaypoint waypoint;
    cUSetMaxSpeed speed;
    cUSetAccurateMoving accurate;
    accurate.SetUnitName("Loner");
    cUSetMovementStyle style;
    cUSetPanicMode panic;
    cUSetVisibleInMapFOW visible;
    visible.SetTarget(Named("Loner"));
    cUStop stop;
    // The rows hold references, so the statements above must outlive the table. Those left unset
    // show their defaults: accurate is True, the style is 3, and a missing unit reads ThisUnit for
    // speed and style. Upper and lower case differ between calls and are compared exactly.
    const struct
    {
        const cESDebug& call;
        const char* text;
    } cases[] = {
        {waypoint, "Target: ??, Translate: FALSE"},
        {speed, "Target:ThisUnit, MaxSpeed:???"},
        {accurate, "Unit:Loner, Accurate:True"},
        {style, "Unit:ThisUnit, Style:3 - Fast"},
        {panic, "FALSE"},
        {visible, "False"},
        {stop, "???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parameters(c.call), c.text);
}
} // namespace
