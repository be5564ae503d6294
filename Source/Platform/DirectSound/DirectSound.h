// Our DirectSound 8: the part of it the audio engine is written against.
//
// A device owns one mixer (Mixer.h) that sums every playing secondary buffer
// into one output (SDL2's audio callback in the program, a manually stepped
// clock in tests, see AudioOutput.h). Buffers hold PCM in the layout the game
// writes into them (8-bit unsigned or 16-bit signed, one or two channels,
// 8 to 48 kHz) and are resampled to the output rate while mixing. Volume and
// pan are in hundredths of a decibel, frequency in Hz, cursors and lock
// offsets in bytes, exactly as the calling code computes them.
//
// Objects are reference counted: Release drops the caller's reference and
// frees the object at zero. The mixer keeps its own reference to what it
// plays, so the audio callback never touches a freed buffer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

using HRESULT = std::int32_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;

struct GUID
{
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
bool operator==(const GUID& a, const GUID& b);

// Result codes. Success is 0 (S_OK) or 1 (S_FALSE); failures are negative.
constexpr HRESULT DS_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT DS_NO_VIRTUALIZATION = 0x0878000A;
constexpr HRESULT DSERR_ALLOCATED = HRESULT(0x8878000A);
constexpr HRESULT DSERR_CONTROLUNAVAIL = HRESULT(0x8878001E);
constexpr HRESULT DSERR_INVALIDPARAM = HRESULT(0x80070057);
constexpr HRESULT DSERR_INVALIDCALL = HRESULT(0x88780032);
constexpr HRESULT DSERR_GENERIC = HRESULT(0x80004005);
constexpr HRESULT DSERR_PRIOLEVELNEEDED = HRESULT(0x88780046);
constexpr HRESULT DSERR_OUTOFMEMORY = HRESULT(0x8007000E);
constexpr HRESULT DSERR_BADFORMAT = HRESULT(0x88780064);
constexpr HRESULT DSERR_UNSUPPORTED = HRESULT(0x80004001);
constexpr HRESULT DSERR_NODRIVER = HRESULT(0x88780078);
constexpr HRESULT DSERR_ALREADYINITIALIZED = HRESULT(0x88780082);
constexpr HRESULT DSERR_NOAGGREGATION = HRESULT(0x80040110);
constexpr HRESULT DSERR_BUFFERLOST = HRESULT(0x88780096);
constexpr HRESULT DSERR_OTHERAPPHASPRIO = HRESULT(0x887800A0);
constexpr HRESULT DSERR_UNINITIALIZED = HRESULT(0x887800AA);
constexpr HRESULT DSERR_NOINTERFACE = HRESULT(0x80004002);
constexpr HRESULT DSERR_BUFFERTOOSMALL = HRESULT(0x887800B4);
constexpr HRESULT DSERR_DS8_REQUIRED = HRESULT(0x887800BE);

// Buffer capabilities.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;
constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_RIGHT = 10000;
// Secondary buffers hold at least one frame and at most this many bytes.
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
// A notification offset that fires when the buffer stops instead of at a byte.
constexpr DWORD DSBPN_OFFSETSTOP = 0xFFFFFFFF;

constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX
{
    std::uint16_t wFormatTag;
    std::uint16_t nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    std::uint16_t nBlockAlign;
    std::uint16_t wBitsPerSample;
    std::uint16_t cbSize;
};

struct DSBUFFERDESC
{
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    const WAVEFORMATEX* lpwfxFormat;
    GUID guid3DAlgorithm;
};

class cNotifyEvent;

// The buffer keeps the event pointers: an event must stay alive until the
// buffer is released or given new positions.
struct DSBPOSITIONNOTIFY
{
    DWORD dwOffset;
    cNotifyEvent* hEventNotify;
};

class cMixer;
class cMixerVoice;
class cAudioOutput;

// Sets the positions whose crossing by the play cursor signals an event.
class IDirectSoundNotify
{
public:
    explicit IDirectSoundNotify(std::shared_ptr<cMixerVoice> voice, std::shared_ptr<cMixer> mixer);
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions);
    DWORD AddRef();
    DWORD Release();

private:
    std::shared_ptr<cMixerVoice> m_Voice;
    std::shared_ptr<cMixer> m_Mixer;
    DWORD m_Refs = 1;
};

