// The bundled tank's model (tools/DemoModels) as its mover, turret and body
// dynamics use it: the hull lies along the heading with the left track on
// its left, both tracks scroll, the turret's barrel points straight ahead at
// rest and at its target once aimed, the hatch's door section is found, and
// the wreck's turret is the turret's "_DEST" twin.
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "DemoModels/DemoModels.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Locomotion/VehicleMoverProps.h"

#include "VehicleFixture.h"

#include <cmath>
#include <numbers>

namespace
{
// The middle of the mesh in the world.
tVec3<float> MeshCentre(cModel& model, const char* name)
{
    auto* mesh = static_cast<c3dObject*>(model.FindNode(name));
    tVec3<float> low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
    mesh->ExtendBounds(mesh->GetWorldMatrix(), low, high);
    return (low + high) * 0.5f;
}

class BundledTank : public cVehicleFixture
{
protected:
    void SetUp() override
    {
        cVehicleFixture::SetUp();
        for (const char* material : {demo_models::kVertexColourMaterial, demo_models::kTankLeftTrackMaterial,
                                     demo_models::kTankRightTrackMaterial})
            WriteMaterial(material, "[Technique] { [Pass] { LightingEnable = 0 } }");
        WriteTexture(std::string("models/") + demo_models::kTankTrackTexture);
    }
    cTank& MakeBundledTank(float heading)
    {
        cTankMover* mover = nullptr;
        cTankMoverProps* props = nullptr;
        auto& tank = static_cast<cTank&>(
            MakeVehicle("cTank", WriteModel("tank.bmod", demo_models::Tank()), {10, 20, 0}, mover, props));
        tank.SetDirection(heading);
        mover->Init();
        tank.SetTurretControllerProps(CreateKindTurretControllerProps(tank));
        tank.GetTurretControllerProps()->DropReference();
        auto* turretProps = static_cast<cTurretControllerProps*>(tank.GetTurretControllerProps());
        turretProps->SetTurretName(demo_models::kTankTurretNode);
        m_Turret = static_cast<cTurretController*>(CreateKindTurretController(tank));
        tank.SetTurretController(m_Turret);
        m_Turret->Init();
        auto* dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
        tank.SetEntityDynamics(dynamics);
        dynamics->Init();
        for (int tick = 0; tick < 5; ++tick)
            dynamics->Update();
        m_Mover = mover;
        return tank;
    }
    // The world heading from the point to the node.
    static float HeadingTo(cTank& tank, const char* node, const tVec3<float>& from)
    {
        return HeadingOf(tank.GetModel()->FindNode(node)->GetWorldPosition() - from);
    }
    // The world heading from the point to the middle of the mesh.
    static float HeadingToMesh(cTank& tank, const char* name, const tVec3<float>& from)
    {
        return HeadingOf(MeshCentre(*tank.GetModel(), name) - from);
    }
    static float HeadingOf(const tVec3<float>& d) { return std::atan2(d.y, d.x); }
    static float Off(float a, float b) { return std::remainder(a - b, 2 * std::numbers::pi_v<float>); }

    cTankMover* m_Mover = nullptr;
    cTurretController* m_Turret = nullptr;
};
} // namespace

TEST_F(BundledTank, TheHullLiesAlongTheHeadingAndTheBarrelAimsAtItsTarget)
{
    constexpr float kHeading = 0.7f;
    cTank& tank = MakeBundledTank(kHeading);
    const tVec3<float> centre = tank.GetPos();
    const float left = kHeading + std::numbers::pi_v<float> / 2;
    EXPECT_NEAR(Off(HeadingToMesh(tank, demo_models::kTankLeftTrackNode, centre), left), 0.0f, 0.05f);
    EXPECT_NEAR(Off(HeadingToMesh(tank, demo_models::kTankRightTrackNode, centre), left), std::numbers::pi_v<float>, 0.05f);
    ASSERT_NE(m_Turret->GetCurrentTurretNode(), nullptr);
    const tVec3<float> pivot = m_Turret->GetCurrentTurretNode()->GetWorldPosition();
    EXPECT_NEAR(Off(HeadingTo(tank, "_MUZZLE", pivot), kHeading), 0.0f, 0.05f) << "straight ahead at rest";

    // Targets all round: once aimed, the barrel points at each.
    for (const float off : {-2.5f, -1.2f, -0.3f, 0.6f, 1.5f, 3.0f})
    {
        const float bearing = kHeading + off;
        m_Turret->SetTargetPos({centre.x + 30 * std::cos(bearing), centre.y + 30 * std::sin(bearing), 0});
        for (int tick = 0; tick < 200 && m_Turret->GetFollow(); ++tick)
            m_Turret->Update();
        EXPECT_NEAR(Off(HeadingTo(tank, "_MUZZLE", pivot), bearing), 0.0f, 0.02f) << "the barrel on a target at " << off;
    }
}

TEST_F(BundledTank, TracksScrollAndTheHatchAndTheWreckAreFound)
{
    cTank& tank = MakeBundledTank(0.0f);
    auto* left = static_cast<c3dObject*>(tank.GetModel()->FindNode(cTankMover::kLeftTrackNode));
    auto* right = static_cast<c3dObject*>(tank.GetModel()->FindNode(cTankMover::kRightTrackNode));
    ASSERT_TRUE(left && right);
    m_Mover->UpdateTracks();
    tank.SetPos(tank.GetPos() + tVec3<float>{0.3f, 0, 0});
    const float before = m_Mover->GetLeftScroll();
    m_Mover->UpdateTracks();
    // The mover's track length is the links' repeat along the track.
    EXPECT_FLOAT_EQ(demo_models::kTankTrackLength, cTankMoverProps().GetTrackLength());
    EXPECT_NEAR(m_Mover->GetLeftScroll() - before, 0.3f / demo_models::kTankTrackLength, 1e-5f);
    EXPECT_FLOAT_EQ(left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[2][1], -std::fmod(m_Mover->GetLeftScroll(), 1.0f));
    EXPECT_FLOAT_EQ(right->GetBoneMatrix(cTankMover::kRightTrackMatrix).m[2][1],
                    -std::fmod(m_Mover->GetRightScroll(), 1.0f));

    EXPECT_GE(tank.GetModel()->GetModelDefinition()->FindAnimSection(demo_models::kVehicleDoorSection), 0);
    c3dNode* intact = m_Turret->GetCurrentTurretNode();
    m_Turret->SelectTurretNode(1);
    ASSERT_NE(m_Turret->GetCurrentTurretNode(), intact) << "the wreck's turret";
    EXPECT_EQ(m_Turret->GetCurrentTurretNode(),
              tank.GetModel()->FindNode((std::string(demo_models::kTankTurretNode) + "_DEST").c_str()));
}
