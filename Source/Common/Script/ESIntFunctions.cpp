/*
 * Computes the integers that scripts ask for through GetInt, from constants, random draws,
 * arithmetic, machine variables and the return value. Evaluation is recursive: an operand or bound
 * is itself an integer function and receives the same context. A function with nothing to work on
 * answers -1, which a caller cannot tell from a computed -1. The writer methods print the tree as
 * text without evaluating it.
 */
#include "Common/Script/ESIntFunctions.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Common/System/Random.h"

#include <climits>
#include <cstdint>

IMPLEMENT_CLASS(cESFIntConst);
IMPLEMENT_CLASS(cESFIntConstRnd);
IMPLEMENT_CLASS(cESFIntAdd);
IMPLEMENT_CLASS(cESFIntMul);
IMPLEMENT_CLASS(cESFIntDiv);
IMPLEMENT_CLASS(cESFIntByVar);
IMPLEMENT_CLASS(cESFGetReturnValue);

namespace
{
// The result of an operation or lookup that has nothing to work on.
constexpr int kNoValue = -1;
const char* const kMissingOperand = "???";

CString Decimal(int value)
{
    CString text;
    text.Format("%d", value);
    return text;
}
} // namespace

int cESFIntConst::GetInt(cESContext*) { return m_Value; }

void cESFIntConst::WriteSource(cSourceWriter& writer) const { writer.Write(Decimal(m_Value)); }

void cESFIntConst::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IntConst");
    c.AddProperty("Value", &cESFIntConst::GetValue, &cESFIntConst::SetValue);
}

int cESFIntConstRnd::GetInt(cESContext* context)
{
    // The bound is evaluated before the draw, so when Valure2 is itself a random function its draw
    // comes first in the stream.
    const int upper = m_Valure2.Get() ? m_Valure2.Get()->GetInt(context) : m_Value;
    return cRandom::Instance()->RandomLogged(cRandom::eSelvorthWeapon, 0, upper);
}

void cESFIntConstRnd::WriteParameters(cSourceWriter& writer) const
{
    if (m_Valure2.Get())
        m_Valure2.Get()->WriteSource(writer);
    else
        writer.Write(Decimal(m_Value));
}

void cESFIntConstRnd::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IntConstRandom");
    c.AddProperty("Value", &cESFIntConstRnd::GetValue, &cESFIntConstRnd::SetValue);
    c.AddProperty("Valure2", &cESFIntConstRnd::GetValure2, &cESFIntConstRnd::SetValure2);
}

int cESFIntOperands::GetInt(cESContext* context)
{
    if (!m_Variable1.Get() || !m_Variable2.Get())
        return kNoValue;
    // Two statements fix the order. As arguments of one call the operands could be evaluated in
    // either order, and two random operands could then swap their draws.
    const int first = m_Variable1.Get()->GetInt(context);
    const int second = m_Variable2.Get()->GetInt(context);
    return Combine(first, second);
}

void cESFIntOperands::WriteSource(cSourceWriter& writer) const
{
    writer.Write(GetScriptName() + "(");
    WriteNodeSource(writer, m_Variable1.Get(), kMissingOperand);
    WriteNodeSource(writer, m_Variable2.Get(), kMissingOperand);
    writer.Write(")");
}

// The operations name cESFInt as their base in DECLARE_CLASS, not cESFIntOperands, so the shared
// operand properties are declared for each class X.
template <class X>
void cESFIntOperands::DeclareOperands(tClass<X>& c, const char* scriptName)
{
    SetScriptName(c, scriptName);
    c.AddProperty("Variable1", &X::GetVariable1, &X::SetVariable1);
    c.AddProperty("Variable2", &X::GetVariable2, &X::SetVariable2);
}

// Two's-complement wrap-around, computed without signed overflow.
int cESFIntAdd::Combine(int first, int second) const
{
    return static_cast<int>(static_cast<uint32_t>(first) + static_cast<uint32_t>(second));
}

void cESFIntAdd::DeclareClass(cClass1& c) { DeclareOperands(c, "IntAdd"); }

int cESFIntMul::Combine(int first, int second) const
{
    // Unsigned arithmetic keeps the low 32 bits: 65536 * 65536 gives 0, and 65536 * 32768 gives
    // INT_MIN.
    return static_cast<int>(static_cast<uint32_t>(first) * static_cast<uint32_t>(second));
}

void cESFIntMul::DeclareClass(cClass1& c) { DeclareOperands(c, "IntMul"); }

int cESFIntDiv::Combine(int first, int second) const
{
    if (second == 0)
        return 0;
    // The true quotient, 2147483648, does not fit an int, and the plain division would be
    // undefined behaviour that traps on x86.
    if (first == INT_MIN && second == -1)
        return INT_MIN;
    // Rounds toward zero: -7 / 2 gives -3, not -4.
    return first / second;
}

void cESFIntDiv::DeclareClass(cClass1& c) { DeclareOperands(c, "IntDiv"); }

// A variable may hold any integer function, among them one that reads the
// same variable again (a hand-made save file can hold one): the nesting limit
// ends such a loop.
int cESFIntByVar::GetInt(cESContext* context)
{
    auto* function = ObjectCast<cESFInt>(GetContextVariable(context, m_VariableName));
    if (!function)
        return kNoValue;
    // Must stay alive until the nested GetInt has returned, because its lifetime is the level
    // being counted. Past the limit the answer is -1, the same as for a missing variable.
    const cESNestingScope level(context);
    return level ? function->GetInt(context) : kNoValue;
}

void cESFIntByVar::WriteSource(cSourceWriter& writer) const { writer.Write("IntFromVar:" + Quoted(m_VariableName)); }

void cESFIntByVar::DeclareClass(cClass1& c)
{
    SetScriptName(c, "IntFromVar");
    c.AddProperty("VariableName", &cESFIntByVar::GetVariableName, &cESFIntByVar::SetVariableName)
        .SetAttribute(kAttrEnum, new cPredefVarTypesEnumVariables);
}

int cESFGetReturnValue::GetInt(cESContext* context)
{
    cESVirtualMachine* machine = context ? context->GetMachine() : nullptr;
    // A return value of another class casts to null and so ends in the same -1 as having no
    // machine.
    const cInt* value = machine ? ObjectCast<cInt>(machine->GetReturnValue()) : nullptr;
    return value ? value->GetValue() : kNoValue;
}

void cESFGetReturnValue::DeclareClass(cClass1& c) { SetScriptName(c, "GetReturnValue"); }
