// The base mover on a unit with a real model: ground alignment (snap first,
// then steps of 0.1), where the ground is sampled, the door animation, the
// heading read back from the orientation, the facing test and the props'
// defaults and class rules.
#include "Game/Locomotion/EntityMover.h"

#include "Common/Math/Heading.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/AI/AICommand.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Locomotion/EntityMoverProps.h"

#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr float kTestPi = std::numbers::pi_v<float>;

// Ground of one height everywhere, recording the points asked.
class cLedgeHost : public cEntityTestHost
{
public:
    using cEntityTestHost::cEntityTestHost;
    // The height ignores x and y, so the ground is level at any moment and the mover sees a ledge
    // only when a test changes `ground` between two alignments.
    float GetGroundHeight(float x, float y) const override
    {
        samples.push_back({x, y});
        return ground;
    }
    float ground = 0;
    // Mutable because the const height query writes to it. An alignment that samples adds two
    // points, the front one first and the side one second; one that is skipped adds none, which is
    // how the tests tell the two apart.
    mutable std::vector<std::pair<float, float>> samples;
};

// Builds a unit with a real model and installs props and a mover by hand. SetUp does not call
// Init, so a test can choose the ground, the heading and the props first and then let Init make
// the first alignment under those conditions.
class EntityMover : public cModelFixture
{
protected:
    void SetUp() override
    {
        cModelFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Hull", "box.tga", kBoxMaterial);
        // The markers lie at the two ends of the door's run: a closed door has the target time 0
        // and an open one 1000.
        writer.Markers({{0, "drive"}, {1000, "open"}});
        const std::string model = WriteModel("truck.bmod", writer.Finish());

        m_Host = std::make_unique<cLedgeHost>(&m_Tree);
        m_Host->running = false;
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        m_Prototype->SetName("Truck");
        // The model name goes to the prototype before the clone is made, because the clone gets
        // its model through the companions it shares with it.
        m_Prototype->GetProps()->SetModelName(model.c_str());
        m_Unit.reset(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
        m_Unit->SetName("Truck1");
        m_Unit->SetPos({10, 20, 0});
        m_Squad.reset(new cTestSquad);
        m_Squad->Join(*m_Unit);
        m_Unit->Reinit();
        // A fatal failure here makes gtest skip the test body, which would otherwise use the mover
        // pointer while it is still null.
        ASSERT_NE(m_Unit->GetModel(), nullptr);

        m_Props = new cEntityMoverProps(m_Unit.get());
        m_Unit->SetEntityMoverProps(m_Props);
        // The unit holds its own reference by now, so the one from `new` is given up. m_Props
        // stays usable only while the unit keeps these props.
        m_Props->DropReference();
        m_Mover = new cEntityMover(m_Unit.get());
        m_Unit->SetMover(m_Mover);
        // The mover is registered as a controller as well, so that UpdateControllers steps it;
        // most tests call its methods directly instead.
        m_Unit->AddController(cUnit::kMoverName, m_Mover);
    }
    void TearDown() override
    {
        // The unit goes while its squad, its prototype and the host still exist, and the host goes
        // before the base fixture, whose m_Tree it was given.
        m_Unit.reset();
        m_Squad.reset();
        m_Prototype.reset();
        m_Host.reset();
        cModelFixture::TearDown();
    }

    // Ticks until the door stands still; the door times after each tick.
    std::vector<float> RunDoor(int ticks)
    {
        std::vector<float> times;
        // Runs exactly `ticks` updates with no early stop, so entry i is the door time after i + 1
        // updates, even once the door has arrived.
        for (int i = 0; i < ticks; ++i)
        {
            m_Mover->Update();
            times.push_back(m_Mover->GetDoorTime());
        }
        return times;
    }

    std::unique_ptr<cLedgeHost> m_Host;
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cTestSquad> m_Squad;
    tEntityOf<cUnit> m_Unit;
    // Both pointers are borrowed: the objects belong to the unit and must not be deleted here.
    cEntityMoverProps* m_Props = nullptr;
    cEntityMover* m_Mover = nullptr;
};

// The unit's up axis (image of (0, 0, 1)) in world space.
tVec3<float> UpOf(const Quaternion& q)
{
    Matrix4 m;
    QuaternionToMatrix(m, q);
    // Vectors multiply from the left in this matrix layout, so the image of the z axis is the
    // third row, not the third column.
    return {m.m[2][0], m.m[2][1], m.m[2][2]};
}
} // namespace

