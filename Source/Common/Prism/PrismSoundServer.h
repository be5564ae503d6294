// cPrismSoundServer: the named sounds of one GUI control.
//
// Each sound is a multi-effect read from the control's section under the
// sound's name ("OnMouseOverSound", "OnClickSound", ...), so one key may list
// several files of which one plays at random. The base control adds its
// sounds, each control kind its own, and they are played by name.
#pragma once

#include "Common/Sound/SoundEngine.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cIASection;
class cMultiEffect;

class cPrismSoundServer
{
public:
    explicit cPrismSoundServer(cSoundEngine& engine = cSoundEngine::Instance());
    virtual ~cPrismSoundServer();
    cPrismSoundServer(const cPrismSoundServer&) = delete;
    cPrismSoundServer& operator=(const cPrismSoundServer&) = delete;

    // The sound `name` from the section's items (a section without them gives
    // a sound that plays nothing). A name added twice keeps both; the first plays.
    void AddSound(const CString& name, const cIASection* section);
    // Plays the first sound of exactly that name; nothing for an unknown name.
    void PlaySound(const CString& name);

    int GetCount() const { return m_Sounds.count; }
    // The sound of exactly that name, or null.
    cMultiEffect* FindSound(const CString& name) const;

private:
    struct cSound
    {
        cMultiEffect* sound;
        CString name;
    };

    cSoundEngine& m_Engine;
    tArray<cSound*> m_Sounds;
};
