// The camera calls on the real camera controller, stepped update by update
// (100 a second) as the visual clock would: queued states and their times,
// waits, replacing the queue, the stored view, the short way round, entity
// headings, pauses, a linked unit leaving the world mid-move, the direct
// targets and queries, and the printed forms.
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/BoxedValue.h"
#include "Common/Scene/Camera.h"
#include "Common/Script/ESIntFunctions.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Camera/GameScriptCamera.h"
#include "Game/App/CameraTestHost.h"
#include "Game/ScriptFunctions/CameraCalls.h"
#include "Game/ScriptFunctions/MathCalls.h"
#include "RecordingWorldHost.h"
#include "ScriptCallTestSupport.h"
#include "SquadCallScene.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace
{
// An entity target, or an empty one for null.
class cCameraTestEntity : public cCommandTargetReturn
{
public:
    explicit cCameraTestEntity(cNamedObject* entity) : m_Target(entity) {}
    cCommandTarget GetCommandTarget(cESContext*) override { return m_Target; }

private:
    cCommandTarget m_Target;
};

class CameraCallsTest : public SquadCallTest
{
protected:
    CameraCallsTest()
    {
        controller.SetBorderLimit(false);
        controller.SetFreeCameraMode(true);
        controller.SetLookAt({100.0f, 100.0f, 0.0f});
        world.camera = &camera;
    }

    void Run(int updates)
    {
        for (int i = 0; i < updates; ++i)
            controller.Update(0);
    }
    // Updates until the camera has arrived (at most `limit`); how many it took.
    int UpdatesUntilReached(int limit = 2000)
    {
        int updates = 0;
        while (updates < limit && !(reached.Evaluate(&context) && controller.GetQueuedCommandCount() == 0))
        {
            controller.Update(0);
            ++updates;
        }
        return updates;
    }
    bool Execute(cESProcedure& call) { return call.Execute(&context); }
    static cSSetCameraState* StateTo(const tVec3<float>& point)
    {
        auto* state = new cSSetCameraState;
        state->SetTarget(new cTestPoint(point));
        return state;
    }

    std::shared_ptr<cTestCameraHost> cameraHost = std::make_shared<cTestCameraHost>();
    cCamera sceneCamera;
    cCameraController controller{&sceneCamera, cameraHost};
    cGameScriptCamera camera{controller};
    cRecordingWorldHost world;
    cESContext context = WorldContext();
    cESIsTargetReached reached;
};
} // namespace

TEST_F(CameraCallsTest, ATargetAloneArrivesInTwoSecondsAndAWaitHoldsTheQueue)
{
    std::unique_ptr<cSSetCameraState> move(StateTo({300.0f, 200.0f, 0.0f}));
    const float pitch = *controller.GetPitch();
    EXPECT_TRUE(Execute(*move));
    EXPECT_TRUE(reached.Evaluate(&context)) << "queued, not started";
    Run(1);
    EXPECT_FALSE(reached.Evaluate(&context));
    Run(99);
    EXPECT_NE(controller.GetLookAt(), (tVec3<float>{300.0f, 200.0f, 0.0f})) << "still on the way after 1 s";
    EXPECT_NEAR(UpdatesUntilReached(), 101, 2);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{300.0f, 200.0f, 0.0f}));
    EXPECT_EQ(*controller.GetPitch(), pitch) << "the other values are left alone";

    cSSetCameraState wait;
    wait.SetTime(new cESFIntConst(30));
    std::unique_ptr<cSSetCameraState> after(StateTo({0.0f, 0.0f, 0.0f}));
    after->SetTime(new cESFIntConst(0));
    Execute(wait);
    Execute(*after);
    Run(1);
    EXPECT_FALSE(reached.Evaluate(&context)) << "waiting";
    Run(290);
    EXPECT_EQ(controller.GetQueuedCommandCount(), 1u) << "the next state waits for the wait";
    EXPECT_NEAR(UpdatesUntilReached(), 10, 2);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{0.0f, 0.0f, 0.0f})) << "Time 0 is at once";
}

TEST_F(CameraCallsTest, AStateOutsideTheQueueDropsThePendingOnes)
{
    std::unique_ptr<cSSetCameraState> first(StateTo({300.0f, 100.0f, 0.0f}));
    std::unique_ptr<cSSetCameraState> second(StateTo({900.0f, 900.0f, 0.0f}));
    std::unique_ptr<cSSetCameraState> third(StateTo({100.0f, 500.0f, 0.0f}));
    third->SetAddToQueue(false);
    Execute(*first);
    Execute(*second);
    Run(50);
    Execute(*third);
    EXPECT_EQ(controller.GetQueuedCommandCount(), 0u);
    UpdatesUntilReached();
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{100.0f, 500.0f, 0.0f})) << "the second never ran";
}

