// The machine's clocks as the program's Windows-shaped code reads them: the
// multimedia millisecond time (timeGetTime), the tick count, the performance
// counter and the processor's time-stamp counter.
//
// All readings go through one installed cSystemClock so that tests can drive
// the game clock, the timer servers and the log channels' close interval by
// hand instead of sleeping. The default reads the real clocks: steady_clock
// for the counter and the millisecond times, __rdtsc for the time stamp.
#pragma once

#include <cstdint>

class cSystemClock
{
public:
    virtual ~cSystemClock();

    // Processor time-stamp ticks (a free-running counter of unknown rate).
    virtual uint64_t ReadTimeStampCounter() const;
    // Performance counter ticks and their rate per second.
    virtual int64_t ReadPerformanceCounter() const;
    virtual int64_t GetPerformanceFrequency() const;
    // Milliseconds of a monotonic clock in 32 bits; wraps at 2^32 ms (49.7 days).
    virtual uint32_t GetMilliseconds() const;
};

// The clock every reading below uses.
const cSystemClock& GetSystemClock();

// Installs `clock` (not owned; null restores the real clocks) and returns the
// one installed before.
const cSystemClock* InstallSystemClock(const cSystemClock* clock);

uint32_t timeGetTime();
uint32_t GetTickCount();
bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);
uint64_t ReadTimeStampCounter();
// QueryPerformanceCounter's reading as a value.
int64_t ReadPerformanceCounter();
