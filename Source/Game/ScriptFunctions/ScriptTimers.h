// Named stopwatches for level scripts. A stopwatch (cSTimer) lives as the
// global script variable of its name, so it is saved with the other global
// variables; it counts tenths of a second of game-logic time while a level
// is played and it runs. "Timer.Start", "Timer.Pause" and "Timer.Resume"
// act on it by name, "Timer.GetValue" reads it (an empty name reads the
// world's GameTime instead).
//
//     Timer.Start(Intro)
//     If (Timer.GetValue(Intro) > 50) ...
//
// A global variable of that name holding something else is left alone.
#pragma once

#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESFunctions.h"

#include <cstdint>

// "Status": "#0;0 - "Stopped"|#1;1 - "Running"|".
class cTimerStatusEnum : public cEnumAttribute
{
public:
    enum eStatus : int
    {
        eStopped = 0,
        eRunning = 1,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "Script.Timer": made running at 0; ticks on game-logic slot 12 for its
// whole life. Every stopwatch ticks from one slot-12 callback, which asks
// once a tick whether a level is played and then counts the running ones;
// a level may hold thousands, and their counts sit side by side there
// rather than in each object.
class cSTimer : public cNamedObject
{
    DECLARE_CLASS(cSTimer, cNamedObject);

public:
    static constexpr int kTickSlot = 12;

    cSTimer();
    ~cSTimer() override;
    cSTimer(const cSTimer&) = delete;
    cSTimer& operator=(const cSTimer&) = delete;

    virtual int GetStatus() const;
    virtual void SetStatus(int status);
    virtual int GetTime() const;
    virtual void SetTime(int time);

    static void DeclareClass(cClass1& c);

private:
    int m_Place = 0; // where the ticker keeps this stopwatch's count
    friend class cStopwatchTicker;
};

// The stopwatch of that global variable; null when there is none or it
// holds something else.
cSTimer* FindScriptTimer(const CString& name);

// "Timer": the group of the three timer statements; executing it does nothing.
class cTTimer : public cESProcedure
{
    DECLARE_CLASS(cTTimer, cESProcedure);

public:
    // TimerName, bare.
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetTimerName() const { return m_TimerName; }
    virtual void SetTimerName(const CString& name) { m_TimerName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_TimerName;
};

// "Timer.Start": the stopwatch (made when missing) restarts from 0.
class cTStartTimer : public cTTimer
{
    DECLARE_CLASS(cTStartTimer, cTTimer);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Timer.Pause": the stopwatch stops; false without one.
class cTPauseTimer : public cTTimer
{
    DECLARE_CLASS(cTPauseTimer, cTTimer);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Timer.Resume": the stopwatch runs on; false without one.
class cTResumeTimer : public cTTimer
{
    DECLARE_CLASS(cTResumeTimer, cTTimer);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Timer.GetValue": the stopwatch's tenths (0 without one); the world's
// GameTime (hundredths) for an empty name.
class cTGetTimerValue : public cESFInt
{
    DECLARE_CLASS(cTGetTimerValue, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetTimerName() const { return m_TimerName; }
    virtual void SetTimerName(const CString& name) { m_TimerName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_TimerName;
};
