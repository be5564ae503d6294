/*
 * Puts a clock with fixed readings behind the time functions and checks the values they return,
 * then checks that the real counters advance. The fixed readings all differ, so a function that
 * asks the clock for the wrong one shows up.
 */
#include "Platform/Win32/SystemClock.h"

#include <gtest/gtest.h>

namespace
{
class cFixedClock : public cSystemClock
{
public:
    uint64_t ReadTimeStampCounter() const override { return 123456789; }
    int64_t ReadPerformanceCounter() const override { return 4242; }
    int64_t GetPerformanceFrequency() const override { return 1000; }
    uint32_t GetMilliseconds() const override { return 77; }
};
} // namespace

TEST(SystemClock, InstalledClockServesEveryReadingUntilRemoved)
{
    const cFixedClock fixed;
    const cSystemClock* previous = InstallSystemClock(&fixed);
    int64_t counter = 0;
    int64_t frequency = 0;
    EXPECT_TRUE(QueryPerformanceCounter(&counter));
    EXPECT_TRUE(QueryPerformanceFrequency(&frequency));
    EXPECT_EQ(counter, 4242);
    EXPECT_EQ(frequency, 1000);
    EXPECT_EQ(ReadTimeStampCounter(), 123456789u);
    EXPECT_EQ(timeGetTime(), 77u);
    EXPECT_EQ(GetTickCount(), 77u);
    // Installing returns the clock that was in use. The old one must go back before fixed, a
    // local, is destroyed.
    EXPECT_EQ(InstallSystemClock(previous), &fixed);
    EXPECT_NE(&GetSystemClock(), &fixed);
}

TEST(SystemClock, RealCountersMoveForward)
{
    int64_t frequency = 0;
    QueryPerformanceFrequency(&frequency);
    EXPECT_GT(frequency, 0);
    int64_t first = 0;
    int64_t second = 0;
    QueryPerformanceCounter(&first);
    const uint64_t stamp = ReadTimeStampCounter();
    QueryPerformanceCounter(&second);
    // Two readings may fall in the same tick, so equal is allowed.
    EXPECT_GE(second, first);
    EXPECT_GT(ReadTimeStampCounter(), stamp);
}
