#include "Common/Script/ESVirtualMachine.h"

#include "Common/Script/ESContext.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/StringUtils.h"

#include <exception>

IMPLEMENT_CLASS(cESVirtualMachine);

namespace
{
const char* const kThisUnit = "ThisUnit";
const char* const kThisSquad = "ThisSquad";
// The meetings of an error by the runs of the scripts, counted apart from
// the helpers' below them.
const char* const kScriptRunMeetings = "script run";

// The event runs under way: an event's statements may run another event, of
// this machine or of another one. Scripts run on the main thread only.
int g_RunsUnderWay = 0;

class cRunUnderWay
{
public:
    cRunUnderWay() { ++g_RunsUnderWay; }
    ~cRunUnderWay() { --g_RunsUnderWay; }
    cRunUnderWay(const cRunUnderWay&) = delete;
    cRunUnderWay& operator=(const cRunUnderWay&) = delete;
};
} // namespace

cESVirtualMachine::cESVirtualMachine() : m_Events(new tEvents), m_EventGeneration(GetEventGeneration()) {}

cESVirtualMachine::~cESVirtualMachine() = default;

void cESVirtualMachine::RefreshEvents()
{
    if (m_EventGeneration == GetEventGeneration())
        return;
    m_EventGeneration = GetEventGeneration();
    m_Events.reset(new tEvents);
    for (const CString& name : m_AttachedNames)
    {
        if (cESEvent* event = cESGlobalEvents::FindEvent(name))
            m_Events->Add(GetEventKeyName(event->GetName()), event);
    }
}

void cESVirtualMachine::AttachEvent(const CString& name)
{
    cESEvent* event = cESGlobalEvents::FindEvent(name);
    if (!event)
    {
        PostScriptError("VM: '" + name + "' event not found");
        return;
    }
    RefreshEvents();
    m_AttachedNames.Add(name);
    m_Events->Add(GetEventKeyName(event->GetName()), event);
}

void cESVirtualMachine::AttachEvents(const CString& names)
{
    for (const CString& name : SplitNames(names))
        AttachEvent(name);
}

void cESVirtualMachine::DetachEvents()
{
    m_AttachedNames.Clear();
    m_Events.reset(new tEvents);
}

int cESVirtualMachine::GetAttachedEventCount()
{
    RefreshEvents();
    return m_Events->rows.count;
}

CString cESVirtualMachine::GetAttachedEventName(int index)
{
    RefreshEvents();
    return index >= 0 && index < m_Events->rows.count ? m_Events->GetKey(index) : CString();
}

cESEvent* cESVirtualMachine::GetAttachedEvent(const CString& key)
{
    RefreshEvents();
    const int index = m_Events->IndexOf(key);
    if (index < 0)
    {
        PostScriptError(key + " not found");
        return nullptr;
    }
    return m_Events->rows[index];
}

void cESVirtualMachine::RunEvents(int mask)
{
    if (!IsScriptRunningEnabled())
        return;
    cESContext context(this);
    for (int i = 0; i < GetAttachedEventCount(); ++i)
    {
        cESEvent* event = m_Events->rows[i];
        if (event->GetType() & mask)
            RunEvent(&context, event, nullptr);
    }
    static const CString lastEvent(kLastEventName);
    RunEventByName(lastEvent, false);
    RemoveTemporaryVariables();
}

void cESVirtualMachine::RunEventByName(const CString& key, bool keepTemporaries)
{
    if (!IsScriptRunningEnabled())
        return;
    RefreshEvents();
    const int index = m_Events->IndexOf(key);
    if (index < 0)
        return;
    cESContext context(this);
    RunEvent(&context, m_Events->rows[index], nullptr);
    if (!keepTemporaries)
        RemoveTemporaryVariables();
}

// A break ends this event's run. Any other error below a statement is a
// fault of the data behind the script (a name no table holds, an effect an
// entity names that its server lacks, a path refused): its script message
// is written, and the run that meets it first passes it on, out of the
// pass, to whoever drives it; in the editor form the designer is told
// instead, once, and the machine goes on with its next event. Met again at
// a later tick, it ends the run without a word. An error a helper below
// raised at its own first meeting (one that every tick would meet again) is
// that first meeting here too, and goes on.
void cESVirtualMachine::RunEvent(cESContext* context, cESEvent* event, cESCallFrame* frame)
{
    const bool topLevel = context->IsOutsideStatements();
    if (topLevel)
        context->BeginTopLevelRun();
    context->SetEvent(event);
    const cRunUnderWay run;
    try
    {
        event->Run(context, frame);
    }
    catch (const cESBreakException&)
    {
    }
    catch (const cException& error)
    {
        FailRun(context, error);
    }
    catch (const std::exception& error)
    {
        // The standard error goes on as itself; its text stands for it in the editor's box.
        FailRun(context, cException(error.what(), kSimpleExceptionKind));
    }
    context->EndEventRun(topLevel);
}

