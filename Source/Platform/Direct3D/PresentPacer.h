// How often a device shows its frames.
//
// Direct3D's default presentation interval shows at most one frame per
// vertical retrace: in full screen the flip waits for it, in a window the
// desktop compositor paces the copy. OpenGL drivers differ: one takes a swap
// interval of 1 and waits, one offers no swap interval (software rendering,
// a virtual frame buffer), one takes it and ignores it (vertical sync forced
// off). Unpaced, the program's loop draws frames nobody sees and keeps a core
// busy.
//
// The device asks the driver to wait, and the pacer checks that it does: a
// run of presentations clearly faster than the refresh shows that the swaps
// do not wait, and from then on the pacer waits itself. The first run goes
// unpaced while it is measured, so a device's first frames (the blank ones
// shown at its creation) are never held back. The pacer waits by sleeping
// until the frame's slot; slots lie one refresh period apart, and a late
// frame moves the next slot instead of letting another frame follow it at
// once. Only presentation waits: the game's clocks run on real time and do
// not see any of this.
#pragma once

#include <chrono>

// The time the pacer reads and sleeps on; tests drive a clock of their own.
class cPresentClock
{
public:
    using tTime = std::chrono::steady_clock::time_point;

    virtual ~cPresentClock() = default;
    virtual tTime Now() const = 0;
    virtual void SleepUntil(tTime time) = 0;

    // The machine's monotonic clock; sleeping blocks the calling thread.
    static cPresentClock& Real();
};

class cPresentPacer
{
public:
    using tTime = cPresentClock::tTime;
    using tDuration = std::chrono::steady_clock::duration;

    // Assumed when the display does not tell its refresh rate.
    static constexpr unsigned kDefaultRefreshHz = 60;
    // Presentations of a driver's run that the check measures.
    static constexpr int kCheckedRun = 30;

    explicit cPresentPacer(cPresentClock& clock = cPresentClock::Real());

    // How presentations go from now on. `waitForRetrace`: at most one per
    // refresh (false: each at once, the immediate interval); `refreshHz`:
    // the display's rate, 0 when unknown. A driver once found not to wait
    // stays found out.
    void Configure(bool waitForRetrace, unsigned refreshHz);

    // Sleeps until the frame's slot when the pacer paces itself, and sets
    // the next frame's.
    void BeforePresent();
    // The frame is shown: checks the driver while it is trusted.
    void AfterPresent();

    bool PacesItself() const { return m_WaitForRetrace && m_DriverFoundNotWaiting; }

private:
    void CheckTheDriver(tTime now);

    cPresentClock& m_Clock;
    bool m_WaitForRetrace = false;
    bool m_DriverFoundNotWaiting = false;
    tDuration m_Period;
    // The earliest time the next frame may be shown.
    tTime m_NextSlot;
    // The check's run: when it began and the presentations since.
    tTime m_RunStart;
    int m_RunLength = 0;
};
