/*
 * Runs the branching statements of a script and prints them back as source text. If and Switch
 * pick a list of owned statements by a condition or an integer and run it with the caller's
 * context and frame; their result tells whether there was a branch to take, not how its statements
 * fared. Printing goes note first, then the head line, then the nested lists one level deeper.
 * Each class files its own fields as named properties on top of the shared note.
 */
#include "Common/Script/ESBranches.h"

#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"

IMPLEMENT_CLASS(cESIf);
IMPLEMENT_CLASS(cESCase);
IMPLEMENT_CLASS(cESSwitch);

namespace
{
// The statements one level deeper.
template <class T>
void WriteBlock(cSourceWriter& writer, const tESNodeList<T>& statements)
{
    writer.Indent();
    WriteStatementLines(writer, statements);
    writer.Outdent();
}
} // namespace

void cESNotedStatement::WriteNoteLine(cSourceWriter& writer) const
{
    if (!m_Note.IsEmpty())
        writer.WriteLine("// " + m_Note);
}

// The classes here name cESScript as their parent in DECLARE_CLASS, not this shared base, so each
// DeclareClass has to call this itself.
template <class X>
void cESNotedStatement::DeclareNote(tClass<X>& c, const char* scriptName)
{
    SetScriptName(c, scriptName);
    SetLabelProperty(c, "Note");
    c.AddProperty("Note", &X::GetNote, &X::SetNote);
}

// Until operands are set the comparison is false, so a fresh If takes its Else list.
cESIf::cESIf() : m_Condition(new cESCNumEquals) {}

bool cESIf::Run(cESContext* context, cESCallFrame* frame)
{
    cESCondition* condition = m_Condition.Get();
    if (!condition)
        return false;
    RunStatements(context, frame, condition->Run(context, frame) ? m_Then : m_Else);
    return true;
}

void cESIf::WriteSource(cSourceWriter& writer) const
{
    WriteNoteLine(writer);
    writer.Write(GetScriptName());
    writer.Write("(");
    WriteNodeSource(writer, m_Condition.Get(), "");
    writer.WriteLine(") THEN");
    WriteBlock(writer, m_Then);
    if (m_Else.IsEmpty())
        return;
    writer.WriteLine("ELSE");
    WriteBlock(writer, m_Else);
}

void cESIf::Reset()
{
    ResetStatements(m_Then);
    ResetStatements(m_Else);
}

void cESIf::DeclareClass(cClass1& c)
{
    DeclareNote(c, "If");
    AddNodeProperty(c, "Condition", &cESIf::m_Condition);
    AddNodeListProperty(c, "Then", &cESIf::m_Then);
    AddNodeListProperty(c, "Else", &cESIf::m_Else);
}

bool cESCase::Run(cESContext* context, cESCallFrame* frame)
{
    RunStatements(context, frame, m_Procedures);
    return true;
}

void cESCase::WriteSource(cSourceWriter& writer) const
{
    WriteNoteLine(writer);
    CString head;
    // GetString() is needed because "%s" reads a plain character pointer from the variable
    // arguments, not a CString object.
    head.Format("%s(%d)", GetScriptName().GetString(), m_Value);
    writer.WriteLine(head);
    WriteBlock(writer, m_Procedures);
}

void cESCase::Reset() { ResetStatements(m_Procedures); }

void cESCase::DeclareClass(cClass1& c)
{
    DeclareNote(c, "Case");
    c.AddProperty("Value", &cESCase::GetValue, &cESCase::SetValue);
    AddNodeListProperty(c, "Procedures", &cESCase::m_Procedures);
}

bool cESSwitch::Run(cESContext* context, cESCallFrame* frame)
{
    cESFInt* value = m_Value.Get();
    if (!value)
        return false;
    // Read once before the loop, so a value function that draws a random number draws just one.
    // With 3 and cases 1, 3, 3 the second case runs, the third is passed over and the result is
    // true; with 5 nothing runs and the result is false.
    const int chosen = value->GetInt(context);
    for (int i = 0; i < m_Cases.Count(); ++i)
    {
        cESCase* match = m_Cases.At(i);
        if (match && match->GetValue() == chosen)
        {
            match->Run(context, frame);
            return true;
        }
    }
    return false;
}

void cESSwitch::WriteSource(cSourceWriter& writer) const
{
    WriteNoteLine(writer);
    writer.Write(GetScriptName());
    writer.Write("(");
    WriteNodeSource(writer, m_Value.Get(), "");
    writer.WriteLine(")");
    WriteBlock(writer, m_Cases);
}

void cESSwitch::Reset() { ResetStatements(m_Cases); }

void cESSwitch::DeclareClass(cClass1& c)
{
    DeclareNote(c, "Switch");
    AddNodeProperty(c, "Value", &cESSwitch::m_Value);
    AddNodeListProperty(c, "Case", &cESSwitch::m_Cases);
}
