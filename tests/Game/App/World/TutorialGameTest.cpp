// The main menu's tutorial in the real game on the bundled data, loaded by
// the name the menu's button gives: the player's riflemen, a marker and a
// weak enemy squad of two riflemen. Its script hands out the two objectives
// and the radio's first lessons; a player who sends his riflemen to the
// marker as the radio tells him, and then attacks as it tells him next,
// wins in game time. The enemy beaten before the marker is reached leaves
// the lesson open until it is; the riflemen lost lose it.
#include "Common/Network/Commands.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/SquadCommandManager.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/DemoMissionOrders.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/MissionObjective.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/MissionOutcome.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Squad.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/MainMenu.h"
#include "TestSupport/ResetOnOwnTime.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kTutorialFrameMs = 40;
constexpr int kTutorialInsurgents = 1;
constexpr int kTutorialAllies = 2;
constexpr int kTutorialSeed = 4;
constexpr int kTutorialRoundFrames = 2000 / kTutorialFrameMs; // a player's round of clicks every two seconds
constexpr int kTutorialMoveOrder = 1;
constexpr const char* kTutorialRecruits = "AlliedRiflemen1";
constexpr const char* kTutorialEnemy = "InsurgentRiflemen1";
constexpr const char* kTutorialMarker = "Waypoint1";
constexpr const char* kTutorialMoveObjective = "TUTORIAL_MOVE";
constexpr const char* kTutorialDestroyObjective = "TUTORIAL_DESTROY";

cSquad& TutorialSquad(cWorld& world, const char* name)
{
    auto* squad = ObjectCast<cSquad>(world.GetEntities().Find(name));
    EXPECT_NE(squad, nullptr) << name;
    return *squad;
}

// The player's riflemen sent to the marker, as a right click on the ground
// there sends them, whenever they stand idle short of it: on the first
// round, and again should an order end elsewhere.
void SendToTheMarker(cWorld& world)
{
    cSquad& recruits = TutorialSquad(world, kTutorialRecruits);
    const auto* marker = ObjectCast<cEntity>(world.GetEntities().Find(kTutorialMarker));
    ASSERT_NE(marker, nullptr);
    if (recruits.GetCommandManager() && recruits.GetCommandManager()->GetActualCommand().GetType() != 0)
        return;
    const tVec3<float> at = marker->GetPos();
    CommandSubmit::Submit(new cPosRotCommand(int32_t(recruits.GetID()), kTutorialMoveOrder, at.x, at.y, at.z, 0.0f));
}

// The radio messages the script has asked for, in order: a conversation
// waits in the queue from the script's call until it has been said out.
void AddQueuedConversations(const cMessages& messages, std::vector<std::string>& said)
{
    for (int i = 0; i < messages.GetQueueLength(); ++i)
        if (const std::string id = Str(messages.GetQueued(i)->GetID());
            std::find(said.begin(), said.end(), id) == said.end())
            said.push_back(id);
}

class TutorialGameTest : public cBundledTreeTest
{
protected:
    // Loads the tutorial into a fresh game as the main menu names it, starts
    // play and runs frames of 40 ms, each followed by `eachFrame`, until it
    // answers false or `frames` have run.
    void Play(int frames, const std::function<bool(cGame&, int frame)>& eachFrame)
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        const cBundledEffects effects(true);
        cRandom::Instance()->SeedAll(kTutorialSeed);
        ResetOnOwnTime(GameLogicTimerServer);
        game.LoadOrSaveLevel(cMainMenu::kTutorialLevel, cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr);
        game.StartGame();
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kTutorialFrameMs;
            game.Update();
            if (!eachFrame(game, frame))
                break;
        }
    }
};
} // namespace

