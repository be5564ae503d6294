/*
 * Evaluates an integer function at the moment the statement runs and hands the plain result to the
 * machine, as its return value or as a named variable. Both statements check for a value and a
 * machine before evaluating, so a statement that cannot store draws no random number either.
 */
#include "Common/Script/ESIntStatements.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESIntFunctions.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"

IMPLEMENT_CLASS(cESSetReturnValue);
IMPLEMENT_CLASS(cESIntToVar);

bool cESSetReturnValue::Execute(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    if (!m_Value.Get() || !machine)
        return false;
    machine->SetReturnValue(new cInt(m_Value.Get()->GetInt(context)));
    return true;
}

void cESSetReturnValue::WriteParameters(cSourceWriter& writer) const { WriteNodeSource(writer, m_Value.Get(), "??"); }

void cESSetReturnValue::DeclareClass(cClass1& c)
{
    SetScriptName(c, "SetReturnVar");
    AddNodeProperty(c, "Value", &cESSetReturnValue::m_Value);
}

bool cESIntToVar::Execute(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    if (!m_Value.Get() || !machine)
        return false;
    // Storing the result rather than the function freezes it and lets a variable be computed from
    // itself: with Count at 4, IntAdd of Count and 1 stores 5, where the stored function would
    // read itself again.
    const int value = m_Value.Get()->GetInt(context);
    machine->SetVariable(m_VariableName, new cESFIntConst(value), kVarOwned | (m_Keep ? kVarKept : kVarTemporary));
    return true;
}

void cESIntToVar::WriteParameters(cSourceWriter& writer) const
{
    CString value("NULL");
    // A constant ignores its context, so it can be asked without one; other functions may need a
    // running machine and print as question marks.
    if (auto* constant = ObjectCast<cESFIntConst>(m_Value.Get()))
        value.Format("%d", constant->GetInt(nullptr));
    else if (m_Value.Get())
        value = "???";
    writer.Write(Quoted(m_VariableName) + "," + value);
}

void cESIntToVar::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IntToVar");
    c.AddProperty("VariableName", &cESIntToVar::GetVariableName, &cESIntToVar::SetVariableName)
        .SetAttribute(kAttrEnum, new cPredefVarTypesEnumVariables);
    AddNodeProperty(c, "Value", &cESIntToVar::m_Value);
    c.AddProperty("Keep", &cESIntToVar::GetKeep, &cESIntToVar::SetKeep);
}
