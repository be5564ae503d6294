// SDL2 audio output of the mixer.
#include "Platform/DirectSound/SdlAudioOutput.h"

#include "Platform/DirectSound/Mixer.h"

#include <SDL.h>

namespace
{
// Frames per callback: about 23 ms at 44.1 kHz, short enough for the 5 ms
// streaming thread to keep ahead of, long enough not to starve.
constexpr Uint16 kCallbackFrames = 1024;
constexpr const char* kFallbackDriver = "dummy";
} // namespace

cSdlAudioOutput::~cSdlAudioOutput()
{
    Stop();
}

void cSdlAudioOutput::Start(std::shared_ptr<cMixer> mixer)
{
    Stop();
    m_Mixer = std::move(mixer);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    m_SubsystemUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (m_SubsystemUp && OpenDevice())
        return;
    // No usable device with the configured driver: run on the dummy driver.
    if (m_SubsystemUp)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, kFallbackDriver, SDL_HINT_OVERRIDE);
    m_SubsystemUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (m_SubsystemUp)
        OpenDevice();
}

bool cSdlAudioOutput::OpenDevice()
{
    SDL_AudioSpec wanted{};
    {
        std::lock_guard lock(m_Mixer->Mutex());
        wanted.freq = m_Mixer->Rate();
        wanted.channels = Uint8(m_Mixer->Channels());
    }
    wanted.format = AUDIO_S16SYS;
    wanted.samples = kCallbackFrames;
    wanted.callback = &cSdlAudioOutput::Callback;
    wanted.userdata = this;
    m_Channels = wanted.channels;
    // No changes allowed: SDL converts to whatever the hardware wants.
    m_Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (m_Device == 0)
        return false;
    SDL_PauseAudioDevice(m_Device, 0);
    return true;
}

void cSdlAudioOutput::Stop()
{
    if (m_Device != 0)
    {
        SDL_CloseAudioDevice(m_Device);
        m_Device = 0;
    }
    if (m_SubsystemUp)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_SubsystemUp = false;
    }
    m_Mixer.reset();
}

void cSdlAudioOutput::Callback(void* self, std::uint8_t* stream, int length)
{
    auto* output = static_cast<cSdlAudioOutput*>(self);
    const int frames = length / int(sizeof(std::int16_t) * output->m_Channels);
    output->m_Mixer->Mix(reinterpret_cast<std::int16_t*>(stream), frames);
}

cAudioOutputDevice cSdlAudioOutput::Device()
{
    return {"Primary output", GUID{0x56414e54, 0x534e, 0x4400, {1, 0, 0, 0, 0, 0, 0, 1}},
            []() -> std::unique_ptr<cAudioOutput> { return std::make_unique<cSdlAudioOutput>(); }};
}
