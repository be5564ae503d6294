#include "Common/Script/ESContext.h"

#include "Common/Script/ESDebug.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/ScriptServices.h"

namespace
{
const char* const kStatementLimitText = "more than %d statements in one run";
const char* const kNestingLimitText = "nested deeper than %d";
} // namespace

CString cESContext::GetText() const { return m_Event ? m_Event->GetName() : CString(); }

int cESContext::GetLocalCount() const { return m_Machine ? m_Machine->GetVariableCount() : 0; }

CString cESContext::GetLocalName(int index) const { return m_Machine ? m_Machine->GetVariableName(index) : CString(); }

cObject* cESContext::GetLocal(int index) const { return m_Machine ? m_Machine->GetVariableObject(index) : nullptr; }

void cESContext::Abort(const CString& reason)
{
    if (m_Stop == eAbort)
        return;
    m_Stop = eAbort;
    CString text;
    text.Format("Event '%s': %s; stopped at %s", GetText().GetString(), reason.GetString(),
                m_Statement ? m_Statement->GetScriptName().GetString() : "the start");
    PostScriptError(text);
}

void cESContext::AbortAtLimit()
{
    CString reason;
    reason.Format(kStatementLimitText, kScriptStatementLimit);
    Abort(reason);
}

// A stopped run goes no deeper: without this, an operation whose two
// operands each read a variable that holds the operation again would keep
// going down one branch after another once the first had met the limit.
bool cESContext::EnterLevel()
{
    if (m_Stop != eRunning)
        return false;
    if (m_Depth >= kScriptNestingLimit)
    {
        CString reason;
        reason.Format(kNestingLimitText, kScriptNestingLimit);
        Abort(reason);
        return false;
    }
    ++m_Depth;
    return true;
}
