// The demo's units in motion as a player watches them: the real program on
// a copy of the bundled tree, in the editor form on the demo level and
// played, its frames read back, each 50 ms of game time. The parked helicopter's rotor turns in the
// drawn frames while the game runs and stands still while it is paused.
// Sent across the valley through the game's command path, and sampled in
// every drawn frame: the riflemen walk with their movements blended from
// one into the next, the tank's tracks scroll and its hull sways on its
// springs once it has braked. Told to crawl, the riflemen lie down and
// crawl, and sent back they turn about. Sent off the line it faces, the
// truck's front hubs steer and its wheels roll.
#include "Common/Math/Quaternion.h"
#include "Common/Network/Commands.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/UnitEnums.h"
#include "Game/Entities/Tank.h"
#include "Game/Locomotion/BipedAnimator.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/Locomotion/SpringObject.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Screens/CommandSubmit.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/BundledAppTest.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kMoveOrder = 1;
// Where the allied squads are sent: this far west of where they stand.
constexpr float kDriveDistance = 25.0f;
// The helicopter's rotor turns this high above its feet, this far round.
constexpr float kRotorHeight = 2.0f;
constexpr float kRotorReach = 4.0f;
// A pixel counts as changed when a colour channel moved this much.
constexpr int kChangedStep = 24;

class DemoMotionGuiTest : public BundledAppTest
{
protected:
    using tFrame = std::vector<std::vector<uint8_t>>;

    // The demo played without rain, each drawn frame 50 ms of game time
    // however long the machine takes to draw it: what is sampled frame by
    // frame is then sampled alike on any machine.
    cWorld& PlayTheDemoFrameByFrame()
    {
        stepTimer = [this](cTimerServer& server) { m_Clock.Step(server); };
        cWorld& world = PlayTheDemoWithoutRain();
        m_Clock.Start();
        return world;
    }

    // The squad sent to a point, as a right click on the ground sends it.
    static void Send(cWorld& world, const cSquad& squad, tVec3<float> goal)
    {
        goal.z = world.GetHeightServer()->GetHeight(goal.x, goal.y);
        CommandSubmit::Submit(
            new cPosRotCommand(int32_t(squad.GetID()), kMoveOrder, goal.x, goal.y, goal.z, 0.0f));
    }

    // Pixels within `radius` of a device point whose colour changed from
    // `before` to the last frame.
    int ChangedAround(const tFrame& before, int px, int py, int radius) const
    {
        int count = 0;
        for (int y = std::max(0, py - radius); y <= std::min(device->height - 1, py + radius); ++y)
            for (int x = std::max(0, px - radius); x <= std::min(device->width - 1, px + radius); ++x)
            {
                const DWORD now = device->Pixel(x, y);
                const uint8_t* was = &before[size_t(y)][size_t(x) * 4];
                for (int channel = 0; channel < 3; ++channel)
                    if (std::abs(int(now >> (8 * channel) & 0xFF) - int(was[channel])) > kChangedStep)
                    {
                        ++count;
                        break;
                    }
            }
        return count;
    }

    // Pixels changed round the point over four frames, each against the one before.
    int ChangedOverFrames(int px, int py, int radius)
    {
        int changed = 0;
        for (int i = 0; i < 4; ++i)
        {
            const tFrame before = device->rows;
            RunFrames(1);
            changed += ChangedAround(before, px, py, radius);
        }
        return changed;
    }

    cTestGameClock m_Clock{10, 5};
};

// The lean of the body's hanging point from its centre anchor: the sine of
// its tilt off the vertical.
float BodyLean(const cEntityDynamics& dynamics)
{
    const std::vector<cDynamicSphere>& points = dynamics.GetSpringObject()->GetPoints();
    const tVec3<float> v =
        points[cEntityDynamics::kAnchorCount - 1].position - points[cEntityDynamics::kHangingPoint].position;
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? std::hypot(v.x, v.y) / length : 0.0f;
}

// The angle, in radians, one rotation lies from another.
float AngleBetween(const Quaternion& a, const Quaternion& b)
{
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(dot, 1.0f));
}

// The named node of a unit's drawn model; null when it has none.
c3dNode* ModelNode(cUnit& unit, const char* name)
{
    c3dRoot* node = unit.GetModel() ? unit.GetModel()->FindNode(name) : nullptr;
    return node && node->IsKindOf(c3dNode::GetTag()) ? static_cast<c3dNode*>(node) : nullptr;
}
} // namespace

