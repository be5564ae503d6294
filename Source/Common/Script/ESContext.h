// cESContext and cESCallFrame: what every script node receives while an
// event runs.
//
// A machine builds one context per pass (or per event run by name) and hands
// it down the whole tree: it gives the machine (and through it the owner's
// variables) and the event being run, whose name is the context's text. It also keeps the run in
// bounds, since level scripts come from users: it counts how deep statement
// lists, condition combinations and subroutine calls are nested, and how many
// statements one top-level event run has started. Past either limit the
// whole run stops, the message names the event and the statement, and the
// machine goes on with its next event; so a subroutine that calls itself ends.
//
// The break statement stops only the event run it occurs in (for a
// subroutine, the subroutine). Both stops work by the context's stop state,
// which every statement list looks at after each statement, rather than by
// unwinding the stack with an exception.
//
// When the debugger stops a run, the context is what it shows: the machine's
// variables are the stopped run's locals.
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

class cESDebug;
class cESEvent;
class cESVirtualMachine;
class cObject;

// How deep statement lists, condition combinations and subroutine calls may nest.
inline constexpr int kScriptNestingLimit = 256;
// How many statements one top-level event run may start.
inline constexpr int kScriptStatementLimit = 100000;

// Handed from an event to its statements; the step fields belong to the
// debugger's break hook (cESDebugManager::OnBreak): with `step` set the run
// stops before its next statement, in any event unless `stepEvent` names one.
struct cESCallFrame
{
    cESEvent* event = nullptr; // the event whose statements run
    int32_t debuggerMark = -1;
    bool step = false;
    cESEvent* stepEvent = nullptr;
    bool stepInto = false;
    // The statements ask the debugger before they run: the event run began
    // while some breakpoint was set, or the user stepped. Otherwise each
    // statement list costs the run one test of this flag.
    bool watched = false;

    // Back from a subroutine that ran with the copy `callee`: the stepping
    // the user chose in there goes on here, and a step over the
    // subroutine's own last statement stops at this frame's next one.
    void TakeStepsFrom(const cESCallFrame& callee)
    {
        step = callee.step;
        stepEvent = callee.stepEvent == callee.event ? event : callee.stepEvent;
        stepInto = callee.stepInto;
        watched = watched || callee.watched;
    }
};

class cESContext
{
public:
    cESContext() = default;
    explicit cESContext(cESVirtualMachine* machine) : m_Machine(machine) {}

    void SetMachine(cESVirtualMachine* machine) { m_Machine = machine; }
    cESVirtualMachine* GetMachine() const { return m_Machine; }
    // The event being run; after a pass, the last one run.
    void SetEvent(const cESEvent* event) { m_Event = event; }
    const cESEvent* GetEvent() const { return m_Event; }
    // The name of the event being run; empty before the first.
    CString GetText() const;

    // The run's local variables, for the debugger: the machine's variables
    // in its order, each holding an object or null. None without a machine.
    int GetLocalCount() const;
    CString GetLocalName(int index) const;
    cObject* GetLocal(int index) const;

    // The run has stopped: the rest of the event (or of the whole run) is skipped.
    bool IsStopped() const { return m_Stop != eRunning; }
    // Ends the event run the statement belongs to.
    void Break()
    {
        if (m_Stop == eRunning)
            m_Stop = eBreak;
    }
    // Ends the whole top-level run with a script error naming the event and
    // the statement being run.
    void Abort(const CString& reason);

    // Counts one statement about to run; false (and the run stopped) past the limit.
    bool CountStatement()
    {
        if (++m_Statements <= kScriptStatementLimit)
            return true;
        AbortAtLimit();
        return false;
    }
    // One nesting level deeper; false past the limit (which stops the run)
    // and once the run has stopped.
    bool EnterLevel();
    void LeaveLevel() { --m_Depth; }

    // The statement started last, for messages.
    cESDebug* GetStatement() const { return m_Statement; }
    void SetStatement(cESDebug* statement) { m_Statement = statement; }

    // The machine's side of an event run: a run started outside any
    // statement is a top-level one and starts with fresh counts; when it
    // ends, or when a break ends a nested run, the run goes on normally.
    bool IsOutsideStatements() const { return m_Depth == 0; }
    void BeginTopLevelRun()
    {
        m_Statements = 0;
        m_Stop = eRunning;
    }
    void EndEventRun(bool topLevel)
    {
        if (topLevel || m_Stop == eBreak)
            m_Stop = eRunning;
    }

private:
    enum eStop
    {
        eRunning,
        eBreak, // the current event run ends
        eAbort, // the whole top-level run ends
    };

    void AbortAtLimit();

    cESVirtualMachine* m_Machine = nullptr; // not owned
    const cESEvent* m_Event = nullptr;      // not owned
    eStop m_Stop = eRunning;
    int m_Depth = 0;
    int m_Statements = 0;
    cESDebug* m_Statement = nullptr; // not owned
};

// One nesting level for as long as it lives; test it before going deeper.
// A null context has no limits.
class cESNestingScope
{
public:
    explicit cESNestingScope(cESContext* context) : m_Context(context), m_Entered(!context || context->EnterLevel()) {}
    ~cESNestingScope()
    {
        if (m_Context && m_Entered)
            m_Context->LeaveLevel();
    }
    cESNestingScope(const cESNestingScope&) = delete;
    cESNestingScope& operator=(const cESNestingScope&) = delete;

    explicit operator bool() const { return m_Entered; }

private:
    cESContext* m_Context;
    bool m_Entered;
};
