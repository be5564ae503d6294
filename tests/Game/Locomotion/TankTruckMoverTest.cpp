// The tank and truck movers on flat ground: the first ticks of a straight
// drive computed by hand, the tank's turn on the spot, the truck's arcs and
// the waypoints it gives up, the edge cases of path and tolerance as
// tables, and what the tracks and wheels show.
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TruckMover.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include "VehicleFixture.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kTankTestPi = std::numbers::pi_v<float>;

// Both pointers start null and are filled by MakeVehicle, so a test has to call MakeTank before it
// touches them. A further call points them at the newest tank, which lets the table tests take a
// fresh tank with fresh props for each row.
class TankMover : public cVehicleFixture
{
protected:
    cUnit& MakeTank(const std::string& model = std::string())
    {
        return MakeVehicle("cTank", model, {0, 0, 0}, m_Mover, m_Props);
    }
    cTankMover* m_Mover = nullptr;
    cTankMoverProps* m_Props = nullptr;
};

// The same arrangement for the truck: m_Mover and m_Props refer to the truck made last, so a test
// with several trucks must finish with one before it makes the next.
class TruckMover : public cVehicleFixture
{
protected:
    cUnit& MakeTruck(const std::string& model = std::string())
    {
        return MakeVehicle("cTruck", model, {0, 0, 0}, m_Mover, m_Props);
    }
    cTruckMover* m_Mover = nullptr;
    cTruckMoverProps* m_Props = nullptr;
};
} // namespace

// The cap compares the target with the two circles the vehicle can turn on, of radius speed /
// rate, to its left and right. With 0.2 / 0.05 = 4 their centres are (0, 4) and (0, -4): (2, 2)
// lies 2.83 from the left one, so no turn at this speed reaches it, while (10, 1) lies 10.4 from
// it and needs no slowing.
TEST(VehicleSteps, TheTurnRadiusCapSlowsOnlyForATargetInsideACircle)
{
    struct cRow
    {
        const char* what;
        tVec3<float> target;
        float speed, rate;
        bool capped;
    };
    // Heading +x from the origin; speed 0.2 at 0.05 rad a tick turns on circles of radius 4.
    const cRow rows[] = {
        {"inside the right circle", {2, -2, 0}, 0.2f, 0.05f, true},
        {"inside the left circle", {2, 2, 0}, 0.2f, 0.05f, true},
        {"outside both", {10, 1, 0}, 0.2f, 0.05f, false},
        {"at standstill the circles have no radius", {0.1f, 0.1f, 0}, 0.0f, 0.05f, false},
        {"no turn rate", {2, 2, 0}, 0.2f, 0.0f, false},
    };
    for (const cRow& row : rows)
    {
        const float cap = TurnRadiusSpeedCap({0, 0, 0}, 0, row.target, row.speed, row.rate, 0.01f, 0.3f, 0.0f);
        if (!row.capped)
        {
            // Without a cap the 0.3 passed in comes back unchanged, hence the exact comparison.
            EXPECT_EQ(cap, 0.3f) << row.what;
            continue;
        }
        // The circle through (2, +-2) touching the heading has radius 2: 0.1 a tick, less by at most 0.01.
        EXPECT_FLOAT_EQ(cap, 0.19f) << row.what;
    }
    // The same target with 0.5 instead of 0.01 as the most the speed may fall in a tick. The
    // circle through it has radius (2 x 2 + 2 x 2) / (2 x 2) = 2, so the speed wanted is 2 x 0.05
    // = 0.1, which is now within reach of one tick from 0.2.
    EXPECT_FLOAT_EQ(TurnRadiusSpeedCap({0, 0, 0}, 0, {2, 2, 0}, 0.2f, 0.05f, 0.5f, 0.3f, 0.0f), 0.1f)
        << "with room to brake the speed drops to the circle's own";
    EXPECT_FLOAT_EQ(WrapHeadingDifference(kTankTestPi), kTankTestPi) << "pi stays";
    // A full turn is added or taken off, so -4 becomes about 2.283 and 4 becomes about -2.283: the
    // shorter way round, with its sign giving the side to turn to.
    EXPECT_FLOAT_EQ(WrapHeadingDifference(-4.0f), 2 * kTankTestPi - 4.0f);
    EXPECT_FLOAT_EQ(WrapHeadingDifference(4.0f), 4.0f - 2 * kTankTestPi);
    // An infinite limit loses a minimum against any finite speed, so it holds nothing back; a zero
    // here would pin the vehicle in place.
    EXPECT_TRUE(std::isinf(BrakingSpeed(5, 0))) << "no deceleration, no braking limit";
}