TEST_F(CameraCallsTest, RestoreWithoutAStoreGoesToTheControllersFirstStoredView)
{
    cSSetCameraState restore;
    restore.SetRestore(true);
    restore.SetTime(new cESFIntConst(0));
    Execute(restore);
    Run(1);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(*controller.GetRotation(), 0.0f);
    EXPECT_FLOAT_EQ(*controller.GetDistance(), 20.0f);
    EXPECT_FLOAT_EQ(*controller.GetPitch(), 0.5f);

    controller.SetLookAt({40.0f, 50.0f, 0.0f});
    cSStoreCamerastate store;
    EXPECT_TRUE(Execute(store));
    controller.SetLookAt({400.0f, 500.0f, 0.0f});
    Execute(restore);
    Run(1);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{40.0f, 50.0f, 0.0f}));
}

TEST_F(CameraCallsTest, NothingMovesWhilePaused)
{
    std::unique_ptr<cSSetCameraState> move(StateTo({300.0f, 200.0f, 0.0f}));
    Execute(*move);
    Run(20);
    cameraHost->paused = true;
    Run(1); // the step the last running update's clock had already counted
    const tVec3<float> held = controller.GetLookAt();
    Run(300);
    EXPECT_EQ(controller.GetLookAt(), held);
    cameraHost->paused = false;
    EXPECT_LT(UpdatesUntilReached(), 200);
}

TEST_F(CameraCallsTest, RotationsTakeTheShortWayFromTheEntitysHeading)
{
    cSSetCameraRotate rotate;
    rotate.SetTarget(nullptr);
    rotate.SetRotate(new cESFFloatConst(-170.0f));
    controller.SetRotateTarget(170.0f);
    EXPECT_TRUE(Execute(rotate));
    EXPECT_FLOAT_EQ(controller.GetRotateTarget(), 190.0f);

    cUnit& unit = static_cast<cUnit&>(*alpha.GetMember(0));
    const struct
    {
        float turn;
        float heading;
    } cases[] = {{-std::numbers::pi_v<float> / 2.0f, 90.0f}, {std::numbers::pi_v<float> / 2.0f, -90.0f}};
    for (const auto& c : cases)
    {
        Quaternion rotation;
        unit.SetRot(QuaternionFromAxisAngle(rotation, AxisAngle{{0.0f, 0.0f, 1.0f}, c.turn}));
        EXPECT_NEAR(CameraHeadingOf(unit), c.heading, 1e-3f);
        rotate.SetTarget(new cCameraTestEntity(&unit));
        rotate.SetRotate(new cESFFloatConst(0.0f));
        rotate.SetImmediate(true);
        controller.SetRotateTarget(0.0f);
        Execute(rotate);
        EXPECT_NEAR(*controller.GetRotation(), c.heading, 1e-3f) << "Immediate turns at once";
        EXPECT_FALSE(controller.GetRotateTargetSet());
    }
}

TEST_F(CameraCallsTest, ALinkedUnitLeavingTheWorldMidMoveLeavesTheCameraWhereItWas)
{
    auto* unit = static_cast<cUnit*>(bravo.GetMember(1));
    unit->SetPos({500.0f, 500.0f, 0.0f});
    cSSetCameraState link;
    link.SetTarget(new cCameraTestEntity(unit));
    link.SetLink(true);
    Execute(link);
    Run(60);
    ASSERT_NE(controller.GetFollowTarget(), nullptr);
    unit->SetPos({520.0f, 500.0f, 0.0f});
    Run(5);
    bravo.RemoveMember(1); // the unit leaves the world and is destructed
    Run(1);
    const tVec3<float> left = controller.GetLookAt();
    Run(200);
    EXPECT_EQ(controller.GetFollowTarget(), nullptr);
    EXPECT_EQ(controller.GetLookAt(), left);
    EXPECT_TRUE(reached.Evaluate(&context));
}

