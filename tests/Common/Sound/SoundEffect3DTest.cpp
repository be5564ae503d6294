// 3D sounds: the distance gain and the pan towards the listener, the steps
// by which the buffer follows them, and looped sounds that pause out of
// range and resume when they come back.
#include "EffectRig.h"

#include <cmath>

namespace
{
// Mono 16-bit at the output's own rate, so a sound at full volume and centred pan can be compared
// with the recording sample for sample.
constexpr cWaveFormat kMono16For3D{kOutputRate, 1, 16};

LONG BufferVolume(const cSoundEffect& effect)
{
    // DirectSound volumes run from -10000 to 0, so a reading still at 1 shows that GetVolume wrote
    // nothing.
    LONG volume = 1;
    effect.GetBuffer()->GetVolume(&volume);
    return volume;
}

LONG BufferPan(const cSoundEffect& effect)
{
    // No whole percentage maps to a pan of 1 (one percent to the right is already 14), so an
    // unwritten reading cannot match.
    LONG pan = 1;
    effect.GetBuffer()->GetPan(&pan);
    return pan;
}

bool BufferPlays3D(const cSoundEffect& effect)
{
    DWORD status = 0;
    effect.GetBuffer()->GetStatus(&status);
    return status & DSBSTATUS_PLAYING;
}

// The DirectSound pan of a pan percentage (the map cSoundEffect::SetPan uses).
LONG PanOf(int percent)
{
    // A pan turns down the opposite channel: 50 gives -PercentToVolume(50) = 1000, which quietens
    // the left by 10 dB, and -50 gives -1000.
    return percent >= 0 ? -cSoundEngine::PercentToVolume(100 - percent) : cSoundEngine::PercentToVolume(100 + percent);
}

class cEffect3D : public cEffectRig
{
protected:
    std::string Tone() { return WriteWave("tone.wav", kMono16For3D, NoisePcm(20000)); }
};
} // namespace

// One effect serves every row without ever being played, so a row also shows that nothing lingers
// from the row before it, such as the pan of 60 ahead of the -60.
TEST_F(cEffect3D, DistanceGivesTheGainAndTheSideThePan)
{
    struct
    {
        float min, max;
        cSoundVector listener, position;
        int volume;
        // With a minimum of 0 the volumes fit the square of (1 - distance / maximum): at 5 of 10
        // the gain is 25 percent, and a volume of 80 becomes 20. The pan is the sideways share of
        // the distance, cut to a whole number: (3, 4) gives 3 / 5 = 60, and (30, 1) gives 99.9, so
        // 99.
        int targetVolume, targetPan;
    } cases[] = {
        {0, 10, {}, {0, 5, 0}, 80, 20, 0},          // gain 25
        {0, 10, {}, {0, 10, 0}, 100, 0, 0},         // at the maximum
        {0, 10, {}, {0, 11, 0}, 100, 0, 0},         // beyond it
        {1, 10, {}, {0, 0.5f, 0}, 100, 100, 0},     // within the minimum
        {0, 10, {}, {3, 4, 0}, 100, 25, 60},        // right of the listener
        {0, 10, {}, {-3, 4, 0}, 100, 25, -60},      // left of it
        {0, 100, {}, {30, 1, 0}, 100, 48, 99},      // almost straight right
        {0, 10, {}, {0, 0, 0}, 100, 100, 0},        // on the listener: centred
        {5, 5, {}, {0, 5, 0}, 100, 0, 0},           // minimum = maximum = distance
        {0, 10, {10, 0, 0}, {13, 4, 0}, 100, 25, 60}, // distance and side from the listener
        {0, 10, {}, {std::nanf(""), 0, 0}, 100, 0, 0}, // no distance at all
    };
    cSoundEffect3D* effect = Effect3D(Tone(), 0, {});
    for (const auto& c : cases)
    {
        m_Engine.SetListenerPosition(c.listener.x, c.listener.y, c.listener.z);
        effect->SetMaxDistance(c.max);
        effect->SetMinDistance(c.min);
        effect->SetVolume(c.volume);
        effect->SetPosition(c.position.x, c.position.y, c.position.z);
        EXPECT_EQ(effect->GetTargetVolume(), c.targetVolume) << c.position.x << "," << c.position.y;
        EXPECT_EQ(effect->GetTargetPan(), c.targetPan) << c.position.x << "," << c.position.y;
    }
}

