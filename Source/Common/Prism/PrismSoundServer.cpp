// A control's sounds by name.
#include "Common/Prism/PrismSoundServer.h"

#include "Common/Sound/MultiEffect.h"

cPrismSoundServer::cPrismSoundServer(cSoundEngine& engine) : m_Engine(engine)
{
}

cPrismSoundServer::~cPrismSoundServer()
{
    for (cSound* sound : m_Sounds)
    {
        // The entry holds only a raw pointer, so the effect has to go before it.
        delete sound->sound;
        delete sound;
    }
}

void cPrismSoundServer::AddSound(const CString& name, const cIASection* section)
{
    m_Sounds.Add(new cSound{new cMultiEffect(section, name, m_Engine), name});
}

cMultiEffect* cPrismSoundServer::FindSound(const CString& name) const
{
    // Searches in the order of adding, which is why the first of two equal names wins. The server
    // keeps ownership of the returned effect, so the pointer ends with the server.
    for (const cSound* sound : m_Sounds)
    {
        if (sound->name == name) // letter case counts
            return sound->sound;
    }
    return nullptr;
}

void cPrismSoundServer::PlaySound(const CString& name)
{
    if (cMultiEffect* sound = FindSound(name))
        sound->PlayRandom();
}
