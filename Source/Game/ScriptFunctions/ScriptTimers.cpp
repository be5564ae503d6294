#include "Game/ScriptFunctions/ScriptTimers.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityHost.h"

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

cSTimer::cSTimer() { GameLogicTimerServer.AddTimer(kTickSlot, this, &cSTimer::Tick); }

cSTimer::~cSTimer() { GameLogicTimerServer.RemoveCallbacks(this); }

uint32_t cSTimer::Tick(int)
{
    if (m_Status == cTimerStatusEnum::eRunning && GetEntityHost().IsGameRunning())
        ++m_Time;
    return 0;
}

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
