/*
 * Plays sounds for callers that hold only an integer id, and cleans up after them. Play and Play2D
 * take the same path: NewEntry finds room and an id, the effect is built, and Add sets it up,
 * starts it and files the entry in the map. Later calls look the entry up by that id and act on
 * its effect. Volumes pass through ScaledVolume, and 3D places through ToListenerSpace with the
 * camera of that moment. Effects are not deleted here but given to HandOverEffect, by Update once
 * an entry is dropped or by the destructor for those still held.
 */
#include "Game/Audio/SoundWrapper.h"

#include "Common/Math/Matrix.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/TimerServer.h"
#include "Common/Scene/Camera.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Game/Audio/AudioHost.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace
{
constexpr int kFullWrapperVolume = 100;

cSoundWrapper* s_SoundWrapper = nullptr;
bool s_WrapperCleanupAdded = false;

bool IsWrapperSoundOff() { return *cSoundEngine::Instance().GetSoundOff(); }
} // namespace

IMPLEMENT_CLASS(cSoundWrapperSettings);
IMPLEMENT_CLASS(cSoundWrapper);

void cSoundWrapperSettings::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("SoundWrapperSettings"));
    // The range is only an attribute of the property: the setter stores whatever it is given, so
    // ScaledVolume can't count on 0 to 100.
    c.AddProperty("MasterVolume", &cSoundWrapperSettings::GetMasterVolume, &cSoundWrapperSettings::SetMasterVolume)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, float(kFullWrapperVolume)));
    c.AddProperty("MasterSpeechVolume", &cSoundWrapperSettings::GetMasterSpeechVolume,
                  &cSoundWrapperSettings::SetMasterSpeechVolume)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, float(kFullWrapperVolume)));
}

void cSoundWrapper::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("SoundWrapper"));
    // The settings are marked as not stored with the wrapper; SaveSettings writes them to a file
    // of their own.
    c.AddProperty("Settings", &cSoundWrapper::GetSettings, &cSoundWrapper::SetSettings)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}

cSoundWrapper::cSoundWrapper() : m_Settings(new cSoundWrapperSettings)
{
    SetName(kName);
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cSoundWrapper::Update);
}

cSoundWrapper::~cSoundWrapper()
{
    // The timer holds a pointer to this object, so the callback goes before the entries it walks.
    VisualTimerServer.RemoveCallbacks(this);
    // A kept loop would otherwise sound on with nobody to stop it.
    for (int position = 0; position < m_Entries.GetCount(); ++position)
    {
        if (cSoundEffect* sound = m_Entries.GetAt(position)->sound)
        {
            sound->RequestStop();
            HandOverEffect(sound);
        }
    }
    m_Entries.DeleteAll();
    m_Settings->Destruct();
}

cSoundWrapper* cSoundWrapper::Instance()
{
    if (!s_SoundWrapper)
    {
        s_SoundWrapper = new cSoundWrapper;
        // The flag outlives the instance: a wrapper made again after DeleteInstance does not add
        // the clean-up a second time.
        if (!s_WrapperCleanupAdded)
            AddExitCleanup(&cSoundWrapper::DeleteInstance);
        s_WrapperCleanupAdded = true;
    }
    return s_SoundWrapper;
}

cSoundWrapper* cSoundWrapper::Existing() { return s_SoundWrapper; }

void cSoundWrapper::DeleteInstance()
{
    delete s_SoundWrapper;
    // Cleared so that Existing returns null and Instance makes a new wrapper instead of handing
    // out the deleted one.
    s_SoundWrapper = nullptr;
}

void cSoundWrapper::SetSettings(cSoundWrapperSettings* settings)
{
    // Setting the same object again must return here, or the next line would destroy the settings
    // about to be kept.
    if (settings == m_Settings)
        return;
    m_Settings->Destruct();
    m_Settings = settings ? settings : new cSoundWrapperSettings;
}

void cSoundWrapper::LoadSettings(const CString& fileName)
{
    // A null result leaves the current settings in place; otherwise release() passes the ownership
    // on to SetSettings.
    if (std::unique_ptr<cSoundWrapperSettings> settings =
            ReadPlayersObject<cSoundWrapperSettings>(fileName, "the sound settings"))
        SetSettings(settings.release());
}

