// Ambient sound sources: their pauses, chance and weights, the listener's
// range (a range edited between two starts counts at the second), switching
// them off and on, and values a level may hold.
#include "AudioRig.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/SoundSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Fixture with one source, created through its reflection class and ended with Destruct, and a
// camera that the host hands out as the listener's. The tests drive the source by calling its
// Update themselves, so time here is a count of steps and no timer has to run.
class SoundSourceTest : public cAudioRig
{
protected:
    SoundSourceTest()
    {
        source = static_cast<cSoundSource*>(cSoundSource::GetStaticClass()->CreateObject());
        source->SetPos({100, 100, 0});
        // The listener (a fifth of the way from target to eye) stands at the source.
        camera.SetTarget({100, 100, 0});
        camera.SetEye({100, 50, 50});
        camera.InvalidateTransform();
        m_Host.camera = &camera;
    }
    ~SoundSourceTest() override { source->Destruct(); }

    cSound* AddSound(const char* name, float chance = 100.0f)
    {
        // The sound is handed over by raw pointer and the fixture never deletes it; the pointer
        // returned only serves to compare and inspect.
        auto* sound = new cSound;
        sound->SetFilename(WriteTone(name, 0.3).c_str());
        sound->SetChance(chance);
        source->InsertSound(sound, -1);
        return sound;
    }
    // One call of Update is one step, the unit in which delays, pauses and GetLastStart are
    // counted.
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            source->Update(cSoundSource::kUpdateSlot);
    }
    // Moves the camera so that the listener stands `distance` from the source.
    void MoveListener(float distance)
    {
        camera.SetTarget({100 + distance, 100, 0});
        camera.SetEye({100 + distance, 50, 50});
        camera.InvalidateTransform();
    }
    // The steps between the starts of the next `count` plays (sounds end at once).
    std::vector<int> PausesBetweenStarts(int count)
    {
        std::vector<int> gaps;
        // The first gap runs from a start made before this call, so it reflects a pause drawn
        // earlier, under whatever delays were set then.
        int last = source->GetLastStart();
        while (int(gaps.size()) < count)
        {
            // The loop has no upper bound: with a source that never comes due, for example an
            // inactive one, it would not end.
            Step();
            if (source->GetLastStart() != last)
            {
                gaps.push_back(source->GetLastStart() - last);
                last = source->GetLastStart();
            }
            // A sound left playing would hold back the next start and lengthen the gap, so it is
            // ended here.
            if (source->GetCurrentSound())
                source->GetCurrentSound()->GetEffect()->Stop();
        }
        return gaps;
    }

    cSoundSource* source = nullptr;
    cCamera camera;
};
} // namespace

TEST_F(SoundSourceTest, ANewSourcePlaysOnItsFirstStep)
{
    AddSound("a.wav");
    EXPECT_EQ(source->GetRange(), 50.0f);
    EXPECT_TRUE(source->IsListenerInRange());
    Step();
    ASSERT_NE(source->GetCurrentSound(), nullptr);
    EXPECT_TRUE(source->GetCurrentSound()->GetEffect()->IsPlaying());
    // Steps count from 1, so a start in the first step is recorded as 1.
    EXPECT_EQ(source->GetLastStart(), 1);
}

TEST_F(SoundSourceTest, PausesAreDrawnBetweenMinDelayAndMaxDelay)
{
    AddSound("a.wav");
    source->SetMinDelay(10.0f);
    source->SetMaxDelay(30.0f);
    Step();
    bool differ = false;
    const std::vector<int> gaps = PausesBetweenStarts(40);
    for (int gap : gaps)
    {
        // A start follows one step after its pause has run out, so a gap is the pause plus one: a
        // pause of 10 gives 11 and one of 30 gives 31.
        EXPECT_GE(gap, 11);
        EXPECT_LE(gap, 31);
        differ = differ || gap != gaps[0];
    }
    EXPECT_TRUE(differ) << "a pause is drawn anew after each start";

    source->SetMinDelay(10.0f);
    source->SetMaxDelay(3.0f);
    // The pause is drawn at a start and not when a delay is set, so one gap still follows the old
    // limits and has to be used up first.
    PausesBetweenStarts(1); // the pause drawn before the change
    for (int gap : PausesBetweenStarts(5))
        EXPECT_EQ(gap, 11) << "MaxDelay below MinDelay gives MinDelay";
}

