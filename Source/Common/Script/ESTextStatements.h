// The statements that carry text: "Rem" (a commented-out block whose
// statements never run), "Note" (a comment), "Log" (a line to the
// ScriptRunLog channel while the world's "VMLogEnabled" is on) and
// "LogEvent" (a line whose placeholders %0, %1 ... take the texts of its
// string functions). Texts edited in several lines are printed as several
// comment lines.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESScript.h"

// What Rem, Note and Log share: a Text edited in several lines that labels
// the statement.
class cESTextStatement : public cESScript
{
public:
    virtual CString GetText() const { return m_Text; }
    virtual void SetText(const CString& text) { m_Text = text; }

protected:
    // The text as comment lines after `prefix`.
    void WriteComment(cSourceWriter& writer, const char* prefix) const;
    // The script name and "Text" of class X.
    template <class X>
    static void DeclareText(tClass<X>& c, const char* scriptName);

private:
    CString m_Text;
};

class cESRem : public cESTextStatement
{
    DECLARE_CLASS(cESRem, cESScript);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;

    tESNodeList<cESProcedure>& GetProcedures() { return m_Procedures; }

    // "Text", "Procedures".
    static void DeclareClass(cClass1& c);

private:
    tESNodeList<cESProcedure> m_Procedures;
};

class cESNote : public cESTextStatement
{
    DECLARE_CLASS(cESNote, cESScript);

public:
    void WriteSource(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
};

// The line is the running event's name, "  >>>  " and the text.
class cESLog : public cESTextStatement
{
    DECLARE_CLASS(cESLog, cESScript);

public:
    bool Execute(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    static void DeclareClass(cClass1& c);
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
