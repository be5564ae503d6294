// cSoundWrapper: the game's one-shot and looping sounds steered by an
// integer id (the effects' sound parts, vehicle engines).
//
// It holds at most 20 sounds at a time, keeps each 3D sound's world
// position, turns positions into the listener's space around the world
// camera, applies the master sound volume, and every 100 ms (visual timer
// server) drops the sounds that have ended unless their owner keeps them.
// An owner that gets -1 (the 21st sound) keeps it as its mark for no sound;
// every call with an id that has no entry does nothing.
//
//     const int engine = cSoundWrapper::Instance()->Play("sounds/engine.wav", pos, 80, true, true, 1, 60);
//     wrapper->SetEntryPosition(engine, newPos);          // as it moves
//     wrapper->RequestStop(engine);                        // at the end,
//     wrapper->SetEntryFlag(engine, false);                // and the clean-up takes it
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/HashMap.h"

#include <cstdint>
#include <memory>

class cCamera;
class cSoundEffect;

class cSoundWrapperSettings : public cObject
{
    DECLARE_CLASS(cSoundWrapperSettings, cObject);

public:
    static constexpr const char* kSectionName = "SoundWrapperSettings";

    virtual int GetMasterVolume() const { return m_MasterVolume; }
    virtual void SetMasterVolume(int value) { m_MasterVolume = value; }
    virtual int GetMasterSpeechVolume() const { return m_MasterSpeechVolume; }
    virtual void SetMasterSpeechVolume(int value) { m_MasterSpeechVolume = value; }

    static void DeclareClass(cClass1& c);

private:
    int m_MasterVolume = 100;
    int m_MasterSpeechVolume = 100;
};

// One sound of the wrapper; it holds its sound while it is in the map.
struct cWrapperEntry
{
    int id = -1;
    cSoundEffect* sound = nullptr; // a cSoundEffect3D for 3D entries
    bool is3D = false;
    tVec3<float> position = {0, 0, 0};
    bool keep = false;
};

class cSoundWrapper : public cNamedObject
{
    DECLARE_CLASS(cSoundWrapper, cNamedObject);

public:
    static constexpr const char* kName = "Vantrel Sound Wrapper";
    static constexpr const char* kGroup = "Sound";
    static constexpr int kMaxEntries = 20;
    // The visual timer slot of the clean-up (every 100 ms).
    static constexpr int kUpdateSlot = 17;
    // The listener stands half-way from the camera's target to its eye.
    static constexpr float kListenerShare = 0.5f;

    cSoundWrapper();
    // Deletes the settings and every entry, its sound stopped and handed to the engine.
    ~cSoundWrapper() override;
    cSoundWrapper(const cSoundWrapper&) = delete;
    cSoundWrapper& operator=(const cSoundWrapper&) = delete;

    // The singleton, made on first use (deleted by the exit clean-up list).
    static cSoundWrapper* Instance();
    static cSoundWrapper* Existing();
    static void DeleteInstance();

    // A 3D sound at a world position; its id, or -1 when 20 sounds play already.
    int Play(const CString& fileName, const tVec3<float>& position, int volume, bool looped, bool keep,
             float minDistance, float maxDistance);
    // A plain sound; its id, or -1.
    int Play2D(const CString& fileName, int volume, bool looped, bool keep);
    bool HasEntry(int id) const;
    bool IsPlaying(int id) const;
    void RequestStop(int id);
    // MasterVolume x volume / 100.
    void SetEntryVolume(int id, int volume);
    // Hundredths of an octave.
    void SetEntryPitch(int id, float pitch);
    void SetEntryFlag(int id, bool keep);
    void SetEntryPosition(int id, const tVec3<float>& position);
    void UpdateEntry3D(int id);
    // Replaces the settings with those of the file when it exists. The file
    // is the player's: one that is broken is told in a box, the settings
    // stay as they are and the file is kept from being written over.
    void LoadSettings(const CString& fileName);
    // Writes the settings unless the file could not be read in this run.
    void SaveSettings(const CString& fileName);
    // The visual timer callback: drops the ended entries not kept.
    uint32_t Update(int slot);

    // A world position in the listener's space around the camera, the
    // listener standing `share` of the way from the target to the eye (a
    // sound to the right of the view has a positive x); zero without a camera.
    static tVec3<float> ToListenerSpace(const tVec3<float>& position, cCamera* camera, float share);
    tVec3<float> ToListenerSpace(const tVec3<float>& position) const;

    virtual cSoundWrapperSettings* GetSettings() const { return m_Settings; }
    // Ends the settings it replaces; null gives default settings.
    virtual void SetSettings(cSoundWrapperSettings* settings);

    int GetEntryCount() const { return m_Entries.GetCount(); }
    // The entry of the id, or null (negative ids never have one).
    cWrapperEntry* FindEntry(int id) const;

    static void DeclareClass(cClass1& c);

private:
    // Null when the wrapper is full; kept only once its sound is made.
    std::unique_ptr<cWrapperEntry> NewEntry(bool keep);
    int Add(std::unique_ptr<cWrapperEntry> entry, cSoundEffect* sound, int volume, bool looped);
    static void Apply3D(cWrapperEntry& entry);
    int ScaledVolume(int volume) const;

    cSoundWrapperSettings* m_Settings; // owned
    tHashMap<cWrapperEntry*, int> m_Entries; // owned entries
    int m_NextId = 0;
};