TEST_F(SoundSourceTest, ChanceDecidesWhetherADuePlayHappens)
{
    AddSound("a.wav");
    source->SetChance(0.0f);
    Step(50);
    EXPECT_EQ(source->GetCurrentSound(), nullptr) << "Chance 0 never plays";
    // GetLastStart moves on whenever a play comes due, even if the chance then refuses it. With a
    // pause of 0 that is every step, hence 50 after 50 steps.
    EXPECT_EQ(source->GetLastStart(), 50) << "the pause is still drawn each step";

    source->SetChance(100.0f);
    cRandom::Instance()->SeedStreams(kSeed);
    // A copy of the freshly seeded generator foretells the source's draws. It stays in step only
    // while both draw the same number of values in the same order: pause, chance, then the choice
    // of a sound if the play happens.
    cRandom copy = *cRandom::Instance();
    int expected = 0;
    int played = 0;
    for (int i = 0; i < 300; ++i)
    {
        // Even a pause between 0 and 0 takes a value from the generator, so it has to be drawn
        // here too.
        copy.Random(cRandom::eNotSynchronized, 0, 0); // the pause
        const bool plays = copy.Random(cRandom::eNotSynchronized, 0, 100) < 100;
        if (plays)
            copy.Random(cRandom::eNotSynchronized, 1, 100); // the choice
        expected += plays ? 1 : 0;
        Step();
        if (source->GetCurrentSound())
        {
            ++played;
            source->GetCurrentSound()->GetEffect()->Stop();
            // Switching off clears the current sound. Otherwise a later step whose chance fails
            // could still show the old sound and be counted as played.
            source->SetActive(false);
            source->SetActive(true);
        }
    }
    EXPECT_EQ(played, expected);
    // The roll runs from 0 to 100 with both ends included and plays below 100, so even Chance 100
    // fails about once in 101 rolls, or about three times in 300.
    EXPECT_LT(expected, 300);
    EXPECT_GT(expected, 290);
}

TEST_F(SoundSourceTest, SoundsAreChosenByTheirWeights)
{
    const cSound* sounds[3] = {AddSound("a.wav", 100.0f), AddSound("b.wav", 100.0f), AddSound("c.wav", 0.0f)};
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 600; ++i)
    {
        Step();
        if (const cSound* current = source->GetCurrentSound())
        {
            for (int s = 0; s < 3; ++s)
                counts[s] += current == sounds[s] ? 1 : 0;
            // Ending the sound frees the source to choose again in the next step.
            source->GetCurrentSound()->GetEffect()->Stop();
        }
    }
    EXPECT_EQ(counts[2], 0);
    // Equal weights should give about 300 plays each in 600 steps; the margin of 100 leaves room
    // for the random draws.
    EXPECT_NEAR(counts[0], counts[1], 100);
    EXPECT_GT(counts[0] + counts[1], 500);
}

TEST_F(SoundSourceTest, ALoopStopsWhenTheListenerLeavesAndWaitsForTheNextPause)
{
    AddSound("a.wav");
    source->SetLooping(true);
    // Equal limits make the pause exactly 5, so the steps below can be counted.
    source->SetMinDelay(5.0f);
    source->SetMaxDelay(5.0f);
    Step();
    // The effect is kept in a variable because the source lets go of its current sound when it
    // stops it.
    cSoundEffect* effect = source->GetCurrentSound()->GetEffect();
    ASSERT_TRUE(effect->GetLooped());
    Step(3);
    EXPECT_TRUE(effect->IsPlaying());
    MoveListener(60.0f);
    EXPECT_FALSE(source->IsListenerInRange());
    Step();
    EXPECT_TRUE(effect->GetStopRequest());
    EXPECT_EQ(source->GetCurrentSound(), nullptr);
    // The source only requests the stop; the test ends the effect itself before going on.
    effect->Stop();
    Step();
    EXPECT_EQ(source->GetCurrentSound(), nullptr) << "out of range nothing is chosen";
    EXPECT_EQ(source->GetPause(), 5) << "the next pause was drawn";
    MoveListener(10.0f);
    Step(5);
    EXPECT_EQ(source->GetCurrentSound(), nullptr) << "back in range it waits out that pause";
    // The pause counts from step 6, the one made out of range. Steps 7 to 11 wait it out and step
    // 12 plays, again the pause plus one.
    Step();
    EXPECT_NE(source->GetCurrentSound(), nullptr);

    MoveListener(50.0f);
    EXPECT_FALSE(source->IsListenerInRange()) << "strictly inside the range";
}