TEST_F(DemoMotionGuiTest, TheParkedHelicoptersRotorTurnsWhileTheGameRunsAndStandsStillWhilePaused)
{
    cWorld& world = PlayTheDemoFrameByFrame();
    cUnit& helicopter = *Find<cSquad>(world, "AlliedHelicopterCrew1").GetMember(0);
    ASSERT_TRUE(LookAt(world, helicopter.GetPos()));
    int px = 0, py = 0;
    ASSERT_TRUE(DevicePoint(world, helicopter.GetPos() + tVec3<float>{0, 0, kRotorHeight}, px, py));
    int rx = 0, ry = 0;
    ASSERT_TRUE(DevicePoint(world, helicopter.GetPos() + tVec3<float>{kRotorReach, 0, kRotorHeight}, rx, ry));
    const int radius = std::max(8, int(std::hypot(rx - px, ry - py)));

    Game().Pause();
    RunFrames(2);
    const int paused = ChangedOverFrames(px, py, radius);
    Game().Resume();
    RunFrames(2);
    const int playing = ChangedOverFrames(px, py, radius);
    EXPECT_GT(playing, 40) << "the rotor's blades sweep over the helicopter";
    EXPECT_LT(paused * 4, playing) << "paused, the rotor stands still";
}

TEST_F(DemoMotionGuiTest, SentAcrossTheValleySoldiersWalkBlendedTheTanksTracksScrollAndItsHullSwaysWhenItBrakes)
{
    cWorld& world = PlayTheDemoFrameByFrame();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    cSquad& armour = Find<cSquad>(world, "AlliedTankCrew1");
    auto* tankMover = ObjectCast<cTankMover>(armour.GetMember(0)->GetMover());
    auto* dynamics = ObjectCast<cEntityDynamics>(armour.GetMember(0)->GetEntityDynamics());
    auto* soldierMover = ObjectCast<cSoldierMover>(riflemen.GetMember(0)->GetMover());
    ASSERT_TRUE(tankMover && dynamics && dynamics->GetSpringObject() && soldierMover);

    struct cSeen
    {
        bool walked = false;
        int blendedFrames = 0;
        float leftScroll = 0, rightScroll = 0;
        int stoppedFrames = 0;
        float leanMin = 1, leanMax = 0;
    } seen;
    seen.leftScroll = tankMover->GetLeftScroll();
    seen.rightScroll = tankMover->GetRightScroll();
    const float startLeft = seen.leftScroll, startRight = seen.rightScroll;
    bool tankSetOff = false;
    // Sampled in every drawn frame, as the player sees them.
    device->afterFrame = [&] {
        const cMovementAnimator& animator = soldierMover->GetBipedAnimator().GetAnimator();
        if (const cMovementProps* movement = animator.GetMovement())
            seen.walked = seen.walked || movement->Answers("WALK") || movement->Answers("RUN");
        const float weight = animator.GetBlendWeight();
        seen.blendedFrames += weight > 0.0f && weight < 1.0f && animator.GetLastMovement() ? 1 : 0;
        seen.leftScroll = tankMover->GetLeftScroll();
        seen.rightScroll = tankMover->GetRightScroll();
        const cUnit& tank = *armour.GetMember(0);
        tankSetOff = tankSetOff || tank.GetSpeed() > 0.0f;
        if (!tankSetOff || tank.GetSpeed() > 0.0f)
            return;
        // Braked to a stop: the hull swings on its springs for a while.
        ++seen.stoppedFrames;
        const float lean = BodyLean(*dynamics);
        seen.leanMin = std::min(seen.leanMin, lean);
        seen.leanMax = std::max(seen.leanMax, lean);
    };
    const tVec3<float> west{-kDriveDistance, 0, 0};
    Send(world, riflemen, riflemen.GetPos() + west);
    Send(world, armour, armour.GetPos() + west);
    const auto arrived = [&] { return seen.stoppedFrames > 20; };
    EXPECT_TRUE(FramesUntil(arrived, std::chrono::minutes(4))) << "the tank drove and stopped";
    device->afterFrame = nullptr;

    EXPECT_TRUE(seen.walked) << "the riflemen walk or run";
    EXPECT_GT(seen.blendedFrames, 0) << "one movement blends into the next";
    EXPECT_GT(seen.leftScroll - startLeft, 1.0f) << "the left track scrolled over its length";
    EXPECT_GT(seen.rightScroll - startRight, 1.0f) << "the right track scrolled over its length";
    EXPECT_GT(seen.leanMax - seen.leanMin, 0.002f) << "the hull sways once the tank has braked";
}

