/*
 * Posts events into a queue driven by the game-logic timer server and checks what its iterators
 * return, when events expire and which lines are posted. The fixture derives the world's game time
 * from the same server, so Advance moves both the expiry and the time stamps. Tests that need
 * exact ages stamp events through EventAt, and some call Expire directly instead of waiting for
 * the timer. Collect drains an iterator into a list of pointers, so results are compared by
 * identity and order.
 */
#include "Game/App/Flow/GEQLogWatcher.h"
#include "Game/App/Flow/GlobalEventQueue.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/App/RegistryTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class GlobalEventQueueTest : public testing::Test
{
protected:
    // A queue on the game-logic server whose clock is the world's game time.
    void SetUp() override
    {
        // Game time is counted in ticks of 10 ms: 100 ms on the server are 10 ticks, and a second
        // is 100.
        world.gameTime = [] { return GameLogicTimerServer.GetClock() / kMsPerTick; };
        queue = std::make_unique<cGlobalEventQueue>(GameLogicTimerServer);
    }

    // Moves the game-logic server on in steps of 100 ms.
    void Advance(int ms)
    {
        // Time moves on in whole steps, so a duration that is no multiple of 100 is rounded up:
        // 250 would move it by 300.
        for (int done = 0; done < ms; done += kStepMs)
        {
            m_Source += kStepMs;
            GameLogicTimerServer.SetSourceTime(m_Source);
            GameLogicTimerServer.Update();
        }
    }

    // The event posted at the world's current game time.
    cGEQEvent* Post(cGEQEvent* event)
    {
        // The queue owns the event from here on. The returned pointer serves for comparing and is
        // good only as long as the queue keeps the event.
        queue->Add(event);
        return event;
    }

    // Taking an rvalue lets a test pass a temporary iterator, which is used up afterwards.
    std::vector<cGEQEvent*> Collect(cGEQIterator&& iterator)
    {
        std::vector<cGEQEvent*> events;
        while (cGEQEvent* event = iterator.Next())
            events.push_back(event);
        return events;
    }

    static constexpr int kMsPerTick = 10;
    static constexpr int kStepMs = 100;

    cTestEntities entities;
    cTestWorld world;
    std::unique_ptr<cGlobalEventQueue> queue;

private:
    // The server outlives each test, so the fixture goes on from its present time; starting at 0
    // could move it backwards.
    int32_t m_Source = GameLogicTimerServer.GetSourceTime();
};

// Sets type and time by hand, past the world's clock, which allows any age and even types that the
// queue has no bucket for.
cGEQEvent* EventAt(int type, int time)
{
    auto* event = new cGEQEvent;
    event->SetType(type);
    event->SetTime(time);
    return event;
}
} // namespace

TEST_F(GlobalEventQueueTest, OnlyEventsStrictlyNewerThanTheSinceTimeAreReturned)
{
    cGEQEvent* atZero = Post(EventAt(eGEQUnitDestroyed, 0));
    cGEQEvent* atFive = Post(EventAt(eGEQUnitDestroyed, 5));
    cGEQEvent* atTen = Post(EventAt(eGEQUnitDestroyed, 10));
    // A since time equal to a stamp leaves that event out: 5 returns only the event at 10.
    // Reaching an event stamped 0 therefore takes -1.
    const struct
    {
        int since;
        std::vector<cGEQEvent*> expected;
    } cases[] = {
        {-1, {atZero, atFive, atTen}},
        {0, {atFive, atTen}},
        {5, {atTen}},
        {10, {}},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Collect(cGEQIterator(*queue, c.since)), c.expected) << "since " << c.since;
        EXPECT_EQ(Collect(cGEQTypeIterator(*queue, c.since, eGEQUnitDestroyed)), c.expected) << "since " << c.since;
    }
    EXPECT_TRUE(Collect(cGEQTypeIterator(*queue, -1, eGEQMineDestroyed)).empty());
    EXPECT_TRUE(Collect(cGEQTypeIterator(*queue, -1, kGEQEventTypeCount)).empty()) << "a type without a bucket";
}

