// What the weather tests share: the model fixture's recording device (which
// keeps the data of user-pointer draws) and data tree, a world camera, a
// weather drawn through that camera with a pause switch, the visual clock
// moved by hand, the message boxes of the log channels recorded, and the
// global sound engine on a stepped output when a test wants sound.
#pragma once

#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Sound/SoundEngine.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherFlash.h"
#include "Game/Terrain/WeatherRain.h"
#include "GuiSounds/WaveWriter.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "TestSupport/ResetOnOwnTime.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cWeatherFixture : public cModelFixture
{
protected:
    cWeatherFixture() { setup.keepUserDraws = true; }

    void SetUp() override
    {
        cModelFixture::SetUp();
        SetMessageBoxHandler([this](const char* text, const char* caption, unsigned) {
            boxes.push_back(std::string(caption) + ": " + text);
            return IDOK;
        });
        RestartVisualClock();
        camera.SetEye({0, 0, 0});
        camera.SetTarget({0, 1, 0});
        camera.Invalidate();
        weather = std::make_unique<cWeather>(&camera, [this] { return paused; });
    }

    void TearDown() override
    {
        weather.reset();
        if (m_SoundStarted)
        {
            cSoundEngine::Instance().Shutdown();
            ResetAudioOutputDevices();
        }
        RestartVisualClock();
        cModelFixture::TearDown();
    }

    // The global sound engine on a stepped output, its thread off.
    void StartSound()
    {
        SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 11)});
        cSoundEngine& engine = cSoundEngine::Instance();
        engine.SetThreaded(false);
        engine.Init(nullptr);
        m_SoundStarted = true;
    }

    // A mono 16-bit WAV of `seconds` of a steady tone, written into the tree.
    std::string WriteTone(const std::string& name, double seconds, int amplitude = 8000)
    {
        cWaveFormat format;
        std::vector<int16_t> samples(size_t(seconds * format.rate));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t(amplitude * std::sin(double(i) * 0.3));
        const std::vector<uint8_t> bytes = MakeWaveFile(format, Pcm16(samples));
        WriteFile(name, std::string(bytes.begin(), bytes.end()));
        return name;
    }

    // The visual clock at `ms` milliseconds.
    static void SetVisualTime(int32_t ms)
    {
        VisualTimerServer.SetSourceTime(ms);
        VisualTimerServer.Update();
    }

    // The next `count` numbers stream 0 will give the weather, leaving the stream as it was.
    static std::vector<float> NextWeatherNumbers(int count)
    {
        cRandom& random = *cRandom::Instance();
        const int seed = random.GetSeed(cRandom::eNotSynchronized);
        std::vector<float> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(DrawWeatherRandom());
        random.SetSeed(cRandom::eNotSynchronized, seed);
        return numbers;
    }

    const std::vector<cRecordedUserDraw>& Draws() { return Device().GetUserDraws(); }

    std::vector<std::string> boxes;
    cCamera camera;
    bool paused = false;
    std::unique_ptr<cWeather> weather;

private:
    // The cases set the visual clock's source time outright, from 0, and
    // the next step counts from there.
    static void RestartVisualClock()
    {
        VisualTimerServer.SetSourceTime(0);
        ResetOnOwnTime(VisualTimerServer);
    }

    bool m_SoundStarted = false;
};
