// A tank's turret controller and body dynamics on a model written by
// BmodWriter: aiming at a bounded rate within the arc, the destroyed
// turret, the muzzle fire for one frame, the firing animation played again
// when asked late; the suspension's network, its rest, swing and jump, the
// recoil push and the gizmo's colours.
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/SpringObject.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Locomotion/VehicleMoverProps.h"

#include "VehicleFixture.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr float kTurretTestPi = std::numbers::pi_v<float>;

// The three pointers refer to the tank made last. MakeTank runs Init on the turret controller but
// not on the dynamics, so a test can still change the suspension's props and must call
// m_Dynamics->Init() itself before it expects a network.
class TankParts : public cVehicleFixture
{
protected:
    // A tank with a turret, its wreck, a muzzle fire object and a body 1 above
    // the origin; the markers given.
    cTank& MakeTank(const std::vector<cBmodMarker>& markers, bool withDummy = false, bool withBody = true)
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        bmod_pieces::BoxObject(writer, 1, "Turret");
        bmod_pieces::BoxObject(writer, 2, "Turret_DEST");
        bmod_pieces::BoxObject(writer, 3, "Muzzle");
        cBmodTransform above;
        above.position = {0, 0, 1};
        if (withBody)
            bmod_pieces::BoxObject(writer, 4, "BODY_", 0, above);
        cBmodTransform ahead;
        ahead.position = {0, 1, 0};
        if (withDummy)
            bmod_pieces::BoxObject(writer, 5, "DUMMY01", 0, ahead);
        if (!markers.empty())
            writer.Markers(markers);
        // The count of units goes into the file name so that a second tank in the same test gets a
        // model file of its own.
        const std::string model = WriteModel("tank" + std::to_string(m_Units.size()) + ".bmod", writer.Finish());
        cTankMover* mover = nullptr;
        cTankMoverProps* props = nullptr;
        auto& tank = static_cast<cTank&>(MakeVehicle("cTank", model, {0, 0, 0}, mover, props));
        // The model's axes are the world's: the turret's straight ahead is world +y.
        tank.SetRot(IdentityQuaternion);
        tank.SetUnitStatus(cUnit::eEnabled);
        tank.SetTurretControllerProps(CreateKindTurretControllerProps(tank));
        // The tank holds its own reference to the props, so the one from creating them is given up
        // here and the pointer fetched below stays valid.
        tank.GetTurretControllerProps()->DropReference();
        m_TurretProps = static_cast<cTurretControllerProps*>(tank.GetTurretControllerProps());
        m_TurretProps->SetTurretName("Turret");
        m_TurretProps->SetMuzzleFireObjectName("Muzzle");
        m_TurretProps->SetIdleAnim("Idle");
        m_TurretProps->SetFireAnim("Fire");
        m_Turret = static_cast<cTurretController*>(CreateKindTurretController(tank));
        tank.SetTurretController(m_Turret);
        // Init comes after the names are set, because the controller finds its turret, muzzle
        // object and animations by them.
        m_Turret->Init();
        m_Dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
        tank.SetEntityDynamics(m_Dynamics);
        return tank;
    }
    // Follows straight ahead for one tick (so the animation advances).
    void AnimationTick()
    {
        m_Turret->AimAhead();
        m_Turret->Update();
    }
    cTurretController* m_Turret = nullptr;
    cTurretControllerProps* m_TurretProps = nullptr;
    cEntityDynamics* m_Dynamics = nullptr;
};
} // namespace