TEST_F(GlobalEventQueueTest, AnEventStaysMoreThanTwoAndAtMostThreeSecondsOfGameTime)
{
    Advance(1000);
    // Taken just before the post, so posted - 1 below is the latest since time that still returns
    // the event.
    const int posted = world.GetGameTime();
    Post(new cGEQEvent(eGEQUnitUnderAttack));
    int lastSeen = posted;
    // Watches for 400 ticks, four seconds, in steps of 10 ticks. With posted at 100, the last
    // sighting has to fall between 300 and 399.
    for (int tick = posted; tick <= posted + 400; tick = world.GetGameTime())
    {
        if (!Collect(cGEQIterator(*queue, posted - 1)).empty())
            lastSeen = tick;
        Advance(kStepMs);
    }
    EXPECT_GE(lastSeen, posted + 200) << "still there two seconds on";
    EXPECT_LT(lastSeen, posted + 300) << "gone by three seconds on";

    GameLogicTimerServer.SetPauseSource(1);
    Post(new cGEQEvent(eGEQUnitUnderAttack));
    // The server is updated for five seconds, yet its paused clock keeps the game time still, so
    // the new event does not age. The first event has already expired, which leaves one.
    Advance(5000);
    EXPECT_EQ(Collect(cGEQIterator(*queue, -1)).size(), 1u) << "nothing expires while game time stands still";
    // The pause belongs to the shared server and would otherwise hold up later tests.
    GameLogicTimerServer.ClearPauseSource(1);

    queue.reset();
    // These updates would call into the destroyed queue if its expiry were still registered with
    // the server.
    Advance(2000);
    SUCCEED() << "the destroyed queue took its events and its expiry with it";
}

TEST_F(GlobalEventQueueTest, TheCountLineIsPostedOnlyWhenTheCountsChange)
{
    cPostedLines lines;
    // The last counts outlast a queue, so one call brings them to a known state, and the line it
    // may post is then cleared.
    queue->Expire(cGlobalEventQueue::kExpirySlot); // whatever an earlier queue posted last, now 0 and 0
    lines.messages.clear();

    queue->Expire(cGlobalEventQueue::kExpirySlot);
    EXPECT_TRUE(lines.messages.empty()) << "an empty queue says nothing";

    const std::string limit = std::to_string(queue->GetLimit());
    Post(EventAt(eGEQEnemyAppeared, queue->GetLimit()));
    queue->Expire(cGlobalEventQueue::kExpirySlot);
    // Both calls find 0 removed and 1 remaining, so the second posts nothing and one line is
    // expected. Time does not move in this test, so the limit stays the same throughout.
    queue->Expire(cGlobalEventQueue::kExpirySlot);
    ASSERT_EQ(lines.messages.size(), 1u);
    EXPECT_EQ(lines.messages[0], "GEC: [" + limit + "] 0 events removed, 1 remaining");

    Post(EventAt(eGEQEnemyAppeared, queue->GetLimit() - 1));
    queue->Expire(cGlobalEventQueue::kExpirySlot);
    ASSERT_EQ(lines.messages.size(), 2u);
    EXPECT_EQ(lines.messages[1], "GEC: [" + limit + "] 1 events removed, 1 remaining")
        << "an event stamped before the limit goes, one stamped at it stays";
}

TEST_F(GlobalEventQueueTest, TheEntityIteratorTakesEveryEventThatCarriesTheEntity)
{
    cTestUnit observed;
    cTestUnit observer;
    cTestUnit stranger;
    // Has the type that is looked for but carries no entity, so the iterator has to check the kind
    // of event before it compares identifiers.
    Post(new cGEQEvent(eGEQEnemySeenBy));
    cGEQEvent* seen = Post(new cGEQTwoEntitiesEvent(eGEQEnemySeenBy, &observed, &observer));
    // Here observed is the second entity, the one seeing, and that must not count as a match.
    Post(new cGEQTwoEntitiesEvent(eGEQEnemySeenBy, &stranger, &observed));
    cGEQEvent* destroyed = Post(new cGEQEntityEvent(eGEQUnitDestroyed, &observed));

    EXPECT_EQ(Collect(cGEQEntityIterator(*queue, -1, eGEQEnemySeenBy, observed.GetId())),
              (std::vector<cGEQEvent*>{seen}))
        << "the plain event carries no entity, and only EntityID counts";
    EXPECT_EQ(Collect(cGEQEntityIterator(*queue, -1, eGEQUnitDestroyed, observed.GetId())),
              (std::vector<cGEQEvent*>{destroyed}));
    EXPECT_EQ(static_cast<const cGEQTwoEntitiesEvent*>(seen)->GetOtherEntityID(), int(observer.GetId()));
}