void cESVirtualMachine::FailRun(const cESContext* context, const cException& error)
{
    // Played, a run inside another one's statements (a subroutine, an event
    // a statement raised on another machine) lets the error through whole:
    // the outermost run writes it, the context still naming the statement
    // that failed, and alone decides whether this is its first meeting.
    if (g_RunsUnderWay > 1 && !cDataErrors::IsEditorForm())
        throw;
    ReportFailure(context, error.GetMessage());
    cDataErrors::PassOnOnceAbove(error, kScriptRunMeetings);
}

void cESVirtualMachine::ReportFailure(const cESContext* context, const CString& message)
{
    const cESDebug* statement = context->GetStatement();
    PostScriptError("Event '" + context->GetText() + "': " +
                    (statement ? statement->GetScriptName() : CString("a statement")) + " failed: " + message);
}

void cESVirtualMachine::SetVariable(const CString& name, cObject* object, int flags)
{
    cVMVar* variable = m_Variables.Find(name);
    const bool wasTemporary = variable && (variable->flags & kVarTemporary);
    if (variable)
    {
        if (variable->object && variable->object != object && (variable->flags & kVarOwned))
            delete variable->object;
        variable->object = object;
        variable->flags = flags;
    }
    else
        m_Variables.Add(name, new cVMVar{object, flags});
    const bool isTemporary = flags & kVarTemporary;
    if (isTemporary && !wasTemporary)
        m_TemporaryNames.Add(name);
    else if (wasTemporary && !isTemporary)
        ForgetTemporary(name);
}

void cESVirtualMachine::ForgetTemporary(const CString& name)
{
    for (int i = 0; i < m_TemporaryNames.count; ++i)
    {
        if (m_TemporaryNames[i] == name)
        {
            m_TemporaryNames.RemoveAt(i, false);
            return;
        }
    }
}

cObject* cESVirtualMachine::GetVariable(const CString& name) const
{
    if (const cVMVar* variable = m_Variables.Find(name))
        return variable->object;
    return cESGlobalVariables::Instance()->Find(name);
}

void cESVirtualMachine::RemoveTemporaryVariables()
{
    for (const CString& name : m_TemporaryNames)
        m_Variables.Remove(name);
    m_TemporaryNames.Clear();
}

void cESVirtualMachine::RemoveAllVariables()
{
    m_Variables.RemoveAll();
    m_TemporaryNames.Clear();
    m_ThisUnit = nullptr;
    m_ThisSquad = nullptr;
}

CString cESVirtualMachine::GetVariableName(int index) const
{
    return index >= 0 && index < m_Variables.GetCount() ? m_Variables.KeyAt(index) : CString();
}

cObject* cESVirtualMachine::GetVariableObject(int index) const
{
    return index >= 0 && index < m_Variables.GetCount() ? m_Variables.GetAt(index)->object : nullptr;
}

// Only an object the machine neither owns nor drops is kept: an owned or
// temporary one may be deleted while the cache still points at it, and a
// global variable can be removed by any script.
cObject* cESVirtualMachine::GetOwnerVariable(const char* name, cObject*& cache)
{
    // Asked for on every row of a squad table: once cached, no name is built.
    if (cache)
        return cache;
    const cVMVar* variable = m_Variables.Find(name);
    if (!variable)
        return cESGlobalVariables::Instance()->Find(name);
    if (!(variable->flags & (kVarOwned | kVarTemporary)))
        cache = variable->object;
    return variable->object;
}

cObject* cESVirtualMachine::GetThisUnit() { return GetOwnerVariable(kThisUnit, m_ThisUnit); }

cObject* cESVirtualMachine::GetThisSquad() { return GetOwnerVariable(kThisSquad, m_ThisSquad); }

void cESVirtualMachine::DeclareClass(cClass1& c) { SetScriptName(c, "VirtualMachine"); }
