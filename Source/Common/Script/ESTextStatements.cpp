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

// A text edited in several lines as comment lines: each carriage return
// starts a new line that begins with "// ".
CString CommentLines(const CString& text)
{
    CString lines(text);
    lines.Replace("\r", "\r// ");
    lines.Replace('\r', '\n');
    return lines;
}

// "Text", edited in a multi-line box and labelling the statement.
template <class X>
void DeclareText(tClass<X>& c, const char* scriptName)
{
    SetScriptName(c, scriptName);
    SetLabelProperty(c, "Text");
    c.AddProperty("Text", &X::GetText, &X::SetText).SetAttribute(kAttrEditor, new cMultilineTextEditorAttribute);
}
} // namespace

bool cESRem::Run(cESContext*, cESCallFrame*) { return false; }

void cESRem::WriteSource(cSourceWriter& writer) const { writer.Write("//REM: " + CommentLines(m_Text)); }

void cESRem::DeclareClass(cClass1& c)
{
    DeclareText(c, "Rem");
    AddNodeListProperty(c, "Procedures", &cESRem::m_Procedures);
}

void cESNote::WriteSource(cSourceWriter& writer) const { writer.Write("// " + CommentLines(m_Text)); }

void cESNote::DeclareClass(cClass1& c) { DeclareText(c, "Note"); }

bool cESLog::Execute(cESContext* context)
{
    if (!IsVMLogEnabled())
        return false;
    const CString event = context ? context->GetText() : CString();
    ScriptRunLog.Print(event + kLogSeparator + CommentLines(m_Text));
    return true;
}

void cESLog::WriteSource(cSourceWriter& writer) const { writer.Write("// " + CommentLines(m_Text)); }

void cESLog::DeclareClass(cClass1& c) { DeclareText(c, "Log"); }

CString cESLogEvent::FormatLine(cESContext* context)
{
    CString line(m_Log);
    for (int i = 0; i < m_Strings.Count(); ++i)
    {
        cESStringReturn* function = m_Strings.At(i);
        if (!function)
            continue;
        CString placeholder;
        placeholder.Format("%%%d", i);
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
