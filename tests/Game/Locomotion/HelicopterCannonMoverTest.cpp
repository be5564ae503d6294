// The helicopter and cannon movers: the climb computed by hand, a whole
// flight from lift-off to landing, the tight-turn slow-down alike for both
// turning directions, the rotor loop; the cannon's animations, its one shot
// per firing and its aiming arc.
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Locomotion/CannonMover.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Locomotion/VehicleSteps.h"

#include "VehicleFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// MakeVehicle fills m_Mover and m_Props through its arguments, so after each MakeHelicopter both
// point at the newest helicopter; a test that makes several drives the last one made.
class HelicopterMover : public cVehicleFixture
{
protected:
    cHelicopter& MakeHelicopter(const std::string& model = std::string())
    {
        return static_cast<cHelicopter&>(MakeVehicle("cHelicopter", model, {0, 0, 0}, m_Mover, m_Props));
    }
    std::string RotorModel(float loop)
    {
        // The model is one box with a single marker at index 0, whose length is the rotor's loop.
        // The whole part of the loop goes into the file name, so loops of 25 and 0 give two files,
        // while 25.2 and 25.7 would share one.
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        writer.Markers({{loop, "rotor"}});
        return WriteModel("helicopter" + std::to_string(int(loop)) + ".bmod", writer.Finish());
    }
    cHelicopterMover* m_Mover = nullptr;
    cHelicopterMoverProps* m_Props = nullptr;
};

class CannonMover : public cVehicleFixture
{
protected:
    cUnit& MakeCannon(const std::vector<cBmodMarker>& markers, const char* fireAnim = "Fire")
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Barrel", "box.tga", kBoxMaterial);
        if (!markers.empty())
            writer.Markers(markers);
        const std::string model = WriteModel("cannon" + std::to_string(m_Units.size()) + ".bmod", writer.Finish());
        cUnit& cannon = MakeVehicle("cCannon", model, {0, 0, 0}, m_Mover, m_Props);
        // The name is set before Init, since the fire index depends on this name and on the
        // model's markers.
        m_Props->SetFireAnim(fireAnim);
        m_Mover->Init();
        return cannon;
    }
    // The ticks (from 1) on which the unit's trigger was raised.
    std::vector<int> TriggeredTicks(cUnit& cannon, int ticks)
    {
        std::vector<int> raised;
        for (int tick = 1; tick <= ticks; ++tick)
        {
            m_Mover->Update();
            // The trigger is taken after every update, so a shot counts for the tick that raised
            // it. The one-entry lists expected below also need it to be gone by the next tick.
            if (cannon.TakeTriggered())
                raised.push_back(tick);
        }
        return raised;
    }
    cCannonMover* m_Mover = nullptr;
    cCannonMoverProps* m_Props = nullptr;
};
} // namespace

TEST_F(HelicopterMover, BelowTurningAltitudeItOnlyClimbsSpeedingUpItsClimbByVerticalAcceleration)
{
    cHelicopter& helicopter = MakeHelicopter();
    SetRoute(helicopter, {{30, 0}});
    // Vertical speed grows first and is then added to the altitude: 0 + 0.01 = 0.01, 0.01 + 0.02 =
    // 0.03, 0.03 + 0.03 = 0.06.
    const float expected[][2] = {{0.01f, 0.01f}, {0.02f, 0.03f}, {0.03f, 0.06f}};
    for (const auto& [verticalSpeed, altitude] : expected)
    {
        m_Mover->Update();
        EXPECT_FLOAT_EQ(helicopter.GetVerticalSpeed(), verticalSpeed);
        EXPECT_FLOAT_EQ(helicopter.GetAltitude(), altitude);
        EXPECT_EQ(helicopter.GetSpeed(), 0.0f);
        EXPECT_EQ(helicopter.GetPos().x, 0.0f);
    }
}

