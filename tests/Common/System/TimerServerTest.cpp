/*
 * Tests the scheduler that runs callbacks by due time. A step sets a source time and calls Update,
 * which advances the server's clock and runs what has become due in order, re-arming each schedule
 * afterwards. Fixed slots have set periods and start due at 0, while timed schedules carry their
 * own interval and category bits. Probes register as targets, log every call with its due time and
 * steer the server through their return value or a hook. The category locks are global to all
 * servers, so the main fixture resets them after each test.
 */
#include "Common/System/TimerServer.h"

#include "Common/System/RuntimeRand.h"
#include "Common/System/Time.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// One call as the test saw it.
struct cCall
{
    std::string who;
    int id;
    // The due time being served, not the server's clock, which in a catch-up step is already
    // further on.
    int32_t due;
    bool operator==(const cCall&) const = default;
};

// Lets a failed comparison print calls readably, for example half#10@500.
std::ostream& operator<<(std::ostream& out, const cCall& call)
{
    return out << call.who << "#" << call.id << "@" << call.due;
}

class cProbe
{
public:
    // Keeps references to the server and the log, so both must outlive the probe. The tests
    // declare probes after them for that reason.
    cProbe(cTimerServer& server, std::vector<cCall>& log, std::string name, int* destroyed = nullptr)
        : server(server), log(log), name(std::move(name)), destroyed(destroyed)
    {
    }
    virtual ~cProbe()
    {
        // Leaves no registration behind that points to a destroyed probe.
        server.RemoveCallbacks(this);
        if (destroyed)
            ++*destroyed;
    }

    // Logs first, then runs the hook, then returns the result. A hook therefore already finds its
    // own call in the log, and can still change the result of that call.
    uint32_t Hit(int id)
    {
        log.push_back({name, id, server.GetCurrentDue()});
        deltas.push_back(server.GetDelta());
        if (onHit)
            onHit(id);
        return result;
    }
    uint32_t Other(int id)
    {
        log.push_back({name + ".other", id, server.GetCurrentDue()});
        return 0;
    }

    // Counts by name, so probes that share a name are counted together. Calls to Other are logged
    // under a different name and do not count.
    int Count(int id) const
    {
        int count = 0;
        for (const cCall& call : log)
            count += call.who == name && call.id == id;
        return count;
    }

    cTimerServer& server;
    std::vector<cCall>& log;
    std::string name;
    int* destroyed;
    // Zero keeps the callback registered; the kTimer values make the server drop it, drop the
    // whole target or delete it.
    uint32_t result = 0;
    std::function<void(int)> onHit;
    std::vector<float> deltas;
};

class TimerServerTest : public testing::Test
{
protected:
    void TearDown() override { ResetTimerCategoryLocks(); }

    // Source time is absolute: the server advances by the difference from the last step, not by
    // the number given.
    void StepTo(int32_t sourceTime)
    {
        server.SetSourceTime(sourceTime);
        server.Update();
    }

    cTimerServer server{kGameLogicTimerKind};
    std::vector<cCall> log;
};
} // namespace

TEST_F(TimerServerTest, TwoSecondsRunEverySlotOncePerPeriod)
{
    std::vector<std::unique_ptr<cProbe>> probes;
    for (int slot = 0; slot < kTimerSlotCount; ++slot)
    {
        probes.push_back(std::make_unique<cProbe>(server, log, "p"));
        EXPECT_EQ(server.AddTimer(slot, probes.back().get(), &cProbe::Hit), slot);
    }
    StepTo(2000);
    EXPECT_EQ(server.GetClock(), 2000);
    // Period of each slot in milliseconds, indexed by slot number.
    const int periods[kTimerSlotCount] = {1,  25,  25,  25,  25,   25,  50, 50, 10, 1000, 500,
                                          200, 100, 33, 20, 10, 1000, 100, 40, 25, 10,   10,
                                          1000, 50, 20, 1000, 100, 50, 10, 100, 33};
    for (int slot = 0; slot < kTimerSlotCount; ++slot)
    {
        // Both ends count: a slot of 500 ms runs at 0, 500, 1000, 1500 and 2000, five times. Slot
        // 0 is re-armed from the clock instead of its last due time, so it runs once in a step
        // however long.
        const int expected = slot == 0 ? 1 : 2000 / periods[slot] + 1;
        EXPECT_EQ(probes[static_cast<size_t>(slot)]->Count(slot), expected) << "slot " << slot;
    }
    EXPECT_EQ(probes[15]->Count(15), 201);
    // Outside a callback there is no delta, which -1 marks, and the current due time falls back to
    // the clock.
    EXPECT_EQ(server.GetDelta(), -1.0f);
    EXPECT_EQ(server.GetCurrentDue(), server.GetClock());
}

