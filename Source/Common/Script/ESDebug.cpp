/*
 * Gives script nodes their default behaviour and carries out the one path by which a listed
 * statement runs. RunListedStatement checks the context's stop state, counts the statement, asks
 * the debugger if watched, and calls the virtual Run, which a procedure forwards to Execute and a
 * condition to Evaluate. Script text goes from WriteSource through WriteCall to the virtual name
 * and parameters. With a flagged writer, each statement also stores its row, which the debugger
 * later compares with breakpoints.
 */
#include "Common/Script/ESDebug.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"

IMPLEMENT_CLASS(cESProcedure);
IMPLEMENT_CLASS(cESFunction);
IMPLEMENT_CLASS(cESCondition);

namespace
{
const char* const kFunctionsCategory = "Functions";
const char* const kConditionsCategory = "Conditions";
} // namespace

bool cESDebug::Run(cESContext*, cESCallFrame*) { return false; }

void cESDebug::WriteSource(cSourceWriter&) const {}

CString cESDebug::GetScriptName() const { return CString(); }

void cESDebug::WriteParameters(cSourceWriter&) const {}

void cESDebug::Reset() {}

CString cESDebug::GetCategory() const { return kFunctionsCategory; }

CString cESDebug::GetClassScriptName() const
{
    const cClass* metaclass = GetClass();
    // The cast is unchecked: whatever is stored under kAttrDisplayName must be a cNameAttribute.
    if (const auto* name = static_cast<const cNameAttribute*>(metaclass->GetAttribute(kAttrDisplayName)))
        return name->GetName();
    return metaclass->GetName();
}

void cESDebug::WriteCall(cSourceWriter& writer) const
{
    writer.Write(GetScriptName());
    writer.Write("(");
    WriteParameters(writer);
    writer.Write(")");
}

// Execute gets no frame, so a node that must hand the frame to statements of its own has to
// override Run instead.
bool cESProcedure::Run(cESContext* context, cESCallFrame*) { return Execute(context); }

void cESProcedure::WriteSource(cSourceWriter& writer) const { WriteCall(writer); }

CString cESProcedure::GetScriptName() const { return GetClassScriptName(); }

bool cESProcedure::Execute(cESContext*) { return false; }

void cESProcedure::DeclareClass(cClass1& c) { SetScriptName(c, "Procedure"); }

void cESFunction::WriteSource(cSourceWriter& writer) const { WriteCall(writer); }

CString cESFunction::GetScriptName() const { return GetClassScriptName(); }

void cESFunction::DeclareClass(cClass1& c) { SetScriptName(c, "Function"); }

bool cESCondition::Run(cESContext* context, cESCallFrame*) { return Evaluate(context); }

void cESCondition::WriteSource(cSourceWriter& writer) const { WriteCall(writer); }

CString cESCondition::GetScriptName() const { return GetClassScriptName(); }

CString cESCondition::GetCategory() const { return kConditionsCategory; }

bool cESCondition::Evaluate(cESContext*) { return false; }

void cESCondition::DeclareClass(cClass1& c)
{
    SetLabelProperty(c, "Note");
    c.AddProperty("Note", &cESCondition::GetNote, &cESCondition::SetNote);
}

// The statement becomes the context's current one for as long as it runs,
// so that a limit or an error met below it names the innermost statement;
// an exception leaves it there for the machine's message.
template <bool Watched>
bool RunListedStatement(cESContext* context, cESCallFrame* frame, cESDebug* statement)
{
    // An empty position is not counted, but it still reports a stopped run so that the list ends.
    if (!statement)
        return !context || !context->IsStopped();
    if (!context)
    {
        statement->Run(nullptr, frame);
        return true;
    }
    if (context->IsStopped())
        return false;
    cESDebug* outer = context->GetStatement();
    context->SetStatement(statement);
    // The statement is set before the count because the abort message reads it: the 100001st
    // statement is named there and does not run.
    if (!context->CountStatement())
        return false;
    if constexpr (Watched)
        cESDebugManager::Instance()->BeforeStatement(statement, context, frame);
    statement->Run(context, frame);
    context->SetStatement(outer);
    return !context->IsStopped();
}

// The template's body is in this file, while the header's RunEachStatement calls it wherever a
// list is run; these instantiations let those calls link.
template bool RunListedStatement<false>(cESContext* context, cESCallFrame* frame, cESDebug* statement);
template bool RunListedStatement<true>(cESContext* context, cESCallFrame* frame, cESDebug* statement);

void WriteStatementLine(cSourceWriter& writer, const cESDebug* statement)
{
    if (!statement)
        return;
    // One count serves twice: with 4 lines before, the statement is marked with row 4, and if the
    // count is still 4 afterwards its line is ended here.
    const int lines = writer.GetLineCount();
    if (writer.GetFlag())
        statement->MarkSourceRow(lines);
    statement->WriteSource(writer);
    if (writer.GetLineCount() == lines)
        writer.WriteLine(CString());
}

void WriteNodeSource(cSourceWriter& writer, const cESDebug* node, const char* missing)
{
    if (node)
        node->WriteSource(writer);
    else
        writer.Write(missing);
}
