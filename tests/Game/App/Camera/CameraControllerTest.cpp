/*
 * Steps a camera controller update by update against a test host and checks the pitch, rotation,
 * distance and look-at point it arrives at. Time is counted in calls of Update, so expected values
 * are worked out per update and not from a clock. Tests switch the rules by changing the host's
 * fields between updates: editing, a running level, shown covers, the ground height and the tilt
 * parameters. What the controller aims for is read from the controller, while corrections for
 * ground are read from the camera it moves.
 */
#include "Game/App/Camera/CameraController.h"

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Scene/Camera.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/CameraTestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// The controller is given the camera's address and shares the host, so both are declared before
// it.
class CameraControllerTest : public testing::Test
{
protected:
    // Update gets 0 each time and the values still move, so the number of calls is what counts as
    // progress.
    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            controller.Update(0);
    }

    // The pitch of the view the last update gave the camera, in degrees.
    float ViewPitch() const { return std::asin(controller.GetViewDirection().z) * 180.0f / std::numbers::pi_v<float>; }

    std::shared_ptr<cTestCameraHost> host = std::make_shared<cTestCameraHost>();
    cCamera camera;
    cCameraController controller{&camera, host};
};

// Answers the controller's questions from public fields, so a test can move, turn or remove the
// followed entity between two updates.
class cSubject : public cCameraSubject
{
public:
    tVec3<float> GetCameraPosition() const override { return position; }
    float GetHeading() const override { return heading; }
    bool IsPresent() const override { return present; }

    tVec3<float> position;
    float heading = 0;
    // Set to false, it stands for an entity that has left the world, although the object may still
    // exist.
    bool present = true;
};
} // namespace

TEST_F(CameraControllerTest, ATimedPitchFollowsItsCurveAndEndsOnTheTarget)
{
    // A time of 10 spans 100 steps. The first update evaluates the start of the curve, so updates
    // 1, 51 and 101 give 50, 60 and 70 degrees.
    controller.SetPitchTimed(70.0f, 10.0f, 0.0f);
    EXPECT_EQ(*controller.GetPitch(), 70.0f) << "pitch and its target are set at once";
    EXPECT_FALSE(controller.IsIdle());
    Run(1);
    EXPECT_NEAR(*controller.GetPitch(), 50.0f, 1e-4f) << "the curve starts from the old pitch";
    Run(50);
    EXPECT_NEAR(*controller.GetPitch(), 60.0f, 0.01f) << "half way at the 51st update";
    Run(50);
    EXPECT_FLOAT_EQ(*controller.GetPitch(), 70.0f);
    EXPECT_FLOAT_EQ(controller.GetPitchTarget(), 70.0f);
    EXPECT_TRUE(controller.IsIdle()) << "the curve is gone at the 101st update";
}

TEST_F(CameraControllerTest, ARotationTakesTheShortWayThroughHalfATurn)
{
    controller.SetRotation(170.0f);
    // -170 is the same direction as 190, so the short way from 170 is 20 degrees up through 180,
    // against 340 degrees down.
    controller.SetRotationTimed(-170.0f, 10.0f, 0.0f);
    float highest = 0.0f;
    for (int i = 0; i < 101; ++i)
    {
        controller.Update(0);
        highest = std::max(highest, *controller.GetRotation());
        ASSERT_GE(*controller.GetRotation(), 170.0f - 1e-3f) << "never the long way, update " << i + 1;
    }
    EXPECT_GT(highest, 180.0f);
    // The angle is not wrapped back into -180 to 180 on arrival, so the end reads 190 and not
    // -170.
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 190.0f);
    EXPECT_TRUE(controller.IsIdle());
}

TEST_F(CameraControllerTest, APositionTargetIsApproachedBySixPercentUntilTwoUnitsAreLeft)
{
    controller.SetLookAt({0.0f, 500.0f, 0.0f});
    controller.SetPosTarget({100.0f, 500.0f, 0.0f});
    Run(1);
    // Six percent of the 100 units left is 6; the next update adds 0.06 × 94 = 5.64 and reaches
    // 11.64.
    EXPECT_FLOAT_EQ(controller.GetLookAt().x, 6.0f);
    Run(1);
    EXPECT_FLOAT_EQ(controller.GetLookAt().x, 11.64f);
    int updates = 2;
    // The count goes on from the two updates above, and the bound of 1000 keeps a target that is
    // not reached from hanging the test.
    while (controller.GetPosTargetSet() && updates < 1000)
    {
        controller.Update(0);
        ++updates;
    }
    // After 63 updates about 2.03 units are left, after 64 about 1.91. The 65th finds less than
    // two units and drops the target without another step, so x stays at 98.09.
    EXPECT_EQ(updates, 65);
    EXPECT_NEAR(controller.GetLookAt().x, 98.09f, 0.01f);

    controller.SetMaxSpeed(10.0f);
    controller.SetLookAt({0.0f, 500.0f, 0.0f});
    // Six percent of 1000 would be a step of 60, far over the cap of 0.06 × 10 = 0.6.
    controller.SetPosTarget({1000.0f, 500.0f, 0.0f});
    Run(1);
    EXPECT_FLOAT_EQ(controller.GetLookAt().x, 0.6f) << "a glide step of 0.06 × maxSpeed at most";
}

