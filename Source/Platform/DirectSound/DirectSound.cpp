// The device, buffer and notification objects of our DirectSound, and the
// device list behind enumeration and creation.
#include "Platform/DirectSound/DirectSound.h"

#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/Mixer.h"
#include "Platform/DirectSound/SdlAudioOutput.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
// Formats the mixer can read.
constexpr DWORD kMinRate = 8000;
constexpr DWORD kMaxRate = 48000;
constexpr const char* kPrimaryDriverName = "Primary Sound Driver";

// Guards gDevices, and is held only while the list is copied or replaced.
std::mutex gDevicesMutex;
std::vector<cAudioOutputDevice> gDevices{cSdlAudioOutput::Device()};

// The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4. The average
// byte rate is not checked.
bool IsPlayableFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nSamplesPerSec >= kMinRate &&
           f.nSamplesPerSec <= kMaxRate && f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}
} // namespace

bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

// Answers a copy, so callers can walk the list and open devices without holding the mutex.
std::vector<cAudioOutputDevice> GetAudioOutputDevices()
{
    std::lock_guard lock(gDevicesMutex);
    return gDevices;
}

void SetAudioOutputDevices(std::vector<cAudioOutputDevice> devices)
{
    std::lock_guard lock(gDevicesMutex);
    gDevices = std::move(devices);
}

void ResetAudioOutputDevices()
{
    // The mutex is taken inside SetAudioOutputDevices; locking it here as well would deadlock,
    // since it is not recursive.
    SetAudioOutputDevices({cSdlAudioOutput::Device()});
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context)
{
    if (!callback)
        return DSERR_INVALIDPARAM;
    // The primary entry comes first, with a null GUID, even when the device list is empty. A
    // callback answering false ends the enumeration, which still counts as success.
    if (!callback(nullptr, kPrimaryDriverName, "", context))
        return DS_OK;
    // Walks a copy, so the callback runs without the device mutex and may itself read or replace
    // the list.
    for (cAudioOutputDevice& device : GetAudioOutputDevices())
    {
        if (!callback(&device.guid, device.description.c_str(), "", context))
            break;
    }
    return DS_OK;
}

// A null GUID takes the first device in the list. An empty list, an unknown GUID and a device that
// will not open all answer DSERR_NODRIVER, with `*device` left null.
HRESULT DirectSoundCreate8(const GUID* guid, IDirectSound8** device, void* outer)
{
    if (!device)
        return DSERR_INVALIDPARAM;
    *device = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    const std::vector<cAudioOutputDevice> devices = GetAudioOutputDevices();
    auto found = std::find_if(devices.begin(), devices.end(),
                              [guid](const cAudioOutputDevice& d) { return !guid || d.guid == *guid; });
    if (found == devices.end())
        return DSERR_NODRIVER;
    std::unique_ptr<cAudioOutput> output = found->open();
    if (!output)
        return DSERR_NODRIVER;
    *device = new IDirectSound8(std::move(output));
    return DS_OK;
}

IDirectSound8::IDirectSound8(std::unique_ptr<cAudioOutput> output)
    : m_Mixer(std::make_shared<cMixer>()), m_Output(std::move(output))
{
    // From here on the output may call into the mixer at any time, so later changes to mixer or
    // voice state take the mixer's mutex.
    m_Output->Start(m_Mixer);
}

IDirectSound8::~IDirectSound8()
{
    // No call into the mixer runs once Stop returns, so the members can then be destroyed. Buffers
    // hold their own reference to the mixer and may outlive the device.
    m_Output->Stop();
}

DWORD IDirectSound8::AddRef()
{
    return ++m_Refs;
}

DWORD IDirectSound8::Release()
{
    // The count is kept in a local because m_Refs is gone once the object has deleted itself.
    const DWORD left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT IDirectSound8::SetCooperativeLevel(void*, DWORD level)
{
    // One program owns the mixer, so every level behaves alike.
    return level >= DSSCL_NORMAL && level <= DSSCL_WRITEPRIMARY ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT IDirectSound8::CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer)
{
    if (!desc || !buffer || desc->dwSize < sizeof(DWORD) * 4)
        return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    if (outer)
        return DSERR_NOAGGREGATION;
    return (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) ? CreatePrimary(*desc, buffer) : CreateSecondary(*desc, buffer);
}

// The caller may give neither size nor format. The voice gets an empty sample store and is not
// added to the mixer: it carries the flags and format, while the buffer's volume acts on the
// mixer's master volume.
HRESULT IDirectSound8::CreatePrimary(const DSBUFFERDESC& desc, IDirectSoundBuffer** buffer)
{
    if (desc.dwBufferBytes != 0 || desc.lpwfxFormat)
        return DSERR_INVALIDPARAM;
    // 16-bit stereo: 2 channels of 2 bytes make a block of 4, and the average byte rate is four
    // times the sample rate.
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, DWORD(cMixer::kDefaultRate), DWORD(cMixer::kDefaultRate) * 4, 4, 16, 0};
    auto voice = std::make_shared<cMixerVoice>(format, desc.dwFlags, std::make_shared<std::vector<std::uint8_t>>());
    *buffer = new IDirectSoundBuffer(m_Mixer, std::move(voice));
    return DS_OK;
}

