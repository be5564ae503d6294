// The bundled unit models (tools/DemoModels) as the kinds' movers use them.
// The tank: the hull lies along the heading with the left track on its
// left, both tracks scroll, the turret's barrel points straight ahead at
// rest and at its target once aimed, the muzzle fire and the hatch's door
// section are found, and the wreck's turret is the turret's "_DEST" twin.
// The soldier's head and rifle turn on the spine with the rifle ahead; the
// truck's hubs steer and its wheels roll; the helicopter's rotor turns in
// marker 0's loop; the cannon's barrel kicks up in "Fire".
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "DemoModels/DemoModels.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Locomotion/CannonMover.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/MovementAnimator.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TruckMover.h"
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
    // The name must be that of a mesh, because the cast is not checked. The box starts inside out,
    // low at 1e9 and high at -1e9, so the first point replaces both. The result is the middle of
    // the box in world axes, not the average of the vertices: corners (0, 0, 0) and (2, 4, 0) give
    // (1, 2, 0).
    auto* mesh = static_cast<c3dObject*>(model.FindNode(name));
    tVec3<float> low = {1e9f, 1e9f, 1e9f}, high = {-1e9f, -1e9f, -1e9f};
    mesh->ExtendBounds(mesh->GetWorldMatrix(), low, high);
    return (low + high) * 0.5f;
}

class BundledModels : public cVehicleFixture
{
protected:
    void SetUp() override
    {
        cVehicleFixture::SetUp();
        // The demo models refer to these materials and to the track texture by name, so small
        // stand-alone ones are written before a test loads a model.
        for (const char* material : {demo_models::kVertexColourMaterial, demo_models::kTankLeftTrackMaterial,
                                     demo_models::kTankRightTrackMaterial})
            WriteMaterial(material, "[Technique] { [Pass] { LightingEnable = 0 } }");
        WriteTexture(std::string("models/") + demo_models::kTankTrackTexture);
    }
    // The mover comes back through the reference to the caller's pointer. The props are needed
    // only to call MakeVehicle and are not passed on. The unit stands at (10, 20, 0), which the
    // routes in the tests start from.
    template <class tMover, class tProps>
    cUnit& MakeKind(const char* kind, const cBmodFile& model, tMover*& mover)
    {
        tProps* props = nullptr;
        return MakeVehicle(kind, WriteModel(std::string(kind) + ".bmod", model), {10, 20, 0}, mover, props);
    }
};