TEST_F(CameraControllerTest, VelocitiesDecayAndTheTopSpeedCutsEveryStep)
{
    controller.SetRotation(0.0f);
    controller.SetRotationVelocity(10.0f);
    controller.SetScrollVelocity(5.0f, 0.0f, 0.0f);
    controller.SetLookAt({500.0f, 500.0f, 0.0f});
    // The first update applies the full velocities: 10 degrees of turn, and 5 units of scroll
    // along x because the rotation was still 0.
    Run(1);
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 10.0f);
    Run(1);
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 19.0f) << "the velocity decayed by 0.9";
    // The scroll step uses the rotation the update began with, 10 degrees, and not the 19 it ends
    // with.
    EXPECT_NEAR(controller.GetLookAt().x, 505.0f + 4.5f * std::cos(10.0f * std::numbers::pi_v<float> / 180.0f), 1e-3f)
        << "the scroll turned by the rotation, decayed by 0.9";

    controller.SetMaxSpeed(1.0f);
    controller.SetScrollVelocity(50.0f, 0.0f, 0.0f);
    // A copy from before the update, so the length of the single step can be measured.
    const tVec3<float> before = controller.GetLookAt();
    Run(1);
    EXPECT_NEAR(Length(controller.GetLookAt() - before), 1.0f, 1e-4f);

    controller.SetRotationVelocity(10.0f);
    const float rotation = *controller.GetRotation();
    Run(1);
    // The length of a two-degree arc per degree of divisor used by the speed limit: at a distance
    // of 60 it is about 2.09, so the requested 10 degrees shrink to about 0.48.
    const float arc = 2.0f * std::numbers::pi_v<float> * *controller.GetDistance() / 180.0f;
    EXPECT_NEAR(*controller.GetRotation() - rotation, 1.0f / arc, 1e-4f) << "the arc moved is at most maxSpeed";
}

TEST_F(CameraControllerTest, LimitsApplyUnlessTheCameraIsFree)
{
    // Each row asks for pitch 200 and distance 1000. Play cuts them to 80 and 120, editing to 89
    // and 400, and the free camera keeps both.
    const struct
    {
        bool editing;
        bool free;
        float pitch, distance;
    } cases[] = {
        {false, false, 80.0f, 120.0f},
        {true, false, 89.0f, 400.0f},
        {false, true, 200.0f, 1000.0f},
    };
    for (const auto& c : cases)
    {
        host->editing = c.editing;
        controller.SetFreeCameraMode(c.free);
        // Requested anew for each row, since the row before may have left cut values behind.
        controller.SetPitch(200.0f);
        controller.SetDistance(1000.0f);
        Run(2);
        EXPECT_FLOAT_EQ(*controller.GetPitch(), c.pitch) << c.editing << c.free;
        EXPECT_FLOAT_EQ(*controller.GetDistance(), c.distance) << c.editing << c.free;
    }
    host->levelRunning = true;
    // The last row left the free camera on, so this point outside the world is kept until the mode
    // is switched off.
    controller.SetLookAt({-50.0f, 5000.0f, 0.0f});
    Run(1);
    EXPECT_FLOAT_EQ(controller.GetLookAt().x, -50.0f) << "a free camera leaves the world";
    controller.SetFreeCameraMode(false);
    Run(1);
    // Back under the limits, the look-at point is held 10 units inside the borders: -50 becomes 10
    // and 5000 becomes 990.
    EXPECT_FLOAT_EQ(controller.GetLookAt().x, 10.0f);
    EXPECT_FLOAT_EQ(controller.GetLookAt().y, 990.0f);
}

