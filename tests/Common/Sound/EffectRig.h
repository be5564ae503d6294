// A sound engine on the stepped output with its streaming thread switched
// off: tests make effects, play them, step the output, run the thread's pass
// by hand between steps and compare what was mixed sample for sample. The
// clock behind timeGetTime is moved by hand.
#pragma once

#include "SoundTestSupport.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/ManualClock.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include <algorithm>
#include <string>
#include <vector>

// The output's rate: buffers at this rate are mixed without resampling.
inline constexpr int kOutputRate = 44100;
// Frames mixed between two passes of the streaming thread (23 ms).
inline constexpr int kBlock = 1024;

// Deterministic noise bytes: any misplaced or repeated byte shows.
inline std::vector<std::uint8_t> NoisePcm(std::size_t bytes, std::uint32_t seed = 1)
{
    std::vector<std::uint8_t> out(bytes);
    for (std::uint8_t& b : out)
    {
        seed = seed * 1103515245u + 12345u;
        b = std::uint8_t(seed >> 16);
    }
    return out;
}

// The stereo 16-bit output a unit-gain, centred buffer of this PCM gives.
inline std::vector<std::int16_t> ExpectedOutput(const cWaveFormat& format, const std::vector<std::uint8_t>& pcm)
{
    std::vector<std::int16_t> out;
    const std::size_t align = std::size_t(format.BlockAlign());
    for (std::size_t frame = 0; frame + align <= pcm.size(); frame += align)
    {
        for (int side = 0; side < 2; ++side)
        {
            const std::size_t at = frame + std::size_t(format.channels == 2 ? side : 0) * format.bits / 8;
            out.push_back(format.bits == 8 ? std::int16_t((pcm[at] - 128) * 256)
                                           : std::int16_t(pcm[at] | pcm[at + 1] << 8));
        }
    }
    return out;
}

class cEffectRig : public cSoundDataTree
{
protected:
    cEffectRig()
    {
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
        m_Engine.SetThreaded(false);
        m_Engine.Init(nullptr);
    }
    ~cEffectRig() override
    {
        m_Engine.Shutdown();
        for (cSoundEffect* effect : m_Owned)
            delete effect;
        ResetAudioOutputDevices();
    }

    cSteppedAudioOutput& Output()
    {
        return static_cast<cSteppedAudioOutput&>(m_Engine.GetPlatform()->GetDevice()->Output());
    }

    // One pass of the streaming thread.
    void Pass()
    {
        m_Engine.UpdateStreams();
        m_Engine.PollNotifications();
    }

    // Mixes `frames` frames in blocks, with a pass after each block.
    void Run(int frames, int block = kBlock)
    {
        for (int done = 0; done < frames; done += block)
        {
            Output().Step(std::min(block, frames - done));
            Pass();
        }
    }

    int RecordedFrames() { return int(Output().Recorded().size() / 2); }

    std::string WriteWave(const char* name, const cWaveFormat& format, const std::vector<std::uint8_t>& pcm)
    {
        WriteBytes(m_Tree.Root() / name, MakeWaveFile(format, pcm));
        return name;
    }

    // An effect the test owns (freed after the engine's shutdown) until it is
    // handed over.
    template <class T = cSoundEffect>
    T* Own(T* effect)
    {
        m_Owned.push_back(effect);
        return effect;
    }
    cSoundEffect* Effect(const std::string& name, int flags, int volume = 100, const char* group = "Common")
    {
        return Own(new cSoundEffect(name.c_str(), volume, flags, 0, group, m_Engine));
    }
    cSoundEffect3D* Effect3D(const std::string& name, int flags, const cSoundVector& position, int volume = 100)
    {
        return Own(new cSoundEffect3D(volume, name.c_str(), flags, position, {}, 0, "Common", m_Engine));
    }
    // Discards the effect; the next pass deletes it.
    void HandOver(cSoundEffect* effect)
    {
        std::erase(m_Owned, effect);
        effect->Discard();
    }

    cManualClock m_Clock;
    cBoxRecorder m_Boxes;
    cSoundEngine m_Engine;
    std::vector<cSoundEffect*> m_Owned;
};
