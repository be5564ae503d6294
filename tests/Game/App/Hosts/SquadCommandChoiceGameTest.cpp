// A squad's choice of a command for a target in the real game on the demo
// level asks the world which commands it may use: while the cursor is
// chosen, those the first selected squad knows; on an ordering right click,
// those the squad itself knows.
#include "Game/AI/Knowledge.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Squad.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kChoiceMove = 1;
constexpr int kChoiceFire = 7;
constexpr int kChoiceFireMultiple = 28;

using SquadCommandChoiceGameTest = cBundledTreeTest;
} // namespace

TEST_F(SquadCommandChoiceGameTest, TheCursorAsksTheFirstSelectedSquadAndAnOrderAsksTheSquadAlone)
{
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    cWorld& world = *game.GetWorld();
    auto* riflemen = ObjectCast<cSquad>(world.GetEntities().Find("AlliedRiflemen1"));
    auto* snipers = ObjectCast<cSquad>(world.GetEntities().Find("AlliedSnipers1"));
    auto* enemy = ObjectCast<cSquad>(world.GetEntities().Find("InsurgentRiflemen1"));
    ASSERT_TRUE(riflemen && snipers && enemy);
    // The riflemen may only move; the snipers may fire, singly.
    riflemen->GetKnowledge()->Learn(kChoiceMove);
    riflemen->GetKnowledge()->Block(kChoiceFire);
    riflemen->GetKnowledge()->Block(kChoiceFireMultiple);
    snipers->GetKnowledge()->Learn(kChoiceFire);
    snipers->GetKnowledge()->Block(kChoiceFireMultiple);
    world.GetSelector()->SelectOnly(riflemen);
    world.GetSelector()->Select(snipers);

    world.SetSingleSquadTest(false);
    EXPECT_EQ(riflemen->ChooseCommandForTarget(enemy), kChoiceMove) << "the cursor: the riflemen, first, cannot fire";
    EXPECT_EQ(snipers->ChooseCommandForTarget(enemy), kChoiceMove) << "whichever squad asks";
    world.SetSingleSquadTest(true);
    EXPECT_EQ(riflemen->ChooseCommandForTarget(enemy), kChoiceMove) << "the order: the riflemen cannot fire";
    EXPECT_EQ(snipers->ChooseCommandForTarget(enemy), kChoiceFire) << "the order: the snipers can";

    world.GetSelector()->SelectOnly(snipers);
    world.GetSelector()->Select(riflemen);
    world.SetSingleSquadTest(false);
    EXPECT_EQ(riflemen->ChooseCommandForTarget(enemy), kChoiceFire) << "the cursor: the snipers, first now, can fire";
}