TEST_F(CameraControllerTest, TheViewTiltsNearTheBordersItFaces)
{
    host->levelRunning = true;
    // Rotation 180 puts the eye west of the look-at point: the view faces +x.
    const struct
    {
        float x, y;
        // Distances from the border: the tilt begins at start and is complete at full. At x = 940
        // the right border is 60 away, so (100 - 60) / (100 - 20) gives half of the 20 degrees.
        // With both at 50 the ramp has no width, and the full tilt is expected inside it.
        float start, full;
        float tilt;
    } cases[] = {
        {500, 500, 100, 20, 0},  // far from every border
        {990, 500, 100, 20, 20}, // facing the right border, inside the full tilt
        {940, 500, 100, 20, 10}, // half way in
        {60, 500, 100, 20, 0},   // the left border is behind the view
        {500, 60, 100, 20, 10},  // the top border is beside it: k = 1, half way in
        {990, 500, 50, 50, 20},  // start and full tilt at one distance
    };
    for (const auto& c : cases)
    {
        host->parameters["CAMERA_PITCH_START"] = c.start;
        host->parameters["CAMERA_PITCH_MIN"] = c.full;
        controller.SetRotation(180.0f);
        controller.SetPitch(50.0f);
        controller.SetLookAt({c.x, c.y, 0.0f});
        // The tilt is judged by the view the camera already has, as the straight-down case below
        // shows. The first update turns the camera to the new row, the second tilts it
        // accordingly.
        Run(2);
        EXPECT_NEAR(ViewPitch(), 50.0f + c.tilt, 1e-3f) << c.x << "," << c.y;
    }

    host->parameters["CAMERA_PITCH_START"] = 100;
    host->parameters["CAMERA_PITCH_MIN"] = 20;
    // The look-at point is still at x = 990 with the full tilt of 20, so 75 would become 95
    // without the cap.
    controller.SetPitch(75.0f);
    Run(2);
    EXPECT_NEAR(ViewPitch(), 85.0f, 1e-3f) << "never steeper than 85";

    controller.SetPitch(50.0f);
    // Eye and target differ in height alone, so the view has no horizontal direction. A single
    // update follows, because it has to judge this view before replacing it.
    camera.SetEye({990.0f, 500.0f, 100.0f});
    camera.SetTarget({990.0f, 500.0f, 0.0f});
    Run(1);
    EXPECT_NEAR(ViewPitch(), 50.0f, 1e-3f) << "a view straight down faces no border";
}

TEST_F(CameraControllerTest, TheEyeStaysAboveTheGroundBeneathIt)
{
    // With rotation 180 and pitch 30 the eye sits 60 × cos 30°, about 52 units, west of x = 500.
    // That is near 448, over the high ground, while the look-at point is over the low ground.
    host->ground = [](float x, float) { return x < 480.0f ? 100.0f : 0.0f; };
    controller.SetRotation(180.0f);
    controller.SetPitch(30.0f);
    controller.SetLookAt({500.0f, 500.0f, 0.0f});
    Run(1);
    const float height = 60.0f * std::sin(30.0f * std::numbers::pi_v<float> / 180.0f);
    // The height over the target is 30, and the eye has to clear the ground by half of that: 100 +
    // 15 - 30 gives a raise of 85. Eye and target are lifted by the same amount, so the viewing
    // angle stays.
    const float raise = 100.0f + height / 2.0f - height;
    EXPECT_NEAR(camera.GetEye().z, height + raise, 1e-3f);
    EXPECT_NEAR(camera.GetTarget().z, raise, 1e-3f);
}

TEST_F(CameraControllerTest, QueuedCommandsRunOneAfterTheOther)
{
    auto wait = std::make_unique<cCameraController::cCameraCommand>();
    // A command with nothing but a duration is a pause; 30 lasts 300 updates, ten to a unit, as
    // with the timed curves.
    wait->duration = 30;
    auto pitch = std::make_unique<cCameraController::cCameraCommand>();
    pitch->pitch = 70.0f;
    controller.EnqueueCommand(std::move(wait));
    controller.EnqueueCommand(std::move(pitch));
    Run(1);
    EXPECT_FLOAT_EQ(controller.GetWaitTime(), 30.0f);
    int updates = 1;
    while (controller.GetQueuedCommandCount() > 0 && updates < 1000)
    {
        controller.Update(0);
        ++updates;
    }
    // The first update starts the wait and is not part of it, hence the 1 taken off.
    EXPECT_EQ(updates - 1, 300) << "the wait held the queue for 300 updates";
    EXPECT_FLOAT_EQ(controller.GetPitchTarget(), 70.0f);

    auto shared = std::make_shared<cSubject>();
    cSubject& subject = *shared;
    subject.position = {300.0f, 200.0f, 0.0f};
    subject.heading = 45.0f;
    auto follow = std::make_unique<cCameraController::cCameraCommand>();
    follow->target = std::make_unique<cCameraController::cCommandTarget>();
    // The command shares ownership of the subject, while the test keeps a reference for moving it
    // later.
    follow->target->entity = shared;
    follow->followTarget = true;
    follow->faceTarget = true;
    follow->rotation = 10.0f;
    follow->duration = 10;
    // No update runs between enqueueing and the checks, so the command has to be carried out
    // within EnqueueCommand itself.
    host->coversShown = true;
    controller.EnqueueCommand(std::move(follow));
    EXPECT_EQ(controller.GetQueuedCommandCount(), 0u) << "under the covers a command finishes at once";
    EXPECT_EQ(controller.GetLookAt(), subject.position);
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 55.0f) << "the entity's heading is added";
    EXPECT_EQ(controller.GetFollowTarget(), &subject);
    EXPECT_TRUE(controller.IsIdle());

    host->coversShown = false;
    // A gliding camera would cover six percent of these 20 units in one update; the snapped one
    // covers all of them.
    subject.position = {320.0f, 200.0f, 0.0f};
    Run(1);
    EXPECT_EQ(controller.GetLookAt(), subject.position) << "a snapped follow target is followed exactly";
}

