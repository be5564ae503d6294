// cESDebug and the three bases of every script node: cESProcedure (a
// statement: something that is executed), cESFunction (a value function)
// and cESCondition (a condition).
//
// An event script is a tree of such nodes, each a reflected object: made by
// class name, edited property by property, stored in a level's .events file,
// printed as script text and run by its event. A node's script name is the
// text of its class's name attribute (20), else its class name, so
// "Unit.SetPanicMode" prints as Unit.SetPanicMode(...). Statements override
// Execute, conditions Evaluate; the families of value functions add their
// own evaluation (ESFunctions.h).
//
// The three bases are filed under cObject in the class tree (the debugger
// base has no metaclass of its own); statements, value functions and
// conditions below them are filed under their group classes.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/Script/ESContext.h"
#include "Common/Script/NodeList.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cSourceWriter;

class cESDebug : public cObject
{
public:
    // What the node does in a run; the result tells a condition's truth and
    // is ignored for everything else. False here.
    virtual bool Run(cESContext* context, cESCallFrame* frame);
    // Appends the node's script text; nothing here.
    virtual void WriteSource(cSourceWriter& writer) const;
    // Empty here.
    virtual CString GetScriptName() const;
    // The text between the parentheses of the default script text; nothing here.
    virtual void WriteParameters(cSourceWriter& writer) const;
    // Called when the node's event is read into a collection; nodes holding
    // statements pass it on.
    virtual void Reset();
    // How the editor groups script classes: "Functions" or "Conditions".
    virtual CString GetCategory() const;

    // The debugger's mark: the source row the node was last listed on in
    // its event (-1 before), which its breakpoints name. A run only reads
    // it, and only in a frame the debugger watches.
    int32_t GetDebuggerMark() const { return m_DebuggerMark; }
    void SetDebuggerMark(int32_t mark) { m_DebuggerMark = mark; }
    // Listing an event for the debugger writes its text, which leaves the
    // nodes as they are; only the row they were listed on changes.
    void MarkSourceRow(int32_t row) const { m_DebuggerMark = row; }
    // The profiler hook's slot; a run never reads or changes it.
    int32_t GetProfilerSlot() const { return m_ProfilerSlot; }
    void SetProfilerSlot(int32_t slot) { m_ProfilerSlot = slot; }

protected:
    // The class's name attribute, else its class name.
    CString GetClassScriptName() const;
    // The default script text: the script name, "(", the parameters, ")".
    void WriteCall(cSourceWriter& writer) const;

private:
    mutable int32_t m_DebuggerMark = -1;
    int32_t m_ProfilerSlot = -1;
};

class cESProcedure : public cESDebug
{
    DECLARE_CLASS(cESProcedure, cObject);

public:
    // Execute; the frame is not passed on.
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;
    CString GetScriptName() const override;
    // The statement's work; false here.
    virtual bool Execute(cESContext* context);

    static void DeclareClass(cClass1& c);
};

class cESFunction : public cESDebug
{
    DECLARE_CLASS(cESFunction, cObject);

public:
    void WriteSource(cSourceWriter& writer) const override;
    CString GetScriptName() const override;

    static void DeclareClass(cClass1& c);
};

class cESCondition : public cESDebug
{
    DECLARE_CLASS(cESCondition, cObject);

public:
    // Evaluate; the frame is not passed on.
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;
    CString GetScriptName() const override;
    CString GetCategory() const override;

    virtual CString GetNote() const { return m_Note; }
    virtual void SetNote(const CString& note) { m_Note = note; }
    // The condition's truth; false here.
    virtual bool Evaluate(cESContext* context);

    // "Note" (String).
    static void DeclareClass(cClass1& c);

private:
    CString m_Note;
};

// Runs one statement of a list under the run's limits; false once the run
// has stopped. Watched, the statement first asks the debugger whether to
// stop. Every node that runs statements goes through RunStatements.
template <bool Watched>
bool RunListedStatement(cESContext* context, cESCallFrame* frame, cESDebug* statement);

template <bool Watched, class T>
void RunEachStatement(cESContext* context, cESCallFrame* frame, const tESNodeList<T>& statements)
{
    for (int i = 0; i < statements.Count(); ++i)
    {
        if (!RunListedStatement<Watched>(context, frame, statements.At(i)))
            return;
    }
}

// Runs the statements in order (the count read again after each), skipping
// empty positions, one nesting level deeper; stops as soon as the run does.
// Whether the debugger watches is settled once for the list: only a break,
// which happens in a watched frame alone, changes it.
template <class T>
void RunStatements(cESContext* context, cESCallFrame* frame, const tESNodeList<T>& statements)
{
    const cESNestingScope level(context);
    if (!level)
        return;
    if (frame && frame->watched) [[unlikely]]
        RunEachStatement<true>(context, frame, statements);
    else
        RunEachStatement<false>(context, frame, statements);
}

// A statement's script text on a line of its own: an empty line follows
// unless the statement completed one itself. Empty positions print nothing.
// A writer whose flag is set (the debugger's listing) marks the statement
// with the row it starts on.
void WriteStatementLine(cSourceWriter& writer, const cESDebug* statement);

template <class T>
void WriteStatementLines(cSourceWriter& writer, const tESNodeList<T>& statements)
{
    for (const T* statement : statements)
        WriteStatementLine(writer, statement);
}

template <class T>
void ResetStatements(tESNodeList<T>& statements)
{
    for (T* statement : statements)
    {
        if (statement)
            statement->Reset();
    }
}

// A held node's script text, or `missing` when there is none.
void WriteNodeSource(cSourceWriter& writer, const cESDebug* node, const char* missing);