TEST_F(HelicopterMover, LiftsOffCruisesToItsTargetAndLandsThere)
{
    cHelicopter& helicopter = MakeHelicopter();
    helicopter.SetDirection(0.5f);
    SetRoute(helicopter, {{30, 0}});
    float highest = 0, fastest = 0, lowest = 0;
    int tick = 0;
    // At the start the altitude is 0 but the path is not empty, so the loop runs; it goes on until
    // the path is used up and the ground is reached. The cap makes a flight that never lands fail
    // instead of hanging.
    for (; tick < 6000 && (!helicopter.GetPath().empty() || helicopter.GetAltitude() > 0); ++tick)
    {
        m_Mover->Update();
        highest = std::max(highest, helicopter.GetAltitude());
        lowest = std::min(lowest, helicopter.GetAltitude());
        fastest = std::max(fastest, helicopter.GetSpeed());
        EXPECT_LE(std::fabs(helicopter.GetVerticalSpeed()), m_Props->GetMaxVerticalSpeed() + 1e-6f);
    }
    EXPECT_LT(tick, 6000) << "landed";
    EXPECT_NEAR(highest, m_Props->GetFlyingAltitude(), 0.01f) << "cruised at FlyingAltitude";
    EXPECT_FLOAT_EQ(fastest, m_Props->GetMaxSpeed());
    EXPECT_EQ(lowest, 0.0f) << "the descent never passes the ground";
    // Below StartingAltitude on its glide it keeps its speed, so it coasts on
    // a little past the point after arriving.
    EXPECT_LT(GroundDistance(helicopter.GetPos(), {30, 0, 0}), 2.5f);
    m_Mover->Update();
    EXPECT_EQ(helicopter.GetAltitude(), 0.0f) << "on the ground with no vertical speed it stays";
    EXPECT_EQ(helicopter.GetVerticalSpeed(), 0.0f);
}

TEST_F(HelicopterMover, ATightTurnSlowsItTheSameWayRightAndLeft)
{
    // The circle of a turn to the right is as real as one to the left.
    float speeds[2] = {};
    // At speed 0.2 and rotation speed 0.05 a turn has a radius of 0.2 / 0.05 = 4. For a heading
    // along +x its centre is (0, 4) or (0, -4), and the waypoint (2, 2) or (2, -2) lies about 2.83
    // from it, inside the circle, so a turn at this speed would miss it.
    const float sides[2] = {-1, 1};
    for (int i = 0; i < 2; ++i)
    {
        cHelicopter& helicopter = MakeHelicopter();
        helicopter.SetAltitude(4);
        helicopter.SetSpeed(0.2f);
        helicopter.SetRotationSpeed(0.05f * sides[i]);
        SetRoute(helicopter, {{2, 2 * sides[i]}});
        m_Mover->Update();
        speeds[i] = helicopter.GetSpeed();
        EXPECT_FLOAT_EQ(helicopter.GetRotationSpeed(), 0.06f * sides[i]);
    }
    EXPECT_FLOAT_EQ(speeds[0], speeds[1]);
    EXPECT_FLOAT_EQ(speeds[0], 0.19f) << "slowed by NegativeAcceleration";
}

// The glide down to the target starts when the path left, the climb of its
// legs over the ground included, is short enough; the helicopter's own
// height over its front waypoint does not count.
TEST_F(HelicopterMover, TheDescentStartsByTheLengthOfThePathLeftOverTheHills)
{
    // The path left is 4 + 4 = 8 in the first two rows and 4 + sqrt(16 + 36), about 11.2, towards
    // the hilltop, so the length at which the glide starts lies between the two. Counting the
    // height of 40 in the second row would give over 44 and no descent.
    const struct
    {
        const char* what;
        float height;
        std::deque<tVec3<float>> path;
        bool descends;
    } rows[] = {
        {"over the flat", 0, {{4, 0, 0}, {8, 0, 0}}, true},
        {"high above the front waypoint", 40, {{4, 0, 0}, {8, 0, 0}}, true},
        {"towards a hilltop", 0, {{4, 0, 0}, {8, 0, 6}}, false},
    };
    for (const auto& row : rows)
    {
        cHelicopter& helicopter = MakeHelicopter();
        helicopter.SetAltitude(m_Props->GetFlyingAltitude());
        SetHillyRoute(helicopter, row.path);
        helicopter.SetPos({0, 0, row.height});
        m_Mover->Update();
        EXPECT_EQ(helicopter.GetVerticalSpeed() < 0.0f, row.descends) << row.what;
        EXPECT_EQ(helicopter.GetAltitude() < m_Props->GetFlyingAltitude(), row.descends) << row.what;
    }
}

