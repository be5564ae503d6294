// The front end and the selection are no part of the simulation: a
// thousand ticks of play with popups showing and covers fading, and the
// selector's work, leave the game's fingerprint (the synchronised random
// streams and the simulated entities) as they found it.
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "ScreensFixture.h"

#include "Common/Reflection/Class.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Unit.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Multiplayer/MPApi.h"
#include "Game/Multiplayer/SyncChecker.h"

#include <gtest/gtest.h>

namespace
{
class ScreensLockStepTest : public cScreensFixture
{
};
} // namespace

TEST_F(ScreensLockStepTest, PopupsAndCoversLeaveTheFingerprintAlone)
{
    StartGame();
    cNewWorldCreator creator(33, 33);
    game->SetWorld(creator);
    game->StartGame();
    cSyncChecker checker(*cMPApi::Instance(), m_Tree.Root() / "desync.log");
    const tSyncSnapshot before = checker.TakeSnapshot();

    auto& covers = Dialog<cScreenCover>();
    for (int tick = 0; tick < 1000; ++tick)
    {
        if (tick % 200 == 0)
            game->GetWorld()->ShowPopupText("Objective changed");
        if (tick % 100 == 0)
            covers.HideInterface(tick % 200 == 0);
        else if (tick % 100 == 50)
            covers.ShowInterface();
        covers.GetLetterbox().SetTarget(float(tick % 3) * 0.5f);
        Wait(10, 10);
        Frame();
    }
    EXPECT_TRUE(checker.Compare(before, checker.TakeSnapshot()));
    EXPECT_FALSE(checker.IsDesynchronised());
}

// Selecting, focusing, marking and drawing on the world's selector, with a
// unit that leaves the world halfway, changes nothing synchronised.
TEST_F(ScreensLockStepTest, TheSelectorLeavesTheFingerprintAlone)
{
    StartGame();
    cNewWorldCreator creator(33, 33);
    game->SetWorld(creator);
    game->StartGame();
    cWorld& world = *game->GetWorld();
    auto* unit = static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject());
    unit->SetName("Scout");
    world.GetEntities().AddObject(unit);
    cSyncChecker checker(*cMPApi::Instance(), m_Tree.Root() / "desync.log");
    const tSyncSnapshot before = checker.TakeSnapshot();

    cWorldSelector& selector = *world.GetSelector();
    for (int tick = 0; tick < 300; ++tick)
    {
        if (tick == 150)
            world.GetEntities().RemoveObject(unit);
        if (tick < 150)
        {
            selector.SelectOnly(unit);
            selector.SetFocus(tick % 2 ? unit : nullptr);
            selector.StoreGroup(tick % cWorldSelector::kGroupCount);
        }
        selector.RecallGroup((tick + 1) % cWorldSelector::kGroupCount);
        selector.AddMarker(float(tick % 33), 5, 0, tick % 2 == 0, "Marker", 0);
        selector.AddDamageFlash(5, float(tick % 33), 0);
        selector.Render();
        Wait(10, 10);
    }
    EXPECT_EQ(selector.GetSelectionCount(), 0) << "the unit left the selection with the world";
    EXPECT_TRUE(checker.Compare(before, checker.TakeSnapshot()));
    EXPECT_FALSE(checker.IsDesynchronised());
    delete unit;
}