TEST_F(EntityMover, TheFirstAlignmentSnapsAndALedgeIsFollowedInStepsOfATenth)
{
    m_Host->ground = 1.0f;
    m_Mover->Init();
    EXPECT_FLOAT_EQ(m_Mover->GetFrontHeight(), 1.0f) << "the first alignment snaps";
    EXPECT_FLOAT_EQ(m_Mover->GetSideHeight(), 1.0f);
    EXPECT_TRUE(m_Mover->GetAligned());

    m_Host->ground = 0.0f;
    std::vector<float> heights;
    for (int tick = 1; tick <= 11; ++tick)
    {
        // Each tick moves the unit by 0.001, just enough for the alignment not to be skipped as it
        // is for a still unit.
        m_Unit->SetPos({10 + 0.001f * tick, 20, 0});
        m_Mover->AlignToGround();
        heights.push_back(m_Mover->GetFrontHeight());
    }
    // From 1.0 the first tick gives 0.9 and the tenth 0.0. The eleventh must stay at 0, which
    // shows that the last step does not overshoot the ground.
    for (int tick = 0; tick < 10; ++tick)
        EXPECT_NEAR(heights[tick], 0.9f - 0.1f * tick, 1e-5f) << "tick " << tick + 1;
    EXPECT_NEAR(heights[10], 0.0f, 1e-6f);
    // Level ground under the body: upright.
    const tVec3<float> up = UpOf(m_Unit->GetRot());
    EXPECT_NEAR(up.z, 1.0f, 1e-4f);
}

TEST_F(EntityMover, AStillUnitIsNotRealignedOneMovedByAThousandthIs)
{
    m_Mover->Init();
    // Init has already sampled the ground twice; clearing leaves only what the next call asks for.
    m_Host->samples.clear();
    m_Host->ground = 0.05f;
    m_Mover->AlignToGround();
    EXPECT_TRUE(m_Host->samples.empty()) << "neither moved nor turned";
    m_Unit->SetPos({10.001f, 20, 0});
    m_Mover->AlignToGround();
    EXPECT_EQ(m_Host->samples.size(), 2u);
    EXPECT_FLOAT_EQ(m_Mover->GetFrontHeight(), 0.05f) << "within a step: taken at once";
}

TEST_F(EntityMover, TheGroundIsSampledEntityLengthAheadAndAThirdOfItToTheRight)
{
    m_Props->SetEntityLength(6);
    m_Unit->SetDirection(kTestPi / 2); // heading along +y
    m_Mover->Init();
    // From (10, 20) heading along +y, the front point is 6 ahead at (10, 26) and the side point 6
    // / 3 = 2 to the right at (12, 20).
    ASSERT_EQ(m_Host->samples.size(), 2u);
    EXPECT_NEAR(m_Host->samples[0].first, 10, 1e-4f);
    EXPECT_NEAR(m_Host->samples[0].second, 26, 1e-4f);
    EXPECT_NEAR(m_Host->samples[1].first, 12, 1e-4f) << "right of +y is +x";
    EXPECT_NEAR(m_Host->samples[1].second, 20, 1e-4f);
}

