// The game's pick at a point of the screen in the real game on a copy of the
// bundled data tree: the bundled tank is taken wherever the point lies on its
// model's box as the camera draws it, beside its barrel too, where the ray
// through the point meets no face of the tank; a point off the box takes
// nothing.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadMember.h"
#include "Game/Entities/Unit.h"

#include "EntityTestHost.h"
#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// The camera stands this far behind the tank and looks down on it at this
// pitch, in degrees.
constexpr float kPickCameraDistance = 22.0f;
constexpr float kPickCameraPitch = 30.0f;

// Whether the ray meets a face of any node under `node`.
bool MeetsAFace(c3dNode& node, const Ray3& ray)
{
    tVec3<float> hit, normal;
    for (c3dNode* child : node.GetChildNodes())
        if (child->HitTest(ray, hit, normal) || MeetsAFace(*child, ray))
            return true;
    return false;
}

tVec3<float> Axis(const Matrix4& matrix, int row) { return {matrix.m[row][0], matrix.m[row][1], matrix.m[row][2]}; }
} // namespace

TEST(PickingInTheGame, ATankIsTakenOnItsDrawnBoxBesideItsBarrelTooAndNothingOffIt)
{
    RunStartupRegistration(); // the scene's node kinds the tank's model is made of
    // A squad of one tank, set down as the editor sets one down; the world owns it.
    tEntityOf<cSquad> kind(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    auto* member = new cSquadMember;
    member->SetMemberPrototype("Tank");
    kind->InsertMemberPrototype(member, -1);
    cGameOnDataCopy played(65);
    cWorld& world = *played.game.GetWorld();
    auto* squad = static_cast<cSquad*>(kind->Clone(&cEntity::kShareCompanions));
    squad->SetName("Armour");
    squad->SetPos({32, 32, GetEntityHost().GetGroundHeight(32, 32)});
    squad->Init();
    ASSERT_EQ(squad->GetMemberCount(), 1);
    cUnit* tank = squad->GetMember(0);
    cModel* model = tank->GetModel();
    ASSERT_NE(model, nullptr);
    auto* barrel = dynamic_cast<c3dNode*>(model->FindNode("Barrel"));
    ASSERT_NE(barrel, nullptr);

    // The camera behind the tank, above it, looking along the barrel.
    const Matrix4 body = model->GetWorldMatrix();
    const tVec3<float> ahead = Axis(body, 1);
    auto* controller = ObjectCast<cCameraController>(world.GetCameraController());
    ASSERT_NE(controller, nullptr);
    controller->SetLookAt(tank->GetPos());
    controller->SetRotation(std::atan2(-ahead.y, -ahead.x) * 180.0f / std::numbers::pi_v<float>);
    controller->SetPitch(kPickCameraPitch);
    controller->SetDistance(kPickCameraDistance);
    VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 20);
    VisualTimerServer.Update();
    cWorldScene& scene = *world.GetScene();
    cCamera& camera = *scene.GetCamera();

    const auto onScreen = [&](const tVec3<float>& point) {
        tVec2 at{-1, -1};
        EXPECT_TRUE(cCamera::ProjectToScreen(point, camera, at, true));
        EXPECT_TRUE(at.x > 0 && at.x < 800 && at.y > 0 && at.y < 600) << at.x << "," << at.y;
        return at;
    };
    // The first entity of the world the point takes: the tank, or its squad,
    // which answers for its members.
    const auto pickAt = [&](const tVec2& at) { return world.GetEntities().PickAtScreenPos(scene, at.x, at.y); };
    const auto takesTheTank = [&](const tVec2& at) {
        const cNamedObject* picked = pickAt(at);
        return picked == tank || picked == squad;
    };

    // Beside the barrel's front half, in the barrel's own space: ahead of
    // the hull, over the ground, within the tracks' width.
    const Matrix4& barrelSpace = barrel->GetWorldMatrix();
    const tVec3<float> besideBarrel = TransformPoint({0.6f, 3.8f, 0.4f}, barrelSpace);
    const tVec2 beside = onScreen(besideBarrel);
    const Ray3 ray = camera.GetPickRay(beside.x, beside.y);
    ASSERT_FALSE(MeetsAFace(*model, ray)) << "no face of the tank lies under the point";
    EXPECT_TRUE(takesTheTank(beside)) << "beside the barrel, on the tank's box";

    EXPECT_TRUE(takesTheTank(onScreen(TransformPoint({0, 2.5f, 0.4f}, barrelSpace)))) << "on the barrel";
    EXPECT_EQ(pickAt(onScreen(tank->GetPos() + Axis(body, 0) * 6.0f)), nullptr) << "on the ground beside the tank";
}
