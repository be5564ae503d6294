// A soldier of the bundled demo in play whose own unit event asks, on every
// pass, for the same scripted movement with a heading ("Unit.PlayAnim" with
// "Direction"): the request stays pending once the movement plays, so the
// repeats are ignored and the movement plays once and holds its last pose,
// rather than the soldier dropping back to rest and starting it over for as
// long as the script keeps asking.
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Locomotion/SoldierMover.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kPoseTicksPerSecond = 40; // game-logic ticks of 25 ms
constexpr int kPoseSeconds = 10;

const char* const kPoseEvent =
    "[Fixture.Pose : cESEvent]\n{\nName = Fixture.Pose\nEnabled = 1\nType = 1\n[Procedures *]\n{\n"
    "[: cUPlayAnim]\n{\nAnimName = IdleMed2\n[Direction : cESFFloatConst]\n{\nValue = 0.0\n}\n}\n"
    "}\n}\n";

class ScriptedMovementGameTest : public cBundledTreeTest
{
protected:
    ScriptedMovementGameTest() { m_Tree.Write("inf/Gamelogic/GameEvents/Fixture.Pose.inf", kPoseEvent); }
};
} // namespace

TEST_F(ScriptedMovementGameTest, AMovementAskedForOnEveryPassPlaysOnceAndHolds)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    cWorld& world = *game.GetWorld();
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    auto* rifleman = ObjectCast<cSoldier>(squad->GetMember(0));
    ASSERT_NE(rifleman, nullptr);
    rifleman->SetEventNames("Fixture.Pose");
    game.StartGame();
    cRandom::Instance()->SeedStreams(5);
    ResetOnOwnTime(GameLogicTimerServer);
    auto* mover = dynamic_cast<cSoldierMover*>(rifleman->GetSoldierMover());
    ASSERT_NE(mover, nullptr);

    // The biped's command word at every tick where it changes.
    std::vector<std::string> commands;
    for (int tick = 0; tick < kPoseSeconds * kPoseTicksPerSecond; ++tick)
    {
        GameLogicTimerServer.SetSourceTime(GameLogicTimerServer.GetSourceTime() + 25);
        GameLogicTimerServer.Update();
        const std::string command = Str(mover->GetBipedAnimator().GetCommand());
        if (commands.empty() || commands.back() != command)
            commands.push_back(command);
    }
    std::string seen;
    for (const std::string& command : commands)
        seen += command + " ";
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "IDLEMED2") << "it holds the movement's last pose: " << seen;
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "IDLEMED2"), 1) << "played once: " << seen;
    EXPECT_TRUE(mover->HasNamedRequest()) << "the request stays pending, so the repeats are ignored";
    EXPECT_NEAR(rifleman->GetDirection(), 0.0f, 1e-5f) << "turned to the asked heading";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
