// The manually stepped output used by tests.
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include "Platform/DirectSound/Mixer.h"

void cSteppedAudioOutput::Start(std::shared_ptr<cMixer> mixer)
{
    m_Mixer = std::move(mixer);
}

void cSteppedAudioOutput::Stop()
{
    m_Mixer.reset();
}

void cSteppedAudioOutput::Step(int frames)
{
    // Before Start or after Stop there is no mixer, and a step leaves the recording alone.
    if (!m_Mixer || frames <= 0)
        return;
    int channels;
    {
        std::lock_guard lock(m_Mixer->Mutex());
        channels = m_Mixer->Channels();
    }
    const std::size_t first = m_Recorded.size();
    // Grows by samples, not frames: 100 frames on 2 channels add 200 values. Mix then writes from
    // the old end, so what earlier steps recorded is kept.
    m_Recorded.resize(first + std::size_t(frames) * channels);
    m_Mixer->Mix(m_Recorded.data() + first, frames);
}

cAudioOutputDevice cSteppedAudioOutput::Device(const char* description, std::uint32_t id)
{
    return {description, GUID{id, 0, 0, {1, 0, 0, 0, 0, 0, 0, 0}},
            []() -> std::unique_ptr<cAudioOutput> { return std::make_unique<cSteppedAudioOutput>(); }};
}
