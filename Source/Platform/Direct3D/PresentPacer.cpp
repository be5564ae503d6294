#include "Platform/Direct3D/PresentPacer.h"

#include <algorithm>
#include <thread>

namespace
{
class cSteadyPresentClock : public cPresentClock
{
public:
    tTime Now() const override { return std::chrono::steady_clock::now(); }
    void SleepUntil(tTime time) override { std::this_thread::sleep_until(time); }
};

// A swap started up to a period / kOnTimeShare after its slot is on time: a
// sleep wakes a little late, and the slots must not drift by it.
constexpr int kOnTimeShare = 8;
// A driver's run shown in less than this share of its refresh periods did
// not wait for the retraces. A driver that waits may queue two or three
// frames before it blocks, and still needs nine tenths of the periods.
constexpr int kRunShareNumerator = 3;
constexpr int kRunShareDenominator = 4;

cPresentPacer::tDuration RefreshPeriod(unsigned refreshHz)
{
    const unsigned rate = refreshHz > 0 ? refreshHz : cPresentPacer::kDefaultRefreshHz;
    return std::chrono::duration_cast<cPresentPacer::tDuration>(std::chrono::seconds(1)) / rate;
}
} // namespace

cPresentClock& cPresentClock::Real()
{
    static cSteadyPresentClock clock;
    return clock;
}

cPresentPacer::cPresentPacer(cPresentClock& clock) : m_Clock(clock), m_Period(RefreshPeriod(0)) {}

void cPresentPacer::Configure(bool waitForRetrace, unsigned refreshHz)
{
    m_WaitForRetrace = waitForRetrace;
    m_Period = RefreshPeriod(refreshHz);
    m_NextSlot = tTime();
    m_RunLength = 0;
}

void cPresentPacer::BeforePresent()
{
    if (!PacesItself())
        return;
    if (m_Clock.Now() < m_NextSlot)
        m_Clock.SleepUntil(m_NextSlot);
    // From the swap's start: a software renderer's swap finishes the frame
    // and copies it, which takes a part of the period of its own.
    m_NextSlot = std::max(m_NextSlot + m_Period, m_Clock.Now() + m_Period - m_Period / kOnTimeShare);
}

void cPresentPacer::AfterPresent()
{
    if (m_WaitForRetrace && !PacesItself())
        CheckTheDriver(m_Clock.Now());
}

void cPresentPacer::CheckTheDriver(tTime now)
{
    if (m_RunLength++ == 0)
    {
        m_RunStart = now;
        return;
    }
    if (m_RunLength <= kCheckedRun)
        return;
    if ((now - m_RunStart) * kRunShareDenominator < m_Period * kCheckedRun * kRunShareNumerator)
    {
        m_DriverFoundNotWaiting = true;
        m_NextSlot = now + m_Period;
    }
    m_RunStart = now;
    m_RunLength = 1;
}