TEST_F(cEffect3D, TheBufferFollowsItsTargetsInStepsOfEight)
{
    cSoundEffect3D* effect = Effect3D(Tone(), kSoundFlagLooped, {0, 0, 0});
    // A maximum of 100 puts the later position, 50 away, at half range.
    effect->SetMaxDistance(100);
    effect->Play();
    ASSERT_EQ(BufferVolume(*effect), 0) << "Play sets the targets at once";
    effect->SetVolume(0);
    // From 100 in steps of 8, twelve calls reach 4 and the thirteenth stops at 0 instead of
    // passing it.
    for (int i = 0; i < 13; ++i)
        effect->ApplySoftware3D();
    ASSERT_EQ(effect->GetAppliedVolume(), 0.0f);
    effect->SetVolume(100);
    // The thirteenth step is only 4, from 96 to 100, and the fourteenth shows that the value rests
    // once it has arrived.
    const int up[] = {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 100, 100};
    for (int expected : up)
    {
        effect->ApplySoftware3D();
        EXPECT_EQ(BufferVolume(*effect), cSoundEngine::PercentToVolume(expected)) << expected;
    }
    // Far left at half the maximum: the pan walks to -100 the same way while
    // the volume comes down to 25.
    effect->SetPosition(-50, 0, 0);
    for (int expected : up)
    {
        effect->ApplySoftware3D();
        EXPECT_EQ(BufferPan(*effect), PanOf(-expected)) << expected;
    }
    // The volume had less far to go: nine steps bring 100 to 28 and the tenth stops at 25, well
    // before the pan's fourteen calls are over.
    EXPECT_EQ(BufferVolume(*effect), cSoundEngine::PercentToVolume(25));
}

// No maximum distance is set here. The 25 expected at distance 5 fits a maximum of 10, which
// leaves 20 out of range.
TEST_F(cEffect3D, ALoopedSoundPausesOutOfRangeAndResumesWhenBack)
{
    cSoundEffect3D* effect = Effect3D(Tone(), kSoundFlagLooped, {0, 5, 0});
    Pass();
    effect->Play();
    ASSERT_TRUE(effect->IsPlaying());
    // Moving the sound is enough to pause it; no pass or ApplySoftware3D call comes between this
    // and the checks.
    effect->SetPosition(0, 20, 0);
    EXPECT_TRUE(effect->GetPaused());
    EXPECT_FALSE(BufferPlays3D(*effect));
    Run(4 * kBlock);
    effect->SetPosition(3, 4, 0);
    EXPECT_TRUE(effect->IsPlaying());
    // Steps of eight would not have reached these values yet, as no ApplySoftware3D call follows
    // the move.
    EXPECT_EQ(BufferVolume(*effect), cSoundEngine::PercentToVolume(25)) << "volume and pan set at once";
    EXPECT_EQ(BufferPan(*effect), PanOf(60));
    // The pause stopped the buffer, which can look like the end of the sound. Several blocks give
    // the engine time to act on that by mistake.
    Run(8 * kBlock);
    EXPECT_TRUE(effect->IsPlaying()) << "a resumed sound is not taken for ended";
    EXPECT_TRUE(BufferPlays3D(*effect));
}

// GetPaused tells the two cases apart: the looped sound is held for a later return into range,
// while the other is simply not started, though neither is playing.
TEST_F(cEffect3D, PlayOutOfRangeWaitsWhenLoopedAndIsNotHeardAtAllOtherwise)
{
    const std::string name = Tone();
    cSoundEffect3D* looped = Effect3D(name, kSoundFlagLooped, {0, 50, 0});
    cSoundEffect3D* once = Effect3D(name, 0, {0, 50, 0});
    Pass();
    looped->Play();
    once->Play();
    EXPECT_TRUE(looped->GetPaused());
    EXPECT_FALSE(looped->IsPlaying());
    EXPECT_FALSE(once->GetPaused());
    EXPECT_FALSE(once->IsPlaying());
    // Cleared after both Play calls, so the silence checked below covers just the time in which
    // they could have been heard.
    Output().ClearRecording();
    Run(2 * kBlock);
    for (std::int16_t sample : Output().Recorded())
        ASSERT_EQ(sample, 0);
    // Coming into range starts the waiting sound without a second Play.
    looped->SetPosition(0, 1, 0);
    EXPECT_TRUE(looped->IsPlaying());
}

TEST_F(cEffect3D, AStreamedSoundIsHeardFromItsFirstLap)
{
    // Half a second of mono 16-bit data: kOutputRate / 2 samples of two bytes, the same length as
    // the Run below.
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(kOutputRate * 2 / 2), 21);
    // At the listener's own position the gain is full and the pan centred, so the data must come
    // out unscaled.
    cSoundEffect3D* effect = Effect3D(WriteWave("near.wav", kMono16For3D, pcm), kSoundFlagStreamed, {0, 0, 0});
    Pass();
    effect->Play();
    // The recording has to begin at the sound's first sample, since the comparison starts at index
    // 0 of both.
    Output().ClearRecording();
    Run(kOutputRate / 2);
    const std::vector<std::int16_t> expected = ExpectedOutput(kMono16For3D, pcm);
    const std::vector<std::int16_t>& out = Output().Recorded();
    // The recording may be longer than the sound but not shorter, or the loop would read past its
    // end.
    ASSERT_GE(out.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out[i], expected[i]) << "sample " << i;
}
