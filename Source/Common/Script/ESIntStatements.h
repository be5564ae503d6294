// The statements that store an integer: "SetReturnVar" makes it the
// machine's return value (a new cInt each time), "IntToVar" stores it in a
// machine variable as a new integer constant, kept or temporary. Without a
// value, or outside a machine, they do nothing.
#pragma once

#include "Common/Script/ESFunctions.h"
#include "Common/Script/ESScript.h"

class cESSetReturnValue : public cESScript
{
    DECLARE_CLASS(cESSetReturnValue, cESScript);

public:
    bool Execute(cESContext* context) override;
    // "SetReturnVar(", the value's text ("??" when missing), ")".
    void WriteParameters(cSourceWriter& writer) const override;

    virtual cESFInt* GetValue() const { return m_Value.Get(); }
    virtual void SetValue(cESFInt* value) { m_Value.Set(value); }

    static void DeclareClass(cClass1& c);

private:
    tESOwnedNode<cESFInt> m_Value;
};

// Stored owned, and temporary (dropped at the end of the pass) unless Keep.
class cESIntToVar : public cESScript
{
    DECLARE_CLASS(cESIntToVar, cESScript);

public:
    bool Execute(cESContext* context) override;
    // The name in double quotes, ",", then the value of a constant, "???"
    // for another function, "NULL" for none: IntToVar("Count",5).
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetVariableName() const { return m_VariableName; }
    virtual void SetVariableName(const CString& name) { m_VariableName = name; }
    virtual cESFInt* GetValue() const { return m_Value.Get(); }
    virtual void SetValue(cESFInt* value) { m_Value.Set(value); }
    virtual bool GetKeep() const { return m_Keep; }
    virtual void SetKeep(bool keep) { m_Keep = keep; }

    // "VariableName", "Value", "Keep".
    static void DeclareClass(cClass1& c);

private:
    CString m_VariableName;
    tESOwnedNode<cESFInt> m_Value;
    bool m_Keep = false;
};
