/*
 * Takes just the names of the file's top-level sections, in file order; what the sections hold is
 * not read here.
 */
#include "Game/App/Flow/UserProfile.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

void cUserProfile::Load()
{
    const cInfAnalyzer file(m_FileName, true);
    const cIASection* root = file.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
        m_Names.Add(root->GetSectionAt(i)->GetName());
}
