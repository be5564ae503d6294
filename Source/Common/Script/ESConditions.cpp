/*
 * Evaluates the script's comparisons and logical combinations and prints them as source text. A
 * comparison first checks that both operands are there, then reads them through the context in a
 * fixed order; a combination runs its child conditions in list order and stops at the deciding
 * one, so later children have no effect. Comparisons implement Evaluate, while the combinations
 * and the negation override Run, because they must pass the call frame on to their children.
 * Printing recurses through the same owned nodes.
 */
#include "Common/Script/ESConditions.h"

#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"

// The shared bases tESCComparison and cESCCombination have no entry here: the classes built on
// them name cESCScript as their parent instead.
IMPLEMENT_CLASS(cESCScript);
IMPLEMENT_CLASS(cESCNumLess);
IMPLEMENT_CLASS(cESCNumGreater);
IMPLEMENT_CLASS(cESCNumEquals);
IMPLEMENT_CLASS(cESCNumNotEquals);
IMPLEMENT_CLASS(cESCNumLessFloat);
IMPLEMENT_CLASS(cESCNumGreaterFloat);
IMPLEMENT_CLASS(cESCNumEqualsFloat);
IMPLEMENT_CLASS(cESCAnd);
IMPLEMENT_CLASS(cESCOr);
IMPLEMENT_CLASS(cESCNot);

namespace
{
const char* const kMissingNode = "??";
} // namespace

// The destructor is pure virtual, yet every derived destructor still calls it, so it needs this
// body to link.
cESCScript::~cESCScript() = default;

void cESCScript::DeclareClass(cClass1& c) { SetScriptName(c, "Script"); }

template <class F>
void tESCComparison<F>::WriteSource(cSourceWriter& writer) const
{
    WriteNodeSource(writer, m_Value1.Get(), kMissingNode);
    writer.Write(GetOperatorText());
    WriteNodeSource(writer, m_Value2.Get(), kMissingNode);
}

template <class F>
template <class X>
void tESCComparison<F>::DeclareOperands(tClass<X>& c, const char* scriptName)
{
    SetScriptName(c, scriptName);
    c.AddProperty("Value1", &X::GetValue1, &X::SetValue1);
    c.AddProperty("Value2", &X::GetValue2, &X::SetValue2);
}

// The header declares these two instantiations extern and the member bodies are only here, so an
// operand family added there needs its own line here too.
template class tESCComparison<cESFInt>;
template class tESCComparison<cESFFloat>;

bool cESCNumLess::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    // The local pins the order. C++ does not say which side of "<" is evaluated first, so a single
    // expression could swap the operands' random draws.
    const int second = GetValue2()->GetInt(context);
    return GetValue1()->GetInt(context) < second;
}

bool cESCNumGreater::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    const int second = GetValue2()->GetInt(context);
    return GetValue1()->GetInt(context) > second;
}

bool cESCNumEquals::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    // Value1 goes into the local here, the reverse of the integer "<" and ">"; making them uniform
    // would change which operand gets which random number.
    const int first = GetValue1()->GetInt(context);
    return first == GetValue2()->GetInt(context);
}

bool cESCNumNotEquals::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    const int first = GetValue1()->GetInt(context);
    return first != GetValue2()->GetInt(context);
}

bool cESCNumLessFloat::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    const float first = GetValue1()->GetFloat(context);
    return first < GetValue2()->GetFloat(context);
}

bool cESCNumGreaterFloat::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    const float first = GetValue1()->GetFloat(context);
    return first > GetValue2()->GetFloat(context);
}

bool cESCNumEqualsFloat::Evaluate(cESContext* context)
{
    if (!HasOperands())
        return false;
    const float first = GetValue1()->GetFloat(context);
    return first == GetValue2()->GetFloat(context);
}

void cESCNumLess::DeclareClass(cClass1& c) { DeclareOperands(c, "<"); }
void cESCNumGreater::DeclareClass(cClass1& c) { DeclareOperands(c, ">"); }
void cESCNumEquals::DeclareClass(cClass1& c) { DeclareOperands(c, "=="); }
void cESCNumNotEquals::DeclareClass(cClass1& c) { DeclareOperands(c, "!="); }
// The float classes need script names of their own, since "<", ">" and "==" are taken by the
// integer ones. The printed operator is the same for both families, so the source text does not
// show which one is used.
void cESCNumLessFloat::DeclareClass(cClass1& c) { DeclareOperands(c, "<float"); }
void cESCNumGreaterFloat::DeclareClass(cClass1& c) { DeclareOperands(c, ">float"); }
void cESCNumEqualsFloat::DeclareClass(cClass1& c) { DeclareOperands(c, "==float"); }

// The items one nesting level deeper; when the run stops on the way, the
// answer is the opposite of the deciding value.
bool cESCCombination::Run(cESContext* context, cESCallFrame* frame)
{
    // A named object, so that the deeper level lasts until the function returns and covers the run
    // of every item.
    const cESNestingScope level(context);
    if (!level)
        return false;
    for (int i = 0; i < m_Conditions.Count(); ++i)
    {
        // Empty positions are skipped and decide nothing. For the items true, empty, false, "&&"
        // passes the first two and returns false at the third, while "||" returns true at the
        // first.
        cESCondition* item = m_Conditions.At(i);
        if (item && item->Run(context, frame) == m_Deciding)
            return m_Deciding;
    }
    return !m_Deciding;
}

// Each present item's text is followed by the operator unless it holds the
// last position, so an empty last position leaves a trailing operator.
void cESCCombination::WriteSource(cSourceWriter& writer) const
{
    if (m_Conditions.IsEmpty())
        return;
    writer.Write("(");
    for (int i = 0; i < m_Conditions.Count(); ++i)
    {
        if (const cESCondition* item = m_Conditions.At(i))
        {
            item->WriteSource(writer);
            if (i != m_Conditions.Count() - 1)
                writer.Write(m_Separator);
        }
    }
    writer.Write(")");
}

template <class X>
void cESCCombination::DeclareCombination(tClass<X>& c, const char* scriptName, const char* listName)
{
    SetScriptName(c, scriptName);
    // The list lives in the base, so both operators share the storage and differ only in the
    // property name they file it under.
    AddNodeListProperty(c, listName, &cESCCombination::m_Conditions);
}

void cESCAnd::DeclareClass(cClass1& c) { DeclareCombination(c, "&&", "AndConditions"); }

void cESCOr::DeclareClass(cClass1& c) { DeclareCombination(c, "||", "OrConditions"); }

bool cESCNot::Run(cESContext* context, cESCallFrame* frame)
{
    const cESNestingScope level(context);
    // The order of the tests matters: the condition is checked before it is called, and a missing
    // one gives false instead of being negated to true. A condition that is present but answers
    // false, such as a comparison lacking an operand, does turn into true.
    return level && m_Condition.Get() && !m_Condition.Get()->Run(context, frame);
}

void cESCNot::WriteSource(cSourceWriter& writer) const
{
    writer.Write("!");
    WriteNodeSource(writer, m_Condition.Get(), kMissingNode);
}

void cESCNot::DeclareClass(cClass1& c)
{
    SetScriptName(c, "!");
    AddNodeProperty(c, "Condition", &cESCNot::m_Condition);
}
