/*
 * Lists the command types for the editor by value, stopping before kNoCommandType because that one
 * has no name.
 */
#include "Game/AI/CommandType.h"

#include "Common/Reflection/Class.h"
#include "Game/AI/CommandTypeNames.h"

IMPLEMENT_CLASS(cCommandType);

CString cCommandTypeEnum::GetText() const
{
    CString text;
    for (int type = 0; type < kNoCommandType; ++type)
        text.AppendFormat("#%d;%d - %s|", type, type, GetCommandTypeName(type).GetString());
    return text;
}
