// cUserProfile: the player profile names kept in
// "Inf\UserProfile\UserProfile.inf", one top-level section per profile
// named after it (what the sections hold is not read). The game's start-up
// makes the one profile list and loads it; the game's destructor deletes it.
#pragma once

#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Game/App/Flow/SharedInstance.h"
#include "Platform/Framework/String.h"

class cUserProfile : public cRoot
{
public:
    static constexpr const char* kFileName = "Inf\\UserProfile\\UserProfile.inf";

    // The one profile list, made empty on the first call.
    static cUserProfile* Instance() { return tSharedInstance<cUserProfile>::Get(); }
    static void DeleteInstance() { tSharedInstance<cUserProfile>::Delete(); }

    void SetFileName(const CString& path) { m_FileName = path; }
    const CString& GetFileName() const { return m_FileName; }
    // Appends one entry per top-level section of the file, in file order;
    // the entries already held stay. A missing or malformed file throws the
    // reader's error.
    void Load();

    int GetCount() const { return m_Names.count; }
    const CString& GetName(int index) const { return m_Names[index]; }

private:
    friend class tSharedInstance<cUserProfile>;
    cUserProfile() = default;

    CString m_FileName;
    tArray<CString> m_Names;
};