TEST_F(DemoMotionGuiTest, ToldToCrawlTheRiflemenLieDownCrawlAndTurnAboutWhenSentBack)
{
    constexpr float kCrawlDistance = 12.0f;
    cWorld& world = PlayTheDemoFrameByFrame();
    cSquad& riflemen = Find<cSquad>(world, kPlayersRiflemen);
    std::set<std::string> played;
    // What the members' animators play, in every drawn frame.
    device->afterFrame = [&] {
        for (int m = 0; m < riflemen.GetMemberCount(); ++m)
            if (auto* mover = ObjectCast<cSoldierMover>(riflemen.GetMember(m)->GetMover()))
                if (const cMovementProps* movement = mover->GetBipedAnimator().GetAnimator().GetMovement())
                    for (const char* word : {"CRAWLDOWN", "CRAWL", "TURNUP", "TURNDOWN"})
                        if (movement->Answers(word))
                            played.insert(word);
    };
    CommandSubmit::Submit(new cMovementStyleCommand(int32_t(riflemen.GetID()), uint8_t(cMovementStyleEnum::eCrawl)));
    RunFrames(3);
    const tVec3<float> start = riflemen.GetPos();
    Send(world, riflemen, start - tVec3<float>{kCrawlDistance, 0, 0});
    EXPECT_TRUE(FramesUntil([&] { return played.contains("CRAWL"); })) << "they crawl";
    // Sent back the way they came, they turn about.
    played.erase("TURNUP");
    played.erase("TURNDOWN");
    Send(world, riflemen, start + tVec3<float>{kCrawlDistance / 2, 0, 0});
    FramesUntil([&] { return played.contains("TURNUP") || played.contains("TURNDOWN"); });
    device->afterFrame = nullptr;
    EXPECT_TRUE(played.contains("CRAWLDOWN")) << "they lie down first";
    EXPECT_TRUE(played.contains("TURNUP") || played.contains("TURNDOWN")) << "they turn about";
}

TEST_F(DemoMotionGuiTest, SentOffTheLineItFacesTheTrucksFrontHubsSteerAndItsWheelsRoll)
{
    constexpr float kSteered = 0.05f; // radians the hub turns off its rest
    constexpr int kRolledFrames = 20;
    cWorld& world = PlayTheDemoFrameByFrame();
    cSquad& transport = Find<cSquad>(world, "AlliedTruckCrew1");
    cUnit& truck = *transport.GetMember(0);
    c3dNode* hub = ModelNode(truck, "Wheel Center L");
    c3dNode* rear = ModelNode(truck, "Wheel R1");
    ASSERT_TRUE(hub && rear) << "the drawn truck has a steered hub and rear wheels";

    // The drawn model's wheel nodes, read in every drawn frame.
    const Quaternion rest = hub->GetRotation();
    Quaternion lastRoll = rear->GetRotation();
    float steered = 0;
    int rolledFrames = 0;
    device->afterFrame = [&] {
        steered = std::max(steered, AngleBetween(hub->GetRotation(), rest));
        rolledFrames += AngleBetween(rear->GetRotation(), lastRoll) > 0.0f ? 1 : 0;
        lastRoll = rear->GetRotation();
    };
    const tVec3<float> start = truck.GetPos();
    const auto driven = [&] { return std::hypot(truck.GetPos().x - start.x, truck.GetPos().y - start.y); };
    // Half as far across the valley as along it: no truck faces that way as it is set down.
    Send(world, transport, start + tVec3<float>{-kDriveDistance, kDriveDistance / 2, 0});
    FramesUntil([&] { return driven() > kDriveDistance / 2 && steered > kSteered && rolledFrames > kRolledFrames; },
                std::chrono::minutes(2));
    device->afterFrame = nullptr;
    EXPECT_GT(driven(), kDriveDistance / 2) << "the truck drove off";
    EXPECT_GT(steered, kSteered) << "its front hubs steered";
    EXPECT_GT(rolledFrames, kRolledFrames) << "its rear wheels rolled from frame to frame";
}
