// cSoundSource: a ranged waypoint of the level that plays ambient sounds
// around its position. After each pause (drawn between MinDelay and
// MaxDelay steps of 100 ms), when the listener stands inside its Range, it
// picks one of its sounds (cSound) by weight and plays it, in 3D and looping
// when asked, and stops it as soon as the listener leaves the range. In the
// editor it shows as the other markers do: its model, name and range circles.
//
// The listener stands one fifth of the way from the world camera's target to
// its eye. Sources run on the visual timer server and draw from stream 0:
// what they play is each player's own and touches nothing of the simulation
// (as a marker, a source stays out of the comparison of the peers' states).
#pragma once

#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/Entities/Waypoint.h"

#include <cstdint>

class cCamera;
class cSoundEffect;
class cSoundEffect3D;
class cSoundSource;

// One sound a source may choose.
class cSound : public cObject
{
    DECLARE_CLASS(cSound, cObject);

public:
    cSound() = default;
    // Hands its effect to the sound engine.
    ~cSound() override;
    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

    virtual float GetVolume() const { return m_Volume; }
    virtual void SetVolume(float volume) { m_Volume = volume; }
    virtual float GetChance() const { return m_Chance; }
    virtual void SetChance(float chance) { m_Chance = chance; }
    virtual CString GetFilename() const { return m_Filename; }
    virtual void SetFilename(const CString& name) { m_Filename = name; }
    virtual void SetOwner(cSoundSource* owner) { m_Owner = owner; }
    virtual cSoundSource*& OwnerRef() { return m_Owner; }

    // Makes the effect on its first play (3D and looped as its source says)
    // and plays it; a 3D one takes the source's Range at every start.
    void Start();
    // The source's volume, and for a 3D source the place around the listener.
    void Update();

    cSoundEffect* GetEffect() const { return m_Effect; }

    static void DeclareClass(cClass1& c);

private:
    // The effect as one placed in 3D, while the source is a 3D one and the
    // effect was made so; null otherwise. Needs the owner.
    cSoundEffect3D* PlacedEffect() const;

    float m_Volume = 100.0f;
    float m_Chance = 100.0f;
    CString m_Filename;
    cSoundEffect* m_Effect = nullptr;
    cSoundSource* m_Owner = nullptr;
};

class cSoundSource : public cRangedWaypoint
{
    DECLARE_CLASS(cSoundSource, cRangedWaypoint);

public:
    // The Range of a new source.
    static constexpr float kDefaultSourceRange = 50.0f;
    // The visual timer slot of the update (every 100 ms).
    static constexpr int kUpdateSlot = 12;
    // The listener stands this share of the way from the camera's target to its eye.
    static constexpr float kListenerShare = 0.2f;
    // Pauses are at most an hour of steps.
    static constexpr int kMaxDelaySteps = 36000;
    // Volumes above 100 make a 3D source louder at a distance; the bound
    // keeps the group's scaling of the volume within an int.
    static constexpr int kMaxVolume = 10000;

    cSoundSource();
    // Ends the update and the sounds.
    ~cSoundSource() override;

    // The update on the visual timer server.
    void Activate() override;
    void Deactivate() override;
    // Inactive: the current sound is asked to stop and forgotten.
    virtual void SetActive(bool active);
    virtual bool GetActive() const { return m_Active; }

    virtual float GetVolume() const { return m_Volume; }
    virtual void SetVolume(float volume) { m_Volume = volume; }
    virtual float GetChance() const { return m_Chance; }
    virtual void SetChance(float chance) { m_Chance = chance; }
    virtual float GetMinDelay() const { return m_MinDelay; }
    virtual void SetMinDelay(float steps) { m_MinDelay = steps; }
    virtual float GetMaxDelay() const { return m_MaxDelay; }
    virtual void SetMaxDelay(float steps) { m_MaxDelay = steps; }
    virtual int GetSoundCount() const { return m_Sounds.GetCount(); }
    virtual cSound* GetSound(int index) const { return m_Sounds.GetAt(index); }
    // Takes the sound (appended) and becomes its owner.
    virtual void InsertSound(cSound* sound, int index);
    // Deletes the sound (stopping it when it is the current one); the last
    // sound takes its place.
    virtual void RemoveSound(int index);
    void SwapSounds(int first, int second) { m_Sounds.SwapAt(first, second); }
    virtual bool GetLooping() const { return m_Looping; }
    virtual void SetLooping(bool looping) { m_Looping = looping; }
    virtual bool GetIs3D() const { return m_Is3D; }
    virtual void SetIs3D(bool is3D) { m_Is3D = is3D; }
    uint32_t Update(int slot);

    // The listener point strictly inside the sphere of Range around the position.
    bool IsListenerInRange() const;
    // The listener point; false without a world camera.
    static bool GetListener(tVec3<float>& listener);

    // The volume and the pause bounds as whole numbers (0..kMaxVolume, 0..kMaxDelaySteps).
    int GetVolumePercent() const;
    int GetMinDelaySteps() const;
    int GetMaxDelaySteps() const;
    cSound* GetCurrentSound() const { return m_CurrentSound; }
    int GetPause() const { return m_Pause; }
    int GetLastStart() const { return m_LastStart; }
    int GetSteps() const { return m_Steps; }

    static void DeclareClass(cClass1& c);

private:
    void StopCurrentSound();
    bool IsCurrentSoundPlaying() const;
    // Draws the next pause and, when the chance and the range allow, the sound to play.
    void StartDue();
    cSound* ChooseSound() const;

    float m_Volume = 100.0f;
    float m_Chance = 100.0f;
    float m_MinDelay = 0.0f;
    float m_MaxDelay = 0.0f;
    tOwnedObjectArray<cSound> m_Sounds;
    bool m_Active = true;
    bool m_Looping = false;
    bool m_Is3D = true;
    cSound* m_CurrentSound = nullptr; // one of m_Sounds
    int m_Pause = 0;
    int m_LastStart = 0;
    int m_Steps = 0;
};
