// Sound effects: files and buffers, playback, and the streamed ring.
#include "Common/Sound/SoundEffect.h"

#include "Common/Sound/SoundError.h"
#include "Common/Sound/SoundFile.h"
#include "Common/Sound/SoundFormatDecoder.h"
#include "Common/Sound/SoundFormatDetector.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/StringUtils.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Unsigned 8-bit PCM rests at its midpoint, 0x80, while signed 16-bit samples rest at zero.
// Filling with the wrong one would be heard as a click.
constexpr std::uint8_t kSilence8 = 0x80;
constexpr std::uint8_t kSilence16 = 0x00;
constexpr double kMsToSeconds = 0.001;
// A pitch of 100 is one octave up, so it doubles the frequency.
constexpr double kPitchToOctaves = 0.01;
} // namespace

// The volume is worked out first because making the buffer already applies it. Registering comes
// last: from then on the engine's passes can reach the effect, so its file and buffer must be
// settled by then.
cSoundEffect::cSoundEffect(const CString& fileName, int volume, int flags, int startOffset, const CString& group,
                           cSoundEngine& engine)
    : m_Engine(engine), m_Name(ToLower(fileName)), m_Flags(flags), m_StartOffset(startOffset),
      m_Caps((flags & kSoundFlagGlobalFocus) ? kCapsGlobalFocus : kCaps)
{
    m_GroupName = group;
    m_RequestedVolume = volume;
    m_EffectiveVolume = engine.EffectiveVolume(group, volume);
    m_Looped = flags & kSoundFlagLooped;
    if (!*engine.GetSoundOff())
    {
        Init(flags, startOffset);
        MakeBuffer();
    }
    Register();
}

cSoundEffect::~cSoundEffect()
{
    Release();
}

// Copies the file's format into the effect. Without a file the fields keep their zeros, and
// MakeBuffer then leaves the effect without a buffer.
void cSoundEffect::Init(int flags, int startOffset)
{
    cSoundFile* file = FindOrMakeFile(flags, startOffset);
    if (!file)
        return;
    m_File = file;
    const cSoundPcmFormat& f = file->GetFormat();
    m_SampleRate = f.sampleRate;
    m_Channels = f.channels;
    m_Bits = f.bitsPerSample;
    m_BlockAlign = f.blockAlign;
    m_DataSize = file->GetDataSize();
    m_StreamPosition = file->GetHeaderPosition();
    m_Frequency = float(f.sampleRate);
}

cSoundFile* cSoundEffect::FindOrMakeFile(int flags, int startOffset)
{
    // The file is searched, made, loaded and counted under the engine's
    // lock, so the streaming thread never merges or removes it half-way.
    std::lock_guard lock(m_Engine.GetMutex());
    try
    {
        cSoundFile* shared = (flags & kSoundFlagStreamed) ? nullptr : m_Engine.FindFile(m_Name);
        // The unique_ptr owns a new file until the engine takes it over, so a load that throws
        // deletes the half-made file and leaves the engine's list untouched.
        std::unique_ptr<cSoundFile> made(shared ? nullptr : new cSoundFile(m_Engine, m_Name, flags, startOffset));
        cSoundFile* file = shared ? shared : made.get();
        // A file whose load failed is tried again by every effect of its
        // name: the designer may have put it right meanwhile.
        if (!*file->GetLoaded() && !file->IsStreamed())
            file->Load();
        if (made)
            m_Engine.AddPendingFile(made.release());
        // Counted while the engine's lock is still held. Release drops its count under the same
        // lock, so a file found here cannot be deleted before this effect holds it.
        file->AddRefCount(1);
        return file;
    }
    catch (const cException& error)
    {
        // An invalid WAV file, or a streamed file that does not open, goes
        // to the effect's creator; in the editor form the designer is told
        // instead. Music retries its song and every shot its sound: met
        // again, the effect is an empty one without a word.
        cDataErrors::PassOnOnce(error);
        // Reached only when the error was not thrown on. The effect then goes on without a file.
        return nullptr;
    }
}