TEST_F(TimerServerTest, ScheduleRunsInterleaveInDueTimeOrder)
{
    cProbe half(server, log, "half");
    cProbe whole(server, log, "whole");
    server.AddTimer(10, &half, &cProbe::Hit);  // every 500 ms
    server.AddTimer(9, &whole, &cProbe::Hit);  // every 1000 ms
    // At 0 the schedules are re-armed to 500 and 1000. When half moves from 500 to 1000, whole is
    // already waiting there and so goes first.
    StepTo(1000);
    // At equal due times the higher slot runs first until re-arming puts the
    // earlier re-armed schedule ahead.
    const std::vector<cCall> expected = {
        {"half", 10, 0}, {"whole", 9, 0}, {"half", 10, 500}, {"whole", 9, 1000}, {"half", 10, 1000}};
    EXPECT_EQ(log, expected);
}

TEST_F(TimerServerTest, AStepWithoutElapsedTimeRunsWhatIsDue)
{
    cProbe probe(server, log, "p");
    server.AddTimer(9, &probe, &cProbe::Hit);
    server.AddTimer(0, &probe, &cProbe::Hit);
    server.Update();
    EXPECT_EQ(probe.Count(9), 1);
    EXPECT_EQ(probe.Count(0), 1);
    // Everything has been re-armed past 0, so a second update without elapsed time runs nothing.
    server.Update();
    EXPECT_EQ(log.size(), 2u);
    StepTo(1);
    EXPECT_EQ(probe.Count(0), 2);
}

TEST_F(TimerServerTest, AdvanceIsCappedAtTwoSecondsAndScaledBySpeed)
{
    StepTo(10000);
    // The time cut off by the cap is lost, not owed: the next step counts from 10000 and adds just
    // 500.
    EXPECT_EQ(server.GetClock(), 2000);
    StepTo(10500);
    EXPECT_EQ(server.GetClock(), 2500);
    server.SetSpeed(3);
    EXPECT_EQ(*server.GetSpeedRef(), 3);
    StepTo(10600);
    // 100 ms of source time at speed 3 move the clock by 300.
    EXPECT_EQ(server.GetClock(), 2800);
    StepTo(10500); // a clock running back moves the server back
    EXPECT_EQ(server.GetClock(), 2500);
}

TEST_F(TimerServerTest, ResumingDoesNotJump)
{
    StepTo(100);
    server.SetPauseSource(1);
    EXPECT_TRUE(server.IsPaused());
    // Steps go on during the pause. They leave the clock alone but still take note of the source
    // time.
    for (int32_t t = 116; t <= 5100; t += 16)
        StepTo(t);
    EXPECT_EQ(server.GetClock(), 100);
    StepTo(5108);
    server.ClearPauseSource(1);
    EXPECT_FALSE(server.IsPaused());
    StepTo(5124);
    // The last paused step saw 5108, so the first running one counts 5124 - 5108 = 16.
    EXPECT_EQ(server.GetClock(), 116);
}

TEST_F(TimerServerTest, TimeNoPausedStepSawIsKept)
{
    StepTo(100);
    server.SetPauseSource(3);
    StepTo(600);
    StepTo(1000);
    server.ClearPauseSource(3);
    StepTo(1000);
    // Paused steps used up the source time to 1000, and the step after the pause finds nothing
    // elapsed.
    EXPECT_EQ(server.GetClock(), 100);
    server.SetPauseSource(2);
    StepTo(1200);
    server.ClearPauseSource(2);
    StepTo(1300);
    // The paused step took the time to 1200; the 100 ms after it were seen by a running step only
    // and count.
    EXPECT_EQ(server.GetClock(), 200);
}

