// The software mixer behind our DirectSound: sums every playing buffer into
// 16-bit output frames.
//
// Each buffer is a voice: its PCM ring (shared by duplicates), its format and
// its own playing state (cursor, volume, pan, frequency, looping,
// notifications). The mixer is touched by three threads: the main thread and
// the streaming thread through the buffer calls, and the output's audio
// callback through Mix. One mutex guards every voice and the voice list; the
// callback holds it only while it mixes one block.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/DirectSound/DirectSound.h"

class cMixerVoice
{
public:
    cMixerVoice(const WAVEFORMATEX& format, DWORD caps, std::shared_ptr<std::vector<std::uint8_t>> samples);

    // A voice on the same samples and format with a fresh playing state.
    std::shared_ptr<cMixerVoice> Duplicate() const;

    DWORD FrameCount() const { return DWORD(m_Samples->size() / m_Format.nBlockAlign); }
    DWORD Bytes() const { return DWORD(m_Samples->size()); }
    DWORD PlayCursor() const;
    void SetPlayCursor(DWORD bytes);

    // Mixes up to `frames` output frames into the accumulator (interleaved,
    // `channels` wide), advancing the cursor and firing notifications.
    void MixInto(float* accumulator, int frames, int channels, int outputRate, float master, bool appActive);
    // Stops the voice and signals its stop notifications.
    void Halt();

    WAVEFORMATEX m_Format;
    DWORD m_Caps;
    std::shared_ptr<std::vector<std::uint8_t>> m_Samples;
    bool m_Playing = false;
    bool m_Looping = false;
    DWORD m_Frequency;
    LONG m_Volume = 0;
    LONG m_Pan = 0;
    std::vector<DSBPOSITIONNOTIFY> m_Notifications;

private:
    float SampleAt(DWORD frame, int channel) const;
    void Notify(DWORD fromByte, std::uint64_t advancedBytes);
    void SignalStop();

    // Cursor in frames of the buffer, 32.32 fixed point.
    std::uint64_t m_Position = 0;
};

class cMixer
{
public:
    static constexpr int kDefaultRate = 44100;
    static constexpr int kDefaultChannels = 2;

    std::mutex& Mutex() { return m_Mutex; }

    // Output format; the caller holds the mutex.
    int Rate() const { return m_Rate; }
    int Channels() const { return m_Channels; }
    void SetOutputFormat(int rate, int channels);

    // Master volume (primary buffer) in hundredths of a decibel; caller holds the mutex.
    LONG m_MasterVolume = 0;
    bool m_AppActive = true;

    // Voices to mix; caller holds the mutex.
    void Add(const std::shared_ptr<cMixerVoice>& voice);
    void Remove(const cMixerVoice* voice);
    int VoiceCount() const { return int(m_Voices.size()); }

    // Fills `frames` interleaved output frames; takes the mutex itself.
    void Mix(std::int16_t* output, int frames);

private:
    std::mutex m_Mutex;
    int m_Rate = kDefaultRate;
    int m_Channels = kDefaultChannels;
    std::vector<std::shared_ptr<cMixerVoice>> m_Voices;
    std::vector<float> m_Accumulator;
};

// Hundredths of a decibel to a linear gain; DSBVOLUME_MIN is silence.
float DecibelsToGain(LONG hundredths);
// Left and right gains of a pan: the side away from the pan is attenuated.
void PanToGains(LONG pan, float& left, float& right);
