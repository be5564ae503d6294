// The SDL2 output without a sound card: a driver that cannot open falls back
// to SDL's dummy driver, so the mixer still runs and sounds still end.
#include "Platform/DirectSound/DsTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>

TEST(SdlAudioOutput, AMissingDriverRunsSilentlyAndBuffersStillAdvance)
{
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    const std::string previous = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ResetAudioOutputDevices();

    IDirectSound8* device = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &device, nullptr), DS_OK);
    WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), DSBCAPS_CTRLVOLUME, 4410 * 4, 0, &format, {}};
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    buffer->Play(0, 0, 0);
    // A tenth of a second of sound: the dummy driver consumes it in real time.
    DWORD status = DSBSTATUS_PLAYING;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((status & DSBSTATUS_PLAYING) && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        buffer->GetStatus(&status);
    }
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    buffer->Release();
    device->Release();

    if (saved)
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}