TEST_F(TimerServerTest, PauseNeedsEverySourceCleared)
{
    server.SetPauseSource(1);
    server.SetPauseSource(2);
    server.ClearPauseSource(1);
    EXPECT_TRUE(server.IsPaused());
    server.ResetPause();
    // ResetPause does not override a source that is still set.
    EXPECT_TRUE(server.IsPaused());
    server.ClearPauseSource(2);
    EXPECT_FALSE(server.IsPaused());
    server.SetPauseSource(7); // no such source
    EXPECT_FALSE(server.IsPaused());
}

TEST_F(TimerServerTest, RemoveResultStopsTheCallback)
{
    cProbe once(server, log, "once");
    once.result = kTimerRemove;
    server.AddTimer(15, &once, &cProbe::Hit);
    StepTo(100);
    // Left registered, it would have run 11 times by 100.
    EXPECT_EQ(once.Count(15), 1);
    EXPECT_FALSE(server.HasCallback(&once, &cProbe::Hit));
}

TEST_F(TimerServerTest, DeleteResultDeletesTheTargetAfterTheReArmOnce)
{
    int destroyed = 0;
    cProbe* doomed = new cProbe(server, log, "doomed", &destroyed);
    cProbe witness(server, log, "witness");
    doomed->result = kTimerDeleteTarget;
    server.AddTimer(15, doomed, &cProbe::Hit);
    // Two registrations both ask for deletion, but the target must be deleted exactly once.
    server.AddTimer(15, doomed, &cProbe::Hit); // asks a second time in the same walk
    server.AddTimer(15, &witness, &cProbe::Hit);
    // Runs in the same walk after both doomed calls, at a point where the target must still exist.
    witness.onHit = [&](int) {
        if (witness.Count(15) == 1)
        {
            EXPECT_EQ(destroyed, 0) << "deleted before its slot was re-armed";
        }
    };
    StepTo(30);
    EXPECT_EQ(destroyed, 1);
    // Due at 0, 10, 20 and 30. The doomed probe is gone after the walk at 0, which leaves it two
    // calls.
    EXPECT_EQ(witness.Count(15), 4);
    int doomedCalls = 0;
    for (const cCall& call : log)
        doomedCalls += call.who == "doomed";
    EXPECT_EQ(doomedCalls, 2);
}

TEST_F(TimerServerTest, RemoveTargetResultStopsEveryCallbackOfTheTarget)
{
    cProbe probe(server, log, "p");
    cProbe bystander(server, log, "b");
    probe.result = kTimerRemoveTarget;
    server.AddTimer(15, &probe, &cProbe::Hit);
    server.AddTimer(15, &probe, &cProbe::Other);
    // At equal due times slot 15 runs before slot 12, so this registration is removed before its
    // first turn.
    server.AddTimer(12, &probe, &cProbe::Other);
    server.AddTimer(15, &bystander, &cProbe::Hit);
    StepTo(200);
    const std::vector<cCall> expected_start = {{"p", 15, 0}, {"b", 15, 0}};
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(std::vector<cCall>(log.begin(), log.begin() + 2), expected_start);
    EXPECT_EQ(probe.Count(15), 1);
    // 200 / 10 + 1: other targets in the slot are unaffected.
    EXPECT_EQ(bystander.Count(15), 21);
    for (const cCall& call : log)
        EXPECT_NE(call.who, "p.other");
}

TEST_F(TimerServerTest, ACallbackAddedToItsOwnSlotRunsInTheSameWalk)
{
    cProbe first(server, log, "first");
    cProbe added(server, log, "added");
    first.onHit = [&](int slot) {
        // The hook's own call is logged already, so a size of 1 means the first call and the probe
        // is added just once.
        if (log.size() == 1)
            server.AddTimer(slot, &added, &cProbe::Hit);
    };
    server.AddTimer(9, &first, &cProbe::Hit);
    server.Update();
    const std::vector<cCall> expected = {{"first", 9, 0}, {"added", 9, 0}};
    EXPECT_EQ(log, expected);
}

