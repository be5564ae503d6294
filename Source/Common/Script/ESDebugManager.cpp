/*
 * Decides, before a watched statement runs, whether to stop there, and turns the user's answer
 * into step fields on the frame. BeforeStatement stops for a step or for a breakpoint whose row
 * equals the statement's mark; OnBreak shows the stop and writes back the answer, which the
 * frame's next statement reads. Breakpoints are held by event name, and the static flag that makes
 * new runs watched follows their changes only through RefreshAnySet.
 */
#include "Common/Script/ESDebugManager.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Script/ESContext.h"
#include "Common/Script/ESDebug.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/ExitCleanup.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/Wnd.h"

namespace
{
cESDebugManager* s_DebugManager = nullptr;

// The frame's step fields for each answer of the window.
struct cStepChoice
{
    bool step;
    bool stepOverEvent;
    bool stepInto;
};
// Indexed by the answer of ShowBreak, so the order of the rows is fixed and kGoOn has to match the
// row without a step.
const cStepChoice kStepChoices[] = {
    {true, false, false},  // 0: step
    {true, true, false},   // 1: step over the event
    {false, false, false}, // 2: go on
    {true, false, true},   // 3: step into
};
constexpr int kGoOn = 2;
} // namespace

cESDebugManager* cESDebugManager::Instance()
{
    if (!s_DebugManager)
    {
        s_DebugManager = new cESDebugManager;
        AddExitCleanup(&cESDebugManager::DeleteInstance);
    }
    return s_DebugManager;
}

void cESDebugManager::DeleteInstance()
{
    delete s_DebugManager;
    s_DebugManager = nullptr;
}

cESDebugManager::cESDebugManager()
{
    CWinApp* application = AfxGetApp();
    if (CWnd* main = application ? application->GetMainWnd() : nullptr)
        main->SetFocus();
}

cESDebugManager::~cESDebugManager()
{
    delete m_Window;
    m_Breakpoints.DeleteAll();
    // The flag is static and outlives the manager; left set, it would keep new event runs watched.
    s_AnySet = false;
}

ESBreakpoints* cESDebugManager::FindBreakpoints(const CString& eventName) const
{
    return m_Breakpoints.Find(eventName);
}

ESBreakpoints* cESDebugManager::GetBreakpoints(const CString& eventName)
{
    if (ESBreakpoints* breakpoints = m_Breakpoints.Find(eventName))
        return breakpoints;
    auto* breakpoints = new ESBreakpoints;
    m_Breakpoints.Add(eventName, breakpoints);
    return breakpoints;
}

void cESDebugManager::RefreshAnySet()
{
    s_AnySet = false;
    tHashMap<ESBreakpoints*, CString, kDefaultHashBuckets>::iterator it(m_Breakpoints);
    while (it.Next())
    {
        // GetBreakpoints can leave an empty array in the map, so the count decides, not the
        // presence of an entry.
        if (it.GetValue()->count > 0)
        {
            s_AnySet = true;
            return;
        }
    }
}

std::vector<CString> cESDebugManager::GetEventNames() const
{
    std::vector<CString> names;
    tHashMap<ESBreakpoints*, CString, kDefaultHashBuckets>::iterator it(m_Breakpoints);
    while (it.Next())
        names.push_back(it.GetKey());
    return names;
}

void cESDebugManager::SetDebugWindow(cEventDebugWindow* window)
{
    // Without this test, setting the held window again would delete it and keep the dangling
    // pointer.
    if (window == m_Window)
        return;
    delete m_Window;
    m_Window = window;
}

bool cESDebugManager::HasBreakpoint(const cESEvent& event, int32_t row) const
{
    // An unlisted statement has mark -1, which is also a new breakpoint's default, so the two
    // would match without this test.
    if (row < 0)
        return false;
    const ESBreakpoints* breakpoints = m_Breakpoints.Find(event.GetName());
    for (int i = 0; breakpoints && i < breakpoints->count; ++i)
        if ((*breakpoints)[i].statement == row)
            return true;
    return false;
}

void cESDebugManager::BeforeStatement(const cESDebug* statement, const cESContext* context, cESCallFrame* frame)
{
    if (!m_Window || !frame || !frame->event || !statement)
        return;
    // With stepEvent set to event A, statements in a frame for event B are not stepped onto,
    // though a breakpoint in B still stops.
    const bool stepped = frame->step && (!frame->stepEvent || frame->stepEvent == frame->event);
    if (stepped || HasBreakpoint(*frame->event, statement->GetDebuggerMark()))
        OnBreak(statement, context, frame);
}

void cESDebugManager::OnBreak(const cESDebug* statement, const cESContext* context, cESCallFrame* frame)
{
    if (!m_Window || !frame)
        return;
    // Listing the event marks its statements with their rows afresh.
    m_Window->ShowEventSource(frame->event);
    cSourceWriter writer;
    if (statement)
        statement->WriteSource(writer);
    int choice = m_Window->ShowBreak(context, statement ? statement->GetDebuggerMark() : -1, writer.GetText());
    if (choice < 0 || choice > 3)
        choice = kGoOn;
    const cStepChoice& step = kStepChoices[choice];
    // Statement lists started later with this frame read this flag to choose the watched path,
    // without which the step fields would go unread.
    frame->watched = true;
    frame->step = step.step;
    frame->stepEvent = step.stepOverEvent ? frame->event : nullptr;
    frame->stepInto = step.stepInto;
}

void cESDebugManager::EnterProfiler(cESDebug* node)
{
    cCodeProfiler* profiler = cCodeProfiler::Instance();
    const CString name = node->GetClass()->GetName();
    // Nodes of one class share a block: the first adds it under the category's block, later ones
    // find it by name.
    int slot = profiler->FindBlockIndex(name);
    if (slot < 0)
        slot = profiler->AddBlock(new cCodeProfilerBlock(name, profiler->GetBlock(node->GetCategory())));
    node->SetProfilerSlot(slot);
}
