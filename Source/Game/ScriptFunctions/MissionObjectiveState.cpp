/*
 * Converts between objective state numbers and their names, with a name's position in one shared
 * array serving as its number, so reordering that array renumbers the states in both directions.
 */
#include "Game/ScriptFunctions/MissionObjectiveState.h"

namespace
{
// The state names, in state order.
const char* const kObjectiveStateNames[] = {"FAILED", "COMPLETED", "INPROGRESS"};
} // namespace

CString cMissionObjectiveState::GetText() const
{
    CString text;
    int state = 0;
    for (const char* name : kObjectiveStateNames)
        text.AppendFormat("#%d;%s|", state++, name);
    return text;
}

int cMissionObjectiveState::StateOf(const CString& name)
{
    int state = 0;
    for (const char* candidate : kObjectiveStateNames)
    {
        if (name == candidate)
            return state;
        ++state;
    }
    return -1;
}
