// The front end is no part of the simulation: a thousand ticks of play
// with popups showing and covers fading leave the game's fingerprint (the
// synchronised random streams and the simulated entities) as they found it.
#include "Game/Screens/MessagePopups.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "ScreensFixture.h"

#include "Game/App/World.h"
#include "Game/App/WorldCreator.h"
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