// The waypoints lie on the ground, so the legs between them climb with it;
// the vehicle itself may fly, so the leg to the front waypoint is flat.
TEST(VehicleSteps, TheRemainingLengthClimbsWithThePathButNotWithTheVehicle)
{
    // From (0, 0) to (3, 4) is 5 on the ground. The leg from (3, 4, 0) to (3, 10, 8) runs 6 along
    // and 8 up, so it counts 10, and going down again costs another 10: 5 + 10 + 10 = 25. In the
    // last two rows the starting heights of 40 and 12 add nothing: the first leg stays 5, or 0
    // when the vehicle is right above the front waypoint.
    const struct
    {
        const char* what;
        tVec3<float> from;
        std::deque<tVec3<float>> path;
        float length;
    } rows[] = {
        {"no path", {0, 0, 0}, {}, 0.0f},
        {"on the flat", {0, 0, 0}, {{3, 4, 0}, {3, 10, 0}}, 11.0f},
        {"up a slope", {0, 0, 0}, {{3, 4, 0}, {3, 10, 8}}, 15.0f},
        {"down it again", {0, 0, 0}, {{3, 4, 0}, {3, 10, 8}, {3, 16, 0}}, 25.0f},
        {"flying high over the front waypoint", {0, 0, 40}, {{3, 4, 0}, {3, 10, 8}}, 15.0f},
        {"standing on a hill above it", {3, 4, 12}, {{3, 4, 0}, {6, 8, 0}}, 5.0f},
    };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(RemainingPathLength(row.from, row.path), row.length) << row.what;
}

TEST_F(TankMover, DrivesStraightToItsTargetSpeedingUpByAccelerationAndStopsThere)
{
    cUnit& tank = MakeTank();
    SetRoute(tank, {{10, 0}});
    // Speed and x after each tick. The speed rises by 0.01 before the tank moves, so the first
    // tick already covers 0.01, and x is the running sum 0.01 + 0.02 + 0.03 = 0.06. Moving first
    // would leave x at 0 after one tick.
    const float expected[][2] = {{0.01f, 0.01f}, {0.02f, 0.03f}, {0.03f, 0.06f}};
    for (const auto& [speed, x] : expected)
    {
        m_Mover->Update();
        EXPECT_FLOAT_EQ(tank.GetSpeed(), speed);
        EXPECT_FLOAT_EQ(tank.GetPos().x, x);
        EXPECT_FLOAT_EQ(tank.GetPos().y, 0.0f);
    }
    // The bound makes a tank that never arrives fail the assertion below instead of hanging the
    // run.
    int ticks = 0;
    for (; ticks < 4000 && !tank.GetPath().empty(); ++ticks)
        m_Mover->Update();
    ASSERT_TRUE(tank.GetPath().empty()) << "arrived";
    EXPECT_LT(GroundDistance(tank.GetPos(), {10, 0, 0}), m_Props->GetTargetPosTolerance());
    EXPECT_LE(tank.GetSpeed(), 0.06f) << "braked for the end of the path";
    // Without a path the speed falls by 0.01 a tick, so from at most 0.06 the tank stands after
    // about six of these twenty ticks. It rolls at most about 0.05 + 0.04 + 0.03 + 0.02 + 0.01 =
    // 0.15 further, which is why the last distance allowed is a little wider.
    for (int i = 0; i < 20; ++i)
        m_Mover->Update();
    EXPECT_EQ(tank.GetSpeed(), 0.0f) << "and stands once the path ran out";
    EXPECT_LT(GroundDistance(tank.GetPos(), {10, 0, 0}), 0.3f);
}