TEST_F(EntityMover, ABodyOfNoLengthKeepsItsOrientation)
{
    m_Mover->Init();
    const Quaternion turned = HeadingRotation(0.5f);
    float y = 20;
    for (float length : {0.0f, -1.0f})
    {
        m_Unit->SetRot(turned);
        m_Props->SetEntityLength(length);
        // Moving by 1 in y on each pass rules out the skip for still units, so the missing samples
        // can only come from the length.
        m_Unit->SetPos({10, y += 1, 0});
        m_Host->samples.clear();
        m_Mover->AlignToGround();
        const Quaternion q = m_Unit->GetRot();
        // Compared exactly, since the orientation must be left untouched and not merely rebuilt to
        // nearly the same value.
        EXPECT_TRUE(q.x == turned.x && q.y == turned.y && q.z == turned.z && q.w == turned.w) << length;
        EXPECT_TRUE(m_Host->samples.empty()) << length;
    }
    // A length that is no number never reaches the mover: played, its first
    // meeting is raised, then the default is taken; the props keep it as
    // their file gives it.
    cDataErrors::NewRun();
    for (float length : {std::nanf(""), INFINITY})
    {
        m_Props->SetEntityLength(length);
        EXPECT_THROW(m_Props->GetEntityLength(), cException) << length;
        EXPECT_EQ(m_Props->GetEntityLength(), 5.5f) << length;
        EXPECT_FALSE(std::isfinite(m_Props->GetEntityLengthAsWritten())) << length;
        // A new run makes the next bad value a first meeting again; without it the infinity would
        // yield the default and not throw.
        cDataErrors::NewRun();
    }
}

TEST_F(EntityMover, TheDoorRunsAHundredATickAndReversesFromWhereItIs)
{
    m_Mover->OpenDoor();
    EXPECT_EQ(m_Mover->GetDoorTargetTime(), 1000);
    m_Mover->OpenDoor();
    EXPECT_EQ(m_Mover->GetDoorTargetTime(), 1000) << "a second open changes nothing";
    // Ten updates of 100 reach 1000; the eleventh shows that the time stops there.
    const std::vector<float> opening = RunDoor(11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(opening[i], 100.0f * (i + 1));
    EXPECT_EQ(opening[10], 1000) << "open: it stays";

    m_Mover->CloseDoor();
    // Three ticks back from 1000 leave the door at 700, part of the way, so reopening must go on
    // from there and not from either end.
    RunDoor(3);
    EXPECT_EQ(m_Mover->GetDoorTime(), 700);
    m_Mover->OpenDoor();
    EXPECT_EQ(RunDoor(1)[0], 800) << "opening again from 700";
}

TEST_F(EntityMover, AVehicleStartingOffClosesItsDoorOnceWhenPastATenth)
{
    m_Mover->OpenDoor();
    RunDoor(10);
    // Both speeds are rises, but 0.1 itself does not count as past the threshold, so the door
    // keeps its open target.
    for (float speed : {0.05f, 0.1f})
    {
        m_Unit->SetSpeed(speed);
        m_Mover->Update();
        EXPECT_EQ(m_Mover->GetDoorTargetTime(), 1000) << speed;
    }
    m_Unit->SetSpeed(0.15f);
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetDoorTargetTime(), 0) << "rising past 0.1";
    // The change is measured against the speed at the previous update: 0.15 - 0.1.
    EXPECT_FLOAT_EQ(m_Mover->GetSpeedChange(), 0.05f);
    m_Mover->OpenDoor();
    m_Mover->Update();
    EXPECT_EQ(m_Mover->GetDoorTargetTime(), 1000) << "a steady 0.15 does not close it again";
}

