// The conditions of the script language itself: comparisons of two integer
// or two float value functions, and the combinations "&&", "||" and "!".
// All are filed under the group class cESCScript ("Script").
//
// The order in which operands are evaluated is part of the behaviour, since
// an operand may draw a synchronised random number: "<" and ">" evaluate
// Value2 before Value1, every other comparison Value1 first; "&&" and "||"
// stop at the first item that decides. A missing operand makes a comparison
// false without evaluating the other one.
#pragma once

#include "Common/Script/ESFunctions.h"

// The group class of the script conditions; cannot be created by name.
class cESCScript : public cESCondition
{
    DECLARE_CLASS(cESCScript, cESCondition);

public:
    ~cESCScript() override = 0;

    static void DeclareClass(cClass1& c);
};

// Two owned operands of family F (cESFInt or cESFFloat) and the comparison's
// text: Value1's text ("??" when missing), the operator, Value2's text.
template <class F>
class tESCComparison : public cESCScript
{
public:
    void WriteSource(cSourceWriter& writer) const override;

    virtual F* GetValue1() const { return m_Value1.Get(); }
    virtual void SetValue1(F* value) { m_Value1.Set(value); }
    virtual F* GetValue2() const { return m_Value2.Get(); }
    virtual void SetValue2(F* value) { m_Value2.Set(value); }

protected:
    virtual const char* GetOperatorText() const = 0;
    bool HasOperands() const { return m_Value1.Get() && m_Value2.Get(); }

    template <class X>
    static void DeclareOperands(tClass<X>& c, const char* scriptName);

private:
    tESOwnedNode<F> m_Value1;
    tESOwnedNode<F> m_Value2;
};

extern template class tESCComparison<cESFInt>;
extern template class tESCComparison<cESFFloat>;

// Declares a comparison class: its operand family, its script name (in the
// .cpp) and its operator text.
#define VANTREL_ES_COMPARISON(X, Family, OperatorText)                                                               \
    class X : public tESCComparison<Family>                                                                          \
    {                                                                                                                \
        DECLARE_CLASS(X, cESCScript);                                                                                \
                                                                                                                     \
    public:                                                                                                          \
        bool Evaluate(cESContext* context) override;                                                                \
        static void DeclareClass(cClass1& c);                                                                        \
                                                                                                                     \
    protected:                                                                                                       \
        const char* GetOperatorText() const override { return OperatorText; }                                       \
    }

VANTREL_ES_COMPARISON(cESCNumLess, cESFInt, " < ");
VANTREL_ES_COMPARISON(cESCNumGreater, cESFInt, " > ");
VANTREL_ES_COMPARISON(cESCNumEquals, cESFInt, " == ");
VANTREL_ES_COMPARISON(cESCNumNotEquals, cESFInt, " != ");
// Ordered comparisons: any comparison with a NaN is false; equality is exact.
VANTREL_ES_COMPARISON(cESCNumLessFloat, cESFFloat, " < ");
VANTREL_ES_COMPARISON(cESCNumGreaterFloat, cESFFloat, " > ");
VANTREL_ES_COMPARISON(cESCNumEqualsFloat, cESFFloat, " == ");

#undef VANTREL_ES_COMPARISON

// What "&&" and "||" share: a list of owned conditions run in order, one
// nesting level deeper, until one answers the deciding value (false for
// "&&", true for "||"); the opposite when none does, also for an empty list.
// Printed as nothing when empty, else "(", the items joined by the
// operator, ")".
class cESCCombination : public cESCScript
{
public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;

    tESNodeList<cESCondition>& GetConditions() { return m_Conditions; }

protected:
    cESCCombination(bool deciding, const char* separator) : m_Deciding(deciding), m_Separator(separator) {}
    // The script name and the list property of class X.
    template <class X>
    static void DeclareCombination(tClass<X>& c, const char* scriptName, const char* listName);

private:
    tESNodeList<cESCondition> m_Conditions;
    bool m_Deciding;
    const char* m_Separator;
};

class cESCAnd : public cESCCombination
{
    DECLARE_CLASS(cESCAnd, cESCScript);

public:
    cESCAnd() : cESCCombination(false, " && ") {}

    // "AndConditions".
    static void DeclareClass(cClass1& c);
};

class cESCOr : public cESCCombination
{
    DECLARE_CLASS(cESCOr, cESCScript);

public:
    cESCOr() : cESCCombination(true, " || ") {}

    // "OrConditions".
    static void DeclareClass(cClass1& c);
};

// "!": the negation of Condition; false without one. Printed as "!" and the
// condition's text ("??" when missing).
class cESCNot : public cESCScript
{
    DECLARE_CLASS(cESCNot, cESCScript);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual cESCondition* GetCondition() const { return m_Condition.Get(); }
    virtual void SetCondition(cESCondition* condition) { m_Condition.Set(condition); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESCondition> m_Condition;
};