HRESULT IDirectSound8::CreateSecondary(const DSBUFFERDESC& desc, IDirectSoundBuffer** buffer)
{
    if (!desc.lpwfxFormat)
        return DSERR_INVALIDPARAM;
    if (!IsPlayableFormat(*desc.lpwfxFormat))
        return DSERR_BADFORMAT;
    const DWORD align = desc.lpwfxFormat->nBlockAlign;
    // The lower bound also refuses 0, which would pass the remainder test. With blocks of 4 bytes,
    // 4002 is refused because 2 bytes are left over.
    if (desc.dwBufferBytes < align || desc.dwBufferBytes > DSBSIZE_MAX || desc.dwBufferBytes % align != 0)
        return DSERR_INVALIDPARAM;
    // Fills the buffer with silence: 8-bit PCM is unsigned with its midpoint at 0x80, 16-bit is
    // signed around 0.
    auto samples = std::make_shared<std::vector<std::uint8_t>>(desc.dwBufferBytes,
                                                               desc.lpwfxFormat->wBitsPerSample == 8 ? 0x80 : 0);
    auto voice = std::make_shared<cMixerVoice>(*desc.lpwfxFormat, desc.dwFlags, std::move(samples));
    {
        // The output is already pulling frames, so the voice list changes only under the mutex.
        // The mixer gets its own shared reference; the buffer takes this one afterwards.
        std::lock_guard lock(m_Mixer->Mutex());
        m_Mixer->Add(voice);
    }
    *buffer = new IDirectSoundBuffer(m_Mixer, std::move(voice));
    return DS_OK;
}

// Copies the voice and adds the copy to the mixer under one lock. The duplicate is a buffer object
// of its own; a primary buffer is refused.
HRESULT IDirectSound8::DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate)
{
    if (!original || !duplicate)
        return DSERR_INVALIDPARAM;
    *duplicate = nullptr;
    std::shared_ptr<cMixerVoice> voice;
    {
        std::lock_guard lock(m_Mixer->Mutex());
        if (original->Voice().m_Caps & DSBCAPS_PRIMARYBUFFER)
            return DSERR_INVALIDCALL;
        voice = original->Voice().Duplicate();
        m_Mixer->Add(voice);
    }
    *duplicate = new IDirectSoundBuffer(m_Mixer, std::move(voice));
    return DS_OK;
}

void IDirectSound8::SetApplicationActive(bool active)
{
    // The flag belongs to the mixer, so it concerns the device as a whole, not a single buffer.
    std::lock_guard lock(m_Mixer->Mutex());
    m_Mixer->m_AppActive = active;
}

// The range handed out by Lock and not yet written back: where it starts in the ring, and the copy
// the caller writes to.
struct IDirectSoundBuffer::cLockRecord
{
    DWORD offset = 0;
    std::vector<std::uint8_t> staging;
};

IDirectSoundBuffer::IDirectSoundBuffer(std::shared_ptr<cMixer> mixer, std::shared_ptr<cMixerVoice> voice)
    : m_Mixer(std::move(mixer)), m_Voice(std::move(voice)), m_Lock(std::make_unique<cLockRecord>())
{
}

IDirectSoundBuffer::~IDirectSoundBuffer()
{
    std::lock_guard lock(m_Mixer->Mutex());
    // A notification object can keep the voice alive after the buffer is gone; it then finds a
    // voice that is stopped and no longer in the mixer.
    m_Voice->m_Playing = false;
    m_Mixer->Remove(m_Voice.get());
}

DWORD IDirectSoundBuffer::AddRef()
{
    return ++m_Refs;
}

DWORD IDirectSoundBuffer::Release()
{
    const DWORD left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}

bool IDirectSoundBuffer::IsPrimary() const
{
    return m_Voice->m_Caps & DSBCAPS_PRIMARYBUFFER;
}

// Controls are granted by the flags given at creation; the volume, pan and frequency methods ask
// here first.
HRESULT IDirectSoundBuffer::CheckControl(DWORD cap) const
{
    return (m_Voice->m_Caps & cap) ? DS_OK : DSERR_CONTROLUNAVAIL;
}