TEST_F(EntityMover, TheHeadingIsReadBackFromTheOrientation)
{
    struct cCase
    {
        // The x axis points to the unit's right, so the heading lies a quarter turn
        // counter-clockwise from it: x on +y (pi / 2) means heading pi, and x on -y means 0.
        Quaternion rotation; // turns the x axis onto +y, -y, +x
        float direction;
    };
    // Sine and cosine of 45 degrees, half of the quarter turn, as a unit quaternion needs.
    const float h = std::sqrt(0.5f);
    for (const cCase& c : {cCase{{0, 0, -h, h}, kTestPi}, cCase{{0, 0, h, h}, 0.0f}, cCase{{0, 0, 0, 1}, kTestPi / 2}})
    {
        m_Unit->SetRot(c.rotation);
        m_Mover->SyncDirection();
        // pi and -pi are one heading; rounding decides which side comes out.
        EXPECT_NEAR(WrapHeading(m_Unit->GetDirection() - c.direction), 0.0f, 1e-5f) << c.direction;
    }
    // A body whose x axis points straight up has no heading: the direction stays.
    m_Unit->SetDirection(0.25f);
    m_Unit->SetRot({0.5f, 0.5f, 0.5f, 0.5f});
    m_Mover->SyncDirection();
    EXPECT_EQ(m_Unit->GetDirection(), 0.25f);
}

TEST_F(EntityMover, TheUnitFacesItsTargetAcrossTheTurnAndArrivesWithinTheTolerance)
{
    m_Mover->SetTargetDirection(3.0f);
    m_Unit->SetDirection(-3.0f);
    EXPECT_TRUE(m_Unit->IsTurnedToTarget()) << "6 - 2 pi is about -0.283";
    // The default tolerance of 0.35 admits the difference of 0.283; 0.25 does not, with both
    // directions unchanged.
    m_Props->SetMinTurnAngle(0.25f);
    EXPECT_FALSE(m_Unit->IsTurnedToTarget());

    m_Unit->SetTargetReached(false);
    m_Unit->AddWaypoint(cCommandTarget(tVec3<float>{50, 50, 0}));
    // The unit stands at x 10, so this target is 0.15 away, within the default target tolerance of
    // 0.2.
    m_Mover->SetMoveTargetPos({10.15f, 20, 0});
    m_Unit->SetSpeed(0.3f);
    // The second argument clears status bits and the first sets them, so this disables the unit
    // and the later call enables it again.
    m_Unit->ModifyStatus(0, cUnit::eEnabled);
    m_Unit->UpdateControllers(cControlledEntity::kControllerSlot);
    EXPECT_FALSE(m_Unit->GetTargetReached()) << "a unit that is not active does not arrive";
    EXPECT_FLOAT_EQ(m_Mover->GetSpeedChange(), 0.3f) << "but its controllers step all the same";
    m_Unit->ModifyStatus(cUnit::eEnabled, 0);
    m_Unit->UpdateControllers(cControlledEntity::kControllerSlot);
    EXPECT_TRUE(m_Unit->GetTargetReached()) << "0.15 is within 0.2";
}

TEST(EntityMoverProps, DefaultsAndCreationByName)
{
    cObject* made = cClass::FindClass("cEntityMoverProps")->CreateObject();
    auto* props = ObjectCast<cEntityMoverProps>(made);
    ASSERT_NE(props, nullptr);
    const std::vector<float> values = {props->GetAcceleration(),       props->GetNegativeAcceleration(),
                                       props->GetMaxSpeed(),           props->GetSteeringSpeed(),
                                       props->GetEntityLength(),       props->GetWaypointPosTolerance(),
                                       props->GetTargetPosTolerance(), props->GetMinTurnAngle(),
                                       props->GetMaxTurnAngle()};
    // Listed in the order of the getters above. Other tests here lean on the defaults 5.5
    // (length), 0.2 (target tolerance) and 0.35 (turn angle).
    EXPECT_EQ(values, (std::vector<float>{0.01f, 0.01f, 0.2f, 0.1f, 5.5f, 0.5f, 0.2f, 0.35f, 1.5f}));
    props->DropReference();
    // The exception leaves CreateObject before `delete` gets a pointer; the `delete` only matters
    // if an object is returned after all.
    EXPECT_EQ(ThrownMessage([] { delete cClass::FindClass("cEntityMover")->CreateObject(); }),
              "cEntityMover cannot be created indirectly.");
}
