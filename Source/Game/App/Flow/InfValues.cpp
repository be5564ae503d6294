/*
 * Both readers look an item up by name and take its value at index 0, so an absent item never
 * leads to a null dereference.
 */
#include "Game/App/Flow/InfValues.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Game/App/GameObject/ProgramSettings.h"

CString ReadItemText(const cIASection& section, const char* item)
{
    const cIAItem* found = section.GetItem(item);
    return found ? found->GetString(0) : CString();
}

int ReadItemInt(const cIASection& section, const char* item)
{
    const cIAItem* found = section.GetItem(item);
    return found ? cProgramSettings::ToInt(found->GetNumber(0)) : 0;
}