class BundledTank : public BundledModels
{
protected:
    cTank& MakeBundledTank(float heading)
    {
        cTankMover* mover = nullptr;
        cTankMoverProps* props = nullptr;
        auto& tank = static_cast<cTank&>(
            MakeVehicle("cTank", WriteModel("tank.bmod", demo_models::Tank()), {10, 20, 0}, mover, props));
        // The heading is set before the mover, the turret and the dynamics are initialised, so all
        // three start from it.
        tank.SetDirection(heading);
        mover->Init();
        tank.SetTurretControllerProps(CreateKindTurretControllerProps(tank));
        // Drops the reference held since creation once the tank has the props; from here on they
        // are reached through the tank.
        tank.GetTurretControllerProps()->DropReference();
        auto* turretProps = static_cast<cTurretControllerProps*>(tank.GetTurretControllerProps());
        // The node names have to be in the props before the controller's Init below, since the
        // bundled model uses its own names for the turret and the muzzle fire.
        turretProps->SetTurretName(demo_models::kTankTurretNode);
        turretProps->SetMuzzleFireObjectName(demo_models::kTankMuzzleFireNode);
        m_Turret = static_cast<cTurretController*>(CreateKindTurretController(tank));
        tank.SetTurretController(m_Turret);
        m_Turret->Init();
        auto* dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
        tank.SetEntityDynamics(dynamics);
        dynamics->Init();
        // The tests read world positions off the model's nodes, and they do so only after these
        // updates of the dynamics.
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
    // Radians counted from +x towards +y; the height difference is ignored, so a muzzle above the
    // pivot does not disturb the heading.
    static float HeadingOf(const tVec3<float>& d) { return std::atan2(d.y, d.x); }
    // The difference of two headings brought into the range from -pi to pi. Headings of 3.1 and
    // -3.1 are 6.2 apart as numbers, but the result is about -0.083, the short way round.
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
    // Headings grow counterclockwise, so left is a quarter turn more: 0.7 + 1.571 = 2.271.
    const float left = kHeading + std::numbers::pi_v<float> / 2;
    EXPECT_NEAR(Off(HeadingToMesh(tank, demo_models::kTankLeftTrackNode, centre), left), 0.0f, 0.05f);
    EXPECT_NEAR(Off(HeadingToMesh(tank, demo_models::kTankRightTrackNode, centre), left), std::numbers::pi_v<float>, 0.05f);
    ASSERT_NE(m_Turret->GetCurrentTurretNode(), nullptr);
    // Taken once, before any aiming: the turret turns about this point, so it serves for every
    // target below.
    const tVec3<float> pivot = m_Turret->GetCurrentTurretNode()->GetWorldPosition();
    EXPECT_NEAR(Off(HeadingTo(tank, "_MUZZLE", pivot), kHeading), 0.0f, 0.05f) << "straight ahead at rest";

    // Targets all round: once aimed, the barrel points at each.
    for (const float off : {-2.5f, -1.2f, -0.3f, 0.6f, 1.5f, 3.0f})
    {
        const float bearing = kHeading + off;
        // The target is placed around the tank's centre, while the barrel's heading is measured
        // from the pivot. At a distance of 30, a pivot 0.3 to the side shifts the heading by only
        // about 0.01, within the tolerance of 0.02.
        m_Turret->SetTargetPos({centre.x + 30 * std::cos(bearing), centre.y + 30 * std::sin(bearing), 0});
        // Updates until the turret stops following, at most 200 times, so a turret that never
        // settles fails the check below instead of hanging.
        for (int tick = 0; tick < 200 && m_Turret->GetFollow(); ++tick)
            m_Turret->Update();
        EXPECT_NEAR(Off(HeadingTo(tank, "_MUZZLE", pivot), bearing), 0.0f, 0.02f) << "the barrel on a target at " << off;
    }
}

TEST_F(BundledTank, TracksScrollMuzzleFireHatchAndWreckAreFound)
{
    cTank& tank = MakeBundledTank(0.0f);
    // The nodes are looked up by the mover's own names, not the model's constants, so the two sets
    // of names are held to each other.
    auto* left = static_cast<c3dObject*>(tank.GetModel()->FindNode(cTankMover::kLeftTrackNode));
    auto* right = static_cast<c3dObject*>(tank.GetModel()->FindNode(cTankMover::kRightTrackNode));
    ASSERT_TRUE(left && right);
    // This first call takes in where the tank stands, so that the next one measures only the move
    // of 0.3. With heading 0, a move along +x is straight ahead.
    m_Mover->UpdateTracks();
    tank.SetPos(tank.GetPos() + tVec3<float>{0.3f, 0, 0});
    const float before = m_Mover->GetLeftScroll();
    m_Mover->UpdateTracks();
    // The mover's track length is the links' repeat along the track.
    EXPECT_FLOAT_EQ(demo_models::kTankTrackLength, cTankMoverProps().GetTrackLength());
    EXPECT_NEAR(m_Mover->GetLeftScroll() - before, 0.3f / demo_models::kTankTrackLength, 1e-5f);
    // The scroll may run past 1, but the matrix carries only its fraction, negated: a scroll of
    // 2.25 gives -0.25. The texture repeats at each whole number, so nothing jumps.
    EXPECT_FLOAT_EQ(left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[2][1], -std::fmod(m_Mover->GetLeftScroll(), 1.0f));
    EXPECT_FLOAT_EQ(right->GetBoneMatrix(cTankMover::kRightTrackMatrix).m[2][1],
                    -std::fmod(m_Mover->GetRightScroll(), 1.0f));

    EXPECT_NE(m_Turret->GetMuzzleFireNode(), nullptr);
    EXPECT_GE(tank.GetModel()->GetModelDefinition()->FindAnimSection(demo_models::kVehicleDoorSection), 0);
    c3dNode* intact = m_Turret->GetCurrentTurretNode();
    m_Turret->SelectTurretNode(1);
    // Checked before the name, so that a selection which changed nothing stops the test here.
    ASSERT_NE(m_Turret->GetCurrentTurretNode(), intact) << "the wreck's turret";
    EXPECT_EQ(m_Turret->GetCurrentTurretNode(),
              tank.GetModel()->FindNode((std::string(demo_models::kTankTurretNode) + "_DEST").c_str()));
}

TEST_F(BundledModels, TheSoldiersHeadAndRifleTurnOnTheSpineWithTheRifleAhead)
{
    const tModelPtr soldier = Load(WriteModel("soldier.bmod", demo_models::Soldier()));
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->FindNode(cMovementAnimator::kSpineNodeName), nullptr);
    ASSERT_NE(soldier->FindNode(cSoldierMover::kMuzzleFlashNode), nullptr);
    // The middle of the head's box may lie up to 0.2 below the nominal head height.
    EXPECT_GT(MeshCentre(*soldier, "Head").z, demo_models::kSoldierHeadHeight - 0.2f);
    // The mover turns the soldier's -y onto his heading.
    EXPECT_LT(MeshCentre(*soldier, cSoldierMover::kMuzzleFlashNode).y, -0.8f) << "the flash ahead at the rifle's end";
}

