// The program's sound output: SDL2's audio subsystem pulls mixed frames from
// our mixer in its audio callback.
//
// Only SDL_INIT_AUDIO is used, with SDL's signal handlers switched off (the
// program handles its own signals). When no device can be opened the output
// falls back to SDL's "dummy" driver, which consumes frames in real time
// without a sound card: the game runs silent, cursors still advance and
// sounds still end, and nothing fails.
#pragma once

#include "Platform/DirectSound/AudioOutput.h"

#include <cstdint>

class cSdlAudioOutput : public cAudioOutput
{
public:
    ~cSdlAudioOutput() override;
    void Start(std::shared_ptr<cMixer> mixer) override;
    void Stop() override;

    // The default device entry of the program.
    static cAudioOutputDevice Device();

private:
    static void Callback(void* self, std::uint8_t* stream, int length);
    bool OpenDevice();

    std::shared_ptr<cMixer> m_Mixer;
    std::uint32_t m_Device = 0;
    int m_Channels = 2;
    bool m_SubsystemUp = false;
};