TEST_F(SoundSourceTest, SwitchingOffStopsAtOnceAndOnRunsTheCountersOn)
{
    AddSound("a.wav");
    Step(3);
    ASSERT_NE(source->GetCurrentSound(), nullptr);
    cSoundEffect* effect = source->GetCurrentSound()->GetEffect();
    source->SetActive(false);
    EXPECT_TRUE(effect->GetStopRequest());
    EXPECT_EQ(source->GetCurrentSound(), nullptr);
    // The count is taken after switching off, so the ten steps that follow must leave it as it is,
    // and the first step after switching on adds one.
    const int steps = source->GetSteps();
    Step(10);
    EXPECT_EQ(source->GetSteps(), steps) << "an inactive source does not count";
    source->SetActive(true);
    Step();
    EXPECT_EQ(source->GetSteps(), steps + 1);
}

TEST_F(SoundSourceTest, RemovingTheCurrentSoundStopsIt)
{
    AddSound("a.wav");
    AddSound("b.wav");
    source->SetChance(100.0f);
    Step();
    cSound* current = source->GetCurrentSound();
    ASSERT_NE(current, nullptr);
    cSoundEffect* effect = current->GetEffect();
    // The choice between the two sounds is random, so the index to remove is looked up.
    const int index = current == source->GetSound(0) ? 0 : 1;
    source->RemoveSound(index);
    EXPECT_EQ(source->GetCurrentSound(), nullptr);
    // The effect is read after its sound was removed, so it has to outlive the removal.
    EXPECT_TRUE(effect->GetStopRequest());
    EXPECT_EQ(source->GetSoundCount(), 1);
    // Nothing is asserted here; the update only has to get through with the remaining sound.
    Step(3);
}

TEST_F(SoundSourceTest, ValuesFromALevelConvertSafely)
{
    // Converting NaN or a float beyond the range of int is undefined in C++, so values have to be
    // limited before the conversion. NaN and negatives become 0, huge values the maximum, and
    // fractions are cut off: 55.7 gives 55.
    const struct
    {
        float value;
        int volume;
        int delay;
    } cases[] = {{std::nanf(""), 0, 0},
                 {-20.0f, 0, 0},
                 {1e30f, cSoundSource::kMaxVolume, cSoundSource::kMaxDelaySteps},
                 {55.7f, 55, 55},
                 {150.9f, 150, 150}};
    for (const auto& c : cases)
    {
        source->SetVolume(c.value);
        source->SetMinDelay(c.value);
        EXPECT_EQ(source->GetVolumePercent(), c.volume) << c.value;
        EXPECT_EQ(source->GetMinDelaySteps(), c.delay) << c.value;
    }
    source->SetMinDelay(0.0f);
    source->SetMaxDelay(std::nanf(""));
    // NaN as the longest delay and as the only weight has no expected outcome; the steps just have
    // to run through.
    AddSound("a.wav", std::nanf(""));
    Step(5);
}

TEST_F(SoundSourceTest, A3DSourceIsHeardFromItsSideAndWithoutACameraNotAtAll)
{
    AddSound("a.wav");
    Step();
    // The cast is unchecked and relies on a new source being a 3D one, as this test does not set
    // it.
    const auto* effect = static_cast<const cSoundEffect3D*>(source->GetCurrentSound()->GetEffect());
    EXPECT_EQ(effect->GetRequestedVolume(), 100);
    m_Host.camera = nullptr;
    EXPECT_FALSE(source->IsListenerInRange());
}

