// cSoundEffect: one playable sound, one sound file played through one
// DirectSound buffer.
//
// Every sound of the game is one: music, speech, ambient and GUI sounds, and
// the 3D sounds (cSoundEffect3D). A file played whole is loaded once and
// shared by every effect of its name; while another effect of it is active,
// even the buffer's samples are shared (a duplicated buffer). A streamed
// effect (flag 2) owns its file and decoder and plays a ring of three
// seconds that the streaming thread refills behind the play cursor, four
// times a lap at the notification events.
//
// The creator plays, pauses, stops and changes the effect, then hands it
// over (auto-delete, or Discard) and never deletes it: the engine's removal
// pass does. The effect registers itself with the engine when it is made,
// also with sound off or when its file could not be loaded (it is then an
// empty effect that plays nothing). An invalid WAV file, or a streamed file
// that does not open, leaves the construction with its error and nothing is
// registered; in the editor form the designer is told instead. Met again in
// the same run, the fault makes an empty effect without a word.
//
// Threads: the main thread makes and drives the effect, the streaming thread
// checks its stream end, polls its events, refills, stops and deletes it.
// What both touch (play state, fill position, end state, the decoder's
// position, the events) is atomic or under the effect's own lock.
#pragma once

#include "Common/Sound/SoundEffectBase.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/System/MutexedClass.h"
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/DirectSound/NotifyEvent.h"

#include <atomic>
#include <cstdint>
#include <memory>

class cMultiEffect;

class cSoundEffect : public tMutexedClass<cSoundEffectBase>
{
public:
    // Buffer caps: frequency, pan, volume and position notification; with
    // flag 4 also global focus.
    static constexpr DWORD kCaps = 0x1E0;
    static constexpr DWORD kCapsGlobalFocus = 0x81E0;
    // SetPitch keeps the buffer's frequency within these (Hz).
    static constexpr float kMinFrequency = 8000.0f;
    static constexpr float kMaxFrequency = 48000.0f;
    // Notification events: four at the quarters of the buffer, then the end.
    static constexpr int kQuarterEvents = 4;
    static constexpr int kEndEvent = 4;
    static constexpr int kEventCount = 5;
    // A ring this full (percent) is not refilled.
    static constexpr int kRefillBelowPercent = 90;
    // End position while the end of the data has not been written.
    static constexpr int kNoEnd = -1;

    cSoundEffect(const CString& fileName, int volume, int flags, int startOffset, const CString& group,
                 cSoundEngine& engine = cSoundEngine::Instance());
    ~cSoundEffect() override;
    cSoundEffect(const cSoundEffect&) = delete;
    cSoundEffect& operator=(const cSoundEffect&) = delete;

    virtual void Play();
    void Pause();
    void Resume();
    void Stop() override;
    // The streaming thread stops the effect on its next pass.
    void RequestStop();
    // Hands the effect over: deleted on the next pass, playing or not.
    void Discard();
    void Release() override;
    void SetVolume(int percent) override;
    // -100 (left only) .. 100 (right only).
    void SetPan(int percent);
    // Hundredths of an octave; 0 plays at the file's rate.
    void SetPitch(float pitch);
    bool IsPlaying() const override;
    // Seconds since Play, paused time left out.
    float GetElapsedSeconds() const;
    // Percent of the file's duration played; past 100 after a looped lap; 0
    // while the duration is unknown (0).
    float GetPlayPercent() const;

    // Streaming thread.
    void CheckStreamEnd() override;
    void PollEvents() override;

    virtual void SetGroupName(CString group) { m_GroupName = group; }
    bool GetPaused() const { return m_Paused.load(); }
    virtual void SetLooped(bool looped) { m_Looped.store(looped); }
    virtual bool GetLooped() const { return m_Looped.load(); }
    virtual void SetAutoDelete(bool on) { m_AutoDelete.store(on); }
    virtual bool GetAutoDelete() const { return m_AutoDelete.load(); }
    virtual void SetDiscard(bool on) { m_Discard.store(on); }
    virtual bool GetDiscard() const { return m_Discard.load(); }
    virtual bool GetStopRequest() const { return m_StopRequest.load(); }
    virtual bool GetDuplicated() const { return m_Duplicated; }
    virtual void SetOwner(cMultiEffect* owner) { m_Owner = owner; }
    virtual cMultiEffect* GetOwner() const { return m_Owner; }
    virtual bool GetFresh() const { return m_Fresh.load(); }
    // The end state of the stream (see RefillStream).
    int GetEndPosition() const { return Locked(m_EndPosition); }
    bool GetEndBehind() const { return Locked(m_EndBehind); }
    // The kept copy of flag 8: its bytes, write offset and size.
    const std::uint8_t* GetKeptCopy() const { return m_KeptCopy.get(); }
    int GetKeptWriteOffset() const { return m_KeptWrite; }
    int GetKeptSize() const { return m_KeptSize; }

