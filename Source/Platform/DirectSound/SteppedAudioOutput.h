// An output whose clock advances only when it is stepped: a test plays some
// buffers, steps the output by a number of frames and reads back exactly what
// the mixer produced, with cursors and notifications where they must be.
#pragma once

#include "Platform/DirectSound/AudioOutput.h"

#include <cstdint>
#include <memory>
#include <vector>

class cSteppedAudioOutput : public cAudioOutput
{
public:
    void Start(std::shared_ptr<cMixer> mixer) override;
    void Stop() override;

    // Mixes `frames` output frames and appends them to the recording.
    void Step(int frames);
    // Every frame mixed so far, interleaved.
    const std::vector<std::int16_t>& Recorded() const { return m_Recorded; }
    void ClearRecording() { m_Recorded.clear(); }

    // A device entry that opens a stepped output (tests hand it to
    // SetAudioOutputDevices).
    static cAudioOutputDevice Device(const char* description, std::uint32_t id);

private:
    std::shared_ptr<cMixer> m_Mixer;
    std::vector<std::int16_t> m_Recorded;
};