TEST_F(GlobalEventQueueTest, EventsComeBackByTypeThenInPostingOrder)
{
    // The stamps run against the expected order, so sorting by time would fail. Squad commands
    // have the lower type number and come first although they were posted second and fourth;
    // within a type the posting order 4, 1 and 3, 2 is kept.
    cGEQEvent* attackFirst = Post(EventAt(eGEQEnemyBecomeKnown, 3));
    cGEQEvent* commandFirst = Post(EventAt(eGEQSquadCommand, 4));
    cGEQEvent* attackSecond = Post(EventAt(eGEQEnemyBecomeKnown, 2));
    cGEQEvent* commandSecond = Post(EventAt(eGEQSquadCommand, 1));
    EXPECT_EQ(Collect(cGEQIterator(*queue, 0)),
              (std::vector<cGEQEvent*>{commandFirst, commandSecond, attackFirst, attackSecond}));
}

TEST_F(GlobalEventQueueTest, AnEventWithoutABucketIsRefusedWithAWarning)
{
    cPostedLines lines;
    // The valid types run from 0 to 11, so this and the next line try the first number beyond each
    // end.
    Post(EventAt(kGEQEventTypeCount, 5));
    Post(EventAt(-1, 5));
    EXPECT_TRUE(Collect(cGEQIterator(*queue, -1)).empty());
    ASSERT_EQ(lines.warnings.size(), 2u);
    EXPECT_NE(lines.warnings[0].find("event type 12 has no bucket"), std::string::npos) << lines.warnings[0];
}

TEST_F(GlobalEventQueueTest, EventsAreStampedFromTheWorldAndMadeEmptyByName)
{
    // Replaces the clock set up by the fixture with a fixed time, so that a stamp can be told from
    // a default value.
    world.gameTime = [] { return 4321; };
    cTestUnit unit;
    cAICommand command(7);
    command.SetIntParam(3);
    const cGEQEntityCommandEvent event(eGEQSquadCommand, &unit, command);
    EXPECT_EQ(event.GetTime(), 4321);
    EXPECT_EQ(event.GetEntityID(), int(unit.GetId()));
    EXPECT_EQ(event.GetCommand().GetIntParam(), 3) << "the event keeps its own copy";

    // Objects made by class name have type 0 and time 0 even while the world's clock reads 4321,
    // so this way of making them does not stamp them.
    for (const char* name : {"cGEQEvent", "cGEQEntityEvent", "cGEQTwoEntitiesEvent", "cGEQEntityCommandEvent"})
    {
        std::unique_ptr<cObject> made(cClass::FindClass(name)->CreateObject());
        const auto* created = ObjectCast<cGEQEvent>(made.get());
        ASSERT_NE(created, nullptr) << name;
        EXPECT_EQ(created->GetType(), 0) << name;
        EXPECT_EQ(created->GetTime(), 0) << name;
    }
    EXPECT_THROW(cClass::FindClass("cGlobalEventQueue")->CreateObject(), cException);
}

TEST_F(GlobalEventQueueTest, TheWatcherNotesTheGameTimeTenTimesASecondUntilStopped)
{
    cGEQLogWatcher watcher(GameLogicTimerServer);
    Advance(500);
    watcher.Start();
    // No time has passed since Start, so the watcher must note the time at once and not wait for
    // its first turn.
    EXPECT_EQ(watcher.GetLastCheckTime(), world.GetGameTime());
    Advance(300);
    // Equality holds because the steps of 100 ms match the watcher's ten checks a second.
    EXPECT_EQ(watcher.GetLastCheckTime(), world.GetGameTime());
    watcher.Stop();
    const int stopped = watcher.GetLastCheckTime();
    Advance(300);
    EXPECT_EQ(watcher.GetLastCheckTime(), stopped);
}