TEST_F(CameraCallsTest, DirectTargetsAndQueries)
{
    cSSetCameraPos target;
    target.SetTarget(new cTestPoint({400.0f, 100.0f, 9.0f}));
    EXPECT_TRUE(Execute(target));
    cSGetDistanceFromTarget distance;
    EXPECT_FLOAT_EQ(distance.GetFloat(&context), 300.0f) << "across the ground only";
    Run(10);
    EXPECT_LT(distance.GetFloat(&context), 300.0f) << "falls as the camera approaches";
    cSGetCameraPos heading;
    EXPECT_EQ(heading.GetPos(&context), (tVec3<float>{400.0f, 100.0f, 9.0f}));

    target.SetImmediate(true);
    target.SetTarget(new cTestPoint({50.0f, 60.0f, 0.0f}));
    Execute(target);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{50.0f, 60.0f, 0.0f})) << "at once";

    cSSetCameraMaxSpeed maxSpeed;
    EXPECT_TRUE(Execute(maxSpeed));
    target.SetImmediate(false);
    target.SetTarget(new cTestPoint({90.0f, 60.0f, 0.0f}));
    Execute(target);
    Run(20);
    EXPECT_EQ(controller.GetLookAt(), (tVec3<float>{50.0f, 60.0f, 0.0f})) << "a maximum speed of 0 holds it";

    cSSetCameraDistance zoom;
    zoom.SetDistance(new cESFFloatConst(75.0f));
    zoom.SetImmediate(true);
    Execute(zoom);
    EXPECT_FLOAT_EQ(*controller.GetDistance(), 75.0f);
    cSSetCameraBorderLimit border;
    border.SetLimit(true);
    Execute(border);
    EXPECT_TRUE(controller.GetBorderLimit());
    cSSetFreeCameraMode free;
    Execute(free);
    EXPECT_FALSE(controller.GetFreeCameraMode());

    cSGetCameraPosition position;
    EXPECT_EQ(position.GetCommandTarget(&context).GetPos(), (tVec3<float>{50.0f, 60.0f, 0.0f}));
    const auto* published = ObjectCast<cVec3o>(worldMachine.GetVariable("Return"));
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->GetVec(), (tVec3<float>{50.0f, 60.0f, 0.0f}));

    cUnit& unit = static_cast<cUnit&>(*charlie.GetMember(0));
    cSLinkCameraToTarget follow;
    follow.SetTarget(new cCameraTestEntity(&unit));
    EXPECT_TRUE(Execute(follow));
    EXPECT_NE(controller.GetFollowTarget(), nullptr);
    follow.SetTarget(new cTestPoint({1.0f, 2.0f, 3.0f}));
    Execute(follow);
    EXPECT_EQ(controller.GetFollowTarget(), nullptr) << "a position unlinks";
}

TEST_F(CameraCallsTest, MissingNodesAndNoCamera)
{
    cSSetCameraPos target;
    target.SetTarget(nullptr);
    EXPECT_FALSE(Execute(target));
    cSSetCameraDistance zoom;
    zoom.SetDistance(nullptr);
    EXPECT_FALSE(Execute(zoom));
    cSSetCameraMaxSpeed maxSpeed;
    maxSpeed.SetMaxSpeed(nullptr);
    EXPECT_FALSE(Execute(maxSpeed));
    EXPECT_TRUE(cSSetCameraPos().Run(&context, nullptr)) << "a run answers true";
    scene.TakeErrors();

    world.camera = nullptr;
    std::unique_ptr<cSSetCameraState> move(StateTo({300.0f, 200.0f, 0.0f}));
    EXPECT_TRUE(Execute(*move));
    EXPECT_TRUE(reached.Evaluate(&context));
    EXPECT_FALSE(cSCamera().Execute(&context));
    EXPECT_EQ(controller.GetQueuedCommandCount(), 0u);
}

TEST(CameraCalls, PrintedForms)
{
    cSSetCameraState state;
    EXPECT_EQ(PrintedForm(state), "Camera.SetCameraState( Time: 20 RelativeRotation )");
    auto* point = new cMVec3;
    point->SetX(1.0f);
    point->SetY(2.0f);
    point->SetZ(3.0f);
    state.SetTarget(point);
    state.SetRotation(new cESFFloatConst(45.0f));
    state.SetRelativeRotation(false);
    state.SetLink(true);
    state.SetRestore(true);
    state.SetAddToQueue(false);
    state.SetNote("opening");
    const std::string printed = PrintedForm(state);
    EXPECT_NE(printed.find("Target: Math.Vec3(1.000,2.000,3.000) Rotation: 45.000 Time: 20 Restore  Link )"), std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("opening"), std::string::npos);

    cSSetCameraRotate rotate;
    EXPECT_EQ(PrintedForm(rotate), "Camera.SetRotate(Entity:, Offset:0.000)");
    cSSetCameraBorderLimit border;
    EXPECT_EQ(PrintedForm(border), "Camera.SetBorderLimit(False)");
    EXPECT_EQ(Str(border.GetTargetName()), "False");
    EXPECT_EQ(PrintedForm(cSSetFreeCameraMode()), "Camera.SetFreeCameraMode()");
    EXPECT_EQ(PrintedForm(cSGetCameraPosition()), "Camera.GetCameraPosition()");
    cSLinkCameraToTarget link;
    EXPECT_EQ(PrintedForm(link), "Camera.LinkToTarget(???)");
}
