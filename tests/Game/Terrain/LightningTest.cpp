// The lightning: flashes scheduled from stream 0 (the sound delay drawn
// with the intensity), the sound delay counted only once the flash delay
// has run out, the thunder played at the volume scaled by the intensity,
// and skipped while the last one still sounds.
#include "WeatherFixture.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundPlatform.h"

#include <fstream>
#include <iterator>
#include <limits>

// Drives the weather's flash by hand with Step, and in the last test through the weather's own
// Update, to check its timing and its thunder. Enabling schedules a flash from the current
// settings, so the tests set the delays and intensities first. The flash timer runs out first,
// then the sound timer, then the thunder is played and the next flash scheduled. Setting a minimum
// equal to its maximum takes the chance out of a value.
class LightningTest : public cWeatherFixture
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, because it provides the weather that the flash is taken
        // from.
        cWeatherFixture::SetUp();
        flash = weather->GetFlash();
    }

    cWeatherFlash* flash = nullptr;
};

TEST_F(LightningTest, SettingsAreClamped)
{
    flash->SetMinDelay(-1);
    flash->SetMaxSoundDelay(std::nanf(""));
    EXPECT_EQ(flash->GetMinDelay(), 0.0f);
    EXPECT_EQ(flash->GetMaxSoundDelay(), 0.0f) << "a delay that is no number is none";
    flash->SetMaxIntensity(1.5f);
    EXPECT_EQ(flash->GetMaxIntensity(), 1.0f);
    // These steps build on each other: the maximum is now 1, so 1.2 becomes 1, and that minimum in
    // turn holds the maximum at 1 when 0.5 is asked for.
    flash->SetMinIntensity(1.2f);
    EXPECT_EQ(flash->GetMinIntensity(), 1.0f) << "lowered to the maximum";
    flash->SetMaxIntensity(0.5f);
    EXPECT_EQ(flash->GetMaxIntensity(), 1.0f) << "raised to the minimum";
    flash->SetMinIntensity(-1);
    EXPECT_EQ(flash->GetMinIntensity(), 0.0f);
    flash->SetVolume(-5);
    EXPECT_EQ(flash->GetVolume(), 0);
    flash->SetMaxDelay(std::numeric_limits<float>::infinity());
    flash->SetEnable(true);
    EXPECT_TRUE(std::isfinite(flash->GetFlashTimer())) << "a flash is never due at no number";
}

TEST_F(LightningTest, AFlashIsDueEveryFlashDelayAndHeardASoundDelayLater)
{
    flash->SetMinDelay(2);
    flash->SetMaxDelay(2);
    flash->SetMaxSoundDelay(3);
    flash->SetMinSoundDelay(2);
    flash->SetMinIntensity(0.2f);
    // Read ahead before SetEnable draws the same two numbers. The first goes to the flash delay,
    // where it has no effect as both limits are 2; the second sets intensity and sound delay.
    const std::vector<float> r = NextWeatherNumbers(2);
    flash->SetEnable(true);
    EXPECT_EQ(flash->GetFlashTimer(), 2.0f);
    // With r[1] = 0.5 the intensity is 0.5 x 0.8 + 0.2 = 0.6 and the sound delay 0.5 x (3 - 2) + 2
    // = 2.5.
    EXPECT_FLOAT_EQ(flash->GetIntensity(), r[1] * 0.8f + 0.2f);
    EXPECT_FLOAT_EQ(flash->GetSoundTimer(), r[1] + 2.0f) << "the same number: a stronger flash is heard later";
    const float soundDelay = flash->GetSoundTimer();

    flash->Step(0, 1.5f);
    EXPECT_EQ(flash->GetSoundTimer(), soundDelay) << "the sound delay waits for the flash delay";
    // The flash delay has 0.5 left, yet the whole step of 1.0 comes off the sound delay, not just
    // the part past zero.
    flash->Step(0, 1.0f);
    EXPECT_FLOAT_EQ(flash->GetSoundTimer(), soundDelay - 1.0f);
    // At most 2 of the sound delay is left, so 2.5 ends it whatever number was drawn. The surplus
    // is not carried over: the new timer is exactly 2.
    flash->Step(0, 2.5f);
    EXPECT_EQ(flash->GetFlashTimer(), 2.0f) << "the next flash is scheduled";

    flash->SetEnable(false);
    flash->Step(0, 10.0f);
    EXPECT_EQ(flash->GetFlashTimer(), 2.0f) << "nothing advances while switched off";
}

