#include "Common/System/Time.h"

#include "Common/System/ExitCleanup.h"
#include "Common/System/Startup.h"
#include "Common/System/TimerServer.h"
#include "Platform/Win32/SystemClock.h"

#include <new>

namespace
{
// Visual-server slots of the calibration (every 100 ms) and of the tick (every 10 ms).
constexpr int kCalibrationSlot = 17;
constexpr int kTickSlot = 20;
constexpr int32_t kTickStep = 10;

cTime* s_Time = nullptr;

int64_t StampsSinceInit(const cTime& time)
{
    return static_cast<int64_t>(ReadTimeStampCounter()) - time.stampStart;
}
} // namespace

// The clock registers its calibration and tick on the visual timer server,
// which the pass finds built; made here, no later reader can make it earlier.
STARTUP_STEP(kStartupTimerServers, "game clock", [] { cTime::Instance(); }, nullptr);

// A reader running before the timer servers exist (a log line written by a
// static constructor) gets no clock rather than one registered on a server
// whose slot lists are not built yet.
cTime* cTime::Instance()
{
    if (!s_Time && AreTimerServersBuilt())
    {
        s_Time = new (std::nothrow) cTime(VisualTimerServer);
        if (s_Time)
            AddExitCleanup(&cTime::DeleteInstance);
    }
    return s_Time;
}

cTime* cTime::Existing()
{
    return s_Time;
}

void cTime::DeleteInstance()
{
    delete s_Time;
    s_Time = nullptr;
}

cTime::cTime(cTimerServer& server) : m_Server(server)
{
    pauseShiftedStart = static_cast<int32_t>(timeGetTime());
    start = static_cast<int32_t>(timeGetTime());
    Init();
}

cTime::~cTime()
{
    m_Server.RemoveCallbacks(this);
}

void cTime::Init()
{
    m_Server.AddTimer(kCalibrationSlot, this, &cTime::Calibrate);
    m_Server.AddTimer(kTickSlot, this, &cTime::Tick10ms);
    stampStart = static_cast<int64_t>(ReadTimeStampCounter());
    counterStart = ReadPerformanceCounter();
}

int32_t cTime::GetMs() const
{
    if (stampRate == 0)
        return 0;
    const double ms = static_cast<double>(StampsSinceInit(*this)) * 1000.0 / static_cast<double>(stampRate);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(ms)));
}

double cTime::GetSeconds() const
{
    if (stampRate == 0)
        return 0.0;
    return static_cast<double>(StampsSinceInit(*this)) / static_cast<double>(stampRate);
}

int32_t cTime::GetRealTime() const
{
    return static_cast<int32_t>(timeGetTime());
}

uint32_t cTime::Calibrate(int)
{
    const int64_t stamps = StampsSinceInit(*this);
    const int64_t counted = ReadPerformanceCounter() - counterStart;
    int64_t frequency = 0;
    QueryPerformanceFrequency(&frequency);
    // No counter tick yet: nothing to measure against.
    if (counted > 0)
        stampRate = static_cast<int64_t>(static_cast<double>(frequency) / static_cast<double>(counted) *
                                         static_cast<double>(stamps));
    return 0;
}

uint32_t cTime::Tick10ms(int)
{
    tickCount += kTickStep;
    return 0;
}

void cTime::RecordPause()
{
    paused = true;
    pauseShiftedStart = static_cast<int32_t>(static_cast<uint32_t>(pauseShiftedStart) - timeGetTime());
}

void cTime::RecordResume()
{
    paused = false;
    pauseShiftedStart = static_cast<int32_t>(static_cast<uint32_t>(pauseShiftedStart) + timeGetTime());
}
