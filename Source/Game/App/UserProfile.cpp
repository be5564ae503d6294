/*
 * Holds one shared profile, made on first request, whose names are those of the file's top-level
 * sections.
 */
#include "Game/App/UserProfile.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

namespace
{
cUserProfile* g_Instance = nullptr;
} // namespace

cUserProfile* cUserProfile::Instance()
{
    if (!g_Instance)
        g_Instance = new cUserProfile;
    return g_Instance;
}

void cUserProfile::DeleteInstance()
{
    delete g_Instance;
    // Set back to null so that a later Instance call makes a new profile.
    g_Instance = nullptr;
}

void cUserProfile::Load()
{
    const cInfAnalyzer file(m_FileName, true);
    const cIASection* root = file.GetRoot();
    for (int i = 0; i < root->GetSectionCount(); ++i)
        m_Names.Add(root->GetSectionAt(i)->GetName());
}
