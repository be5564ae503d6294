// The integer value functions of the script language itself: a constant, a
// synchronised random number, the three operations on two operands, an
// integer read from a variable, and the machine's return value.
//
// Their results are exact on every peer of a network game: addition and
// multiplication wrap around in two's complement, division truncates toward
// zero and the one quotient without a 32-bit value (INT_MIN / -1) is INT_MIN,
// and the random number comes from the synchronised stream 14.
#pragma once

#include "Common/Script/ESFunctions.h"

// "IntConst": Value, printed in decimal.
class cESFIntConst : public cESFInt
{
    DECLARE_CLASS(cESFIntConst, cESFInt);

public:
    cESFIntConst() = default;
    explicit cESFIntConst(int value) : m_Value(value) {}

    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int value) { m_Value = value; }

    static void DeclareClass(cClass1& c);

private:
    int m_Value = 0;
};

// "IntConstRandom": a draw from 0 to the upper bound, which is the value of
// Valure2 when it is set and Value otherwise; each evaluation advances
// stream 14 once and traces the draw to MultiLog.
class cESFIntConstRnd : public cESFInt
{
    DECLARE_CLASS(cESFIntConstRnd, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int value) { m_Value = value; }
    virtual cESFInt* GetValure2() const { return m_Valure2.Get(); }
    virtual void SetValure2(cESFInt* value) { m_Valure2.Set(value); }

    static void DeclareClass(cClass1& c);

private:
    int m_Value = 0;
    tESOwnedNode<cESFInt> m_Valure2;
};

// What "IntAdd", "IntMul" and "IntDiv" share: two owned operands,
// Variable1 evaluated before Variable2; -1, evaluating neither, when one is
// missing. Printed as the script name, "(", both operands' texts ("???" for
// a missing one) with nothing between them, ")".
class cESFIntOperands : public cESFInt
{
public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual cESFInt* GetVariable1() const { return m_Variable1.Get(); }
    virtual void SetVariable1(cESFInt* value) { m_Variable1.Set(value); }
    virtual cESFInt* GetVariable2() const { return m_Variable2.Get(); }
    virtual void SetVariable2(cESFInt* value) { m_Variable2.Set(value); }

protected:
    virtual int Combine(int first, int second) const = 0;

    // The script name and the two operand properties of class X.
    template <class X>
    static void DeclareOperands(tClass<X>& c, const char* scriptName);

private:
    tESOwnedNode<cESFInt> m_Variable1;
    tESOwnedNode<cESFInt> m_Variable2;
};

class cESFIntAdd : public cESFIntOperands
{
    DECLARE_CLASS(cESFIntAdd, cESFInt);

public:
    static void DeclareClass(cClass1& c);

protected:
    int Combine(int first, int second) const override;
};

class cESFIntMul : public cESFIntOperands
{
    DECLARE_CLASS(cESFIntMul, cESFInt);

public:
    static void DeclareClass(cClass1& c);

protected:
    int Combine(int first, int second) const override;
};

// A divisor of 0 gives 0 (both operands are still evaluated).
class cESFIntDiv : public cESFIntOperands
{
    DECLARE_CLASS(cESFIntDiv, cESFInt);

public:
    static void DeclareClass(cClass1& c);

protected:
    int Combine(int first, int second) const override;
};

// "IntFromVar": the variable's object is an integer value function (what
// "IntToVar" stores), and the result is its value; -1 when there is no such
// variable or its object is no integer function. Printed as IntFromVar:"name".
class cESFIntByVar : public cESFInt
{
    DECLARE_CLASS(cESFIntByVar, cESFInt);

public:
    int GetInt(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetVariableName() const { return m_VariableName; }
    virtual void SetVariableName(const CString& name) { m_VariableName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_VariableName;
};

// "GetReturnValue": the machine's return value when it is a cInt, else -1.
class cESFGetReturnValue : public cESFInt
{
    DECLARE_CLASS(cESFGetReturnValue, cESFInt);

public:
    int GetInt(cESContext* context) override;

    static void DeclareClass(cClass1& c);
};
