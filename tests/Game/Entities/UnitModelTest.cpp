// What unit kinds read of their models: a soldier leaving a vehicle at its
// "_MOUNTPOS" node, soldiers and traps picked on the screen near their
// bounding sphere rather than on their meshes, and shots leaving from the
// "shootpos" node.
#include "Common/Math/Heading.h"
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/MoverHeading.h"
#include "Game/Entities/ScreenPick.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Vehicle.h"

#include "EntityTestHost.h"
#include "SoldierDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

namespace
{
class UnitModel : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        host = std::make_unique<cSoldierTestHost>(&m_Tree);
        // A hull and beside it its exit, 2 units along x, its x axis turned
        // a quarter clockwise (onto -y).
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        cBmodTransform exit;
        exit.position = {2.0f, 0.0f, 0.0f};
        // A quarter turn has a half angle of 45 degrees, so z and w are both about 0.7071. In
        // these files a positive z turns clockwise, which is why the rear door below has the
        // opposite sign.
        exit.rotation = {0.0f, 0.0f, std::sin(kQuarterTurn / 2), std::cos(kQuarterTurn / 2)};
        bmod_pieces::BoxObject(writer, 1, "_MOUNTPOS", 0, exit);
        m_Vehicle = WriteModel("carrier.bmod", writer.Finish());
        // A vehicle facing its +y with the door behind: the exit 2 units
        // back, its x axis turned a quarter anticlockwise, into the vehicle.
        cBmodWriter rear(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(rear, 0, "Hull", "box.tga", kBoxMaterial);
        cBmodTransform door;
        door.position = {0.0f, -2.0f, 0.0f};
        door.rotation = {0.0f, 0.0f, -std::sin(kQuarterTurn / 2), std::cos(kQuarterTurn / 2)};
        bmod_pieces::BoxObject(rear, 1, "_MOUNTPOS", 0, door);
        m_RearDoor = WriteModel("reardoor.bmod", rear.Finish());
        cBmodWriter box(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(box, 0, "Body", "box.tga", kBoxMaterial);
        m_Box = WriteModel("body.bmod", box.Finish());
        squad.reset(new cTestSquad);
    }
    void TearDown() override
    {
        // The placed entities go before the squad they joined and the prototypes they were made
        // from, and the host goes after them all. The base comes last because the host was built
        // on its file tree.
        placed.clear();
        squad.reset();
        prototypes.clear();
        host.reset();
        cModelFixture::TearDown();
    }

    // An entity of the kind placed at the point with the model.
    template <class T>
    T& Place(const std::string& model, const tVec3<float>& at)
    {
        // A fresh prototype for each call keeps a model name from reaching entities placed
        // earlier. This reference is into the vector, so it holds until the next prototype is
        // added; the reference returned at the end is to the entity itself and is unaffected by
        // the vector growing.
        auto& prototype = prototypes.emplace_back(MakeKind<T>("Kind"));
        prototype->GetProps()->SetModelName(model.c_str());
        auto& entity = placed.emplace_back(PlaceKind(static_cast<T&>(*prototype), "Placed"));
        entity->SetPos(at);
        // Traps are no units and skip this step; for units the squad is joined before the Reinit.
        if (auto* unit = ObjectCast<cUnit>(entity.get()))
            squad->Join(*unit);
        entity->Reinit();
        return static_cast<T&>(*entity);
    }

    static constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
    std::unique_ptr<cSoldierTestHost> host;
    std::string m_Vehicle, m_RearDoor, m_Box;
    std::vector<tEntityOf<cEntity>> prototypes;
    tEntityOf<cTestSquad> squad;
    std::vector<tEntityOf<cEntity>> placed;
};
} // namespace