TEST_F(SoundSourceTest, ARangeEditedSinceTheLastStartCountsAtTheNextStart)
{
    cSound* sound = AddSound("a.wav");
    MoveListener(25.0f); // inside the range of 50, at a fraction of the gain
    Step();
    ASSERT_EQ(source->GetCurrentSound(), sound);
    auto* effect = static_cast<cSoundEffect3D*>(sound->GetEffect());
    const int atRange50 = effect->GetTargetVolume();
    ASSERT_GT(atRange50, 0);
    effect->Stop();

    source->SetRange(100.0f);
    // A step may fail its chance roll even at Chance 100, so up to 20 are allowed for the restart.
    for (int i = 0; i < 20 && !effect->IsPlaying(); ++i)
        Step();
    ASSERT_TRUE(effect->IsPlaying()) << "started again";
    EXPECT_EQ(sound->GetEffect(), effect) << "the effect made at the first start";
    EXPECT_GT(effect->GetTargetVolume(), atRange50) << "the wider range is heard further";
}

// Is3D edited after a sound's first play: the sound keeps the effect it
// was made with, placed around the listener only while both the source and
// the effect are 3D ones; its volume follows the source either way.
TEST_F(SoundSourceTest, ASoundKeepsItsKindOfEffectWhenIs3DIsEditedSince)
{
    source->SetIs3D(false);
    cSound* plain = AddSound("a.wav");
    Step();
    ASSERT_EQ(source->GetCurrentSound(), plain);
    cSoundEffect* plainEffect = plain->GetEffect();
    EXPECT_EQ(dynamic_cast<cSoundEffect3D*>(plainEffect), nullptr) << "made plain";
    source->SetIs3D(true);
    source->SetVolume(60.0f);
    // Updating the sound directly passes the source's volume to the effect without a step, so no
    // new start can be the cause.
    plain->Update();
    EXPECT_EQ(plainEffect->GetRequestedVolume(), 60);
    plainEffect->Stop();
    for (int i = 0; i < 20 && !plainEffect->IsPlaying(); ++i)
        Step();
    ASSERT_TRUE(plainEffect->IsPlaying()) << "started again, still plain";
    EXPECT_EQ(plain->GetEffect(), plainEffect);
    // With the plain sound gone, the next choice can only fall on b.wav.
    source->RemoveSound(0);

    cSound* placed = AddSound("b.wav");
    for (int i = 0; i < 20 && source->GetCurrentSound() != placed; ++i)
        Step();
    ASSERT_EQ(source->GetCurrentSound(), placed);
    auto* placedEffect = static_cast<cSoundEffect3D*>(placed->GetEffect());
    const int atTheSource = placedEffect->GetTargetVolume();
    source->SetIs3D(false);
    MoveListener(25.0f);
    // The listener has moved away, yet the volume has to stay as it was last placed, since Update
    // leaves the placing out while the source is not 3D.
    placed->Update();
    EXPECT_EQ(placedEffect->GetTargetVolume(), atTheSource) << "a source no longer 3D does not place it";
    source->SetIs3D(true);
    placed->Update();
    EXPECT_LT(placedEffect->GetTargetVolume(), atTheSource) << "3D again, it is placed again";
}

TEST_F(SoundSourceTest, AVolumeAbove100IsLouderAtADistance)
{
    AddSound("a.wav");
    MoveListener(25.0f); // inside the range of 50, at a fraction of the gain
    Step();
    ASSERT_NE(source->GetCurrentSound(), nullptr);
    const auto* effect = static_cast<const cSoundEffect3D*>(source->GetCurrentSound()->GetEffect());
    const int atFull = effect->GetTargetVolume();
    ASSERT_GT(atFull, 0);
    ASSERT_LT(atFull, 50);
    source->SetVolume(200.0f);
    source->GetCurrentSound()->Update();
    EXPECT_EQ(effect->GetRequestedVolume(), 200);
    // Volumes are whole numbers, so doubling may gain one from the fraction cut off: 30.2 and 60.4
    // give 30 and 60, but 30.7 and 61.4 give 30 and 61.
    EXPECT_GE(effect->GetTargetVolume(), 2 * atFull);
    EXPECT_LE(effect->GetTargetVolume(), 2 * atFull + 1);
}

TEST_F(SoundSourceTest, ActivationRunsTheUpdateOnTheVisualTimerServer)
{
    AddSound("a.wav");
    source->Activate();
    // The registration is looked up by object and method together, and Deactivate has to take back
    // the one Activate made.
    EXPECT_TRUE(VisualTimerServer.HasCallback(source, &cSoundSource::Update));
    source->Deactivate();
    EXPECT_FALSE(VisualTimerServer.HasCallback(source, &cSoundSource::Update));
}