void cSoundWrapper::SaveSettings(const CString& fileName)
{
    WriteDataObjectFile(*m_Settings, fileName, cSoundWrapperSettings::kSectionName, true);
}

// ------------------------------------------------------------------ entries

cWrapperEntry* cSoundWrapper::FindEntry(int id) const { return id < 0 ? nullptr : m_Entries.Find(id); }

bool cSoundWrapper::HasEntry(int id) const { return FindEntry(id) != nullptr; }

// With a master volume of 50, a volume of 80 gives 40 and one of 250 gives 125: the result is not
// cut to 100.
int cSoundWrapper::ScaledVolume(int volume) const
{
    // A volume asked above full (an engine at speed) times the master
    // volume may leave an int: figured wide and held at its ends.
    const int64_t scaled = int64_t(m_Settings->GetMasterVolume()) * volume / kFullWrapperVolume;
    return int(std::clamp<int64_t>(scaled, INT_MIN, INT_MAX));
}

std::unique_ptr<cWrapperEntry> cSoundWrapper::NewEntry(bool keep)
{
    // Kept entries count towards the limit even after their sound has ended, so an owner must
    // clear its keep flag to free the place.
    if (m_Entries.GetCount() >= kMaxEntries)
        return nullptr;
    auto entry = std::make_unique<cWrapperEntry>();
    entry->keep = keep;
    // Ids only grow; one still held (after a wrap of the counter) is skipped.
    while (m_Entries.Contains(m_NextId) || m_NextId < 0)
        m_NextId = m_NextId < 0 ? 0 : m_NextId + 1;
    entry->id = m_NextId++;
    return entry;
}

int cSoundWrapper::Add(std::unique_ptr<cWrapperEntry> entry, cSoundEffect* sound, int volume, bool looped)
{
    entry->sound = sound;
    sound->SetVolume(ScaledVolume(volume));
    sound->SetLooped(looped);
    sound->Play();
    // Read before release() empties the pointer; from the next line on the map's entry is deleted
    // by Update or the destructor.
    const int id = entry->id;
    m_Entries.Add(id, entry.release());
    return id;
}

int cSoundWrapper::Play(const CString& fileName, const tVec3<float>& position, int volume, bool looped, bool keep,
                        float minDistance, float maxDistance)
{
    // Asked for first, so that a full wrapper returns before any effect is made.
    std::unique_ptr<cWrapperEntry> entry = NewEntry(keep);
    if (!entry)
        return -1;
    entry->position = position;
    entry->is3D = true;
    auto* sound = new cSoundEffect3D(100, fileName, 0, {}, {}, 0, kGroup);
    // The place and distances are set before Add, because Add starts the sound.
    const tVec3<float> local = ToListenerSpace(position);
    sound->SetPosition(local.x, local.y, local.z);
    sound->SetMinDistance(minDistance);
    sound->SetMaxDistance(maxDistance);
    return Add(std::move(entry), sound, volume, looped);
}

int cSoundWrapper::Play2D(const CString& fileName, int volume, bool looped, bool keep)
{
    std::unique_ptr<cWrapperEntry> entry = NewEntry(keep);
    if (!entry)
        return -1;
    auto* sound = new cSoundEffect(fileName, 100, 0, 0, kGroup);
    return Add(std::move(entry), sound, volume, looped);
}

bool cSoundWrapper::IsPlaying(int id) const
{
    const cWrapperEntry* entry = FindEntry(id);
    // While the sound is switched off every entry counts as not playing, even one whose effect
    // still exists.
    return entry && entry->sound && !IsWrapperSoundOff() && entry->sound->IsPlaying();
}

void cSoundWrapper::RequestStop(int id)
{
    const cWrapperEntry* entry = FindEntry(id);
    // A paused sound does not count as playing but must still be stopped. The entry itself stays
    // until Update drops it, which needs the keep flag cleared.
    if (entry && entry->sound && !IsWrapperSoundOff() && (entry->sound->IsPlaying() || entry->sound->GetPaused()))
        entry->sound->RequestStop();
}

