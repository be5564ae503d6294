// cESDebugManager: keeps the breakpoints that the editor's event debugger
// sets on events, tells the editor whether any is set, and owns the
// debugger's window. An event run that begins while some breakpoint is set
// (and one the user steps through) asks it before each statement whether to
// stop there; a statement stops on a breakpoint of its event's source row
// (the row the debugger last listed it on). Then the break hook shows the
// event, the statement and the run's locals in the window and waits for the
// user. The profiler hook enters a node's class in the code profiler; no run
// calls it.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

class cESContext;
class cESDebug;
class cESEvent;
struct cESCallFrame;

// The editor's event debugger window.
class cEventDebugWindow
{
public:
    virtual ~cEventDebugWindow() = default;
    virtual void ShowEventSource(cESEvent* event) = 0;
    // Shows the stopped statement's text and mark with the context's
    // locals; answers the user's choice: 0 step, 1 step over the event,
    // 2 go on, 3 step into.
    virtual int ShowBreak(const cESContext* context, int32_t mark, const CString& sourceText) = 0;
};

// One breakpoint; the three texts are the debugger's condition fields.
struct cESBreakpoint
{
    CString variable;
    CString property;
    CString value;
    int32_t statement = -1; // the position the debugger matches its current statement against
};
using ESBreakpoints = tArray<cESBreakpoint>;

class cESDebugManager
{
public:
    // Made on first use (the main window then takes the keyboard focus) and
    // kept to the end of the program.
    static cESDebugManager* Instance();
    static void DeleteInstance();

    cESDebugManager(const cESDebugManager&) = delete;
    cESDebugManager& operator=(const cESDebugManager&) = delete;
    virtual ~cESDebugManager();

    // The event's breakpoints, or null.
    ESBreakpoints* FindBreakpoints(const CString& eventName) const;
    // The event's breakpoints, made empty when it has none yet.
    ESBreakpoints* GetBreakpoints(const CString& eventName);
    // Recomputes whether some event has a breakpoint; the editor calls it
    // after every change.
    void RefreshAnySet();
    // The names of the events that have a breakpoint array, in the map's order.
    std::vector<CString> GetEventNames() const;
    // Read by every event run as it begins: a static, so that asking costs no call.
    static bool IsAnySet() { return s_AnySet; }

    // Owned from now on (null deletes the one held).
    void SetDebugWindow(cEventDebugWindow* window);
    cEventDebugWindow* GetDebugWindow() const { return m_Window; }

    // Before a statement of a watched frame runs: the break hook when the
    // frame steps onto it or its event has a breakpoint on its row.
    void BeforeStatement(const cESDebug* statement, const cESContext* context, cESCallFrame* frame);
    // The break hook: shows the frame's event, the statement and the
    // context's locals in the window and sets the frame's step fields from
    // the user's choice (an unknown answer goes on). Without a window
    // nothing happens.
    void OnBreak(const cESDebug* statement, const cESContext* context, cESCallFrame* frame);
    // The profiler hook: enters the node's class in the code profiler under
    // its category, once, and keeps the block's index in the node.
    static void EnterProfiler(cESDebug* node);

private:
    cESDebugManager();

    bool HasBreakpoint(const cESEvent& event, int32_t row) const;

    cEventDebugWindow* m_Window = nullptr; // owned
    tHashMap<ESBreakpoints*, CString, kDefaultHashBuckets> m_Breakpoints; // owned values
    static inline bool s_AnySet = false;
};
