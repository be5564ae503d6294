// A DirectSound device on the stepped output, and small helpers to make and
// fill buffers, shared by the tests of this folder.
#pragma once

#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

// Gives a test a device on an output that it advances itself with Output().Step, so cursors and
// samples can be checked exactly. SetUp installs the stepped output before creating the device,
// and MakeBuffer records what it creates for TearDown to release.
constexpr DWORD kAllControls = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPOSITIONNOTIFY;

inline WAVEFORMATEX PcmFormat(int rate, int channels, int bits)
{
    // Bytes per frame: 2 channels of 16 bits give 4, and at 44100 Hz 176400 bytes per second.
    const auto align = std::uint16_t(channels * bits / 8);
    return {WAVE_FORMAT_PCM, std::uint16_t(channels), DWORD(rate), DWORD(rate) * align, align, std::uint16_t(bits), 0};
}

class cSteppedDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
        ASSERT_EQ(DirectSoundCreate8(nullptr, &m_Device, nullptr), DS_OK);
    }
    void TearDown() override
    {
        // A test that releases a listed buffer itself must also take it out of m_Buffers, or it is
        // released twice here.
        for (IDirectSoundBuffer* b : m_Buffers)
            b->Release();
        m_Device->Release();
        ResetAudioOutputDevices();
    }

    // The cast holds because SetUp made the stepped output the sole device.
    cSteppedAudioOutput& Output() { return static_cast<cSteppedAudioOutput&>(m_Device->Output()); }

    // The fixture owns the returned reference. A failed creation is reported and returns null.
    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& format, DWORD bytes, DWORD caps = kAllControls)
    {
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), caps, bytes, 0, &format, {}};
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_Device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
        if (buffer)
            m_Buffers.push_back(buffer);
        return buffer;
    }

    // Writes 16-bit samples from byte offset 0 of the buffer.
    static void Fill16(IDirectSoundBuffer* buffer, const std::vector<std::int16_t>& samples)
    {
        void* a1;
        void* a2;
        DWORD n1, n2;
        const auto bytes = DWORD(samples.size() * 2);
        // A failed ASSERT leaves this helper but not the calling test.
        ASSERT_EQ(buffer->Lock(0, bytes, &a1, &n1, &a2, &n2, 0), DS_OK);
        // From offset 0 nothing wraps, so the first area takes all the samples.
        std::memcpy(a1, samples.data(), n1);
        ASSERT_EQ(buffer->Unlock(a1, n1, a2, n2), DS_OK);
    }

    static DWORD Cursor(IDirectSoundBuffer* buffer)
    {
        DWORD play = 0, write = 0;
        EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
        return play;
    }

    static bool Playing(IDirectSoundBuffer* buffer)
    {
        DWORD status = 0;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status & DSBSTATUS_PLAYING;
    }

    IDirectSound8* m_Device = nullptr;
    std::vector<IDirectSoundBuffer*> m_Buffers;
};
