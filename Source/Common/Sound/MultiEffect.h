// cMultiEffect: a named sound with variations.
//
// One .inf item lists several sound files; each trigger plays one of them
// at random, with a chance of playing at all (item <key>Chance, percent) and
// optionally looped (item <key>Looped). The GUI's control sounds are
// multi-effects ("OnClickSound", "OnMouseOverSound", ...). Every file is
// loaded (or shared) when the multi-effect is made, not when it plays; a
// variation whose effect cannot be made fails the multi-effect with its
// error.
//
// The random choice draws from the unsynchronised random stream: a click
// heard on one peer only must not move the streams that every peer of a
// network game draws from in step.
#pragma once

#include "Common/Sound/SoundEngine.h"
#include "Common/System/Array.h"
#include "Platform/Framework/String.h"

class cIASection;
class cSoundEffect;

class cMultiEffect
{
public:
    static constexpr const char* kLoopedSuffix = "Looped";
    static constexpr const char* kChanceSuffix = "Chance";
    static constexpr int kDefaultChance = 100;
    static constexpr float kVolume = 100.0f;
    // The volume group of every variation.
    static constexpr const char* kGroup = "Effect";

    // Reads the items `key`, `key`Looped and `key`Chance of the section (null:
    // none); without the item `key` the multi-effect is empty and silent.
    cMultiEffect(const cIASection* section, const CString& key, cSoundEngine& engine = cSoundEngine::Instance());
    virtual ~cMultiEffect();
    cMultiEffect(const cMultiEffect&) = delete;
    cMultiEffect& operator=(const cMultiEffect&) = delete;

    // Plays one variation, unless one is still playing or the chance says no.
    void PlayRandom();

    int GetCount() const { return m_Effects.count; }
    cSoundEffect* GetEffect(int index) const { return m_Effects[index]; }
    const CString& GetName(int index) const { return m_Names[index]; }
    int GetChance() const { return m_Chance; }
    int GetLooped() const { return m_Looped; }

private:
    // Each variation goes to the engine to be deleted, playing or not.
    void HandBackEffects();

    tArray<cSoundEffect*> m_Effects;
    int m_Chance = kDefaultChance;
    int m_Looped = 0;
    float m_Volume = kVolume;
    tArray<CString> m_Names;
};
