// The statements that carry text: "Rem" (a commented-out block whose
// statements never run), "Note" (a comment), "Log" (a line to the
// ScriptRunLog channel while the world's "VMLogEnabled" is on) and
// "LogEvent" (a line whose placeholders %0, %1 ... take the texts of its
// string functions). Texts edited in several lines are printed as several
// comment lines.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESScript.h"

class cESRem : public cESScript
{
    DECLARE_CLASS(cESRem, cESScript);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetText() const { return m_Text; }
    virtual void SetText(const CString& text) { m_Text = text; }
    tESNodeList<cESProcedure>& GetProcedures() { return m_Procedures; }

    // "Text", "Procedures".
    static void DeclareClass(cClass1& c);

private:
    CString m_Text;
    tESNodeList<cESProcedure> m_Procedures;
};

class cESNote : public cESScript
{
    DECLARE_CLASS(cESNote, cESScript);

public:
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetText() const { return m_Text; }
    virtual void SetText(const CString& text) { m_Text = text; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Text;
};

// The line is the running event's name, "  >>>  " and the text.
class cESLog : public cESScript
{
    DECLARE_CLASS(cESLog, cESScript);

public:
    bool Execute(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetText() const { return m_Text; }
    virtual void SetText(const CString& text) { m_Text = text; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Text;
};

// Every string function is asked in order, and the i-th replaces each "%i"
// in the text, so with eleven functions "%10" is already spoilt by "%1".
class cESLogEvent : public cESScript
{
    DECLARE_CLASS(cESLogEvent, cESScript);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetLog() const { return m_Log; }
    virtual void SetLog(const CString& log) { m_Log = log; }
    tESNodeList<cESStringReturn>& GetStrings() { return m_Strings; }

    // The line the statement logs.
    CString FormatLine(cESContext* context);

    // "Log", "String".
    static void DeclareClass(cClass1& c);

private:
    CString m_Log;
    tESNodeList<cESStringReturn> m_Strings;
};
