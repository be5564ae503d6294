#include "Common/Reflection/MessageLog.h"

#include "Common/Reflection/Class.h"

IMPLEMENT_CLASS(cLogEventArg);

cLogEventArg::~cLogEventArg() = default;

void cMessageLog::Post(const CString& text, int kind)
{
    ++m_MessageCount;
    if (GetEvents().count == 0)
        return;
    cLogEventArg argument(text, kind);
    FireWithArg(kMessagePosted, &argument, -1);
}

cMessageLog MessageLog;