// The target lies straight behind, so the error starts at pi. At 0.1 rad a tick even the whole
// half turn takes 32 ticks, so 60 leave room for braking and turning together.
TEST_F(TankMover, ALargeHeadingErrorBrakesToAStandAndTurnsOnTheSpotUntilBelowMinTurnAngle)
{
    cUnit& tank = MakeTank();
    tank.SetSpeed(0.1f);
    SetRoute(tank, {{-10, 0}});
    bool cleared = false;
    float lastSpeed = tank.GetSpeed();
    for (int tick = 0; tick < 60 && !cleared; ++tick)
    {
        const float before = tank.GetDirection();
        const tVec3<float> p = tank.GetPos();
        // The error is taken before Update, as the mover decides by the heading it has when the
        // tick starts. The position is read anew each time because the tank still rolls while it
        // brakes.
        const float error = WrapHeadingDifference(MoverHeadingOf(-10 - p.x, -p.y) - before);
        m_Mover->Update();
        // Wrapping the difference keeps a heading that crosses pi from looking like a jump of a
        // full turn; the 1e-6 allows for float rounding.
        EXPECT_LE(std::fabs(WrapHeadingDifference(tank.GetDirection() - before)), 0.1f + 1e-6f) << tick;
        if (m_Mover->GetTurningInPlace())
        {
            EXPECT_LE(tank.GetSpeed(), lastSpeed) << "braking while turning, tick " << tick;
            EXPECT_GE(std::fabs(error), m_Props->GetMinTurnAngle()) << tick;
        }
        else
        {
            // This is the first tick of driving on, and the loop ends with it. lastSpeed still
            // holds the tick before, so it must be exactly 0: braking has to end at zero, without
            // a small remainder or a negative speed.
            cleared = true;
            EXPECT_LT(std::fabs(error), m_Props->GetMinTurnAngle()) << "drives on only below MinTurnAngle";
            EXPECT_EQ(lastSpeed, 0.0f) << "it had come to a stand";
            EXPECT_FLOAT_EQ(tank.GetSpeed(), 0.01f) << "and speeds up again";
        }
        lastSpeed = tank.GetSpeed();
    }
    EXPECT_TRUE(cleared);
}

TEST_F(TankMover, EdgesOfThePathAndOfTheTolerance)
{
    // The tolerance rows turn on what is left after a move of 0.25: from 0.75 exactly 0.5, and the
    // point stays; from 0.74 only 0.49, and it goes. Quarters are exact in binary, so rounding
    // cannot tip the first case over.
    struct cRow
    {
        const char* what;
        std::vector<tVec2> route;
        float speed;
        bool keepMoving;
        size_t pathLeft;
        float speedAfter;
        // A negative value skips the check of x.
        float xAfter;
    };
    // MaxSpeed 1 and Acceleration 0.25 so that one tick moves an exact quarter.
    const cRow rows[] = {
        {"no length left: untouched", {{0, 0}}, 0.05f, false, 1, 0.05f, 0.0f},
        {"a front point at the unit is removed at once", {{0, 0}, {5, 0}}, 0.0f, false, 1, 0.0f, 0.0f},
        {"exactly at the tolerance is not arrived", {{0.75f, 0}, {5.75f, 0}}, 0.0f, false, 2, 0.25f, 0.25f},
        {"inside the tolerance is", {{0.74f, 0}, {5.74f, 0}}, 0.0f, false, 1, 0.25f, 0.25f},
        {"braking for the end", {{1.5f, 0}}, 0.75f, false, 1, std::sqrt(2 * (1.5f - 0.1f) * 0.01f), -1},
        {"keep moving: no braking", {{1.5f, 0}}, 0.75f, true, 1, 1.0f, 1.0f},
    };
    for (const cRow& row : rows)
    {
        cUnit& tank = MakeTank();
        m_Props->SetMaxSpeed(1.0f);
        m_Props->SetAcceleration(0.25f);
        SetRoute(tank, row.route);
        tank.SetSpeed(row.speed);
        // Waypoints beyond the current path tell the mover that more movement follows. The braking
        // limit then drops out, and 0.75 + 0.25 reaches the maximum of 1.
        if (row.keepMoving)
            tank.GetWaypoints() = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
        m_Mover->Update();
        EXPECT_EQ(tank.GetPath().size(), row.pathLeft) << row.what;
        EXPECT_FLOAT_EQ(tank.GetSpeed(), row.speedAfter) << row.what;
        if (row.xAfter >= 0)
        {
            EXPECT_FLOAT_EQ(tank.GetPos().x, row.xAfter) << row.what;
        }
    }
}