void cSoundEffect::MakeBuffer()
{
    if (!m_File || !m_File->GetDecoder() || !m_Engine.GetPlatform()->GetDevice())
        return;
    // An MPEG file of unknown length played whole has no size to make a
    // buffer of: it streams through the ring like a streamed file.
    const bool mpeg = m_Engine.GetFormatDetector()->GetFormat(m_Name) == eSoundFormatMpeg;
    m_Streams = m_File->IsStreamed() || (mpeg && m_DataSize < m_BlockAlign);
    const int bytes = m_Streams ? m_File->GetBufferSize() : m_DataSize;
    // Cut down to whole sample blocks: 1001 bytes with a block of 4 give 1000. A block size of
    // zero gives no buffer instead of a division by zero.
    m_BufferBytes = m_BlockAlign > 0 ? bytes - bytes % m_BlockAlign : 0;
    if (m_BufferBytes <= 0)
        return; // no whole sample to play
    // A reference count of 1 means this effect is the file's only user, so there is no other
    // buffer to duplicate. A ring gets its own buffer because its contents change as it plays.
    if (m_Streams || m_File->GetRefCount() == 1 || !DuplicateActiveBuffer())
    {
        CreateBuffer();
        if (m_Buffer)
            FillBuffer();
    }
    SetBufferVolume(m_EffectiveVolume);
}

// Looks for an active effect whose buffer already holds this file's samples. A duplicate shares
// that sample memory, so MakeBuffer skips FillBuffer for it. The engine's lock keeps the list and
// the other effect's buffer in place meanwhile.
bool cSoundEffect::DuplicateActiveBuffer()
{
    std::lock_guard lock(m_Engine.GetMutex());
    for (cSoundEffectBase* active : m_Engine.GetActiveEffects())
    {
        auto* other = dynamic_cast<cSoundEffect*>(active);
        // Passed over are effects of another file, those already handed over for deletion, those
        // without a buffer, and rings.
        if (!other || other->m_File != m_File || other->m_AutoDelete.load() || !other->m_Buffer ||
            other->m_Streams)
            continue;
        const HRESULT result = m_Engine.GetPlatform()->GetDevice()->DuplicateSoundBuffer(other->m_Buffer, &m_Buffer);
        Report(result);
        m_Duplicated = m_Buffer != nullptr;
        return true;
    }
    return false;
}

void cSoundEffect::CreateBuffer()
{
    // The fourth field is bytes per second: 4 bytes a block at 44100 Hz are 176400.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM,
                              std::uint16_t(m_Channels),
                              DWORD(m_SampleRate),
                              DWORD(m_BlockAlign * m_SampleRate),
                              std::uint16_t(m_BlockAlign),
                              std::uint16_t(m_Bits),
                              0};
    const DSBUFFERDESC desc{sizeof(DSBUFFERDESC), m_Caps, DWORD(m_BufferBytes), 0, &format, {}};
    Report(m_Engine.GetPlatform()->GetDevice()->CreateSoundBuffer(&desc, &m_Buffer, nullptr));
    if (m_Buffer)
        SetBufferVolume(m_EffectiveVolume);
}

// The inner block gives up the engine's lock before the main-thread pass runs.
void cSoundEffect::Register()
{
    {
        std::lock_guard lock(m_Engine.GetMutex());
        m_Engine.AddPendingEffect(this);
    }
    if (m_Engine.RunsPassesOnMainThread())
        m_Engine.RunMainThreadPass();
}

// Writes the buffer from its start. Locking from offset 0 over the full length does not wrap, so
// the first area covers everything and the second needs no data. A ring is read from the decoder's
// present position; for a used effect that is the start, because Stop rewound it.
void cSoundEffect::FillBuffer()
{
    std::lock_guard lock(GetMutex());
    void* area1;
    void* area2;
    DWORD bytes1, bytes2;
    if (!LockBuffer(0, DWORD(m_BufferBytes), &area1, &bytes1, &area2, &bytes2))
        return;
    auto* area = static_cast<std::uint8_t*>(area1);
    if (m_Streams)
    {
        if (m_Flags & kSoundFlagKeepCopy)
        {
            m_KeptCopy = std::make_unique<std::uint8_t[]>(std::size_t(m_BufferBytes));
            m_KeptSize = m_BufferBytes;
            m_KeptWrite = 0;
        }
        // The whole ring: a sound shorter than a quarter of it would
        // otherwise end before the first refill could write its end.
        WriteStream(area, int(bytes1), 0, 0);
        // A fill position equal to the buffer size means full to the end. RefillStream turns it
        // into offset 0 when it next writes.
        m_FillPosition = m_BufferBytes;
    }
    else
    {
        m_File->GetDecoder()->Rewind(*this);
        // The clamp keeps a negative or oversized read count from reaching the memset and the copy
        // below. What the data does not cover becomes silence.
        const int n = std::clamp(m_File->GetDecoder()->Read(*this, area, int(bytes1)), 0, int(bytes1));
        std::memset(area + n, Silence(), bytes1 - DWORD(n));
        if (m_Flags & kSoundFlagKeepCopy)
        {
            m_KeptCopy = std::make_unique<std::uint8_t[]>(std::size_t(n));
            std::memcpy(m_KeptCopy.get(), area, std::size_t(n));
            m_KeptSize = n;
        }
        m_FillPosition = n;
    }
    Report(m_Buffer->Unlock(area1, bytes1, area2, bytes2));
}