TEST_F(UnitModel, ASoldierLeavesSixUnitsOppositeTheExitsXAxis)
{
    // Hides the fixture's squad, which Place has the soldiers join. Moving both into this one
    // leaves the vehicles out of it, so the member indices used for the offset below are those of
    // the two soldiers.
    cTestSquad squad;
    cSoldier& first = Place<cSoldier>(m_Box, {50.0f, 50.0f, 0.0f});
    cSoldier& second = Place<cSoldier>(m_Box, {50.0f, 50.0f, 0.0f});
    squad.Join(first);
    squad.Join(second);
    const struct
    {
        cVehicle* vehicle;
        cSoldier* soldier;
        const char* movement;
    } rows[] = {
        {&Place<cVehicle>(m_Vehicle, {10.0f, 20.0f, 0.0f}), &first, "now UNMOUNT"},
        {&Place<cTank>(m_Vehicle, {10.0f, 20.0f, 0.0f}), &second, "now UNMOUNTAPC"},
    };
    for (const auto& row : rows)
    {
        host->log.clear();
        // Any value other than 1 will do: it lets the check at the end of the row see that Unmount
        // put the multiplier back.
        row.soldier->SetStaminaMultiplier(0.25f);
        row.soldier->Unmount(*row.vehicle);
        // The exit's x axis as the scene turned it; the soldier faces away from it.
        const Matrix4 exit = row.vehicle->GetModel()->FindNode("_MOUNTPOS")->GetWorldMatrix();
        // The first row of the matrix is the node's x axis, and it must lie along y, one way or
        // the other, for the sign taken from it to mean anything.
        ASSERT_NEAR(std::fabs(exit.m[0][1]), 1.0f, 1e-5f);
        // With the axis on -y this is 1: the soldier faces +y, a heading of pi / 2, and walks from
        // y 20 to y 26.
        const float away = -exit.m[0][1];
        const tVec3<float> at = row.soldier->GetPos();
        EXPECT_NEAR(at.x, 12.0f, 1e-4f);
        EXPECT_NEAR(at.y, 20.0f, 1e-4f);
        EXPECT_NEAR(row.soldier->GetDirection(), away * kQuarterTurn, 1e-5f);
        const tVec3<float> goal = row.soldier->GetMovementTarget().GetPos();
        // The order to walk goes through the squad, which spreads its members 2 apart along x: a
        // soldier of index 1 heads for x 14 instead of 12.
        const float offset = float(squad.GetMemberIndex(*row.soldier)) * 2.0f; // the squad's formation offset
        EXPECT_NEAR(goal.x, 12.0f + offset, 1e-4f);
        EXPECT_NEAR(goal.y, 20.0f + 6.0f * away, 1e-4f) << "six units on";
        // Searched for and not compared with the whole log, since other entries may stand beside
        // it. The plain vehicle and the tank lead to different movements.
        EXPECT_NE(std::find(host->log.begin(), host->log.end(), row.movement), host->log.end());
        EXPECT_TRUE(row.soldier->GetUnmounted());
        EXPECT_EQ(row.soldier->GetStaminaMultiplier(), 1.0f);
    }

    // No exit: no node of the name, or only a flare that answers to it.
    WriteFile("effects/flares/_MOUNTPOS", "[Flare] { }");
    cBmodWriter flared(bmod::kVersionVertexExtras);
    bmod_pieces::TexturedBox(flared, 0, "Hull", "box.tga", kBoxMaterial);
    cBmodFlare flare;
    flare.position = {2.0f, 0.0f, 0.0f};
    // Written in lower case while the file is in capitals: the flare is still found under the
    // node's name, as the last check of this test confirms.
    flare.file = "_mountpos";
    flared.Flare(flare);
    const std::string flaredModel = WriteModel("flared.bmod", flared.Finish());
    for (const std::string& model : {m_Box, flaredModel})
    {
        SCOPED_TRACE(model);
        cVehicle& vehicle = Place<cVehicle>(model, {0.0f, 0.0f, 0.0f});
        cSoldier& soldier = Place<cSoldier>(m_Box, {5.0f, 5.0f, 0.0f});
        soldier.SetDirection(0.3f);
        soldier.SetStaminaMultiplier(0.25f);
        // Cleared after the placing and the setters, so that whatever is in the log afterwards was
        // written by Unmount.
        host->log.clear();
        soldier.Unmount(vehicle);
        EXPECT_EQ(soldier.GetPos(), (tVec3<float>{5.0f, 5.0f, 0.0f})) << "the soldier stays";
        EXPECT_EQ(soldier.GetDirection(), 0.3f);
        // The message is evaluated on failure alone, so front() is not called on an empty log.
        EXPECT_TRUE(host->log.empty()) << host->log.front();
        EXPECT_FALSE(soldier.GetUnmounted());
        // The multiplier goes back to 1 even though the soldier does not get out.
        EXPECT_EQ(soldier.GetStaminaMultiplier(), 1.0f);
    }
    // Each pass adds a vehicle and then a soldier, so the last but one is the vehicle with the
    // flare. That the name is found shows that the flare was turned down, not missed.
    EXPECT_NE(placed[placed.size() - 2]->GetModel()->FindNode("_MOUNTPOS"), nullptr) << "the flare has the name";
}