// Two ground units from the end of a path that climbs 30 the tank still has
// the whole climb to drive: it speeds up where on the flat it brakes.
TEST_F(TankMover, APathUpAHillIsLongerThanItsMapAndTheTankBrakesOnlyForItsWholeLength)
{
    // On the flat 2 units remain and the braking limit is below 0.2, far under the tank's 0.5. On
    // the hill the second leg is sqrt(1 + 900), about 30.02, so roughly 31 remain, the limit is
    // near 0.78 and the tank gains its full 0.25 to reach 0.75.
    const struct
    {
        const char* what;
        std::deque<tVec3<float>> path;
        bool brakes;
    } rows[] = {
        {"on the flat", {{1, 0, 0}, {2, 0, 0}}, true},
        {"up a hill", {{1, 0, 0}, {2, 0, 30}}, false},
    };
    for (const auto& row : rows)
    {
        cUnit& tank = MakeTank();
        m_Props->SetMaxSpeed(1.0f);
        m_Props->SetAcceleration(0.25f);
        SetHillyRoute(tank, row.path);
        tank.SetSpeed(0.5f);
        m_Mover->Update();
        // The length is measured from the origin, where the tank stood when the tick began; its
        // own position has already moved on by now.
        const float braking = BrakingSpeed(RemainingPathLength({0, 0, 0}, row.path) -
                                               m_Props->GetWaypointPosTolerance() / 2,
                                           m_Props->GetNegativeAcceleration());
        EXPECT_FLOAT_EQ(tank.GetSpeed(), row.brakes ? braking : 0.75f) << row.what;
        // This pins down which limit was at work, so that the flat row cannot pass with a braking
        // speed that never held the tank back.
        EXPECT_EQ(tank.GetSpeed() < 0.75f, row.brakes) << row.what;
    }
}

TEST_F(TankMover, WithoutAPathItCoastsUnlessMoreMovementFollowsAndTurnsToItsTargetDirection)
{
    cUnit& tank = MakeTank();
    tank.SetSpeed(0.2f);
    m_Mover->SetTargetDirection(1.0f);
    // The tick moves along the old heading and turns as well: x gains the full 0.19, where a move
    // along the new heading of 0.1 would give 0.19 x cos 0.1, about 0.189.
    m_Mover->Update();
    EXPECT_FLOAT_EQ(tank.GetSpeed(), 0.19f);
    EXPECT_FLOAT_EQ(tank.GetPos().x, 0.19f);
    EXPECT_FLOAT_EQ(tank.GetDirection(), 0.1f) << "by SteeringSpeed toward TargetDirection";

    tank.GetWaypoints() = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    m_Mover->Update();
    EXPECT_FLOAT_EQ(tank.GetSpeed(), 0.19f) << "more movement follows: no slowing";

    // Setting the direction alone leaves TargetDirection at the 1.0 given above, and the next
    // Update would turn the hull back toward it. SyncDirection takes over the new heading as the
    // target.
    tank.SetDirection(0.7f);
    m_Mover->SyncDirection();
    EXPECT_FLOAT_EQ(m_Mover->GetTargetDirection(), tank.GetDirection()) << "a synced hull does not turn back";
}

