#include "Game/ScriptFunctions/ScriptTimers.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityHost.h"

#include <vector>

IMPLEMENT_CLASS(cSTimer);
IMPLEMENT_CLASS(cTTimer);
IMPLEMENT_CLASS(cTStartTimer);
IMPLEMENT_CLASS(cTPauseTimer);
IMPLEMENT_CLASS(cTResumeTimer);
IMPLEMENT_CLASS(cTGetTimerValue);

namespace
{
constexpr cEnumEntry kTimerStatuses[] = {{cTimerStatusEnum::eStopped, "\"Stopped\""},
                                         {cTimerStatusEnum::eRunning, "\"Running\""}};

// Sets the status of the named stopwatch; false without one.
bool SetScriptTimerStatus(const CString& name, int status)
{
    cSTimer* timer = FindScriptTimer(name);
    if (!timer)
        return false;
    timer->SetStatus(status);
    return true;
}

template <class X>
void AddTimerNameProperty(tClass<X>& c)
{
    SetLabelProperty(c, "TimerName");
    c.AddProperty("TimerName", &X::GetTimerName, &X::SetTimerName)
        .SetAttribute(kAttrEnum, new cPredefVarTypesEnumTimers);
}
} // namespace

CString cTimerStatusEnum::GetText() const { return MakeValuedEnumText(kTimerStatuses); }

// ---------------------------------------------------------------- cSTimer

// Every stopwatch's status and count, side by side, and the one slot-12
// callback that counts them while any stopwatch exists. A stopwatch that
// goes leaves its place to the last one, so the counts stay packed. Only
// scripts read the counts, and the world's scripts run on slot 12 from a
// callback made before any stopwatch, so they see every stopwatch counted
// at the same point of the tick as when each had a callback of its own.
class cStopwatchTicker
{
public:
    struct cCount
    {
        int status;
        int time;
    };

    static cStopwatchTicker& Instance()
    {
        // Never destroyed: the script globals delete their stopwatches at exit.
        static cStopwatchTicker& s_Ticker = *new cStopwatchTicker;
        return s_Ticker;
    }

    void Join(cSTimer& timer)
    {
        if (m_Counts.empty())
            GameLogicTimerServer.AddTimer(cSTimer::kTickSlot, this, &cStopwatchTicker::Tick);
        timer.m_Place = int(m_Counts.size());
        m_Counts.push_back({cTimerStatusEnum::eRunning, 0});
        m_Timers.push_back(&timer);
    }

    void Leave(const cSTimer& timer)
    {
        const auto place = size_t(timer.m_Place);
        m_Counts[place] = m_Counts.back();
        m_Timers[place] = m_Timers.back();
        m_Timers[place]->m_Place = timer.m_Place;
        m_Counts.pop_back();
        m_Timers.pop_back();
        if (m_Counts.empty())
            GameLogicTimerServer.RemoveCallbacks(this);
    }

    cCount& CountOf(const cSTimer& timer) { return m_Counts[size_t(timer.m_Place)]; }

    // One tenth more for each running stopwatch while a level is played.
    uint32_t Tick(int)
    {
        if (!GetEntityHost().IsGameRunning())
            return 0;
        for (cCount& count : m_Counts)
            count.time += count.status == cTimerStatusEnum::eRunning ? 1 : 0;
        return 0;
    }

private:
    std::vector<cCount> m_Counts;
    std::vector<cSTimer*> m_Timers; // the stopwatch at each place of m_Counts
};

cSTimer::cSTimer() { cStopwatchTicker::Instance().Join(*this); }

cSTimer::~cSTimer() { cStopwatchTicker::Instance().Leave(*this); }

int cSTimer::GetStatus() const { return cStopwatchTicker::Instance().CountOf(*this).status; }

void cSTimer::SetStatus(int status) { cStopwatchTicker::Instance().CountOf(*this).status = status; }

int cSTimer::GetTime() const { return cStopwatchTicker::Instance().CountOf(*this).time; }

void cSTimer::SetTime(int time) { cStopwatchTicker::Instance().CountOf(*this).time = time; }

void cSTimer::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.Timer");
    SetLabelProperty(c, "Name");
    c.AddProperty("Status", &cSTimer::GetStatus, &cSTimer::SetStatus)
        .SetAttribute(kAttrEnum, new cTimerStatusEnum)
        .SetAttribute(kAttrReadOnly, new cAttribute);
    c.AddProperty("Time", &cSTimer::GetTime, &cSTimer::SetTime);
}

cSTimer* FindScriptTimer(const CString& name)
{
    return ObjectCast<cSTimer>(cESGlobalVariables::Instance()->Find(name));
}

// ---------------------------------------------------------------- statements

void cTTimer::WriteParameters(cSourceWriter& writer) const { writer.Write(m_TimerName); }

void cTTimer::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Timer");
    AddTimerNameProperty<cTTimer>(c);
}

bool cTStartTimer::Execute(cESContext*)
{
    cESGlobalVariables* globals = cESGlobalVariables::Instance();
    cObject* held = globals->Find(GetTimerName());
    cSTimer* timer = ObjectCast<cSTimer>(held);
    if (held && !timer)
        return false;
    if (!timer)
    {
        timer = new cSTimer;
        timer->SetName(GetTimerName());
        globals->Add(GetTimerName(), timer, true);
    }
    timer->SetTime(0);
    timer->SetStatus(cTimerStatusEnum::eRunning);
    return true;
}

void cTStartTimer::DeclareClass(cClass1& c) { SetScriptName(c, "Timer.Start"); }

bool cTPauseTimer::Execute(cESContext*) { return SetScriptTimerStatus(GetTimerName(), cTimerStatusEnum::eStopped); }

void cTPauseTimer::DeclareClass(cClass1& c) { SetScriptName(c, "Timer.Pause"); }

bool cTResumeTimer::Execute(cESContext*) { return SetScriptTimerStatus(GetTimerName(), cTimerStatusEnum::eRunning); }

void cTResumeTimer::DeclareClass(cClass1& c) { SetScriptName(c, "Timer.Resume"); }

int cTGetTimerValue::GetInt(cESContext*)
{
    if (m_TimerName.IsEmpty())
        return GetEntityHost().GetWorldGameTime();
    const cSTimer* timer = FindScriptTimer(m_TimerName);
    return timer ? timer->GetTime() : 0;
}

void cTGetTimerValue::WriteParameters(cSourceWriter& writer) const { writer.Write(m_TimerName); }

void cTGetTimerValue::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Timer.GetValue");
    AddTimerNameProperty<cTGetTimerValue>(c);
}