// The vehicle turned as the movers turn it, its +y onto the heading: at
// every heading the soldier appears behind it and walks on away from it.
TEST_F(UnitModel, ASoldierLeavesByTheDoorWhicheverWayTheVehicleFaces)
{
    constexpr float kPi = std::numbers::pi_v<float>;
    cTestSquad squad;
    cSoldier& soldier = Place<cSoldier>(m_Box, {50.0f, 50.0f, 0.0f});
    squad.Join(soldier);
    const tVec3<float> centre{10.0f, 20.0f, 0.0f};
    cVehicle& vehicle = Place<cVehicle>(m_RearDoor, centre);
    // Covers the four axis directions and some oblique angles; 2.9 and -2.3 are among those where
    // adding half a turn for the soldier's heading crosses the wrap or comes near it.
    for (float heading : {0.0f, kPi / 2, kPi, -kPi / 2, 0.7f, -2.3f, 2.9f})
    {
        SCOPED_TRACE(heading);
        vehicle.SetDirection(heading);
        // The direction is counted from +x while the model's front is its +y, so the rotation
        // needs the heading converted. Both are set, because SetDirection is not relied on to turn
        // the model.
        vehicle.SetRot(HeadingRotation(MoverHeadingFromWorld(heading)));
        // The same soldier is used again without being put back: the place comes from the
        // vehicle's door, not from where the soldier stood.
        soldier.Unmount(vehicle);
        // At heading 0 the vehicle faces +x and this is (-1, 0): the soldier appears at (8, 20)
        // and walks on to (2, 20). As the squad's sole member the soldier gets no sideways offset.
        const float backX = -std::cos(heading), backY = -std::sin(heading);
        const tVec3<float> at = soldier.GetPos();
        EXPECT_NEAR(at.x, centre.x + 2.0f * backX, 1e-4f) << "behind the vehicle";
        EXPECT_NEAR(at.y, centre.y + 2.0f * backY, 1e-4f);
        // The difference is wrapped before comparing, because two equal headings may be written a
        // full turn apart.
        EXPECT_NEAR(WrapHeading(soldier.GetDirection() - (heading + kPi)), 0.0f, 1e-5f) << "facing away";
        const tVec3<float> goal = soldier.GetMovementTarget().GetPos();
        EXPECT_NEAR(goal.x, at.x + 6.0f * backX, 1e-4f) << "six units further back";
        EXPECT_NEAR(goal.y, at.y + 6.0f * backY, 1e-4f);
    }
}

