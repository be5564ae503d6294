// A system clock that tests move by hand, so no test waits for real time.
#pragma once

#include "Platform/Win32/SystemClock.h"

class cManualClock : public cSystemClock
{
public:
    cManualClock() : m_Previous(InstallSystemClock(this)) {}
    ~cManualClock() override { InstallSystemClock(m_Previous); }
    cManualClock(const cManualClock&) = delete;
    cManualClock& operator=(const cManualClock&) = delete;

    uint64_t ReadTimeStampCounter() const override { return stamps; }
    int64_t ReadPerformanceCounter() const override { return counter; }
    int64_t GetPerformanceFrequency() const override { return frequency; }
    uint32_t GetMilliseconds() const override { return milliseconds; }

    // Moves every reading on by `ms` milliseconds at `stampsPerSecond`.
    void Advance(uint32_t ms, uint64_t stampsPerSecond = 3000000000ull)
    {
        milliseconds += ms;
        counter += static_cast<int64_t>(ms) * frequency / 1000;
        stamps += stampsPerSecond / 1000 * ms;
    }

    uint64_t stamps = 1000000;
    int64_t counter = 5000;
    int64_t frequency = 1000000;
    uint32_t milliseconds = 100000;

private:
    const cSystemClock* m_Previous;
};
