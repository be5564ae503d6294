// Multi-effects: reading the variations, the random trigger, the hand-over.
#include "Common/Sound/MultiEffect.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/KeyedValue.h"
#include "Common/System/RuntimeRand.h"

namespace
{
// A trigger's chance is drawn as a percent, 0 to 99.
constexpr int kPercentDraw = 100;

// The first value of the item `key` + `suffix` as a truncated number, or `fallback`.
int ReadInt(const cIASection& section, const CString& key, const char* suffix, int fallback)
{
    const cIAItem* item = section.GetItem(key + suffix);
    return item ? KeyedDetail::Truncate(item->GetNumber(0)) : fallback;
}
} // namespace

cMultiEffect::cMultiEffect(const cIASection* section, const CString& key, cSoundEngine& engine)
{
    const cIAItem* item = section ? section->GetItem(key) : nullptr;
    if (!item)
        return;
    m_Looped = ReadInt(*section, key, kLoopedSuffix, 0);
    m_Chance = ReadInt(*section, key, kChanceSuffix, kDefaultChance);
    const int flags = m_Looped != 0 ? kSoundFlagLooped : 0;
    try
    {
        for (int i = 0; i < item->GetValueCount(); ++i)
        {
            const CString name = item->GetString(i);
            auto* effect = new cSoundEffect(name, int(m_Volume), flags, 0, kGroup, engine);
            effect->SetOwner(this);
            m_Effects.Add(effect);
            m_Names.Add(name);
        }
    }
    catch (...)
    {
        // A variation that cannot be made fails the whole sound: the ones
        // made before it go back to the engine rather than point at an
        // owner that never was.
        HandBackEffects();
        throw;
    }
}

cMultiEffect::~cMultiEffect() { HandBackEffects(); }

void cMultiEffect::HandBackEffects()
{
    // The engine deletes the variations: a click still sounding ends first,
    // so a control that goes away does not cut its own sound off.
    for (cSoundEffect* effect : m_Effects)
    {
        effect->SetOwner(nullptr);
        if (effect->m_Unlisted.load())
            delete effect; // the engine has shut down and deletes nothing more
        else if (effect->IsPlaying() && !effect->GetLooped())
            effect->SetAutoDelete(true);
        else
            effect->Discard();
    }
}

void cMultiEffect::PlayRandom()
{
    if (m_Effects.count == 0)
        return;
    for (const cSoundEffect* effect : m_Effects)
    {
        if (effect->IsPlaying())
            return;
    }
    // Control sounds draw from the runtime's generator: the random streams
    // stay to the game and to the audio variety of music, speech and sources.
    if (CrtRand() % kPercentDraw >= m_Chance)
        return;
    cSoundEffect* effect = m_Effects[CrtRand() % m_Effects.count];
    effect->Play();
    effect->SetVolume(int(m_Volume));
}
