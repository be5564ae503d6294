// Pacing of presentations to the display's refresh, on a clock the test
// moves: a frame's work, a driver's swap and the pacer's sleeps each take
// their time from it.
#include "Platform/Direct3D/PresentPacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
using tTime = cPresentClock::tTime;
using tDuration = cPresentPacer::tDuration;
using std::chrono::milliseconds;
using std::chrono::seconds;

class cFakePresentClock : public cPresentClock
{
public:
    tTime Now() const override { return m_Now; }
    void SleepUntil(tTime time) override
    {
        ++sleeps;
        m_Now = std::max(m_Now, time) + wakeLate;
    }
    void Advance(tDuration by) { m_Now += by; }

    // How much later than asked a sleep ends.
    tDuration wakeLate{};
    int sleeps = 0;

private:
    tTime m_Now = tTime(std::chrono::hours(1));
};

// A driver's buffer swap: without a `retrace` it takes `copying`, the time
// a software renderer needs to finish the frame and copy it; with one it
// ends at the next retrace once the first `queued` swaps (which a driver
// with a queue of frames takes at once) are done.
struct cFakeDriver
{
    tDuration retrace{};
    int queued = 0;
    tDuration copying{};

    void Swap(cFakePresentClock& clock, int swapsBefore) const
    {
        if (retrace == tDuration())
            clock.Advance(copying);
        if (retrace == tDuration() || swapsBefore < queued)
            return;
        const tDuration sinceEpoch = clock.Now().time_since_epoch();
        clock.Advance(retrace - sinceEpoch % retrace);
    }
};

constexpr tDuration PeriodOf(unsigned hz) { return std::chrono::duration_cast<tDuration>(seconds(1)) / hz; }

// Frames drawn and presented for `length` of the clock's time, frame i
// working work(i) before its presentation; the times of those shown by its end.
std::vector<tTime> PlayFrames(cPresentPacer& pacer, cFakePresentClock& clock, const cFakeDriver& driver,
                              const std::function<tDuration(int)>& work, tDuration length)
{
    std::vector<tTime> shown;
    const tTime end = clock.Now() + length;
    for (;;)
    {
        clock.Advance(work(int(shown.size())));
        pacer.BeforePresent();
        driver.Swap(clock, int(shown.size()));
        if (clock.Now() > end)
            break;
        shown.push_back(clock.Now());
        pacer.AfterPresent();
    }
    return shown;
}

std::function<tDuration(int)> Working(tDuration each)
{
    return [each](int) { return each; };
}

tDuration ShortestGap(const std::vector<tTime>& shown)
{
    tDuration shortest = tDuration::max();
    for (size_t i = 1; i < shown.size(); ++i)
        shortest = std::min(shortest, shown[i] - shown[i - 1]);
    return shortest;
}

// The frames shown from `from` on.
std::vector<tTime> ShownFrom(const std::vector<tTime>& shown, tTime from)
{
    return {std::lower_bound(shown.begin(), shown.end(), from), shown.end()};
}

// A pacer of `refreshHz` that found its driver not waiting, as a device under
// a software renderer finds it within its first frames.
void FindTheDriverOut(cPresentPacer& pacer, cFakePresentClock& clock, unsigned refreshHz)
{
    pacer.Configure(true, refreshHz);
    PlayFrames(pacer, clock, {}, Working(milliseconds(1)), seconds(1));
    ASSERT_TRUE(pacer.PacesItself());
}

TEST(cPresentPacer, ADriverThatDoesNotWaitIsPacedToTheRefreshAfterOneRun)
{
    struct cCase
    {
        unsigned refreshHz; // as the display tells it
        unsigned pacedHz;
    };
    for (const cCase& c : {cCase{60, 60}, cCase{75, 75}, cCase{144, 144}, cCase{0, 60}})
    {
        SCOPED_TRACE(c.refreshHz);
        cFakePresentClock clock;
        cPresentPacer pacer(clock);
        pacer.Configure(true, c.refreshHz);
        const tTime start = clock.Now();
        const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, Working(milliseconds(1)), seconds(2));
        ASSERT_TRUE(pacer.PacesItself());
        // The run the check measures goes at the frames' own pace: a new
        // device's first frames are not held back.
        ASSERT_GT(shown.size(), size_t(cPresentPacer::kCheckedRun));
        EXPECT_EQ(shown[cPresentPacer::kCheckedRun] - shown[0], milliseconds(cPresentPacer::kCheckedRun));
        const std::vector<tTime> paced = ShownFrom(shown, start + seconds(1));
        EXPECT_NEAR(double(paced.size()), double(c.pacedHz), 1.0);
        EXPECT_GE(ShortestGap(paced), PeriodOf(c.pacedHz));
        EXPECT_GT(clock.sleeps, 0) << "the pacer sleeps rather than spins";
    }
}