// Reads the next bytes and mirrors them into the kept copy, which wraps like the ring. With a kept
// size of 8 and a write offset of 6, four bytes land at 6, 7, 0 and 1, and the offset ends at 2.
int cSoundEffect::ReadStreamChunk(std::uint8_t* destination, int bytes)
{
    cSoundFormatDecoder* decoder = m_File->GetDecoder();
    const int n = std::clamp(decoder->Read(*this, destination, bytes), 0, bytes);
    if (m_KeptCopy && m_KeptSize > 0)
    {
        for (int i = 0; i < n; ++i)
        {
            m_KeptCopy[std::size_t(m_KeptWrite)] = destination[i];
            m_KeptWrite = (m_KeptWrite + 1) % m_KeptSize;
        }
    }
    return n;
}

void cSoundEffect::WriteStream(std::uint8_t* area, int bytes, int at, DWORD play)
{
    int n = ReadStreamChunk(area, bytes);
    // For a looped sound, 600 bytes read of 1000 wanted lead to a rewind and a read of the other
    // 400. A sound shorter than the gap goes round several times. Starting `got` at 1 only lets
    // the loop begin.
    if (n < bytes && m_Looped.load())
    {
        // Around again from the start; a rewind that yields nothing leaves silence.
        for (int got = 1; n < bytes && got > 0; n += got)
        {
            m_File->GetDecoder()->Rewind(*this);
            got = ReadStreamChunk(area + n, bytes - n);
        }
    }
    if (n >= bytes)
        return;
    std::memset(area + n, Silence(), std::size_t(bytes - n));
    // Only the first shortfall sets the end. Later refills write pure silence and must not move
    // it. With `at` 3000 and 200 bytes read, the end is 3200.
    if (!m_Looped.load() && m_EndPosition == kNoEnd)
        RecordEnd(at + n, play);
}

void cSoundEffect::RecordEnd(int position, DWORD play)
{
    m_EndPosition = position;
    // An end offset below the play cursor lies in the next lap: with the cursor at 9000 and the
    // end at 2000, the cursor has to wrap before it can reach the end. CheckStreamEnd needs to
    // know this, since 9000 is already greater than 2000.
    m_EndBehind = DWORD(position) < play;
    m_PlayAtEnd = play;
    m_Wrapped = false;
    // Only a crossing of the end after it was written means the end.
    m_Events[kEndEvent].Reset();
}

// Tops up the part of the ring already played; PollEvents calls it with the effect's lock held.
// Example: size 1000, cursor 400, fill position 700. Queued is 300, or 30 percent, so 700 bytes
// are free from offset 700: 300 to the ring's end, then 400 from its start. The fill position ends
// at 400, the cursor.
void cSoundEffect::RefillStream()
{
    DWORD status = 0;
    Report(m_Buffer->GetStatus(&status));
    if (!(status & DSBSTATUS_PLAYING))
        return;
    DWORD play = 0;
    Report(m_Buffer->GetCurrentPosition(&play, nullptr));
    const int size = m_BufferBytes;
    int queued = m_FillPosition - int(play);
    if (m_FillPosition <= int(play))
        queued += size; // the fill position at the cursor counts as a full ring
    if (int(double(queued) / double(size) * 100.0) >= kRefillBelowPercent)
        return;
    const int start = m_FillPosition == size ? 0 : m_FillPosition;
    const int free = size - queued;
    if (free <= 0)
        return;
    void* area1;
    void* area2;
    DWORD bytes1 = 0, bytes2 = 0;
    if (!LockBuffer(DWORD(start), DWORD(free), &area1, &bytes1, &area2, &bytes2))
        return;
    // The two areas are written in this order because the decoder delivers the stream in sequence.
    // The second begins at ring offset 0, which matters if the end falls inside it.
    WriteStream(static_cast<std::uint8_t*>(area1), int(bytes1), start, play);
    m_FillPosition = start + int(bytes1);
    if (bytes2 > 0)
    {
        WriteStream(static_cast<std::uint8_t*>(area2), int(bytes2), 0, play);
        m_FillPosition = int(bytes2);
    }
    Report(m_Buffer->Unlock(area1, bytes1, area2, bytes2));
}

