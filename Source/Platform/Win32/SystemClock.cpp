/*
 * Answers the Windows timing calls from one replaceable clock object. The free functions look it
 * up on each call and forward to its virtual methods, so a newly installed clock takes effect at
 * the next reading. Only its address is kept, so it must outlive its installation.
 */
#include "Platform/Win32/SystemClock.h"

#include <atomic>
#include <chrono>
#include <x86intrin.h>

namespace
{
using cSteady = std::chrono::steady_clock;

// Nanoseconds make the performance counter's rate.
constexpr int64_t kCounterFrequency = 1000000000;

const cSystemClock g_RealClock;
std::atomic<const cSystemClock*> g_Installed{nullptr};

int64_t SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(cSteady::now().time_since_epoch()).count();
}
} // namespace

cSystemClock::~cSystemClock() = default;

uint64_t cSystemClock::ReadTimeStampCounter() const
{
    return __rdtsc();
}

int64_t cSystemClock::ReadPerformanceCounter() const
{
    return SteadyNanoseconds();
}

int64_t cSystemClock::GetPerformanceFrequency() const
{
    // Must match SteadyNanoseconds' unit: 1,500,000,000 ticks divided by this rate is 1.5 seconds.
    return kCounterFrequency;
}

uint32_t cSystemClock::GetMilliseconds() const
{
    // The cast keeps the low 32 bits: 4,294,967,301 ms reads as 5, and unsigned subtraction still
    // spans one wrap.
    return static_cast<uint32_t>(SteadyNanoseconds() / 1000000);
}

const cSystemClock& GetSystemClock()
{
    const cSystemClock* installed = g_Installed.load();
    return installed ? *installed : g_RealClock;
}

const cSystemClock* InstallSystemClock(const cSystemClock* clock)
{
    const cSystemClock* previous = g_Installed.exchange(clock);
    // Never null, so the result can be passed back to restore the earlier clock.
    return previous ? previous : &g_RealClock;
}

uint32_t timeGetTime()
{
    return GetSystemClock().GetMilliseconds();
}

uint32_t GetTickCount()
{
    return GetSystemClock().GetMilliseconds();
}

bool QueryPerformanceCounter(int64_t* count)
{
    *count = GetSystemClock().ReadPerformanceCounter();
    return true;
}

bool QueryPerformanceFrequency(int64_t* frequency)
{
    *frequency = GetSystemClock().GetPerformanceFrequency();
    return true;
}

uint64_t ReadTimeStampCounter()
{
    return GetSystemClock().ReadTimeStampCounter();
}

int64_t ReadPerformanceCounter()
{
    return GetSystemClock().ReadPerformanceCounter();
}