// The interface id asked of a buffer for its notification interface.
enum class eDsInterface
{
    eNotify,
};
constexpr eDsInterface IID_IDirectSoundNotify = eDsInterface::eNotify;

// A primary or secondary buffer. The primary buffer stands for the output:
// its format is the output format and its volume the master volume.
class IDirectSoundBuffer
{
public:
    IDirectSoundBuffer(std::shared_ptr<cMixer> mixer, std::shared_ptr<cMixerVoice> voice);
    ~IDirectSoundBuffer();
    IDirectSoundBuffer(const IDirectSoundBuffer&) = delete;
    IDirectSoundBuffer& operator=(const IDirectSoundBuffer&) = delete;

    DWORD AddRef();
    DWORD Release();
    HRESULT QueryInterface(eDsInterface id, void** object);

    HRESULT GetStatus(DWORD* status);
    HRESULT GetCurrentPosition(DWORD* play, DWORD* write);
    HRESULT SetCurrentPosition(DWORD position);
    HRESULT Play(DWORD reserved1, DWORD priority, DWORD flags);
    HRESULT Stop();
    // Gives back memory the device took away (see LoseMemory).
    HRESULT Restore();
    // Test hook: the device takes the buffer's memory, as a full-screen
    // program of higher priority can; every Lock fails with DSERR_BUFFERLOST
    // until Restore.
    void LoseMemory();

    // Hands out the range [offset, offset + bytes) of the ring as one area,
    // or two when it wraps past the end. What is written there reaches the
    // buffer at Unlock, so the mixer never reads a half-written area.
    HRESULT Lock(DWORD offset, DWORD bytes, void** area1, DWORD* bytes1, void** area2, DWORD* bytes2, DWORD flags);
    HRESULT Unlock(void* area1, DWORD bytes1, void* area2, DWORD bytes2);

    HRESULT SetVolume(LONG volume);
    HRESULT GetVolume(LONG* volume);
    HRESULT SetPan(LONG pan);
    HRESULT GetPan(LONG* pan);
    HRESULT SetFrequency(DWORD frequency);
    HRESULT GetFrequency(DWORD* frequency);
    HRESULT SetFormat(const WAVEFORMATEX* format);
    HRESULT GetFormat(WAVEFORMATEX* format);

    cMixerVoice& Voice() { return *m_Voice; }

private:
    struct cLockRecord;

    bool IsPrimary() const;
    HRESULT CheckControl(DWORD cap) const;

    std::shared_ptr<cMixer> m_Mixer;
    std::shared_ptr<cMixerVoice> m_Voice;
    std::unique_ptr<cLockRecord> m_Lock;
    std::atomic<bool> m_Lost{false};
    DWORD m_Refs = 1;
};
using IDirectSoundBuffer8 = IDirectSoundBuffer;

class IDirectSound8
{
public:
    explicit IDirectSound8(std::unique_ptr<cAudioOutput> output);
    ~IDirectSound8();
    IDirectSound8(const IDirectSound8&) = delete;
    IDirectSound8& operator=(const IDirectSound8&) = delete;

    DWORD AddRef();
    DWORD Release();

    HRESULT SetCooperativeLevel(void* window, DWORD level);
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer);
    // A new buffer on the same samples with its own cursor, volume, pan,
    // frequency and play state.
    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

    // Whether the program's window is active: buffers made without
    // DSBCAPS_GLOBALFOCUS are silent while it is not.
    void SetApplicationActive(bool active);

    cMixer& Mixer() { return *m_Mixer; }
    cAudioOutput& Output() { return *m_Output; }

private:
    HRESULT CreatePrimary(const DSBUFFERDESC& desc, IDirectSoundBuffer** buffer);
    HRESULT CreateSecondary(const DSBUFFERDESC& desc, IDirectSoundBuffer** buffer);

    std::shared_ptr<cMixer> m_Mixer;
    std::unique_ptr<cAudioOutput> m_Output;
    DWORD m_Refs = 1;
};

using LPDSENUMCALLBACKA = bool (*)(GUID* guid, const char* description, const char* module, void* context);

// Calls back once for the primary sound driver (no GUID) and once per output
// device; stops early when the callback returns false.
HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context);
// Creates the device of that GUID (null: the default device).
HRESULT DirectSoundCreate8(const GUID* guid, IDirectSound8** device, void* outer);