TEST_F(TankMover, TracksScrollByTheDistanceEachTrackTravelledFromTheOrigin)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
    bmod_pieces::BoxObject(writer, 1, "track_left");
    bmod_pieces::BoxObject(writer, 2, "track_right");
    cUnit& tank = MakeTank(WriteModel("tank.bmod", writer.Finish()));
    auto* left = static_cast<c3dObject*>(tank.GetModel()->FindNode("track_left"));
    auto* right = static_cast<c3dObject*>(tank.GetModel()->FindNode("track_right"));
    ASSERT_TRUE(left && right);

    tank.SetPos({3, 4, 0});
    m_Mover->UpdateTracks();
    // The tracks run 1.2 to either side of the tank's centre. At (3, 4) with heading 0 the left
    // one is at (3, 5.2) and the right one at (3, 2.8), and the scroll is the straight distance of
    // those points from the origin.
    const float leftScroll = std::sqrt(9.0f + 5.2f * 5.2f), rightScroll = std::sqrt(9.0f + 2.8f * 2.8f);
    EXPECT_FLOAT_EQ(m_Mover->GetLeftScroll(), leftScroll) << "the first call measures from the origin";
    EXPECT_FLOAT_EQ(m_Mover->GetRightScroll(), rightScroll);
    // Only the fraction of a track length goes into the matrix, negated, while the scroll itself
    // keeps growing: about 6.003 on the left gives an offset of about -0.003.
    EXPECT_FLOAT_EQ(left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[2][1], -std::fmod(leftScroll, 1.0f));
    EXPECT_FLOAT_EQ(right->GetBoneMatrix(cTankMover::kRightTrackMatrix).m[2][1], -std::fmod(rightScroll, 1.0f));
    EXPECT_FLOAT_EQ(left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[0][0], 1.0f) << "otherwise the identity";

    // A quarter turn takes the left track from (3, 5.2) to (1.8, 4) and the right one from (3,
    // 2.8) to (4.2, 4). Both go 1.2 along each axis, about 1.697 in a straight line, and since
    // distances carry no sign both scrolls grow.
    tank.SetDirection(kTankTestPi / 2);
    m_Mover->UpdateTracks();
    const float turned = std::sqrt(2 * 1.2f * 1.2f);
    EXPECT_FLOAT_EQ(m_Mover->GetLeftScroll(), leftScroll + turned) << "turning on the spot moves both tracks on";
    EXPECT_FLOAT_EQ(m_Mover->GetRightScroll(), rightScroll + turned);

    m_Props->SetTrackLength(0.0f);
    m_Mover->UpdateTracks();
    EXPECT_FLOAT_EQ(m_Mover->GetLeftScroll(), leftScroll + turned) << "no track length: no scroll";
}

