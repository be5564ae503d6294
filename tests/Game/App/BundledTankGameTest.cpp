// The bundled tank on its generated model in the real game: the mover finds
// the track meshes and scrolls them as the tank drives, the turret finds
// its node, its destroyed twin and its muzzle fire, and a destroyed tank
// shows its wreck with the twin turned as the turret was.
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/App/Game.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/Recorder.h"
#include "Game/App/WorldCreator.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TurretController.h"
#include "BundledTreeTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Both Clone calls take its address, which is why it is a named constant and not a literal.
constexpr uint32_t kShareTankCompanions = 1;

// Places one squad and one tank of the bundled data in a started game. The base class is built
// first, so the copied tree is already the data root when m_Game and the prototypes come to life.
// The destructor body runs before the members go, so the entities are destructed while the game
// still exists.
class BundledTank : public cBundledTreeTest
{
protected:
    BundledTank()
    {
        // The creator is handed over before the start, because the game begins with the world set
        // here.
        m_Game.SetWorld(m_Creator);
        m_Game.StartGame();
        // A fixed seed and a timer server starting afresh make the drive and the turret's turn
        // repeat from run to run.
        cRandom::Instance()->SeedStreams(5);
        GameLogicTimerServer.Reset();
        m_SquadKind->SetName("Armour");
        m_Squad = static_cast<cSquad*>(m_SquadKind->Clone(&kShareTankCompanions));
        m_Squad->SetName("Armour1");
        m_Squad->SetPos({20, 20, 0});
        // The squad is named, placed and initialised before the tank, which refers to it by name.
        m_Squad->Init();
        m_Tank = ObjectCast<cTank>(m_Game.GetPrototypes()->Find("Tank")->Clone(&kShareTankCompanions));
        m_Tank->SetName("Tank1");
        m_Tank->SetSquadName(m_Squad->GetName());
        m_Tank->SetPos({20, 20, 0});
        m_Tank->Init();
    }
    ~BundledTank() override
    {
        // Reverse order of creation: the tank goes before its squad, and the squad before the kind
        // it was cloned from.
        m_Tank->Destruct();
        m_Squad->Destruct();
        m_SquadKind->Destruct();
    }

    // Each pass moves the source time on by 25 and updates the server once, so Tick(80) covers
    // 2000 units of source time in 80 updates.
    void Tick(int ticks)
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 25);
            GameLogicTimerServer.Update();
        }
    }
    // Gives nullptr both for a missing name and for a node of another kind, so a test can assert
    // on the pointer before using it.
    c3dNode* Node(const char* name) const
    {
        c3dRoot* node = m_Tank->GetModel()->FindNode(name);
        return node && node->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(node) : nullptr;
    }
    // Asks for the narrower c3dObject, since the tests read the track's scroll from its bone
    // matrices.
    c3dObject* Track(const char* name) const
    {
        c3dRoot* node = m_Tank->GetModel()->FindNode(name);
        return node && node->IsKindOf(c3dObject::GetTag()) ? static_cast<c3dObject*>(node) : nullptr;
    }

    cTrace m_Trace;
    // Built from m_Trace, so the trace has to be declared before the game.
    cGame m_Game{RecordingServices(m_Trace)};
    cNewWorldCreator m_Creator{65, 65};
    cSquad* m_SquadKind = static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject());
    cSquad* m_Squad = nullptr;
    cTank* m_Tank = nullptr;
};
} // namespace