// The player does what the radio says: his riflemen go to the marker, then
// attack the enemy with the orders a player's clicks give, and win the
// mission within five minutes of game time. The radio gives two lessons
// before the marker is reached and the attack's once it is.
TEST_F(TutorialGameTest, ThePlayerWhoGoesToTheMarkerAndThenAttacksWinsTheTutorial)
{
    constexpr int kFiveMinutes = 5 * 60 * 1000 / kTutorialFrameMs;
    cMissionEnd end;
    cAttackOrders attack(kTutorialAllies);
    int enemyMembers = 0, objectives = 0, reachedAt = -1, moveState = -1, destroyState = -1;
    size_t saidBeforeTheMarker = 0;
    std::vector<std::string> said;
    Play(kFiveMinutes, [&](cGame& game, int frame) {
        cWorld& world = *game.GetWorld();
        if (frame == 0)
        {
            end.Listen(world);
            enemyMembers = TutorialSquad(world, kTutorialEnemy).GetMemberCount();
        }
        objectives = std::max(objectives, world.GetMissionObjectives()->GetCount());
        moveState = ObjectiveState(world, kTutorialMoveObjective);
        destroyState = ObjectiveState(world, kTutorialDestroyObjective);
        if (reachedAt < 0 && moveState == eObjectiveCompleted)
        {
            reachedAt = frame;
            saidBeforeTheMarker = said.size();
        }
        AddQueuedConversations(*game.GetMessages(), said);
        if (frame % kTutorialRoundFrames == 0 && world.GetSquadPlayerControlEnabled())
        {
            if (reachedAt < 0)
                SendToTheMarker(world);
            else
                attack.Give(world);
        }
        return end.completed + end.failed == 0;
    });
    EXPECT_EQ(enemyMembers, 2) << "a weak enemy squad";
    EXPECT_EQ(objectives, 2) << "the script handed out the objectives";
    ASSERT_GE(reachedAt, 0) << "the riflemen reached the marker";
    EXPECT_EQ(said, (std::vector<std::string>{"TutorialWelcome", "TutorialMove", "TutorialAttack"}));
    EXPECT_EQ(saidBeforeTheMarker, 2u) << "the welcome and the way to the marker";
    EXPECT_EQ(end.completed, 1);
    EXPECT_EQ(end.failed, 0);
    EXPECT_EQ(moveState, eObjectiveCompleted);
    EXPECT_EQ(destroyState, eObjectiveCompleted);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The enemy destroyed before the riflemen have reached the marker completes
// his objective but not the lesson, which ends in victory once the marker is
// reached; the riflemen destroyed lose the mission and fail the enemy's
// objective.
TEST_F(TutorialGameTest, TheEnemyBeatenFirstWinsOnlyAtTheMarkerAndTheRiflemenLostLoseTheMission)
{
    constexpr int kTwoMinutes = 2 * 60 * 1000 / kTutorialFrameMs;
    constexpr int kDestroyedAt = 10;
    constexpr int kMarkerOrderAt = kDestroyedAt + 10 * 1000 / kTutorialFrameMs;
    struct cCase
    {
        int destroyed;
        bool won;
        int moveState;
        int destroyState;
    };
    for (const cCase& c : {cCase{kTutorialInsurgents, true, eObjectiveCompleted, eObjectiveCompleted},
                           cCase{kTutorialAllies, false, eObjectiveInProgress, eObjectiveFailed}})
    {
        SCOPED_TRACE(c.destroyed == kTutorialAllies ? "riflemen destroyed" : "enemy destroyed");
        cMissionEnd end;
        int endedAt = -1, moveState = -1, destroyState = -1;
        Play(kTwoMinutes, [&](cGame& game, int frame) {
            cWorld& world = *game.GetWorld();
            if (frame == 0)
                end.Listen(world);
            if (frame == kDestroyedAt)
                DestroySide(world, c.destroyed);
            if (frame >= kMarkerOrderAt && frame % kTutorialRoundFrames == 0 && c.destroyed == kTutorialInsurgents)
                SendToTheMarker(world);
            moveState = ObjectiveState(world, kTutorialMoveObjective);
            destroyState = ObjectiveState(world, kTutorialDestroyObjective);
            if (end.completed + end.failed > 0 && endedAt < 0)
                endedAt = frame;
            return endedAt < 0;
        });
        EXPECT_EQ(end.completed, c.won ? 1 : 0);
        EXPECT_EQ(end.failed, c.won ? 0 : 1);
        EXPECT_EQ(moveState, c.moveState);
        EXPECT_EQ(destroyState, c.destroyState);
        if (c.won)
        {
            EXPECT_GT(endedAt, kMarkerOrderAt) << "ten seconds with the enemy beaten did not end the lesson";
        }
        EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
    }
}