TEST_F(TruckMover, StartsStraightThenSteersOnArcsAtABoundedRate)
{
    cUnit& truck = MakeTruck();
    // The tightest circle belongs to the largest steering angle, here 60 degrees: 5.5 / 1.732 is
    // about 3.175.
    EXPECT_FLOAT_EQ(m_Mover->GetMinTurningRadius(), 5.5f / std::tan(1.0471976f));
    SetRoute(truck, {{0, 10}});
    m_Mover->Update();
    // The steering changes before the truck moves, so the first tick already follows the arc for
    // 0.1 and not a straight line.
    EXPECT_FLOAT_EQ(m_Mover->GetSteeringAngle(), 0.1f) << "by SteeringSpeed toward the error";
    EXPECT_FLOAT_EQ(truck.GetSpeed(), 0.01f);
    // The radius is about 54.8, so a step of 0.01 turns the truck by only 0.00018 rad; hence the
    // tight tolerance on the direction.
    const float r = 5.5f / std::tan(0.1f);
    EXPECT_NEAR(truck.GetDirection(), 0.01f / r, 1e-7f) << "on the arc of that steering";
    EXPECT_NEAR(truck.GetPos().x, r * std::sin(0.01f / r), 1e-5f);
    m_Mover->Update();
    EXPECT_FLOAT_EQ(m_Mover->GetSteeringAngle(), 0.2f);

    for (int i = 0; i < 3000 && !truck.GetPath().empty(); ++i)
        m_Mover->Update();
    EXPECT_TRUE(truck.GetPath().empty());
    EXPECT_LT(GroundDistance(truck.GetPos(), {0, 10, 0}), cTruckMover::kWaypointTolerance)
        << "reached, or given up close by once inside its turning circle";
}

TEST_F(TruckMover, EdgesOfSteeringAndReach)
{
    struct cRow
    {
        const char* what;
        std::vector<tVec2> route; // none: no path
        float steering;
        size_t pathLeft;
        bool turned;
    };
    // A waypoint is given up when it lies inside one of the tightest circles, radius 3.175 around
    // (0, 3.175) or (0, -3.175): (1, 2) is 1.54 from the left centre. Both points of the second
    // row lie inside the right circle, yet one is left over, so a tick gives up just one.
    const cRow rows[] = {
        {"a waypoint inside the left circle is given up", {{1, 2}}, 0.0f, 0, true},
        {"one inside the right circle too", {{1, -2}, {1, -5}}, 0.0f, 1, true},
        {"steering of 0.001 drives straight", {}, 0.001f, 0, false},
        {"a little more drives an arc", {}, 0.0011f, 0, true},
        {"no length left: untouched", {{0, 0}}, 0.3f, 1, false},
    };
    for (const cRow& row : rows)
    {
        cUnit& truck = MakeTruck();
        truck.SetSpeed(0.1f);
        if (!row.route.empty())
            SetRoute(truck, row.route);
        m_Mover->SetSteeringAngle(row.steering);
        const tVec3<float> before = truck.GetPos();
        m_Mover->Update();
        EXPECT_EQ(truck.GetPath().size(), row.pathLeft) << row.what;
        EXPECT_EQ(truck.GetDirection() != 0.0f, row.turned) << row.what;
        if (row.route.empty())
        {
            EXPECT_FLOAT_EQ(m_Mover->GetSteeringAngle(), row.steering) << "coasting keeps the steering";
        }
        // This singles out the row whose one waypoint is at the truck itself; there the truck must
        // not move at all.
        if (row.route.size() == 1 && row.route[0].x == 0)
        {
            EXPECT_EQ(truck.GetPos().x, before.x) << row.what;
        }
        else
        {
            EXPECT_GT(GroundDistance(truck.GetPos(), before), 0.0f)
                << "the tick's movement still happens: " << row.what;
        }
    }
    EXPECT_EQ(m_Mover->GetTargetDirection(), 0.0f) << "the truck never sets TargetDirection";

    // Init has to run again after the property changes, as the turning radius is worked out there.
    // In float the tangent of pi / 2 is a huge negative number, so the plain formula would give a
    // tiny negative radius; the exact 0 asks for a case of its own.
    MakeTruck();
    m_Props->SetMaxSteeringAngle(kTankTestPi / 2);
    m_Mover->Init();
    EXPECT_EQ(m_Mover->GetMinTurningRadius(), 0.0f) << "a quarter turn of steering: no circle";
}