TEST_F(BundledTank, TheTracksScrollByTheirOwnTravelAsTheTankDrivesAndTurns)
{
    auto* mover = ObjectCast<cTankMover>(m_Tank->GetMover());
    ASSERT_NE(mover, nullptr);
    c3dObject* left = Track(cTankMover::kLeftTrackNode);
    c3dObject* right = Track(cTankMover::kRightTrackNode);
    ASSERT_TRUE(left && right) << "the model has both track meshes";

    // The first scroll measures from the origin: the drive counts from there.
    Tick(1);
    // Taken after the first tick, so the scroll measured from the origin drops out of the
    // comparison at the end.
    const float leftStart = mover->GetLeftScroll(), rightStart = mover->GetRightScroll();
    m_Tank->MoveTo(cCommandTarget(tVec3<float>{40, 32, 0}));
    float lastLeft = left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[2][1];
    int scrolledTicks = 0;
    for (int tick = 0; tick < 200; ++tick)
    {
        Tick(1);
        const float leftV = left->GetBoneMatrix(cTankMover::kLeftTrackMatrix).m[2][1];
        // The element holds the negated fraction of the travel: a scroll of 3.25 gives -0.25.
        // Whole turns of the texture look the same and are left out.
        EXPECT_FLOAT_EQ(leftV, -std::fmod(mover->GetLeftScroll(), 1.0f)) << "tick " << tick;
        EXPECT_FLOAT_EQ(right->GetBoneMatrix(cTankMover::kRightTrackMatrix).m[2][1],
                        -std::fmod(mover->GetRightScroll(), 1.0f))
            << "tick " << tick;
        // The comparison adds 1 for a tick on which the value changed and 0 otherwise.
        scrolledTicks += leftV != lastLeft;
        lastLeft = leftV;
    }
    EXPECT_GT(m_Tank->GetPos().x, 25.0f) << "the tank drove off";
    EXPECT_GT(scrolledTicks, 100) << "the left track moved on most ticks";
    // The way to the goal turns left: the right track runs on the outside.
    EXPECT_GT(mover->GetRightScroll() - rightStart, mover->GetLeftScroll() - leftStart);
}

TEST_F(BundledTank, TheTurretTurnsItsNodeAndTheWreckShowsItsTwinTurnedAlike)
{
    auto* turret = ObjectCast<cTurretController>(m_Tank->GetTurretController());
    ASSERT_NE(turret, nullptr);
    c3dNode* intact = Node("turret");
    c3dNode* twin = Node("turret_DEST");
    c3dNode* wreck = Node("Wreck_dest");
    c3dNode* body = Node("BODY_");
    ASSERT_TRUE(intact && twin && wreck && body);
    EXPECT_EQ(turret->GetCurrentTurretNode(), intact);
    ASSERT_NE(turret->GetMuzzleFireNode(), nullptr) << "the prototype names the model's muzzle fire";
    EXPECT_TRUE(wreck->IsHidden()) << "an intact tank hides its wreck";
    EXPECT_FALSE(body->IsHidden());

    // The tank stands at (20, 20), so this point lies straight along +y.
    m_Tank->GetTurret()->AimAt({20, 60, 0});
    // A quarter turn is about 1.571 radians; at 0.05 a tick that takes some 32 ticks, and 80 leave
    // room to settle.
    Tick(80);
    EXPECT_TRUE(turret->IsAimed()) << "a quarter turn at 0.05 a tick";
    // Copied before the tank is destroyed, since the twin's rotation is later compared with the
    // turn the turret had while intact.
    const Quaternion turned = intact->GetRotation();
    const Matrix4& aimed = intact->GetWorldMatrix();
    EXPECT_GT(aimed.m[1][1], 0.99f) << "the turret's front (its +y) points at the target, world +y";

    // No tick follows, so the checks below require the switch to the wreck to happen within this
    // call.
    m_Tank->SetHP(0);
    EXPECT_EQ(turret->GetCurrentTurretNode(), twin);
    EXPECT_FALSE(wreck->IsHidden()) << "the destroyed tank shows its wreck";
    EXPECT_FALSE(twin->IsHidden());
    EXPECT_TRUE(body->IsHidden()) << "and hides the intact hull and turret";
    // A turn about the vertical axis lives in z and w alone, so these two parts describe it.
    EXPECT_EQ(twin->GetRotation().z, turned.z) << "the twin keeps the turret's turn";
    EXPECT_EQ(twin->GetRotation().w, turned.w);
    // The message is evaluated only when the check fails, and then the list has a first entry to
    // show.
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