TEST_F(TankParts, TheTurretTurnsByTurretSpeedUntilAimedThenStopsFollowing)
{
    MakeTank({{100, "Idle"}, {100, "Fire"}});
    ASSERT_NE(m_Turret->GetCurrentTurretNode(), nullptr);
    EXPECT_FLOAT_EQ(m_Turret->GetTurretAngle(), kTurretTestPi / 2) << "straight ahead";

    m_Turret->SetTargetPos({0, 10, 0});
    EXPECT_FLOAT_EQ(m_Turret->GetTurretAngle(), kTurretTestPi / 2);
    EXPECT_FALSE(m_Turret->GetFollow()) << "already aimed";
    EXPECT_TRUE(m_Turret->IsAimed());

    // From +y round to +x the angle falls from pi / 2 to 0. SetTargetPos takes the first step of
    // 0.05 itself, without waiting for an Update.
    m_Turret->SetTargetPos({10, 0, 0});
    EXPECT_FLOAT_EQ(m_Turret->GetTurretAngle(), kTurretTestPi / 2 - 0.05f) << "one step at once";
    EXPECT_FALSE(m_Turret->IsAimed());
    EXPECT_FLOAT_EQ(m_Turret->GetTargetDirection(), 0.0f);
    int ticks = 0;
    // The step taken at once and 30 ticks of 0.05 bring the angle down to about 0.021, less than a
    // full step. The last two ticks cover the rest and end the following, which makes 32. The
    // turret comes to rest at about 0.0045 instead of 0, well inside the 0.01 that counts as
    // aimed.
    for (; ticks < 100 && m_Turret->GetFollow(); ++ticks)
    {
        m_Turret->Update();
        // The node's rotation counts from straight ahead and grows as the turret angle falls, and
        // the quaternion holds the sine of half of it.
        const float a = (kTurretTestPi / 2 - m_Turret->GetTurretAngle()) / 2;
        EXPECT_FLOAT_EQ(m_Turret->GetCurrentTurretNode()->GetRotation().z, std::sin(a));
    }
    EXPECT_EQ(ticks, 32) << "(pi/2 - acos(0.99999)) / 0.05 steps";
    EXPECT_FLOAT_EQ(m_Turret->GetTurretAngle(), std::acos(0.99999f));
    EXPECT_TRUE(m_Turret->IsAimed());
    // The count equals the Updates of the loop: the steps that SetTargetPos takes at once are not
    // ticks.
    EXPECT_EQ(m_Turret->GetTickCount(), 32);

    m_Turret->SetTargetPos(m_Turret->GetCurrentTurretNode()->GetWorldPosition());
    EXPECT_FLOAT_EQ(m_Turret->GetTargetDirection(), 0.0f) << "a target at the turret aims along world x";
}

TEST_F(TankParts, ANarrowArcHoldsTheTurretAtItsLimitAndLimitsWhatItCanReach)
{
    MakeTank({});
    m_TurretProps->SetMinTurretAngle(-0.5f);
    m_TurretProps->SetMaxTurretAngle(0.5f);
    m_Turret->SetTargetPos({10, 0, 0});
    // The arc lies 0.5 to either side of straight ahead, so the limit is reached after ten steps
    // of 0.05 and the other ticks show that it holds. The target at angle 0 stays about 1.07 away,
    // so the turret keeps following without ever being aimed.
    for (int i = 0; i < 60; ++i)
        m_Turret->Update();
    EXPECT_FLOAT_EQ(m_Turret->GetTurretAngle(), kTurretTestPi / 2 - 0.5f);
    EXPECT_TRUE(m_Turret->GetFollow()) << "the error stays above 0.01";
    EXPECT_FALSE(m_Turret->IsAimed());
    EXPECT_TRUE(m_Turret->IsInTurretRange({10, 1, 0}));
    EXPECT_FALSE(m_Turret->IsInTurretRange({0, 10, 0}));
    cDataErrors::NewRun();
    // The setter takes the value without complaint; the check comes with the reading. The order of
    // the two reads below matters: the first one throws, and only after that does the property
    // answer with its default.
    m_TurretProps->SetMaxTurretAngle(std::numeric_limits<float>::quiet_NaN());
    EXPECT_THROW(m_TurretProps->GetMaxTurretAngle(), cException) << "not a number: raised at its first meeting";
    EXPECT_FLOAT_EQ(m_TurretProps->GetMaxTurretAngle(), 2 * kTurretTestPi) << "then the default";
    EXPECT_TRUE(std::isnan(m_TurretProps->GetMaxTurretAngleAsWritten())) << "kept as its file gives it";
    EXPECT_EQ(m_Turret->GetIdleIndex(), -1) << "no markers, no animation";
    EXPECT_EQ(m_Turret->GetFireIndex(), -1);
}