// The slot's records lie side by side: many registrations from inside the
// walk move them, and the walk must still run each new one once and skip
// those removed before their turn, with nothing read from the old place.
TEST_F(TimerServerTest, ASlotGrowingAndShrinkingDuringItsWalkRunsEachLiveCallbackOnce)
{
    constexpr int kAdded = 100;
    cProbe early(server, log, "early");
    cProbe grower(server, log, "grower");
    cProbe late(server, log, "late");
    std::vector<std::unique_ptr<cProbe>> added;
    grower.onHit = [&](int slot) {
        // The hook runs again in the second step and must not add another batch.
        if (!added.empty())
            return;
        for (int i = 0; i < kAdded; ++i)
        {
            added.push_back(std::make_unique<cProbe>(server, log, "added"));
            server.AddTimer(slot, added.back().get(), &cProbe::Hit);
        }
        server.RemoveCallbacks(&early); // walked already
        server.RemoveCallbacks(&late);  // not yet walked
        server.RemoveCallbacks(added[1].get());
    };
    server.AddTimer(15, &early, &cProbe::Hit);
    server.AddTimer(15, &grower, &cProbe::Hit);
    server.AddTimer(15, &late, &cProbe::Hit);
    StepTo(0);
    EXPECT_EQ(early.Count(15), 1);
    EXPECT_EQ(late.Count(15), 0);
    // The total for all added probes: 100 less the one removed before its turn.
    EXPECT_EQ(added[0]->Count(15), kAdded - 1); // every probe logs under one name
    StepTo(10);
    EXPECT_EQ(early.Count(15), 1);
    EXPECT_EQ(grower.Count(15), 2);
    EXPECT_EQ(added[0]->Count(15), 2 * (kAdded - 1));
    EXPECT_FALSE(server.HasCallback(added[1].get(), &cProbe::Hit));
    EXPECT_TRUE(server.HasCallback(added[2].get(), &cProbe::Hit));
}

TEST_F(TimerServerTest, PausingFromACallbackEndsTheStepAfterItsReArm)
{
    cProbe pauser(server, log, "pauser");
    cProbe later(server, log, "later");
    pauser.onHit = [&](int) { server.SetPauseSource(1); };
    // Slot 12 comes before slot 11 at the same due time, so the pause is set before the other
    // callback's turn.
    server.AddTimer(12, &pauser, &cProbe::Hit);
    server.AddTimer(11, &later, &cProbe::Hit);
    server.Update();
    EXPECT_EQ(later.Count(11), 0);
    pauser.onHit = nullptr;
    server.ClearPauseSource(1);
    server.Update();
    // The interrupted step left this schedule due, and the next step runs it without any time
    // having passed.
    EXPECT_EQ(later.Count(11), 1);
    EXPECT_EQ(pauser.Count(12), 1); // re-armed to 100 before the step ended
}