TEST_F(HelicopterMover, APathWithNoLengthLeftOnlyRunsTheAltitudeControl)
{
    // The rotor has a real loop here, so a rotor time of 0 means that its step was skipped, not
    // that there was nothing to turn.
    cHelicopter& helicopter = MakeHelicopter(RotorModel(25));
    helicopter.SetAltitude(2);
    helicopter.SetAcceleration(0.5f);
    SetRoute(helicopter, {{0, 0}});
    m_Mover->Update();
    EXPECT_FLOAT_EQ(helicopter.GetAltitude(), 2.01f);
    EXPECT_EQ(helicopter.GetAcceleration(), 0.5f) << "no acceleration filter";
    EXPECT_EQ(m_Mover->GetRotorTime(), 0.0f) << "no rotor step";
}

// A helicopter read from a save comes with the height it was drawn at:
// setting it up poses the body there, as the saved game drew it; only the
// next tick eases it on toward its altitude.
TEST_F(HelicopterMover, SettingUpKeepsTheDrawnHeightTheHelicopterWasReadWith)
{
    cHelicopter& helicopter = MakeHelicopter(RotorModel(25));
    helicopter.SetAltitude(3);
    // The drawn height differs from the altitude of 3, so an Init that snapped the body to its
    // altitude would show. One AlignToGround then closes the gap by 0.1, from 1.5 to 1.6.
    m_Mover->SetDrawnHeight(1.5f);
    m_Mover->Init();
    EXPECT_FLOAT_EQ(m_Mover->GetDrawnHeight(), 1.5f);
    EXPECT_FLOAT_EQ(helicopter.GetPos().z, 1.5f);
    m_Mover->AlignToGround();
    EXPECT_FLOAT_EQ(m_Mover->GetDrawnHeight(), 1.6f) << "the drawn height follows by MaxVerticalSpeed";
}

TEST_F(HelicopterMover, TheRotorLoopsOverMarkerZeroAndStandsStillWithoutALoop)
{
    cHelicopter& helicopter = MakeHelicopter(RotorModel(25));
    EXPECT_EQ(m_Mover->GetRotorLoop(), 25.0f);
    // The rotor advances 10 a tick, so three ticks pass the loop's end at 25 once.
    for (int i = 0; i < 3; ++i)
        m_Mover->Update();
    EXPECT_FLOAT_EQ(m_Mover->GetRotorTime(), 5.0f) << "30 less one loop";
    m_Mover->UpdateRotor(0);
    helicopter.SetAltitude(3);
    m_Mover->AlignToGround();
    EXPECT_FLOAT_EQ(m_Mover->GetDrawnHeight(), 0.1f) << "the drawn height follows by MaxVerticalSpeed";
    EXPECT_FLOAT_EQ(helicopter.GetPos().z, 0.1f);

    // m_Mover now belongs to this second helicopter. A loop of 0 gives no length to wrap by, and
    // the rotor time stays put.
    MakeHelicopter(RotorModel(0));
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetRotorTime(), 0.0f);
}

TEST_F(CannonMover, LoopsItsIdleAnimationAndReturnsToItAfterFiring)
{
    MakeCannon({{100, "Idle"}, {60, "Fire"}});
    EXPECT_EQ(m_Mover->GetIdleIndex(), 0);
    EXPECT_EQ(m_Mover->GetFireIndex(), 1);
    EXPECT_EQ(m_Mover->GetAnimLength(), 100.0f);
    // A tick advances the animation by 15 frames: 7 x 15 = 105, less the idle length of 100 leaves
    // 5.
    for (int i = 0; i < 7; ++i)
        m_Mover->Update();
    EXPECT_FLOAT_EQ(m_Mover->GetAnimFrame(), 5.0f) << "105 wraps by the idle length";
    m_Mover->StartFire();
    EXPECT_EQ(m_Mover->GetPlayingIndex(), 1);
    EXPECT_EQ(m_Mover->GetAnimLength(), 60.0f);
    // Four ticks reach frame 60, the very end, and the firing animation still plays: it takes a
    // frame past the length to end it. Firing therefore starts from frame 0, since going on from 5
    // would have reached 65.
    for (int i = 0; i < 4; ++i)
        m_Mover->Update();
    EXPECT_EQ(m_Mover->GetPlayingIndex(), 1);
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetPlayingIndex(), 0) << "75 is past the firing animation";
    EXPECT_EQ(m_Mover->GetAnimFrame(), 0.0f);
    EXPECT_EQ(m_Mover->GetAnimLength(), 100.0f);
    m_Mover->UpdateDisplay(0);
}