TEST_F(BundledModels, TheTrucksHubsSteerAndItsWheelsRoll)
{
    cTruckMover* mover = nullptr;
    cUnit& truck = MakeKind<cTruckMover, cTruckMoverProps>("cTruck", demo_models::Truck(), mover);
    cModel& model = *truck.GetModel();
    // The truck stands at (10, 20) and the goal is 20 further in x and 10 in y, so the way there
    // runs along neither axis.
    SetRoute(truck, {{30, 30}});
    for (int tick = 0; tick < 40; ++tick)
        mover->Update();
    // Without roll and steering in the mover itself, the node rotations below would say nothing,
    // so the test stops here if either is zero.
    ASSERT_GT(mover->GetWheelRoll(), 0.0f);
    ASSERT_NE(mover->GetSteeringAngle(), 0.0f);
    // Rolling shows as a turn about x on the wheels and steering as a turn about z on the hubs, so
    // the two are read from different nodes.
    for (const char* wheel : {"Wheel FR", "Wheel FL", "Wheel R1", "Wheel R2"})
        EXPECT_NE(static_cast<c3dNode*>(model.FindNode(wheel))->GetRotation().x, 0.0f) << wheel << " rolls";
    for (const char* hub : {"Wheel Center R", "Wheel Center L"})
        EXPECT_NE(static_cast<c3dNode*>(model.FindNode(hub))->GetRotation().z, 0.0f) << hub << " steers";
}

TEST_F(BundledModels, TheRotorTurnsInMarkerZerosLoopAndTheCannonKicksInFire)
{
    cHelicopterMover* rotor = nullptr;
    cUnit& helicopter = MakeKind<cHelicopterMover, cHelicopterMoverProps>("cHelicopter", demo_models::Helicopter(), rotor);
    // A loop length above zero shows that the mover got a usable length from the bundled model.
    EXPECT_GT(rotor->GetRotorLoop(), 0.0f);
    SetRoute(helicopter, {{40, 20}});
    for (int tick = 0; tick < 5; ++tick)
        rotor->Update();
    ASSERT_GT(rotor->GetRotorTime(), 0.0f);
    // The rotor time has to be above zero before this call; the mast's rotation is read only after
    // it.
    rotor->UpdateRotor(0);
    EXPECT_NE(static_cast<c3dNode*>(helicopter.GetModel()->FindNode("RotorMast"))->GetRotation().z, 0.0f);

    cCannonMover* gun = nullptr;
    cUnit& cannon = MakeKind<cCannonMover, cCannonMoverProps>("cCannon", demo_models::Cannon(), gun);
    // A negative index would mean that the model lacks the section, and the kick below could not
    // be judged.
    ASSERT_GE(gun->GetIdleIndex(), 0);
    ASSERT_GE(gun->GetFireIndex(), 0);
    // Copied by value before firing, since the node's own position changes with the barrel.
    const tVec3<float> rest = cannon.GetModel()->FindNode("_MUZZLE")->GetWorldPosition();
    gun->StartFire();
    for (int tick = 0; tick < 4; ++tick)
        gun->Update();
    // The muzzle is read only after this call, so that the node is compared in its displayed pose.
    gun->UpdateDisplay(0);
    EXPECT_GT(cannon.GetModel()->FindNode("_MUZZLE")->GetWorldPosition().z, rest.z + 0.2f) << "the muzzle kicks up";
}