// Ends a ring whose file length is unknown by watching the play cursor. For a known length the end
// event does this in PollEvents. Stop takes the effect's lock again while it is held here, so that
// mutex must allow the same thread to re-enter.
void cSoundEffect::CheckStreamEnd()
{
    if (!CanPlay() || !m_Streams || *m_File->GetLengthKnown())
        return;
    std::lock_guard lock(GetMutex());
    if (!(m_Playing.load() || m_Paused.load()) || m_EndPosition == kNoEnd)
        return;
    DWORD play = 0;
    Report(m_Buffer->GetCurrentPosition(&play, nullptr));
    const DWORD end = DWORD(m_EndPosition);
    if (m_EndBehind && play < end)
        m_Wrapped = true;
    // Take an end at 2000 written while the cursor was at 9000. At 9500 nothing happens; at 500
    // the wrap is noted; at 2100 the sound stops. If no check fell below 2000, 2100 still counts,
    // being less than 9000.
    if (!m_EndBehind && play > end)
        Stop();
    else if (m_EndBehind && play > end && (play < m_PlayAtEnd || m_Wrapped))
        Stop();
}

void cSoundEffect::PollEvents()
{
    if (!CanPlay())
        return;
    std::lock_guard lock(GetMutex());
    if (!m_Playing.load())
        return;
    // Closed events go into the poll as null, so their places stay and the returned index still
    // tells a quarter from the end.
    cNotifyEvent* open[kEventCount];
    for (int i = 0; i < kEventCount; ++i)
        open[i] = m_EventOpen[i] ? &m_Events[i] : nullptr;
    const int signalled = cNotifyEvent::PollAny(open, kEventCount);
    if (signalled < 0)
        return;
    // A quarter event matters only to a ring; a buffer played whole already holds all its data.
    if (signalled < kQuarterEvents)
    {
        if (m_Streams)
            RefillStream();
        return;
    }
    // A ring of known length passes its end offset every lap; only the lap
    // after the end was written ends it.
    if (m_Streams && *m_File->GetLengthKnown() && m_EndPosition == kNoEnd)
        return;
    // The event only raises a request here. Stop itself clears it.
    RequestStop();
}

// Sets up the events afresh. It has to run while the buffer is stopped, as DirectSound does not
// accept notification positions on a playing one; Play and Resume therefore call it before
// starting.
void cSoundEffect::SetupNotifications()
{
    CloseEvents();
    for (int i = 0; i < kEventCount; ++i)
    {
        m_Events[i].Reset();
        m_EventOpen[i] = true;
    }
    const int size = m_BufferBytes;
    DSBPOSITIONNOTIFY positions[kEventCount];
    // A ring of 1000 bytes signals at 0, 250, 500 and 750.
    for (int i = 0; i < kQuarterEvents; ++i)
        positions[i] = {DWORD(size / kQuarterEvents * i), &m_Events[i]};
    // A buffer played whole ends when it stops; a ring of known length where its data ends.
    const bool knownEnd = m_Streams && *m_File->GetLengthKnown();
    // The remainder places the end within the ring: 2500 bytes of data in a ring of 1000 end at
    // offset 500.
    positions[kEndEvent] = {knownEnd ? DWORD(m_File->GetDataSize() % size) : DSBPN_OFFSETSTOP, &m_Events[kEndEvent]};
    void* notify = nullptr;
    Report(m_Buffer->QueryInterface(IID_IDirectSoundNotify, &notify));
    if (!notify)
        return;
    Report(static_cast<IDirectSoundNotify*>(notify)->SetNotificationPositions(kEventCount, positions));
    // Gives back only the reference that QueryInterface added; the buffer keeps its positions.
    static_cast<IDirectSoundNotify*>(notify)->Release();
}

void cSoundEffect::CloseEvents()
{
    for (int i = 0; i < kEventCount; ++i)
    {
        m_EventOpen[i] = false;
        m_Events[i].Reset();
    }
}