TEST_F(TankParts, TheWreckShowsTheDestroyedTurretTurnedAsTheTurretWas)
{
    cTank& tank = MakeTank({});
    c3dNode* intact = m_Turret->GetCurrentTurretNode();
    // The step taken at once and one Update turn the turret by 0.1. It has to be off its straight
    // position, or the comparison below would hold even if the wreck's turret were never turned.
    m_Turret->SetTargetPos({10, 0, 0});
    m_Turret->Update();
    m_Turret->SelectTurretNode(1);
    c3dNode* wreck = m_Turret->GetCurrentTurretNode();
    ASSERT_EQ(wreck, tank.GetModel()->FindNode("Turret_DEST"));
    EXPECT_FLOAT_EQ(wreck->GetRotation().z, intact->GetRotation().z);
    m_Turret->SelectTurretNode(0);
    EXPECT_EQ(m_Turret->GetCurrentTurretNode(), intact);
}

TEST_F(TankParts, MuzzleFireShowsForOneFrameAndALateShotPlaysTheFiringAnimationAgain)
{
    cTank& tank = MakeTank({{100, "Idle"}, {100, "Fire"}});
    c3dNode* muzzle = m_Turret->GetMuzzleFireNode();
    ASSERT_NE(muzzle, nullptr);
    // UpdateDisplay stands for a drawn frame and AnimationTick for a game tick. The animation
    // moves on with the ticks alone, so the display calls here leave its time at 0.
    m_Turret->UpdateDisplay(0);
    EXPECT_TRUE(muzzle->IsHidden());
    m_Turret->Fire();
    m_Turret->UpdateDisplay(0);
    EXPECT_FALSE(muzzle->IsHidden()) << "the frame after the shot";
    m_Turret->UpdateDisplay(0);
    EXPECT_TRUE(muzzle->IsHidden()) << "and only that one";

    EXPECT_EQ(m_Turret->GetPlayingIndex(), 1);
    // Each tick advances the animation by 15, so three ticks reach 45 and a fourth reaches 60.
    // Between the two the request for another shot changes from ignored to queued.
    for (int i = 0; i < 3; ++i)
        AnimationTick();
    m_Turret->Fire();
    EXPECT_EQ(m_Turret->GetQueuedIndex(), -1) << "at 45 of 100 the request is ignored";
    AnimationTick();
    m_Turret->Fire();
    EXPECT_EQ(m_Turret->GetQueuedIndex(), 1) << "at 60 it is queued";
    // From 60 the time goes to 75, 90 and 105, past the end at 100. The queued animation starts
    // with the 5 left over, and the queue is empty again.
    for (int i = 0; i < 3; ++i)
        AnimationTick();
    EXPECT_EQ(m_Turret->GetPlayingIndex(), 1) << "played once more";
    EXPECT_FLOAT_EQ(m_Turret->GetAnimTime(), 5.0f);
    EXPECT_EQ(m_Turret->GetQueuedIndex(), -1);
    // From 5 seven ticks lead to 110. With nothing queued the idle animation follows, and it
    // starts at 0: here the surplus of 10 is dropped.
    for (int i = 0; i < 7; ++i)
        AnimationTick();
    EXPECT_EQ(m_Turret->GetPlayingIndex(), 0) << "then the idle loop";
    EXPECT_EQ(m_Turret->GetAnimTime(), 0.0f);
    tank.SetUnitStatus(0);
    m_Turret->Fire();
    m_Turret->UpdateDisplay(0);
    EXPECT_TRUE(muzzle->IsHidden()) << "a disabled tank shows nothing";
}