TEST_F(UnitModel, SoldiersAndTrapsArePickedNearTheirSphereOnTheScreen)
{
    cCamera camera;
    camera.Set({0, 0}, {800, 600}, {400, 300});
    camera.SetEye({0.0f, -20.0f, 10.0f});
    camera.SetTarget({0.0f, 0.0f, 0.0f});
    camera.InvalidateTransform();
    host->camera = &camera;
    cSoldier& soldier = Place<cSoldier>(m_Box, {0.0f, 0.0f, 0.0f});
    cTrap& trap = Place<cTrap>(m_Box, {0.0f, 0.0f, 0.0f});

    // Rays through points beside the projected centre of the sphere.
    tVec2 centre;
    cBoundingHull& hull = *soldier.GetModel();
    // Asserted and not just expected, because the rays below are aimed from this point.
    ASSERT_TRUE(cCamera::ProjectToScreen(hull.GetCentre(), camera, centre, true));
    const auto beside = [&](float dx) { return camera.GetPickRay(centre.x + dx, centre.y); };

    cScreenPick soldierPick{}, trapPick{};
    // The radius passed here is smaller than the model's for the soldier and larger for the trap.
    // The results give the reach on the screen that RayIntersect is measured against below.
    ASSERT_TRUE(PickOnScreen(soldier, beside(0), 0.588235f * soldier.GetModelRadius(), soldierPick));
    ASSERT_TRUE(PickOnScreen(trap, beside(0), trap.GetModelRadius() + 0.5f, trapPick));
    EXPECT_NEAR(soldierPick.distance, 0.0f, 0.5f) << "the cursor on the centre";
    EXPECT_GT(soldierPick.radius, 10.0f);
    EXPECT_GT(trapPick.radius, soldierPick.radius) << "the trap reaches beyond its radius";

    for (float dx : {5.0f, 20.0f, 40.0f, 150.0f})
    {
        SCOPED_TRACE(dx);
        float distance = 0.0f;
        const bool soldierHit = soldier.RayIntersect(beside(dx), distance);
        // At 5 pixels this gives -7.5, at 20 it gives 15 and at 150 it gives 210, so a distance
        // may be negative close to the centre. It is filled in on a miss as well, which the
        // farthest row depends on.
        EXPECT_NEAR(distance, (dx - 10.0f) * 1.5f, 0.75f) << "a few pixels free, then half as much again";
        EXPECT_EQ(soldierHit, distance <= soldierPick.radius);
        // Overwrites the soldier's distance, so the soldier's checks have to come before this
        // call. For the trap the distance is the plain number of pixels.
        const bool trapHit = trap.RayIntersect(beside(dx), distance);
        EXPECT_NEAR(distance, dx, 0.5f);
        EXPECT_EQ(trapHit, distance <= trapPick.radius);
    }
    float distance = 0.0f;
    // Fixed answers for a near and a far ray: the loop compares hits with the radius and would
    // also pass if the radius were far too large.
    EXPECT_TRUE(soldier.RayIntersect(beside(5), distance));
    EXPECT_FALSE(soldier.RayIntersect(beside(150), distance));

    // The eye is at y -20 and looks towards +y, so y -40 lies behind it on the far side.
    soldier.SetPos({0.0f, -40.0f, 0.0f});
    soldier.Reinit();
    EXPECT_FALSE(soldier.RayIntersect(camera.GetPickRay(400, 300), distance)) << "behind the eye";
    // The trap still stands at the origin, the point the camera looks at, so the ray through the
    // middle of the screen is aimed at it and hiding is what makes it miss.
    trap.GetModel()->SetHidden(true);
    EXPECT_FALSE(trap.RayIntersect(camera.GetPickRay(400, 300), distance)) << "a hidden model is not picked";
}

// Shots leave from the "shootpos" node of the model the unit wears now: a
// model put on after a shot is searched anew, and one without the node
// sends shots from the unit's position.
TEST_F(UnitModel, ShotsLeaveFromTheShootposOfTheModelWornNow)
{
    const auto withShootPos = [this](const std::string& name, float reach) {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Body", "box.tga", kBoxMaterial);
        cBmodTransform muzzle;
        muzzle.position = {reach, 0.0f, 1.5f};
        bmod_pieces::BoxObject(writer, 1, "shootpos", 0, muzzle);
        return WriteModel(name, writer.Finish());
    };
    // The two models differ just in how far out the node lies, so a node kept from the first would
    // give 1 where 3 is expected.
    const std::string shortArm = withShootPos("short.bmod", 1.0f), longArm = withShootPos("long.bmod", 3.0f);
    const tVec3<float> at{10.0f, 20.0f, 0.0f};
    cSoldier& soldier = Place<cSoldier>(shortArm, at);
    const auto reachAndHeight = [&] {
        const tVec3<float> from = soldier.GetShootPos();
        // The reach is measured in the plane with hypot, so the result does not depend on which
        // way the soldier faces.
        return std::pair{std::hypot(from.x - at.x, from.y - at.y), from.z - at.z};
    };
    const std::pair<float, float> first = reachAndHeight();
    EXPECT_NEAR(first.first, 1.0f, 1e-4f);
    EXPECT_NEAR(first.second, 1.5f, 1e-4f);

    soldier.GetProps()->SetModelName(longArm.c_str());
    // The new name takes effect through the Reinit, which loads the model; the shot position asked
    // for next has to come from it.
    soldier.Reinit();
    EXPECT_NEAR(reachAndHeight().first, 3.0f, 1e-4f) << "the new model's node";

    soldier.GetProps()->SetModelName(m_Box.c_str());
    soldier.Reinit();
    // Compared exactly, since the position is handed back as it is, with no matrix in between.
    EXPECT_EQ(soldier.GetShootPos(), at) << "no node: the unit's position";
}
