// cTime: the program's single real-time clock.
//
// GetMs answers the milliseconds since the clock started, counted on the
// processor's time-stamp counter, whose rate is measured again every 100 ms
// against the performance counter (slot 17 of the visual timer server); the
// three timer servers take their source time from it every frame. Until the
// first calibration (the visual server's first step) GetMs answers 0, then
// it jumps to the real time since Init, which the servers' 2000 ms cap
// absorbs. The clock also gives the multimedia millisecond time for short
// real-time spans, counts 10-ms ticks of the visual server (slot 20) and
// records the game pause.
#pragma once

#include <cstdint>

class cTimerServer;

class cTime
{
public:
    // The clock, created on first use on VisualTimerServer; null while the
    // timer servers are not built yet.
    static cTime* Instance();
    // The clock when it exists already; null otherwise (creates nothing).
    static cTime* Existing();

    // Registers the calibration and the tick on `server`, then starts counting.
    explicit cTime(cTimerServer& server);
    virtual ~cTime();
    cTime(const cTime&) = delete;
    cTime& operator=(const cTime&) = delete;

    // Milliseconds since Init (low 32 bits); 0 before the first calibration.
    int32_t GetMs() const;
    // Seconds since Init; 0 before the first calibration.
    double GetSeconds() const;
    // The multimedia millisecond time.
    int32_t GetRealTime() const;

    // Visual-server callbacks: slot 17 (every 100 ms) and slot 20 (every 10 ms).
    uint32_t Calibrate(int slot);
    uint32_t Tick10ms(int slot);

    // The game pause: the pause-shifted start moves forward by every paused span.
    void RecordPause();
    void RecordResume();

    // Read directly by the console and the profiler.
    int32_t pauseShiftedStart = 0; // multimedia time at start, shifted by pauses
    int32_t start = 0;             // multimedia time at start
    bool paused = false;
    int64_t counterStart = 0;      // performance counter at Init
    int64_t stampStart = 0;        // time-stamp counter at Init
    int64_t stampRate = 0;         // time-stamp ticks per second; 0 until calibrated
    int32_t tickCount = 0;         // +10 every 10 ms of visual-server time

private:
    void Init();
    static void DeleteInstance();

    cTimerServer& m_Server;
};