TEST_F(CannonMover, GivesOneShotPerFiringFireDelayTicksIn)
{
    struct cRow
    {
        int delay;
        std::vector<int> ticks;
    };
    // The shot falls on tick FireDelay + 1 after StartFire, so a delay of 2 gives tick 3; a
    // negative delay acts like 0.
    const cRow rows[] = {{0, {1}}, {2, {3}}, {-1, {1}}};
    for (const cRow& row : rows)
    {
        cUnit& cannon = MakeCannon({{100, "Idle"}, {60, "Fire"}});
        m_Props->SetFireDelay(row.delay);
        // Five ticks take the count past every delay in the table, yet without StartFire there is
        // no shot: reaching the delay is not enough.
        EXPECT_TRUE(TriggeredTicks(cannon, 5).empty()) << "no shot nobody ordered, delay " << row.delay;
        EXPECT_EQ(m_Mover->GetDelayCounter(), 5) << "the count runs from construction";
        m_Mover->StartFire();
        EXPECT_EQ(m_Mover->GetDelayCounter(), 0);
        EXPECT_EQ(TriggeredTicks(cannon, 10), row.ticks) << "delay " << row.delay;
        EXPECT_EQ(m_Mover->GetDelayCounter(), 10) << "the count goes on past the shot";
    }
    // Counting on from the largest int would overflow, which is undefined for a signed number, so
    // the count has to stop there.
    m_Mover->SetDelayCounter(std::numeric_limits<int>::max());
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetDelayCounter(), std::numeric_limits<int>::max()) << "a count read at its top stays there";
    // The only marker is the idle one, so firing plays it under index 0, and the shot still comes
    // on tick 1 + 1 = 2.
    cUnit& cannon = MakeCannon({{100, "Idle"}}, "Boom");
    EXPECT_EQ(m_Mover->GetFireIndex(), 0) << "a name no marker bears plays the first";
    m_Props->SetFireDelay(1);
    m_Mover->StartFire();
    EXPECT_EQ(TriggeredTicks(cannon, 4), std::vector<int>{2});
}

TEST_F(CannonMover, WithoutMarkersNothingPlaysAndTheFrameFallsBackEachTick)
{
    MakeCannon({});
    EXPECT_EQ(m_Mover->GetIdleIndex(), -1);
    EXPECT_EQ(m_Mover->GetFireIndex(), -1);
    EXPECT_EQ(m_Mover->GetPlayingIndex(), -1);
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetAnimFrame(), 0.0f);
    m_Mover->UpdateDisplay(0);
}

TEST_F(CannonMover, AimsOnlyStrictlyInsideItsArcAndStandsUprightFacingItsDirection)
{
    cUnit& cannon = MakeCannon({{100, "Idle"}});
    struct cRow
    {
        float direction, heading;
        bool inside;
    };
    // The arc reaches 1.2 to either side of the direction, the limit itself excluded. The
    // difference is taken the short way round the circle: between 3 and -3 it is 2 pi - 6, about
    // 0.28, so the heading is inside, while between 3 and 0 it is 3 and outside.
    const cRow rows[] = {{0, 1.2f, false}, {0, 1.19f, true}, {0, -1.19f, true}, {3, -3, true}, {3, 0, false}};
    for (const cRow& row : rows)
    {
        cannon.SetDirection(row.direction);
        EXPECT_EQ(m_Mover->IsInTargetAngleRange(row.heading), row.inside) << row.direction << " " << row.heading;
    }
    cannon.SetDirection(1.0f);
    m_Mover->AlignToGround();
    // This changes the stored direction but not the pose, which keeps the heading of 1 it was
    // aligned with; SyncDirection takes the direction back from there.
    cannon.SetDirection(0.0f);
    m_Mover->SyncDirection();
    EXPECT_NEAR(cannon.GetDirection(), 1.0f, 1e-5f) << "the heading read back from the upright pose";
}