TEST_F(TimerServerTest, SlotDeltas)
{
    cProbe probe(server, log, "p");
    server.AddTimer(13, &probe, &cProbe::Hit);
    server.AddTimer(15, &probe, &cProbe::Hit);
    server.AddTimer(0, &probe, &cProbe::Hit);
    server.Update();
    StepTo(7);
    // Order at time 0: 15, 13, 0; then slot 0 again at 7, re-armed from the clock.
    ASSERT_EQ(probe.deltas.size(), 4u);
    EXPECT_FLOAT_EQ(probe.deltas[0], 0.01f);
    // Slot 13 reports a nominal thirtieth of a second although its period is 33 ms.
    EXPECT_FLOAT_EQ(probe.deltas[1], 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(probe.deltas[2], 0.0f);
    // Slot 0 was re-armed to 1 and is measured up to that due time, not to the clock at 7.
    EXPECT_FLOAT_EQ(probe.deltas[3], 0.001f);
    EXPECT_EQ(log.back(), (cCall{"p", 0, 1}));
}

TEST_F(TimerServerTest, TimedCallbacksNumberingAndOrder)
{
    cProbe a(server, log, "a");
    cProbe b(server, log, "b");
    cProbe c(server, log, "c");
    // Automatic numbers start at 34 on a fresh server and count up. The interval is in seconds, so
    // 0.1 is first due at 100.
    EXPECT_EQ(server.AddTimer(kTimerAutoId, &a, &cProbe::Hit, 0x2, 0.1f), 34);
    EXPECT_EQ(server.AddTimer(kTimerAutoId, &b, &cProbe::Hit, 0x2, 0.1f), 35);
    EXPECT_EQ(server.AddTimer(40, &c, &cProbe::Hit, 0x2, 0.2f), 40);
    cProbe silent(server, log, "silent");
    server.AddTimer(kTimerAutoId, &silent, &cProbe::Hit, 0, 0.1f); // no category: never runs
    StepTo(200);
    // a and b re-armed to 200 after c was already waiting there: they run after it.
    const std::vector<cCall> expected = {{"a", 34, 100}, {"b", 35, 100}, {"c", 40, 200}, {"a", 34, 200},
                                         {"b", 35, 200}};
    EXPECT_EQ(log, expected);
    EXPECT_FLOAT_EQ(a.deltas[0], 0.1f);
}

TEST_F(TimerServerTest, TimedOneShotAndRemovalFlags)
{
    cProbe shot(server, log, "shot");
    cProbe steady(server, log, "steady");
    // The removal flag given at registration makes a one-shot, whatever the callback returns.
    server.AddTimer(kTimerAutoId, &shot, &cProbe::Hit, kTimerRemove | 0x20, 0.05f);
    const int id = server.AddTimer(kTimerAutoId, &steady, &cProbe::Hit, 0x20, 0.05f);
    StepTo(500);
    EXPECT_EQ(shot.Count(34), 1);
    // A timed schedule first runs after one interval, not at 0, so 500 / 50 gives 10 runs without
    // the extra one that slots have.
    EXPECT_EQ(steady.Count(id), 10);
    server.RemoveCallback(id, &steady);
    EXPECT_FALSE(server.HasCallback(&steady, &cProbe::Hit));
    StepTo(1000);
    EXPECT_EQ(steady.Count(id), 10);
    server.PurgeRemoved();
}

TEST_F(TimerServerTest, RandomFirstDelayComesFromTheSeededRuntimeGenerator)
{
    // Peers that seed the runtime generator alike must agree on the delay.
    for (const uint32_t seed : {0u, 7u, 12345u})
    {
        CrtSrand(seed);
        // An interval of 1 s gives a first delay of 0 to 999 ms. Working out the expected value
        // uses up a random number, so the generator is seeded again before the server draws.
        const int32_t expectedDue = CrtRand() % 1000;
        CrtSrand(seed);
        cTimerServer fresh{kGameLogicTimerKind};
        std::vector<cCall> calls;
        cProbe random(fresh, calls, "random");
        const int id = fresh.AddTimer(kTimerAutoId, &random, &cProbe::Hit, kTimerRandomStart | kTimerRemove | 0x2, 1.0f);
        // Late enough for every possible delay and still below the cap of 2000 ms per step.
        fresh.SetSourceTime(1999);
        fresh.Update();
        const std::vector<cCall> expected = {{"random", id, expectedDue}};
        EXPECT_EQ(calls, expected) << "seed " << seed;
    }
}

TEST_F(TimerServerTest, RegistrationFromACallbackIsTimedFromTheRunningDueTime)
{
    cProbe starter(server, log, "starter");
    cProbe timed(server, log, "timed");
    starter.onHit = [&](int) {
        // The server's clock already stands at 2000 here. Counting from the due time of 1000 puts
        // the new timer at 1300, early enough to run in this same step.
        if (server.GetCurrentDue() == 1000)
            server.AddTimer(50, &timed, &cProbe::Hit, kTimerRemove | 0x2, 0.3f);
    };
    server.AddTimer(9, &starter, &cProbe::Hit);
    server.Update();
    StepTo(2000);
    const std::vector<cCall> expected = {
        {"starter", 9, 0}, {"starter", 9, 1000}, {"timed", 50, 1300}, {"starter", 9, 2000}};
    EXPECT_EQ(log, expected);
}

TEST_F(TimerServerTest, CategoryLocksHoldSlotsOnEveryServer)
{
    cProbe probe(server, log, "p");
    server.AddTimer(21, &probe, &cProbe::Hit); // category 0x4
    server.AddTimer(20, &probe, &cProbe::Hit); // category 0x8
    LockTimerCategories(0x4);
    // Locks are counted, so the category stays held until it has been unlocked twice.
    LockTimerCategories(0x4);
    StepTo(100);
    EXPECT_EQ(probe.Count(21), 0);
    EXPECT_EQ(probe.Count(20), 11);
    UnlockTimerCategories(0x4);
    StepTo(200);
    EXPECT_EQ(probe.Count(21), 0);
    UnlockTimerCategories(0x4);
    StepTo(300);
    // Skipped runs were re-armed, not saved up.
    EXPECT_EQ(probe.Count(21), 10);
}

TEST_F(TimerServerTest, UnlockingAnUnlockedCategoryChangesNothingAndTheNextPairStillEnablesIt)
{
    UnlockTimerCategories(0x10);
    // The count stops at 0. If it went to -1, the following lock would only bring it back to 0 and
    // hold nothing. Index 4 belongs to bit 0x10.
    EXPECT_EQ(TimerCategoryLocks[4], 0);
    EXPECT_TRUE(TimerCategoryMask & 0x10);
    LockTimerCategories(0x10);
    EXPECT_FALSE(TimerCategoryMask & 0x10);
    UnlockTimerCategories(0x10);
    EXPECT_TRUE(TimerCategoryMask & 0x10);
    LockTimerCategories(0x10);
    ResetTimerCategoryLocks();
    // After a reset every category bit is enabled again, whatever was still locked.
    EXPECT_EQ(TimerCategoryMask, 0xFFFFFFFFu);
}

TEST_F(TimerServerTest, RemoveCallbackByMethodKeepsTheOthers)
{
    cProbe probe(server, log, "p");
    server.AddTimer(15, &probe, &cProbe::Hit);
    server.AddTimer(15, &probe, &cProbe::Other);
    // Naming the method narrows the removal; without one, as two lines further down, only slot and
    // target select.
    server.RemoveCallback(15, &probe, &cProbe::Hit);
    server.RemoveCallback(15, &probe, &cProbe::Hit); // a second removal does nothing
    server.RemoveCallback(12, &probe);                // nothing registered there
    EXPECT_FALSE(server.HasCallback(&probe, &cProbe::Hit));
    EXPECT_TRUE(server.HasCallback(&probe, &cProbe::Other));
    server.Update();
    const std::vector<cCall> expected = {{"p.other", 15, 0}};
    EXPECT_EQ(log, expected);
}

TEST_F(TimerServerTest, ARemovedTargetMayBeDestroyedAtOnce)
{
    auto probe = std::make_unique<cProbe>(server, log, "gone");
    server.AddTimer(15, probe.get(), &cProbe::Hit);
    // Registered in a slot and as a timed schedule, because the destructor has to clear both
    // kinds.
    server.AddTimer(kTimerAutoId, probe.get(), &cProbe::Hit, 0, 0.01f);
    probe.reset(); // its destructor removes its callbacks
    StepTo(100);
    EXPECT_TRUE(log.empty());
}

// A server handed another's phases, at any clock of its own, runs the same
// slots at the same due times and in the same order from there on; timed
// schedules keep their distance to its clock.
TEST_F(TimerServerTest, PhasesTakenFromOneServerRunTheSameCallsOnAnother)
{
    cTimerServer other{kGameLogicTimerKind};
    std::vector<cCall> otherLog;
    std::vector<std::unique_ptr<cProbe>> probes;
    for (cTimerServer* s : {&server, &other})
        for (int slot : {9, 10, 12, 13, 15})
        {
            probes.push_back(std::make_unique<cProbe>(*s, s == &server ? log : otherLog, std::to_string(slot)));
            s->AddTimer(slot, probes.back().get(), &cProbe::Hit);
        }
    StepTo(1337);
    other.SetSourceTime(250);
    other.Update();
    cProbe timed(other, otherLog, "timed");
    other.AddTimer(kTimerAutoId, &timed, &cProbe::Hit, 0x2, 0.3f); // due 300 ms after the clock

    // Takes over the clock as well, moving from 250 to 1337, but not the source time. The later
    // step therefore still counts from 250.
    other.SetPhases(server.GetPhases());
    EXPECT_EQ(other.GetClock(), 1337);
    log.clear();
    otherLog.clear();
    StepTo(1337 + 2000);
    other.SetSourceTime(250 + 2000);
    other.Update();
    std::vector<cCall> slotsOnly;
    for (const cCall& call : otherLog)
        if (call.who != "timed")
            slotsOnly.push_back(call);
    // The same 2000 ms on both servers must give identical ids, due times and order.
    EXPECT_EQ(slotsOnly, log);
    const auto firstTimed =
        std::find_if(otherLog.begin(), otherLog.end(), [](const cCall& call) { return call.who == "timed"; });
    ASSERT_NE(firstTimed, otherLog.end());
    // Due 300 ms after the old clock of 250, the timer is now due 300 ms after the new one.
    EXPECT_EQ(firstTimed->due, 1337 + 300);
}

// The game clock of the process, calibrated and minutes on while the test
// runs, and put back as it was afterwards.
class TimerServerOnARunningGameClock : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(clock, nullptr);
        // The instance is shared by the whole process, so its calibration is kept here in the
        // order TearDown restores it.
        m_Saved = {clock->stampStart, clock->counterStart, clock->stampRate};
        clock->stampStart = static_cast<int64_t>(manual.stamps);
        clock->counterStart = manual.counter;
        manual.Advance(300000);
        // Measures the rate against the manual clock at once, so the clock reads 300000 ms before
        // any server exists.
        clock->Calibrate(0);
    }
    void TearDown() override
    {
        clock->stampStart = m_Saved[0];
        clock->counterStart = m_Saved[1];
        clock->stampRate = m_Saved[2];
    }

    // Declared before the clock pointer, so the manual clock is in place when the instance is
    // fetched.
    cManualClock manual;
    cTime* clock = cTime::Instance();