// The only interface on offer is the notification one, and only for a secondary buffer created
// with DSBCAPS_CTRLPOSITIONNOTIFY. The new object shares the voice and mixer, so it can outlive
// this buffer.
HRESULT IDirectSoundBuffer::QueryInterface(eDsInterface id, void** object)
{
    if (!object)
        return DSERR_INVALIDPARAM;
    *object = nullptr;
    if (id != IID_IDirectSoundNotify || IsPrimary() || CheckControl(DSBCAPS_CTRLPOSITIONNOTIFY) != DS_OK)
        return DSERR_NOINTERFACE;
    *object = new IDirectSoundNotify(m_Voice, m_Mixer);
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetStatus(DWORD* status)
{
    if (!status)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    *status = 0;
    // Looping is reported only together with playing: a stopped voice answers 0 even if its loop
    // flag is still set.
    if (m_Voice->m_Playing)
        *status = DSBSTATUS_PLAYING | (m_Voice->m_Looping ? DSBSTATUS_LOOPING : 0);
    return DS_OK;
}

// Both cursors are the same position, read once under the lock. Either pointer may be null.
HRESULT IDirectSoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    std::lock_guard lock(m_Mixer->Mutex());
    const DWORD cursor = m_Voice->PlayCursor();
    if (play)
        *play = cursor;
    if (write)
        *write = cursor;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetCurrentPosition(DWORD position)
{
    if (IsPrimary())
        return DSERR_INVALIDCALL;
    std::lock_guard lock(m_Mixer->Mutex());
    // Valid positions run from 0 to size - 1; the size itself is refused, not wrapped to 0.
    if (position >= m_Voice->Bytes())
        return DSERR_INVALIDPARAM;
    m_Voice->SetPlayCursor(position);
    return DS_OK;
}

// Playing goes on from the current cursor, with no rewind; on a voice already playing only the
// loop flag can change. A primary buffer has nothing to start, because the output pulls from the
// mixer as soon as the device exists.
HRESULT IDirectSoundBuffer::Play(DWORD, DWORD, DWORD flags)
{
    if (IsPrimary())
        return DS_OK;
    std::lock_guard lock(m_Mixer->Mutex());
    m_Voice->m_Looping = flags & DSBPLAY_LOOPING;
    m_Voice->m_Playing = true;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::Stop()
{
    std::lock_guard lock(m_Mixer->Mutex());
    m_Voice->Halt();
    return DS_OK;
}

// Only clears the lost mark so that Lock works again; the samples are not touched.
HRESULT IDirectSoundBuffer::Restore()
{
    m_Lost.store(false);
    return DS_OK;
}

// Makes Lock answer DSERR_BUFFERLOST until Restore is called. The voice itself is left alone, so
// playing is not affected here.
void IDirectSoundBuffer::LoseMemory()
{
    m_Lost.store(true);
}

// Hands out a range of the ring as one area, or as two when it runs past the end. There is one
// record per buffer, so a further Lock replaces the staged range and earlier pointers must not be
// used any more.
HRESULT IDirectSoundBuffer::Lock(DWORD offset, DWORD bytes, void** area1, DWORD* bytes1, void** area2, DWORD* bytes2,
                                 DWORD flags)
{
    if (!area1 || !bytes1 || IsPrimary())
        return DSERR_INVALIDPARAM;
    if (m_Lost.load())
        return DSERR_BUFFERLOST;
    std::lock_guard lock(m_Mixer->Mutex());
    const DWORD size = m_Voice->Bytes();
    // Replaces only the length: the range still starts at `offset` and wraps round to the byte
    // before it.
    if (flags & DSBLOCK_ENTIREBUFFER)
        bytes = size;
    if (offset >= size || bytes == 0 || bytes > size)
        return DSERR_INVALIDPARAM;
    // With a ring of 1000 bytes, offset 800 and 300 bytes wanted, the first area has 200 bytes and
    // the second 100 from the start of the ring.
    const DWORD first = std::min(bytes, size - offset);
    const DWORD second = bytes - first;
    // A wrapped range needs the second pair of pointers. This is refused before the staging copy
    // changes, so an earlier Lock stays intact.
    if (second > 0 && (!area2 || !bytes2))
        return DSERR_INVALIDPARAM;
    // Staged copy of the range: the mixer goes on reading the ring while the
    // caller writes, and the writes land together at Unlock.
    const std::vector<std::uint8_t>& ring = *m_Voice->m_Samples;
    m_Lock->offset = offset;
    // Both parts are staged back to back, starting from the current samples, so bytes the caller
    // leaves alone are written back as they were at Lock.
    m_Lock->staging.assign(ring.begin() + offset, ring.begin() + offset + first);
    m_Lock->staging.insert(m_Lock->staging.end(), ring.begin(), ring.begin() + second);
    *area1 = m_Lock->staging.data();
    *bytes1 = first;
    // The second area begins right after the first in the staging copy, and is null when the range
    // does not wrap.
    if (area2)
        *area2 = second > 0 ? m_Lock->staging.data() + first : nullptr;
    if (bytes2)
        *bytes2 = second;
    return DS_OK;
}

// Writes the staged bytes back to the ring under the mutex, so the mixer sees either none or all
// of them. Only the given byte counts are copied.
HRESULT IDirectSoundBuffer::Unlock(void* area1, DWORD bytes1, void* area2, DWORD bytes2)
{
    std::vector<std::uint8_t>& staging = m_Lock->staging;
    // The areas must be those Lock handed out. When the second is used, it must follow the first
    // directly: after a split of 200 and 100, `bytes1` has to be 200.
    if (area1 != staging.data() || std::size_t(bytes1) + bytes2 > staging.size() ||
        (bytes2 > 0 && area2 != staging.data() + bytes1))
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    std::vector<std::uint8_t>& ring = *m_Voice->m_Samples;
    std::copy_n(staging.begin(), bytes1, ring.begin() + m_Lock->offset);
    // The second part of a wrapped range always belongs at the start of the ring.
    std::copy_n(staging.begin() + bytes1, bytes2, ring.begin());
    // Emptying the copy ends the lock: a repeated Unlock with any bytes then fails the size test.
    staging.clear();
    return DS_OK;
}

// On the primary buffer this sets the mixer's master volume, on any other the volume of its own
// voice. Both limits are allowed values.
HRESULT IDirectSoundBuffer::SetVolume(LONG volume)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLVOLUME); r != DS_OK)
        return r;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    (IsPrimary() ? m_Mixer->m_MasterVolume : m_Voice->m_Volume) = volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetVolume(LONG* volume)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLVOLUME); r != DS_OK)
        return r;
    if (!volume)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    *volume = IsPrimary() ? m_Mixer->m_MasterVolume : m_Voice->m_Volume;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetPan(LONG pan)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLPAN); r != DS_OK)
        return r;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    m_Voice->m_Pan = pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetPan(LONG* pan)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLPAN); r != DS_OK)
        return r;
    if (!pan)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    *pan = m_Voice->m_Pan;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::SetFrequency(DWORD frequency)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLFREQUENCY); r != DS_OK)
        return r;
    // 0 passes the range test because it is a request for the original rate, not a frequency.
    if (frequency != 0 && (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX))
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    // 0 goes back to the buffer's own rate.
    m_Voice->m_Frequency = frequency != 0 ? frequency : m_Voice->m_Format.nSamplesPerSec;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFrequency(DWORD* frequency)
{
    if (HRESULT r = CheckControl(DSBCAPS_CTRLFREQUENCY); r != DS_OK)
        return r;
    if (!frequency)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    *frequency = m_Voice->m_Frequency;
    return DS_OK;
}