    int GetEffectiveVolume() const { return m_EffectiveVolume; }
    int GetPan() const { return m_Pan; }
    DWORD GetCaps() const { return m_Caps; }
    // The buffer, or null for an empty effect.
    IDirectSoundBuffer* GetBuffer() const { return m_Buffer; }
    // Plays through a ring refilled by the streaming thread (a streamed
    // file, or an MPEG file of unknown length played whole).
    bool Streams() const { return m_Streams; }
    // Bytes of the buffer: the ring, or the whole sound.
    int GetBufferBytes() const { return m_BufferBytes; }
    int GetFillPosition() const { return Locked(m_FillPosition); }

protected:
    // With sound on and a buffer, playback operations act; else they are ignored.
    bool CanPlay() const;
    cSoundEngine& Engine() const { return m_Engine; }
    void SetBufferVolume(int percent);
    // Marks the effect paused without starting its buffer (an out-of-range
    // 3D effect asked to play).
    void PauseBeforePlaying();

    std::atomic<int> m_EffectiveVolume{0};
    std::atomic<bool> m_Playing{false};
    std::atomic<bool> m_Paused{false};
    std::atomic<bool> m_Looped{false};

private:
    // A field the streaming thread writes, read under the effect's lock.
    template <class T>
    T Locked(const T& field) const
    {
        std::lock_guard lock(GetMutex());
        return field;
    }

    void Init(int flags, int startOffset);
    cSoundFile* FindOrMakeFile(int flags, int startOffset);
    void MakeBuffer();
    bool DuplicateActiveBuffer();
    void CreateBuffer();
    void Register();

    void FillBuffer();
    int ReadStreamChunk(std::uint8_t* destination, int bytes);
    // Writes `bytes` bytes of the stream at ring offset `at`: the data, and
    // when it runs out the data again from its start (looped) or silence,
    // with the end recorded. `play` is the play cursor at the time.
    void WriteStream(std::uint8_t* area, int bytes, int at, DWORD play);
    void RecordEnd(int position, DWORD play);
    void RefillStream();
    void SetupNotifications();
    void CloseEvents();
    void StartBuffer();
    // Lock with one retry after restoring a lost buffer.
    bool LockBuffer(DWORD offset, DWORD bytes, void** area1, DWORD* bytes1, void** area2, DWORD* bytes2);
    void Report(HRESULT result);
    std::uint8_t Silence() const;

    cSoundEngine& m_Engine;
    CString m_Name;
    int m_Flags = 0;
    int m_StartOffset = 0;
    int m_SampleRate = 0;
    int m_Channels = 0;
    int m_Bits = 0;
    int m_DataSize = 0;
    int m_BlockAlign = 0;
    float m_Frequency = 0;
    float m_Pitch = 0;
    int m_Pan = 0;
    DWORD m_Caps = kCaps;
    bool m_Streams = false;
    int m_BufferBytes = 0;
    bool m_Duplicated = false;
    cMultiEffect* m_Owner = nullptr;
    std::atomic<bool> m_Fresh{true};
    IDirectSoundBuffer* m_Buffer = nullptr;
    std::atomic<HRESULT> m_LastResult{DS_OK};

    // Under the effect's lock.
    int m_FillPosition = 0;
    int m_EndPosition = kNoEnd;
    DWORD m_PlayAtEnd = 0;
    bool m_EndBehind = false;
    bool m_Wrapped = false;
    std::unique_ptr<std::uint8_t[]> m_KeptCopy;
    int m_KeptWrite = 0;
    int m_KeptSize = 0;
    // The buffer keeps pointers to the events, so they live as long as the
    // effect; closing one only takes it out of the poll.
    cNotifyEvent m_Events[kEventCount];
    bool m_EventOpen[kEventCount] = {};

    // Main thread: the play clock (timeGetTime milliseconds).
    std::uint32_t m_StartTime = 0;
    std::uint32_t m_PausedAt = 0;
    std::uint32_t m_PausedMs = 0;
};

// Hands the effect to the engine, which deletes it on its next pass; an
// effect the engine's shutdown has dropped (nothing would delete it any
// more) is deleted at once.
void HandOverEffect(cSoundEffect* effect);
