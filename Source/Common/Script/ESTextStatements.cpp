/*
 * Carries text into the printed source or the script log. Rem, Note and Log share one text and one
 * way of turning it into comment lines; LogEvent instead builds its line from a template and the
 * results of its string functions.
 */
#include "Common/Script/ESTextStatements.h"

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/ScriptServices.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/LogChannel.h"

IMPLEMENT_CLASS(cESRem);
IMPLEMENT_CLASS(cESNote);
IMPLEMENT_CLASS(cESLog);
IMPLEMENT_CLASS(cESLogEvent);

namespace
{
const char* const kLogSeparator = "  >>>  ";
const char* const kCommentPrefix = "// ";

// A text edited in several lines as comment lines: each carriage return
// starts a new line that begins with "// ".
CString CommentLines(const CString& text)
{
    CString lines(text);
    // The prefix goes in while the carriage returns are still there to be found; the second step
    // then makes them line feeds. "a\rb" becomes "a\n// b", and the first line gets its prefix
    // from the caller.
    lines.Replace("\r", "\r// ");
    lines.Replace('\r', '\n');
    return lines;
}
} // namespace

void cESTextStatement::WriteComment(cSourceWriter& writer, const char* prefix) const
{
    writer.Write(prefix + CommentLines(m_Text));
}

template <class X>
void cESTextStatement::DeclareText(tClass<X>& c, const char* scriptName)
{
    SetScriptName(c, scriptName);
    SetLabelProperty(c, "Text");
    c.AddProperty("Text", &X::GetText, &X::SetText).SetAttribute(kAttrEditor, new cMultilineTextEditorAttribute);
}

// Overridden to do nothing, so the held statements are kept and declared as a property but not
// reached by a run.
bool cESRem::Run(cESContext*, cESCallFrame*) { return false; }

void cESRem::WriteSource(cSourceWriter& writer) const { WriteComment(writer, "//REM: "); }

void cESRem::DeclareClass(cClass1& c)
{
    DeclareText(c, "Rem");
    AddNodeListProperty(c, "Procedures", &cESRem::m_Procedures);
}

void cESNote::WriteSource(cSourceWriter& writer) const { WriteComment(writer, kCommentPrefix); }

void cESNote::DeclareClass(cClass1& c) { DeclareText(c, "Note"); }

bool cESLog::Execute(cESContext* context)
{
    // Checked first, so a disabled log costs no text building.
    if (!IsVMLogEnabled())
        return false;
    const CString event = context ? context->GetText() : CString();
    ScriptRunLog.Print(event + kLogSeparator + CommentLines(GetText()));
    return true;
}

void cESLog::WriteSource(cSourceWriter& writer) const { WriteComment(writer, kCommentPrefix); }

void cESLog::DeclareClass(cClass1& c) { DeclareText(c, "Log"); }

CString cESLogEvent::FormatLine(cESContext* context)
{
    // Works on a copy, so the placeholders in m_Log are there again for the next run.
    CString line(m_Log);
    for (int i = 0; i < m_Strings.Count(); ++i)
    {
        cESStringReturn* function = m_Strings.At(i);
        // An empty slot leaves its placeholder in the line and keeps its index, so later functions
        // still match their numbers.
        if (!function)
            continue;
        CString placeholder;
        // "%%" prints one percent sign, so index 0 gives "%0".
        placeholder.Format("%%%d", i);
        // The function is evaluated even when the text holds no placeholder for it.
        line.Replace(placeholder, function->GetString(context));
    }
    return line;
}

bool cESLogEvent::Execute(cESContext* context)
{
    ScriptRunLog.Print(FormatLine(context));
    return true;
}

void cESLogEvent::WriteParameters(cSourceWriter& writer) const { writer.Write(m_Log); }

void cESLogEvent::DeclareClass(cClass1& c)
{
    SetScriptName(c, "LogEvent");
    c.AddProperty("Log", &cESLogEvent::GetLog, &cESLogEvent::SetLog);
    AddNodeListProperty(c, "String", &cESLogEvent::m_Strings);
}
