// Branching: "If" (a condition, then the Then or the Else statements) and
// "Switch" (an integer value, then the first "Case" whose value equals it).
// A missing condition or value does nothing. A case placed directly among
// statements runs its statements whenever it is reached.
#pragma once

#include "Common/Script/ESConditions.h"
#include "Common/Script/ESScript.h"

// What the three share: a Note that labels the statement and is printed as
// a "// " line before it when there is one.
class cESNotedStatement : public cESScript
{
public:
    virtual CString GetNote() const { return m_Note; }
    virtual void SetNote(const CString& note) { m_Note = note; }

protected:
    void WriteNoteLine(cSourceWriter& writer) const;
    // The script name and "Note" of class X.
    template <class X>
    static void DeclareNote(tClass<X>& c, const char* scriptName);

private:
    CString m_Note;
};

// Printed as its note line, "If(", the condition, ") THEN", the Then
// statements one level deeper, and, when there are any, "ELSE" and the Else
// statements one level deeper.
class cESIf : public cESNotedStatement
{
    DECLARE_CLASS(cESIf, cESScript);

public:
    // The condition starts as an "==" without operands.
    cESIf();

    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;
    void Reset() override;

    virtual cESCondition* GetCondition() const { return m_Condition.Get(); }
    virtual void SetCondition(cESCondition* condition) { m_Condition.Set(condition); }
    tESNodeList<cESProcedure>& GetThen() { return m_Then; }
    tESNodeList<cESProcedure>& GetElse() { return m_Else; }

    // "Note", "Condition", "Then", "Else".
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESCondition> m_Condition;
    tESNodeList<cESProcedure> m_Then;
    tESNodeList<cESProcedure> m_Else;
};

// Printed as its note line, "Case(<value>)" and its statements one level deeper.
class cESCase : public cESNotedStatement
{
    DECLARE_CLASS(cESCase, cESScript);

public:
    // Runs the statements; the value is the switch's to test.
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;
    void Reset() override;

    virtual int GetValue() const { return m_Value; }
    virtual void SetValue(int value) { m_Value = value; }
    tESNodeList<cESProcedure>& GetProcedures() { return m_Procedures; }

    // "Note", "Value", "Procedures".
    static void DeclareClass(cClass1& c);

private:
    int m_Value = 0;
    tESNodeList<cESProcedure> m_Procedures;
};

// Evaluates its value once; printed as its note line, "Switch(<value>)"
// and its cases one level deeper.
class cESSwitch : public cESNotedStatement
{
    DECLARE_CLASS(cESSwitch, cESScript);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    void WriteSource(cSourceWriter& writer) const override;
    void Reset() override;

    virtual cESFInt* GetValue() const { return m_Value.Get(); }
    virtual void SetValue(cESFInt* value) { m_Value.Set(value); }
    tESNodeList<cESCase>& GetCases() { return m_Cases; }

    // "Note", "Value", "Case".
    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_Value;
    tESNodeList<cESCase> m_Cases;
};