TEST_F(CameraControllerTest, AFollowedEntityThatLeavesTheWorldLeavesTheCameraWhereItWas)
{
    auto subject = std::make_shared<cSubject>();
    subject->position = {300.0f, 200.0f, 0.0f};
    controller.SetLookAt({100.0f, 200.0f, 0.0f});
    controller.SetFollowTarget(subject);
    Run(5);
    // Remembered in mid-glide, so any later movement of the look-at point shows up as a
    // difference.
    const tVec3<float> reached = controller.GetLookAt();
    ASSERT_GT(reached.x, 100.0f) << "the camera glides toward the entity";
    subject->present = false;
    // If the controller still asked for the position, this answer would pull the camera toward the
    // origin.
    subject->position = {0.0f, 0.0f, 0.0f};
    subject.reset();
    Run(20);
    EXPECT_EQ(controller.GetFollowTarget(), nullptr);
    EXPECT_EQ(controller.GetLookAt(), reached) << "no glide to the vanished entity's last answer";
    EXPECT_FALSE(controller.GetPosTargetSet());
}

TEST_F(CameraControllerTest, ASavedViewIsGlidedBackToAfterReading)
{
    controller.SetLookAt({200.0f, 300.0f, 0.0f});
    controller.SetDistance(80.0f);
    controller.SetRotation(30.0f);
    controller.SetPitch(40.0f);
    controller.SetFreeCameraMode(true);
    cObjectSerializer serializer;
    cInfAnalyzer written;
    // The last argument selects writing here and reading further down.
    cSerializeContext writing{&serializer, written.GetRoot(), true};
    WriteObjectSection(&writing, &controller, "CameraController");
    const CString text = written.WriteText();
    for (const char* name : {"DistanceTarget", "RotateTarget", "PitchTarget", "PosTarget", "BorderLimit",
                             "FreeCameraMode"})
        EXPECT_NE(text.Find(name), -1) << name;

    cInfAnalyzer read;
    read.ReadImage("camera.inf", text);
    cSerializeContext reading{&serializer, read.GetRoot()->GetSectionAt(0), false};
    // The reader returns a new object, which the pointer takes over; the cast below only looks at
    // it.
    std::unique_ptr<cObject> object(serializer.ReadSection(&reading, nullptr));
    auto* loaded = ObjectCast<cCameraController>(object.get());
    ASSERT_NE(loaded, nullptr);
    // The host is passed in by hand before the first update, as it is not among the values read
    // back.
    loaded->SetHost(host);
    EXPECT_TRUE(loaded->GetFreeCameraMode());
    // The saved values come back as targets, which is why the view glides to them from where it
    // starts.
    EXPECT_TRUE(loaded->GetPosTargetSet() && loaded->GetDistanceTargetSet() && loaded->GetRotateTargetSet() &&
                loaded->GetPitchTargetSet());
    EXPECT_NE(loaded->GetLookAt(), controller.GetLookAt()) << "not jumped there";
    for (int i = 0; i < 300; ++i)
        loaded->Update(0);
    // A glide ends once less than two units are left, so the position is compared with that
    // tolerance.
    EXPECT_NEAR(loaded->GetLookAt().x, 200.0f, 2.0f);
    EXPECT_NEAR(loaded->GetLookAt().y, 300.0f, 2.0f);
    EXPECT_NEAR(*loaded->GetDistance(), 80.0f, 0.5f);
    EXPECT_NEAR(*loaded->GetRotation(), 30.0f, 0.2f);
    EXPECT_NEAR(*loaded->GetPitch(), 40.0f, 0.2f);
}

TEST_F(CameraControllerTest, CoversFreezeTheViewAndDisablingKeepsOnlyTheOffsetReset)
{
    controller.SetRotationVelocity(5.0f);
    host->coversShown = true;
    Run(3);
    // The velocity of 5 is pending during these updates, yet the rotation keeps its starting value
    // of 150.
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 150.0f);
    host->coversShown = false;
    controller.SetEnabled(false);
    // The offset is cleared even by a disabled controller, whereas the pending rotation velocity
    // still has no effect.
    camera.SetTargetOffset({1.0f, 2.0f, 3.0f});
    Run(3);
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 150.0f);
    EXPECT_EQ(camera.GetTargetOffset(), (tVec3<float>{0.0f, 0.0f, 0.0f}));
}