TEST_F(TankParts, TheSuspensionRestsSwingsWithAMoveAndIsCarriedAlongByAJump)
{
    cTank& tank = MakeTank({});
    m_Dynamics->Init();
    const cSpringObject* springs = m_Dynamics->GetSpringObject();
    ASSERT_NE(springs, nullptr);
    // Init makes a new network each time.
    const auto hanging = [&] {
        return m_Dynamics->GetSpringObject()->GetPoints()[cEntityDynamics::kHangingPoint].position;
    };
    // The first four points stand around the centre, 2 away from it, the fifth is the centre and
    // the last is the point the body hangs on. There is one spring fewer than points.
    ASSERT_EQ(springs->GetPoints().size(), 6u);
    ASSERT_EQ(springs->GetSprings().size(), 5u);
    EXPECT_EQ(hanging(), (tVec3<float>{0, 0, 1})) << "the body's own position";
    EXPECT_EQ(springs->GetPoints()[0].position, (tVec3<float>{-2, 0, 0}));
    EXPECT_EQ(springs->GetPoints()[3].position, (tVec3<float>{0, 2, 0}));
    EXPECT_FLOAT_EQ(springs->GetSprings()[4].stiffness, cEntityDynamics::kCentreStiffness);
    // The comparison is exact: at rest the springs have their own length and nothing else pulls,
    // so ten ticks must not shift the point by even a rounding error.
    for (int i = 0; i < 10; ++i)
        m_Dynamics->Update();
    EXPECT_EQ(hanging(), (tVec3<float>{0, 0, 1})) << "at rest no force";
    const tVec3<float> body = m_Dynamics->GetBodyNode()->GetWorldPosition();
    EXPECT_NEAR(body.z, 1.0f, 1e-5f);

    struct cRow
    {
        float step;
        bool carried;
    };
    // The limit lies between the two rows: a step of 0.5 still counts as a move, and the point
    // lags behind; at 0.6 the network is shifted whole. Init before each row takes away the swing
    // left by the row before and builds the network where the tank now stands.
    for (const cRow row : {cRow{0.5f, false}, cRow{0.6f, true}})
    {
        m_Dynamics->Init();
        const float from = hanging().x;
        tank.SetPos({tank.GetPos().x + row.step, 0, 0});
        m_Dynamics->Update();
        if (row.carried)
            EXPECT_FLOAT_EQ(hanging().x, from + row.step) << "a jump moves the network along";
        else
        {
            EXPECT_GT(hanging().x, from) << "a move swings the body after the anchors";
            EXPECT_LT(hanging().x, from + row.step);
        }
    }

    m_Dynamics->Init();
    const tVec3<float> rest = hanging();
    // The force acts from a point 1 below the hanging point, so it pushes straight up. The point
    // is moved at once by 4 x 0.2 = 0.8 and also gets a velocity of 0.2, the force itself, not
    // divided by the mass.
    m_Dynamics->ApplyImpulse(rest - tVec3<float>{0, 0, 1}, 0.2f);
    EXPECT_FLOAT_EQ(hanging().z, rest.z + 0.8f) << "moved by four times the force away from the point";
    EXPECT_FLOAT_EQ(m_Dynamics->GetSpringObject()->GetPoints()[cEntityDynamics::kHangingPoint].velocity.z, 0.2f);
}