void cSoundEffect::StartBuffer()
{
    // A ring has to loop in DirectSound even when the sound does not, since its data is longer
    // than one lap or of unknown length. Its end comes from Stop.
    const bool looping = m_Looped.load() || m_Streams;
    Report(m_Buffer->Play(0, 0, looping ? DSBPLAY_LOOPING : 0));
}

// Starts from the beginning. A playing effect is left alone, and a paused one needs Resume.
void cSoundEffect::Play()
{
    if (!CanPlay())
        return;
    std::lock_guard lock(GetMutex());
    if (m_Playing.load() || m_Paused.load())
        return;
    // A fresh buffer holds what the construction wrote (with the end of a
    // short stream already recorded); a used one is written again.
    if (m_Streams && !m_Fresh.load())
    {
        // The old end must be forgotten before the ring is filled, because filling can record a
        // new one at once for a short sound.
        m_EndPosition = kNoEnd;
        m_EndBehind = false;
        m_Wrapped = false;
        m_PlayAtEnd = 0;
        FillBuffer();
    }
    m_Fresh = false;
    SetupNotifications();
    SetBufferVolume(m_EffectiveVolume);
    StartBuffer();
    SetBufferVolume(m_EffectiveVolume);
    m_StartTime = timeGetTime();
    m_PausedMs = 0;
    m_Paused = false;
    m_Playing = true;
}

// Start and pause get the same time, so the elapsed time stays 0 until Resume starts the buffer.
void cSoundEffect::PauseBeforePlaying()
{
    m_StartTime = m_PausedAt = timeGetTime();
    m_PausedMs = 0;
    m_Playing = false;
    m_Paused = true;
}

void cSoundEffect::Pause()
{
    if (!CanPlay())
        return;
    std::lock_guard lock(GetMutex());
    if (!(m_Playing.load() || m_Paused.load()))
        return;
    Report(m_Buffer->Stop());
    // A second Pause keeps the first time, so the whole pause is counted. Stopping the buffer
    // leaves its cursor in place, and Resume goes on from there.
    if (!m_Paused.load())
        m_PausedAt = timeGetTime();
    m_Paused = true;
    m_Playing = false;
}

void cSoundEffect::Resume()
{
    if (!CanPlay())
        return;
    std::lock_guard lock(GetMutex());
    if (!m_Paused.load())
        return;
    // Stopping the buffer signalled its stop event; events set up anew
    // forget it, so a resumed sound is not taken for ended.
    SetupNotifications();
    m_Buffer->Play(0, 0, m_Looped.load() || m_Streams ? DSBPLAY_LOOPING : 0);
    // Started at 1000, paused at 3000 and resumed at 5000, the effect adds 2000 ms here; at 6000
    // it has played 3 seconds. The unsigned subtraction stays right when the millisecond clock
    // wraps.
    m_PausedMs += timeGetTime() - m_PausedAt;
    m_Paused = false;
    m_Playing = true;
}

void cSoundEffect::Stop()
{
    if (!CanPlay())
        return;
    std::lock_guard lock(GetMutex());
    if (!(m_Playing.load() || m_Paused.load()))
        return;
    Report(m_Buffer->Stop());
    // DirectSound keeps the cursor when a buffer stops, so it is set back for the next Play. The
    // decoder is rewound below for the same reason.
    Report(m_Buffer->SetCurrentPosition(0));
    CloseEvents();
    if (m_Streams)
        m_File->GetDecoder()->Rewind(*this);
    m_StopRequest = false;
    m_Playing = false;
    m_Paused = false;
}

void cSoundEffect::RequestStop()
{
    if (CanPlay() && (m_Playing.load() || m_Paused.load()))
        m_StopRequest = true;
}

void cSoundEffect::Discard()
{
    // Discard is set before auto-delete, so a thread that sees the second also sees the first.
    SetDiscard(true);
    SetAutoDelete(true);
}

void HandOverEffect(cSoundEffect* effect)
{
    if (effect->m_Unlisted.load())
        delete effect;
    else
        effect->Discard();
}

