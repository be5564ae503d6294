/*
 * Registers the script value classes with reflection and supplies their evaluation and printing; a
 * variable read passes from the node through the run context to that context's machine.
 */
#include "Common/Script/ESFunctions.h"

#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"

IMPLEMENT_CLASS(cESFInt);
IMPLEMENT_CLASS(cESFFloat);
IMPLEMENT_CLASS(cESFCObjectPtr);
IMPLEMENT_CLASS(cESStringReturn);
IMPLEMENT_CLASS(cESFFloatConst);
IMPLEMENT_CLASS(cScriptVar);

cObject* GetContextVariable(cESContext* context, const CString& name)
{
    // A context can exist without a machine, so both links are tested before the lookup.
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    return machine ? machine->GetVariable(name) : nullptr;
}

// GetFloat is pure, but this has a body: a derived class that forgets to override it still
// compiles and yields 0.
int cESFInt::GetInt(cESContext*) { return 0; }

void cESFInt::DeclareClass(cClass1& c) { SetScriptName(c, "Int"); }

void cESFFloat::DeclareClass(cClass1& c) { SetScriptName(c, "Float"); }

cObject* cESFCObjectPtr::GetObjectPtr(cESContext*) { return nullptr; }

void cESFCObjectPtr::DeclareClass(cClass1& c) { SetScriptName(c, "cObject"); }

void cESStringReturn::DeclareClass(cClass1& c) { SetScriptName(c, "StringReturn"); }

float cESFFloatConst::GetFloat(cESContext*) { return m_Value; }

void cESFFloatConst::WriteSource(cSourceWriter& writer) const
{
    CString text;
    // Rounding affects the text only: 0.0004 prints as 0.000, while GetFloat still returns the
    // held value.
    text.Format("%.3f", m_Value);
    writer.Write(text);
}

void cESFFloatConst::DeclareClass(cClass1& c)
{
    SetScriptName(c, "FloatConst");
    c.AddProperty("Value", &cESFFloatConst::GetValue, &cESFFloatConst::SetValue);
}

// The node keeps the name and no pointer, so each evaluation asks the machine again and a replaced
// variable leaves nothing stale here.
cObject* cScriptVar::GetObjectPtr(cESContext* context) { return GetContextVariable(context, m_VarName); }

void cScriptVar::WriteSource(cSourceWriter& writer) const { writer.Write(Quoted(m_VarName)); }

void cScriptVar::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Var Object");
    c.AddProperty("VarName", &cScriptVar::GetVarName, &cScriptVar::SetVarName);
}
