/*
 * Checks the game clock, which turns a fast time-stamp counter into milliseconds by a rate it
 * measures against a slower reference counter. The clock registers callbacks on a timer server for
 * measuring that rate and for a 10 ms tick count, so nothing is calibrated until the server is
 * updated. Most tests drive both counters by hand through a manual clock, which has to exist
 * before the cTime under test is built. The last test looks at the one shared instance instead.
 */
#include "Common/System/Time.h"

#include "Common/System/TimerServer.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

TEST(Time, CountsFromInitOnceCalibrated)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    cTime time(server);
    clock.Advance(1500);
    // Without a rate the stamps cannot be converted, so the clock reads 0 although 1500 ms have
    // passed.
    EXPECT_EQ(time.GetMs(), 0);
    EXPECT_EQ(time.GetSeconds(), 0.0);
    EXPECT_EQ(time.stampRate, 0);

    server.Update(); // every slot is due at once: the first calibration
    EXPECT_EQ(time.stampRate, 3000000000);
    EXPECT_EQ(time.GetMs(), 1500);
    EXPECT_DOUBLE_EQ(time.GetSeconds(), 1.5);

    clock.Advance(250);
    // No update in between: a reading is worked out from the counter when asked for, not stored by
    // a callback.
    EXPECT_EQ(time.GetMs(), 1750);
}

TEST(Time, RecalibratesAgainstTheCounterEvery100Ms)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    cTime time(server);
    clock.Advance(1000);
    server.Update();
    // The time-stamp counter slows to half its rate: the rate settles between.
    clock.Advance(1000, 1500000000ull);
    // Read with the old rate, the 4.5 billion stamps so far make 1500 ms, which is enough for the
    // calibration slot to be due again.
    server.SetSourceTime(time.GetMs());
    server.Update();
    // The rate is taken over the whole time since the start: 3 billion stamps in the first second
    // and 1.5 billion in the next are 4.5 billion in 2 s.
    EXPECT_EQ(time.stampRate, 2250000000);
}

TEST(Time, WaitsForTheCounterToMoveBeforeCalibrating)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    cTime time(server);
    // Only the stamps move. With no reference time elapsed there is nothing to divide by, so the
    // rate stays 0.
    clock.stamps += 1000;
    server.Update();
    EXPECT_EQ(time.stampRate, 0);
    EXPECT_EQ(time.GetMs(), 0);
}

TEST(Time, TickCountFollowsVisualServerTimeWithCatchUp)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    cTime time(server);
    server.Update();
    // The slot is due at time 0 as well, so the first update already adds 10.
    EXPECT_EQ(time.tickCount, 10);
    server.SetSourceTime(20);
    server.Update();
    // One step over 20 ms runs the calls due at 10 and at 20, adding 10 for each.
    EXPECT_EQ(time.tickCount, 30);
    server.SetSourceTime(25);
    server.Update();
    EXPECT_EQ(time.tickCount, 30);
    server.SetSourceTime(30);
    server.Update();
    EXPECT_EQ(time.tickCount, 40);
}

TEST(Time, PauseShiftsOnlyThePauseShiftedStart)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    cTime time(server);
    const int32_t start = time.start;
    const int32_t shifted = time.pauseShiftedStart;
    time.RecordPause();
    EXPECT_TRUE(time.paused);
    clock.Advance(3000);
    time.RecordResume();
    EXPECT_FALSE(time.paused);
    // The length of the pause is added to this start alone, so time measured from it leaves the
    // pause out, while time measured from the other start includes it.
    EXPECT_EQ(time.pauseShiftedStart, shifted + 3000);
    EXPECT_EQ(time.start, start);
    EXPECT_EQ(time.GetRealTime(), static_cast<int32_t>(clock.milliseconds));
}

TEST(Time, DestructionRemovesItsCallbacks)
{
    cManualClock clock;
    cTimerServer server(kVisualTimerKind);
    {
        // The inner scope ends the clock's life before the server's, so its destructor can still
        // unregister.
        cTime time(server);
        EXPECT_TRUE(server.HasCallback(&time, &cTime::Calibrate));
        EXPECT_TRUE(server.HasCallback(&time, &cTime::Tick10ms));
    }
    server.Update(); // would call into the destroyed clock if it were still registered
}

TEST(Time, OneClockForTheWholeProgramOnTheVisualServer)
{
    cTime* first = cTime::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cTime::Instance(), first);
    EXPECT_TRUE(VisualTimerServer.HasCallback(first, &cTime::Calibrate));
    EXPECT_TRUE(VisualTimerServer.HasCallback(first, &cTime::Tick10ms));
    EXPECT_FALSE(GameLogicTimerServer.HasCallback(first, &cTime::Calibrate));
}
