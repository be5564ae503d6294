// The four families of value functions, the expression nodes of a script:
// cESFInt (a signed 32-bit integer), cESFFloat (a 32-bit float),
// cESFCObjectPtr (an object the caller does not own) and cESStringReturn (a
// text). Every value-returning script call derives from one of them; a
// property that takes a value names its family as the class it requires.
//
// Evaluations take the run context of the running event and never throw.
// Without a context (an effect asking for a delay outside any event) there
// is no machine: whatever needs one gives its neutral value.
//
// Also here: the float constant and the variable reader "Var Object"; the
// integer members are in ESIntFunctions.h.
#pragma once

#include "Common/Script/ESDebug.h"

class cESFInt : public cESFunction
{
    DECLARE_CLASS(cESFInt, cESFunction);

public:
    // 0 here.
    virtual int GetInt(cESContext* context);

    static void DeclareClass(cClass1& c);
};

class cESFFloat : public cESFunction
{
    DECLARE_CLASS(cESFFloat, cESFunction);

public:
    virtual float GetFloat(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};

class cESFCObjectPtr : public cESFunction
{
    DECLARE_CLASS(cESFCObjectPtr, cESFunction);

public:
    // Null here.
    virtual cObject* GetObjectPtr(cESContext* context);

    static void DeclareClass(cClass1& c);
};

// Not a script node: it is only ever held by a statement that formats text
// ("LogEvent"), which asks it for its text.
class cESStringReturn : public cObject
{
    DECLARE_CLASS(cESStringReturn, cObject);

public:
    virtual CString GetString(cESContext* context) = 0;

    static void DeclareClass(cClass1& c);
};

// "FloatConst": Value, printed with three decimals.
class cESFFloatConst : public cESFFloat
{
    DECLARE_CLASS(cESFFloatConst, cESFFloat);

public:
    cESFFloatConst() = default;
    explicit cESFFloatConst(float value) : m_Value(value) {}

    float GetFloat(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual float GetValue() const { return m_Value; }
    virtual void SetValue(float value) { m_Value = value; }

    static void DeclareClass(cClass1& c);

private:
    float m_Value = 0.0f;
};

// "Var Object": the object of the running machine's variable VarName (the
// machine's own, else the global one), still owned by the variable; null
// when there is none. Printed as the name in double quotes.
class cScriptVar : public cESFCObjectPtr
{
    DECLARE_CLASS(cScriptVar, cESFCObjectPtr);

public:
    cObject* GetObjectPtr(cESContext* context) override;
    void WriteSource(cSourceWriter& writer) const override;

    virtual CString GetVarName() const { return m_VarName; }
    virtual void SetVarName(const CString& name) { m_VarName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_VarName;
};

// The object of the context machine's variable of that name, or null
// (also without a context or machine).
cObject* GetContextVariable(cESContext* context, const CString& name);