TEST_F(LightningTest, ThunderPlaysAtTheScaledVolumeAndAPlayingOneIsSkipped)
{
    StartSound();
    flash->SetVolume(80);
    // The tone lasts two seconds and the test never steps the audio output, so it is still playing
    // when the second flash comes.
    flash->SetSoundName(WriteTone("sounds/thunder.wav", 2.0).c_str());
    cSoundEffect* thunder = flash->GetSound();
    ASSERT_NE(thunder, nullptr);
    EXPECT_FALSE(thunder->GetLooped());
    flash->SetMinIntensity(0.5f);
    flash->SetMaxIntensity(0.5f);
    flash->SetMinDelay(1);
    flash->SetMaxDelay(1);
    // With no sound delay, one step of 1.5 passes the flash delay of 1 and plays the thunder at
    // once.
    flash->SetMaxSoundDelay(0);
    flash->SetEnable(true);
    flash->Step(0, 1.5f);
    EXPECT_TRUE(thunder->IsPlaying());
    EXPECT_EQ(thunder->GetRequestedVolume(), 40) << "0.5 x 80";

    // The new volume reaches the playing sound unscaled. A second play would ask for 0.5 x 100 =
    // 50, so a volume of 100 proves it was skipped.
    flash->SetVolume(100);
    flash->Step(0, 1.5f);
    EXPECT_EQ(thunder->GetRequestedVolume(), 100) << "still playing: not played again at 50";
    EXPECT_EQ(flash->GetFlashTimer(), 1.0f) << "the next flash is scheduled anyway";

    flash->SetEnable(false);
    EXPECT_TRUE(thunder->GetStopRequest()) << "switching off stops a playing thunder";
}

TEST_F(LightningTest, TheBundledRainIsHeardAndAThunderRaisesTheLevelWhenItFalls)
{
    StartSound();
    for (const char* name : {"sounds/nature/rain_loop.wav", "sounds/nature/thunder_1.wav"})
    {
        std::ifstream in(std::string(VANTREL_DATA_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        WriteFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    cWeatherRain& rain = *weather->GetRain();
    rain.SetSoundName("sounds/nature/rain_loop.wav");
    flash->SetSoundName("sounds/nature/thunder_1.wav");
    flash->SetMinDelay(1);
    flash->SetMaxDelay(1);
    flash->SetMaxSoundDelay(0);
    flash->SetMinIntensity(1);
    flash->SetEnable(true);
    rain.SetEnable(true);
    weather->Resume();

    // Half a second at a time: the weather's frame, then the mixer's output.
    cSoundEngine& engine = cSoundEngine::Instance();
    auto& output = static_cast<cSteppedAudioOutput&>(engine.GetPlatform()->GetDevice()->Output());
    std::vector<double> levels;
    for (int step = 1; step <= 6; ++step)
    {
        SetVisualTime(step * 500);
        weather->Update();
        // Cleared at each step, so that a level covers its own half second only.
        output.ClearRecording();
        for (int block = 0; block < 22; ++block)
        {
            output.Step(1000);
            engine.UpdateStreams();
            engine.PollNotifications();
        }
        double sum = 0;
        // The sample is widened before multiplying: the sum of thousands of squared 16-bit samples
        // would overflow an int.
        for (int16_t sample : output.Recorded())
            sum += double(sample) * sample;
        levels.push_back(std::sqrt(sum / double(output.Recorded().size())));
    }
    EXPECT_GT(levels[0], 300.0) << "the rain is heard";
    EXPECT_TRUE(flash->GetSound()->IsPlaying()) << "the thunder fell after its one second";
    // The first two levels end at 0.5 and 1 second, around the flash delay of 1; the lower one is
    // taken in case the thunder already sounds in the second.
    const double rainOnly = std::min(levels[0], levels[1]);
    const double withThunder = std::max(levels[2], levels[3]);
    EXPECT_GT(withThunder, rainOnly * 1.5) << "the thunder raises the level";
}