// A truck stopped with its wheels a little turned stands where it stopped,
// whichever way it faces: its arc is a circle of thousands of units whose
// step at no speed is nothing. Init puts the wheels straight.
TEST_F(TruckMover, StoppedWithItsWheelsTurnedItStandsAndInitStraightensTheSteering)
{
    // 0.0015 is just above the 0.001 up to which the truck drives straight, so it gives an arc of
    // about 3667 units, and 0.3 one of about 18. Adding and subtracting so large a radius loses
    // the low bits of a position near 50, and over 500 ticks that would add up to a drift; the
    // comparisons are therefore exact.
    for (const float heading : {0.0f, 2.5f, -3.1f})
        for (const float steering : {0.0015f, -0.0015f, 0.3f})
        {
            cUnit& truck = MakeTruck();
            truck.SetPos({50, 50, 0});
            truck.SetDirection(heading);
            truck.SetSpeed(0.0f);
            m_Mover->SetSteeringAngle(steering);
            for (int i = 0; i < 500; ++i)
                m_Mover->Update();
            EXPECT_EQ(truck.GetPos().x, 50.0f) << heading << " " << steering;
            EXPECT_EQ(truck.GetPos().y, 50.0f) << heading << " " << steering;
            EXPECT_EQ(truck.GetDirection(), heading);
            m_Mover->Init();
            EXPECT_EQ(m_Mover->GetSteeringAngle(), 0.0f) << "Init puts the wheels straight";
        }
}

TEST_F(TruckMover, HubsSteerAndWheelsRollByHalfTheDistanceOverTheRadius)
{
    cBmodWriter writer(bmod::kVersionVertexExtras);
    bmod_pieces::TexturedBox(writer, 0, "Cab", "box.tga", kBoxMaterial);
    const char* names[] = {"Wheel FR", "Wheel Center R", "Wheel R1"};
    for (int i = 0; i < 3; ++i)
        bmod_pieces::BoxObject(writer, i + 1, names[i]);
    cUnit& truck = MakeTruck(WriteModel("truck.bmod", writer.Finish()));
    c3dNode* wheel = static_cast<c3dNode*>(truck.GetModel()->FindNode("Wheel FR"));
    c3dNode* hub = static_cast<c3dNode*>(truck.GetModel()->FindNode("Wheel Center R"));
    c3dNode* rear = static_cast<c3dNode*>(truck.GetModel()->FindNode("Wheel R1"));
    ASSERT_TRUE(wheel && hub && rear);

    // The truck stands at the origin here, so this call adds no roll and the 0.5 moved next is the
    // whole distance measured.
    m_Mover->UpdateWheels();
    truck.SetPos({0.5f, 0, 0});
    m_Mover->SetSteeringAngle(0.3f);
    m_Mover->UpdateWheels();
    EXPECT_FLOAT_EQ(m_Mover->GetWheelRoll(), 0.5f) << "0.5 / 0.5 x 0.5";
    for (c3dNode* rolled : {wheel, rear})
    {
        // A roll of 0.5 rad is stored as a quaternion about x, which holds the sine and cosine of
        // half the angle, 0.25.
        EXPECT_FLOAT_EQ(rolled->GetRotation().x, std::sin(0.25f));
        EXPECT_FLOAT_EQ(rolled->GetRotation().w, std::cos(0.25f));
    }
    Quaternion steer;
    // The hub turns about z by the negative of the steering angle. It does not roll, just as the
    // wheels above take the roll.
    QuaternionFromEuler(steer, {0, 0, -0.3f});
    EXPECT_FLOAT_EQ(hub->GetRotation().z, steer.z) << "the hub turned by the steering on its rest rotation";
    EXPECT_FLOAT_EQ(hub->GetRotation().w, steer.w);

    // The truck moves another 4.5, which would add roll, but a radius of 0 cannot be divided by,
    // so the roll keeps its old value.
    m_Props->SetWheelRadius(0.0f);
    truck.SetPos({5, 0, 0});
    m_Mover->UpdateWheels();
    EXPECT_FLOAT_EQ(m_Mover->GetWheelRoll(), 0.5f) << "no radius: no roll";
}
