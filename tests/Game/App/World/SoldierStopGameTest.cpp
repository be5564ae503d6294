// A soldier of the bundled demo in play, brought back from no health to
// full through his reflected "HPMultiplier", starts over in the idle
// movement; when the world gives the player control back he stops into his
// standing rest pose, as a soldier idling for a cut scene does.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/Script/ESContext.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/SoldierMover.h"
#include "Game/ScriptFunctions/WorldEventCalls.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
constexpr int32_t kStopFrameMs = 40;
// Frames of game time a movement's blend and a stance step take, many times over.
constexpr int kStopFrames = 100;

class SoldierStopGameTest : public cBundledTreeTest
{
protected:
    // Frames of 40 ms until the condition holds, at most kStopFrames.
    bool FramesUntil(cGame& game, int32_t& now, const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < kStopFrames && !condition(); ++frame)
        {
            now += kStopFrameMs;
            game.Update();
        }
        return condition();
    }
};

std::string CurrentMovementOf(cSoldierMover& mover)
{
    const cMovementProps* current = mover.GetBipedAnimator().GetCurrentMovement();
    return current ? Str(current->GetName()) : std::string();
}
} // namespace

TEST_F(SoldierStopGameTest, ASoldierBroughtBackToHealthIdlesAndStopsStandingWhenThePlayerTakesOver)
{
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    game.StartGame();
    cWorld& world = *game.GetWorld();
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"));
    ASSERT_NE(squad, nullptr);
    auto* rifleman = ObjectCast<cSoldier>(squad->GetMember(0));
    ASSERT_NE(rifleman, nullptr);
    auto* mover = dynamic_cast<cSoldierMover*>(rifleman->GetSoldierMover());
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(rifleman->GetActualMovementStyle(), 1) << "he stands";

    const cProperty* health = rifleman->GetClass()->FindProperty("HPMultiplier");
    ASSERT_NE(health, nullptr);
    health->SetFloat(rifleman, 0.0f);
    health->SetFloat(rifleman, 1.0f);
    ASSERT_TRUE(FramesUntil(game, now, [&] { return CurrentMovementOf(*mover) == "Idle0"; }))
        << "back to health, he starts over idling: " << CurrentMovementOf(*mover);

    cMEnablePlayerControl giveBack;
    giveBack.SetEnabled(true);
    cESContext context(nullptr);
    ASSERT_TRUE(giveBack.Execute(&context));
    EXPECT_TRUE(FramesUntil(game, now, [&] { return CurrentMovementOf(*mover) == "StopUp"; }))
        << "given back to the player, he stops standing: " << CurrentMovementOf(*mover);
}
