/*
 * Counts posted lines and hands them to the log's observers in an argument that lives only until
 * Post returns.
 */
#include "Common/Reflection/MessageLog.h"

#include "Common/Reflection/Class.h"

#include <cstdarg>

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

void cMessageLog::PostFormat(int kind, const char* format, ...)
{
    if (GetEvents().count == 0)
    {
        // Counted here because this path never reaches Post, which counts the observed lines.
        ++m_MessageCount;
        return;
    }
    CString text;
    va_list arguments;
    va_start(arguments, format);
    text.FormatV(format, arguments);
    va_end(arguments);
    Post(text, kind);
}

cMessageLog MessageLog;