void cSoundWrapper::Apply3D(cWrapperEntry& entry)
{
    // The cast relies on is3D being set only in Play, which makes a cSoundEffect3D.
    if (entry.is3D && entry.sound && !IsWrapperSoundOff())
        static_cast<cSoundEffect3D*>(entry.sound)->ApplySoftware3D();
}

void cSoundWrapper::SetEntryVolume(int id, int volume)
{
    cWrapperEntry* entry = FindEntry(id);
    if (!entry || !entry->sound)
        return;
    // The entry does not remember the volume asked for, so a changed master volume reaches a
    // playing sound only when its owner calls this again.
    entry->sound->SetVolume(ScaledVolume(volume));
    Apply3D(*entry);
}

void cSoundWrapper::SetEntryPitch(int id, float pitch)
{
    if (const cWrapperEntry* entry = FindEntry(id); entry && entry->sound)
        entry->sound->SetPitch(pitch);
}

void cSoundWrapper::SetEntryFlag(int id, bool keep)
{
    if (cWrapperEntry* entry = FindEntry(id))
        entry->keep = keep;
}

void cSoundWrapper::SetEntryPosition(int id, const tVec3<float>& position)
{
    cWrapperEntry* entry = FindEntry(id);
    if (!entry || !entry->is3D || !entry->sound)
        return;
    entry->position = position;
    // Worked out against the camera as it stands now: a resting sound needs this call again after
    // the camera moves, since UpdateEntry3D only applies the place already set.
    const tVec3<float> local = ToListenerSpace(position);
    static_cast<cSoundEffect3D*>(entry->sound)->SetPosition(local.x, local.y, local.z);
    Apply3D(*entry);
}

void cSoundWrapper::UpdateEntry3D(int id)
{
    if (cWrapperEntry* entry = FindEntry(id))
        Apply3D(*entry);
}

uint32_t cSoundWrapper::Update(int)
{
    const bool soundOff = IsWrapperSoundOff();
    for (int position = 0; position < m_Entries.GetCount(); ++position)
    {
        cWrapperEntry* entry = m_Entries.GetAt(position);
        // With the sound switched off, entries not kept are dropped at once, loops included; kept
        // ones stay, playing or not.
        if (entry->keep || (!soundOff && entry->sound && entry->sound->IsPlaying()))
            continue;
        // The entry moved into this place is looked at on a later pass.
        m_Entries.Remove(entry->id);
        if (entry->sound)
            HandOverEffect(entry->sound);
        delete entry;
    }
    return 0;
}

// ------------------------------------------------------------------ listener space

tVec3<float> cSoundWrapper::ToListenerSpace(const tVec3<float>& position) const
{
    return ToListenerSpace(position, GetAudioHost().GetWorldCamera(), kListenerShare);
}

tVec3<float> cSoundWrapper::ToListenerSpace(const tVec3<float>& position, cCamera* camera, float share)
{
    if (!camera)
        return {0, 0, 0};
    const tVec3<float>& eye = camera->GetEye();
    const tVec3<float>& target = camera->GetTarget();
    // For a target at (0, 0, 0), an eye at (0, 0, 10) and a share of 0.5 the listener is at (0, 0,
    // 5); a sound at (3, 0, 5) then gives d = (-3, 0, 0).
    const tVec3<float> listener = target + (eye - target) * share;
    // From the sound to the listener: the view's x axis runs to the left of
    // the screen (the projection mirrors it back), so a sound to the right
    // of the view comes out at a positive x, which the engine pans right.
    const tVec3<float> d = listener - position;
    const Matrix4& view = camera->GetViewMatrix();
    // The row vector d times the upper 3x3 part of the view matrix. The translation row is left
    // out because d is a difference of two points, which only needs turning.
    return {d.x * view.m[0][0] + d.y * view.m[1][0] + d.z * view.m[2][0],
            d.x * view.m[0][1] + d.y * view.m[1][1] + d.z * view.m[2][1],
            d.x * view.m[0][2] + d.y * view.m[1][2] + d.z * view.m[2][2]};
}
