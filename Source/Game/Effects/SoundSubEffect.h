// The sound sub-effect: plays a sound file through the sound wrapper, at a
// published transform (3D) or flat, and holds its effect while the sound
// plays. Sounds of one group start at most once per the group's retrigger
// time of mission time; the table of groups is the program's, emptied when
// play starts (mission time starts again at 0 with every world). A sound
// file that cannot be made into a sound is the sound's own error, raised by
// the preload or the first play that meets it (cSoundEffect); in the editor
// form the designer is told once and the effect goes on without its sound.
#pragma once

#include "Game/Effects/SubEffect.h"

#include <cstdint>

class cSoundSubEffectTemplate : public cSubEffectTemplate
{
    DECLARE_CLASS(cSoundSubEffectTemplate, cSubEffectTemplate);

public:
    static constexpr int kDefaultVolume = 100;
    static constexpr float kDefaultRange = 80.0f;

    cSubEffect* CreateSubEffect(cEffect& effect) override;
    // Loads the file into the sound engine unless it holds it already.
    void Preload() override;
    bool EndsOnVisualClock() const override { return true; }

    virtual CString GetSoundFileName() const { return m_SoundFileName; }
    virtual void SetSoundFileName(const CString& name) { m_SoundFileName = name; }
    virtual bool GetSound3D() const { return m_Sound3D; }
    virtual void SetSound3D(bool positional) { m_Sound3D = positional; }
    // Percent, handed to the sound wrapper.
    virtual int GetVolume() const { return m_Volume; }
    virtual void SetVolume(int volume) { m_Volume = volume; }
    // The transform giving the 3D position ("SourcePos" when it is absent).
    virtual CString GetTransformName() const { return m_TransformName; }
    virtual void SetTransformName(const CString& name) { m_TransformName = name; }
    // The farthest distance the 3D sound is heard at.
    virtual float GetRange() const { return m_Range; }
    virtual void SetRange(float range) { m_Range = range; }
    // The retrigger group (empty: no limit) and its time in milliseconds.
    virtual CString GetGroupName() const { return m_GroupName; }
    virtual void SetGroupName(const CString& name) { m_GroupName = name; }
    virtual int GetTime() const { return m_Time; }
    virtual void SetTime(int time) { m_Time = time; }

    // The seven properties, in that order.
    static void DeclareClass(cClass1& c);

private:
    CString m_SoundFileName;
    bool m_Sound3D = false;
    int m_Volume = kDefaultVolume;
    CString m_TransformName;
    float m_Range = kDefaultRange;
    CString m_GroupName;
    int m_Time = 0;
};

class cSoundSubEffect : public cSubEffect
{
    DECLARE_CLASS(cSoundSubEffect, cSubEffect);

public:
    // The visual timer's slot of the checks (100 ms; runs on in a pause).
    static constexpr int kUpdateSlot = 17;
    // The 3D sound's nearest distance.
    static constexpr float kMinDistance = 1.0f;

    // One retrigger group: the earliest mission time (ms) a sound of it may start again.
    struct cSoundSubHashEntry
    {
        uint32_t time;
    };

    cSoundSubEffect(cSoundSubEffectTemplate& subEffectTemplate, cEffect& effect) : cSubEffect(subEffectTemplate, effect) {}
    ~cSoundSubEffect() override;

    // Plays unless its group's time has not come; holds the effect while
    // the sound it started now plays.
    void Start() override;
    void Stop() override;
    // The visual timer's check: a sound that ended lets the effect go; a 3D
    // sound follows its transform.
    uint32_t Update(int slot);

    int GetSoundId() const { return m_SoundId; }
    // Forgets every retrigger group.
    static void ClearRetriggerTable();

private:
    // Whether the group's retrigger time allows a sound now (and takes the slot).
    bool MayPlay(const cSoundSubEffectTemplate& definition) const;
    int Play(const cSoundSubEffectTemplate& definition) const;

    int m_SoundId = -1;
};
