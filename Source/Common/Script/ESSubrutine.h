// "Call Subrutine": runs the running machine's event attached under the
// key Subrutine, in the caller's context with a copy of the caller's frame,
// and goes on with the caller's next statement. The called event's own
// Enabled and RefreshRate apply, a break in it ends only it, and calls nest
// only as deep as the run's nesting limit allows. The debugger's stepping
// comes back with the copy: a Continue given in the called event holds for
// the caller too.
#pragma once

#include "Common/Script/ESScript.h"

class cESSubrutine : public cESScript
{
    DECLARE_CLASS(cESSubrutine, cESScript);

public:
    bool Run(cESContext* context, cESCallFrame* frame) override;
    // " <name> ", so the call prints as "Call Subrutine( Patrol )".
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetSubrutine() const { return m_Subrutine; }
    virtual void SetSubrutine(const CString& name) { m_Subrutine = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Subrutine;
};