// Stops the sound while buffer and file still exist, then gives up the buffer, then the file. The
// effect's lock is dropped before the engine's is taken. Calling it again does nothing, as both
// pointers are null by then; the destructor relies on that after an earlier Release.
void cSoundEffect::Release()
{
    Stop();
    {
        std::lock_guard lock(GetMutex());
        if (m_Buffer)
        {
            m_Buffer->Release();
            m_Buffer = nullptr;
        }
        m_KeptCopy.reset();
        m_KeptSize = 0;
    }
    if (!m_File)
        return;
    std::lock_guard lock(m_Engine.GetMutex());
    m_File->AddRefCount(-1);
    // The last user removes the file from the engine before deleting it, all under one lock, so
    // FindOrMakeFile cannot pick up a file that is going away.
    if (m_File->GetRefCount() == 0)
    {
        m_Engine.RemoveFile(m_File);
        delete m_File;
    }
    m_File = nullptr;
}

// Without a buffer, or with sound off, the volumes are still stored. Play applies the effective
// one when it starts the buffer.
void cSoundEffect::SetVolume(int percent)
{
    m_RequestedVolume = percent;
    m_EffectiveVolume = m_Engine.EffectiveVolume(m_GroupName, percent);
    if (CanPlay())
        SetBufferVolume(m_EffectiveVolume);
}

void cSoundEffect::SetBufferVolume(int percent)
{
    if (m_Buffer)
        Report(m_Buffer->SetVolume(cSoundEngine::PercentToVolume(percent)));
}

void cSoundEffect::SetPan(int percent)
{
    if (!CanPlay())
        return;
    m_Pan = percent;
    // The side away from the pan is attenuated as a volume of 100 - |pan| percent.
    const LONG pan = percent >= 0 ? -cSoundEngine::PercentToVolume(100 - percent)
                                  : cSoundEngine::PercentToVolume(100 + percent);
    Report(m_Buffer->SetPan(pan));
}

void cSoundEffect::SetPitch(float pitch)
{
    m_Pitch = pitch;
    if (!CanPlay())
        return;
    // At 22050 Hz, a pitch of 100 gives 44100 and -100 gives 11025. A pitch of 200 would give
    // 88200 and is held at 48000.
    const double f = std::exp2(double(pitch) * kPitchToOctaves) * m_Frequency;
    // Written so that a pitch of NaN lands on the minimum, not in an undefined conversion.
    const double clamped = f > kMaxFrequency ? kMaxFrequency : f >= kMinFrequency ? f : kMinFrequency;
    Report(m_Buffer->SetFrequency(DWORD(clamped)));
}

bool cSoundEffect::IsPlaying() const
{
    return !*m_Engine.GetSoundOff() && m_Playing.load();
}

float cSoundEffect::GetElapsedSeconds() const
{
    std::uint32_t paused = m_PausedMs;
    // A pause still going on is added to a local copy; the stored total grows only in Resume.
    if (m_Paused.load())
        paused += timeGetTime() - m_PausedAt;
    return float(double(timeGetTime() - m_StartTime - paused) * kMsToSeconds);
}

float cSoundEffect::GetPlayPercent() const
{
    // With sound off the sound counts as fully played, so a caller waiting for the percentage to
    // fill up does not wait for ever.
    if (*m_Engine.GetSoundOff())
        return 100.0f;
    const float duration = m_File ? m_File->GetDuration() : 0.0f;
    // A paused or stopped effect also reports 0. Three seconds into a sound of twelve give 25.
    if (!m_Playing.load() || !(duration > 0.0f))
        return 0.0f;
    return GetElapsedSeconds() / duration * 100.0f;
}

bool cSoundEffect::CanPlay() const
{
    return m_Buffer && !*m_Engine.GetSoundOff();
}

// The callers write and unlock only after a true result, so a failed lock leaves the buffer and
// the fill position as they were.
bool cSoundEffect::LockBuffer(DWORD offset, DWORD bytes, void** area1, DWORD* bytes1, void** area2, DWORD* bytes2)
{
    HRESULT result = m_Buffer->Lock(offset, bytes, area1, bytes1, area2, bytes2, 0);
    if (result == DSERR_BUFFERLOST)
    {
        m_Buffer->Restore();
        result = m_Buffer->Lock(offset, bytes, area1, bytes1, area2, bytes2, 0);
    }
    Report(result);
    return result == DS_OK;
}

void cSoundEffect::Report(HRESULT result)
{
    m_LastResult = result;
    CheckSoundResult(result, m_Engine.GetErrorReporter());
}

std::uint8_t cSoundEffect::Silence() const
{
    // Every depth other than 8 bits gets zero bytes.
    return m_Bits == 8 ? kSilence8 : kSilence16;
}