TEST(cPresentPacer, WhatWasFoundOutOutlivesAReset)
{
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    ASSERT_NO_FATAL_FAILURE(FindTheDriverOut(pacer, clock, 60));
    pacer.Configure(true, 60);
    EXPECT_TRUE(pacer.PacesItself());
    const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, Working(milliseconds(1)), seconds(1));
    EXPECT_NEAR(double(shown.size()), 60.0, 1.0);
}

TEST(cPresentPacer, SlotsKeepToTheRefreshWhenSleepsWakeLateAndSwapsTakeTime)
{
    // Counted from each wake-up or each swap's end, the slots would drift
    // by as much every frame, and far fewer frames would be shown.
    struct cCase
    {
        tDuration wakeLate, copying;
    };
    using std::chrono::microseconds;
    for (const cCase& c : {cCase{microseconds(1500), {}}, cCase{{}, milliseconds(5)},
                           cCase{microseconds(1500), milliseconds(5)}})
    {
        SCOPED_TRACE(testing::Message() << c.wakeLate.count() << " " << c.copying.count());
        cFakePresentClock clock;
        clock.wakeLate = c.wakeLate;
        cPresentPacer pacer(clock);
        ASSERT_NO_FATAL_FAILURE(FindTheDriverOut(pacer, clock, 60));
        cFakeDriver driver;
        driver.copying = c.copying;
        const std::vector<tTime> shown = PlayFrames(pacer, clock, driver, Working(milliseconds(2)), seconds(10));
        EXPECT_NEAR(double(shown.size()), 600.0, 1.0);
    }
}

TEST(cPresentPacer, FramesSlowerThanTheRefreshAreNotHeldBack)
{
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    ASSERT_NO_FATAL_FAILURE(FindTheDriverOut(pacer, clock, 60));
    const int sleepsBefore = clock.sleeps;
    const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, Working(milliseconds(25)), seconds(1));
    EXPECT_EQ(shown.size(), 40u);
    EXPECT_EQ(clock.sleeps, sleepsBefore);
}

TEST(cPresentPacer, ALateFrameIsNotFollowedByABurst)
{
    // Every tenth frame takes two and a half periods; the frame after it
    // waits for a slot of its own instead of catching up.
    const tDuration period = PeriodOf(60);
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    ASSERT_NO_FATAL_FAILURE(FindTheDriverOut(pacer, clock, 60));
    const auto work = [period](int frame) { return frame % 10 == 9 ? period * 5 / 2 : milliseconds(1); };
    const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, work, seconds(3));
    // A frame shown late moves the next slot by as much, up to an eighth of a period.
    EXPECT_GE(ShortestGap(shown), period * 7 / 8);
    EXPECT_LE(double(shown.size()), 3.0 * 60);
}

TEST(cPresentPacer, TheImmediateIntervalNeverWaits)
{
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    ASSERT_NO_FATAL_FAILURE(FindTheDriverOut(pacer, clock, 60));
    const int sleepsBefore = clock.sleeps;
    pacer.Configure(false, 60);
    const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, Working(milliseconds(1)), seconds(1));
    EXPECT_EQ(shown.size(), 1000u);
    EXPECT_EQ(clock.sleeps, sleepsBefore);
    EXPECT_FALSE(pacer.PacesItself());
}

TEST(cPresentPacer, ADriverThatWaitsForTheRetracePacesAlone)
{
    // Its first frames go into its queue at once; from then on each swap waits.
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    pacer.Configure(true, 60);
    const cFakeDriver driver{PeriodOf(60), 3};
    const std::vector<tTime> shown = PlayFrames(pacer, clock, driver, Working(milliseconds(1)), seconds(5));
    EXPECT_FALSE(pacer.PacesItself());
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_NEAR(double(shown.size()), 5.0 * 60 + 3, 2.0);
}

TEST(cPresentPacer, ADriverDrawingSlowerThanTheRefreshIsNotFoundOut)
{
    // Frames of 20 ms never run ahead of a 60 Hz display, waiting or not.
    cFakePresentClock clock;
    cPresentPacer pacer(clock);
    pacer.Configure(true, 60);
    const std::vector<tTime> shown = PlayFrames(pacer, clock, {}, Working(milliseconds(20)), seconds(3));
    EXPECT_FALSE(pacer.PacesItself());
    EXPECT_EQ(shown.size(), 150u);
}
} // namespace