TEST_F(TankParts, WithoutABodyTheDynamicsIsInertAndADummyCentresTheAnchors)
{
    MakeTank({}, false, false);
    m_Dynamics->Init();
    EXPECT_EQ(m_Dynamics->GetSpringObject(), nullptr);
    // With no network these calls must do nothing and return. They have no expectations of their
    // own; the gizmo is switched on first so that OnDraw does not leave early merely because it is
    // off.
    m_Dynamics->ApplyImpulse({0, 0, 0}, 1.0f);
    m_Dynamics->SetShowGizmo(true);
    m_Dynamics->OnDraw();
    m_Dynamics->Update();

    cTank& tank = MakeTank({}, true);
    // The props must be on the tank before Init, which reads the mass. The tank takes its own
    // reference, so the one from new is dropped.
    auto* props = new cEntityDynamicsProps(&tank);
    props->SetSuspensionMass(std::numeric_limits<float>::quiet_NaN());
    tank.SetEntityDynamicsProps(props);
    props->DropReference();
    cDataErrors::NewRun();
    // The first Init throws on the mass and leaves no usable start; the second meets the same
    // value again, takes the default of 9 and builds the network.
    EXPECT_THROW(m_Dynamics->Init(), cException) << "a mass that is not a number: raised at its first meeting";
    m_Dynamics->Init();
    ASSERT_NE(m_Dynamics->GetSpringObject(), nullptr);
    // Point 4 is the centre of the anchors. It sits at the dummy's place, 1 ahead of the tank,
    // where a model without a dummy has it at the origin.
    EXPECT_EQ(m_Dynamics->GetSpringObject()->GetPoints()[4].position, (tVec3<float>{0, 1, 0}));
    EXPECT_EQ(m_Dynamics->GetSpringObject()->GetPoints()[cEntityDynamics::kHangingPoint].GetMass(), 9.0f)
        << "a mass that is not a number gives the default";
    m_Dynamics->Reset();
    EXPECT_EQ(m_Dynamics->GetSpringObject(), nullptr);
}

TEST_F(TankParts, TheBodyTurnsWithTheTankWhetherItStandsAboveOrHangsBelowItsSuspension)
{
    // The suspension's centre is at 0.8, so the body is 0.8 above it in one case and 0.8 below it
    // in the other. The line from the centre to the body then points down, and an orientation
    // taken straight from that line would turn the body over.
    for (const float bodyHeight : {1.6f, 0.0f})
    {
        SCOPED_TRACE(bodyHeight);
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        cBmodTransform body, suspension;
        body.position = {0, 0, bodyHeight};
        suspension.position = {0, 0, 0.8f};
        bmod_pieces::BoxObject(writer, 1, "BODY_", 0, body);
        bmod_pieces::BoxObject(writer, 2, "DUMMY01", 0, suspension);
        cTankMover* mover = nullptr;
        cTankMoverProps* props = nullptr;
        cUnit& tank = MakeVehicle("cTank", WriteModel("hanging" + std::to_string(m_Units.size()) + ".bmod",
                                                     writer.Finish()),
                                  {5, 5, 0}, mover, props);
        tank.SetDirection(0.7f);
        mover->Init();
        m_Dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
        tank.SetEntityDynamics(m_Dynamics);
        m_Dynamics->Init();
        for (int tick = 0; tick < 5; ++tick)
            m_Dynamics->Update();
        const Matrix4 unit = tank.GetModel()->GetWorldMatrix();
        const Matrix4 placed = m_Dynamics->GetBodyNode()->GetWorldMatrix();
        // Just the rotation part of the matrices is compared, as the body keeps its own height and
        // so a different position from the tank.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(placed.m[row][column], unit.m[row][column], 1e-3f) << row << "," << column;
    }
}

TEST(SpringGizmo, WhiteAtRestGreenStretchedRedCompressedFullFromATenth)
{
    // A positive strain means compressed. The colours the spring loses fade evenly until a strain
    // of 0.1: at 0.05 half of 255 is left, 127.5 cut down to 0x7F, and at 0.1 nothing. The row
    // with -0.2 shows that a larger strain stays at the full colour and does not wrap round.
    const std::pair<float, uint32_t> rows[] = {
        {0.0f, 0xFFFFFFFFu}, {-0.05f, 0xFF7FFF7Fu}, {0.05f, 0xFFFF7F7Fu}, {-0.2f, 0xFF00FF00u}, {0.1f, 0xFFFF0000u}};
    for (const auto& [strain, colour] : rows)
        EXPECT_EQ(GizmoColour(strain), colour) << strain;
}