// Only the primary buffer takes a new format; a secondary keeps the one it was created with. The
// stored value is what GetFormat answers afterwards.
HRESULT IDirectSoundBuffer::SetFormat(const WAVEFORMATEX* format)
{
    if (!IsPrimary())
        return DSERR_INVALIDCALL;
    if (!format || !IsPlayableFormat(*format))
        return DSERR_BADFORMAT;
    // The primary format is a request, as on hardware with a fixed rate: the
    // output keeps the format it was opened with and every buffer is
    // resampled to it.
    std::lock_guard lock(m_Mixer->Mutex());
    m_Voice->m_Format = *format;
    return DS_OK;
}

HRESULT IDirectSoundBuffer::GetFormat(WAVEFORMATEX* format)
{
    if (!format)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    *format = m_Voice->m_Format;
    return DS_OK;
}

IDirectSoundNotify::IDirectSoundNotify(std::shared_ptr<cMixerVoice> voice, std::shared_ptr<cMixer> mixer)
    : m_Voice(std::move(voice)), m_Mixer(std::move(mixer))
{
}

// Replaces the whole list of positions; a count of 0 clears it, and `positions` may then be null.
HRESULT IDirectSoundNotify::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions)
{
    if (count > 0 && !positions)
        return DSERR_INVALIDPARAM;
    std::lock_guard lock(m_Mixer->Mutex());
    // Tested under the same lock that covers the change, so the voice cannot start playing in
    // between.
    if (m_Voice->m_Playing)
        return DSERR_INVALIDCALL;
    // Every entry is checked before the list is replaced, so a bad one leaves the old list in
    // force. DSBPN_OFFSETSTOP stands for the stop event rather than a position, so it skips the
    // range test.
    for (DWORD i = 0; i < count; ++i)
    {
        if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= m_Voice->Bytes())
            return DSERR_INVALIDPARAM;
    }
    m_Voice->m_Notifications.assign(positions, positions + count);
    return DS_OK;
}

DWORD IDirectSoundNotify::AddRef()
{
    return ++m_Refs;
}

DWORD IDirectSoundNotify::Release()
{
    const DWORD left = --m_Refs;
    if (left == 0)
        delete this;
    return left;
}