private:
    std::array<int64_t, 3> m_Saved{};
};

TEST_F(TimerServerOnARunningGameClock, AServerBuiltNowStepsByTheSourceTimesItIsGiven)
{
    ASSERT_EQ(clock->GetMs(), 300000);
    cTimerServer server(kGameLogicTimerKind);
    // A new server starts from source time 0 rather than from the running clock's reading.
    EXPECT_EQ(server.GetSourceTime(), 0);
    server.SetSourceTime(400);
    server.Update();
    EXPECT_EQ(server.GetClock(), 400) << "not back by the minutes the clock ran";
}

// A reset some time after the last stamp: the next step counts from the
// game clock's reading at the reset, so what ran before it is not run again
// and the time between the stamp and the reset belongs to no step.
TEST_F(TimerServerOnARunningGameClock, ResetPutsEveryScheduleDueAtZeroInIdOrderCountingFromTheClocksReading)
{
    cTimerServer server(kGameLogicTimerKind);
    std::vector<cCall> log;
    cProbe probe(server, log, "p");
    server.AddTimer(9, &probe, &cProbe::Hit);
    server.AddTimer(10, &probe, &cProbe::Hit);
    server.AddTimer(33, &probe, &cProbe::Hit, 0x2, 5.0f);
    // Two frames move the schedules well away from their starting phases, so the reset has
    // something to undo.
    for (int frame = 0; frame < 2; ++frame)
    {
        manual.Advance(1500);
        server.StampTime();
        server.Update();
    }
    server.SetSpeed(4);
    log.clear();
    manual.Advance(700);
    server.Reset();
    // The speed must fall back to 1 as well; at 4 the 300 ms below would move the clock by 1200.
    EXPECT_EQ(server.GetSpeed(), 1);
    EXPECT_EQ(server.GetClock(), 0);
    manual.Advance(300);
    server.StampTime();
    server.Update();
    EXPECT_EQ(server.GetClock(), 300) << "not the 1000 ms since the last stamp";
    // Order after a reset is by id, so 9 precedes 10, the reverse of a fresh server. The timed
    // schedule is due at 0 too, without waiting out its 5 s.
    const std::vector<cCall> expected = {{"p", 9, 0}, {"p", 10, 0}, {"p", 33, 0}};
    EXPECT_EQ(log, expected);
}
