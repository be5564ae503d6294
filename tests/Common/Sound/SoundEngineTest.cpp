// The engine's volume rules, its streaming pass, its lifecycle with and
// without a device, and the platform's choice of device.
#include "SoundTestSupport.h"

#include "Common/Sound/SoundEngine.h"
#include "Common/Sound/SoundPlatform.h"
#include "Common/System/Exception.h"
#include "Platform/DirectSound/AudioOutput.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"

#include <algorithm>
#include <climits>
#include <chrono>
#include <thread>

namespace
{
// Counts calls of both openers below, failed ones included, so a test can tell how many devices
// were tried. UseDevices sets it back to 0.
int gOpens = 0;

std::unique_ptr<cAudioOutput> OpenStepped()
{
    ++gOpens;
    return std::make_unique<cSteppedAudioOutput>();
}

// Stands for a device that is listed but cannot be created: the attempt is counted and yields
// null.
std::unique_ptr<cAudioOutput> OpenNothing()
{
    ++gOpens;
    return nullptr;
}

cAudioOutputDevice Device(std::uint32_t id, std::unique_ptr<cAudioOutput> (*open)())
{
    // The id goes into the GUID as well as the name, so devices with different ids stay distinct
    // to code that picks by GUID.
    return {"Device " + std::to_string(id), GUID{id, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, open};
}

// Passes a failing effect of the streaming thread fails before it works.
constexpr int kFailingPasses = 20;

// Tests that choose which output devices the platform finds. The list is global, not part of an
// engine, so it must be set before Init and put back afterwards. The box recorder lets a test
// check that a missing or failing device is not reported to the user.
class cDeviceList : public ::testing::Test
{
protected:
    void UseDevices(std::vector<cAudioOutputDevice> devices)
    {
        gOpens = 0;
        SetAudioOutputDevices(std::move(devices));
    }
    // Runs even when an ASSERT has left the test early, so a replaced list does not reach the next
    // test.
    void TearDown() override { ResetAudioOutputDevices(); }
    cBoxRecorder m_Boxes;
};
} // namespace

// The values fit 1000 * log2(percent / 100) cut towards zero, in hundredths of a decibel: halving
// costs 1000, and 10 percent gives -3321.9, so -3321. Zero and below are held at DirectSound's
// silence, -10000, and 100 and above at its full volume, 0.
TEST(SoundEngine, PercentToVolume)
{
    struct
    {
        int percent, volume;
    } cases[] = {{-5, -10000}, {0, -10000}, {1, -6643}, {10, -3321}, {50, -1000}, {75, -415}, {99, -14},
                 {100, 0},     {150, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(cSoundEngine::PercentToVolume(c.percent), c.volume) << c.percent;
}

TEST(SoundEngine, GroupVolumesScaleTheirEffectsButNeverCommon)
{
    cSoundEngine engine;
    cTestEffect speech(&engine, "speech", 80), common(&engine, "Common", 80), other(&engine, "Music", 80);
    engine.SetGroupVolume("common", 10); // "Common" is compared with case: never scaled
    {
        std::lock_guard lock(engine.GetMutex());
        engine.AddPendingEffect(&speech);
        engine.AddPendingEffect(&common);
        engine.AddPendingEffect(&other);
    }
    // The effects have to be merged first: a group volume set afterwards is passed on to the
    // active ones.
    engine.MergePending();
    // Matches the effect's "speech" despite the capital, and 80 * 50 percent gives 40.
    engine.SetGroupVolume("Speech", 50);
    EXPECT_EQ(speech.m_EffectiveVolume, 40);
    EXPECT_EQ(common.m_EffectiveVolume, 80);
    EXPECT_EQ(other.m_EffectiveVolume, 80);
    EXPECT_EQ(engine.EffectiveVolume("Music", 80), 80); // no entry: not scaled
    EXPECT_EQ(engine.EffectiveVolume("SPEECH", 33), 16); // trunc(33 * 50 * 0.01)

    engine.SetGroupVolume("SPEECH", 25);
    EXPECT_EQ(engine.GetGroupVolume("speech"), 25);
    EXPECT_TRUE(engine.HasGroup("Speech"));
    // A group without an entry reads as 0 although its effects are not scaled, so HasGroup is
    // needed to tell it from a group set to silence.
    EXPECT_EQ(engine.GetGroupVolume("effect"), 0);
    // Worked out from the requested 80, not from the 40 in force before, which would have given
    // 10.
    EXPECT_EQ(speech.m_EffectiveVolume, 20);
    // The list holds pointers to effects on this stack, which are destroyed before the engine.
    // Emptying it keeps the engine from meeting them when it goes.
    engine.GetActiveEffects().Clear();
}

// A volume asked above full (a vehicle's motor at speed) is scaled by its
// group like any other; one beyond what an int holds once scaled is held at
// the largest int.
TEST(SoundEngine, GroupVolumesScaleVolumesAboveFullAndHoldTheLargest)
{
    cSoundEngine engine;
    engine.SetGroupVolume("Sound", 50);
    // A group volume above 100 is kept as given and amplifies: 150 becomes 450.
    engine.SetGroupVolume("Loud", 300);
    const struct
    {
        const char* group;
        int requested, effective;
    } cases[] = {
        {"Sound", 183, 91},
        {"Sound", INT_MAX, 1073741823},
        {"Loud", 150, 450},
        {"Loud", INT_MAX, INT_MAX},
    };
    // Fractions are dropped: 183 * 50 percent is 91.5, so 91. Three times INT_MAX does not fit an
    // int and stays at INT_MAX.
    for (const auto& c : cases)
        EXPECT_EQ(engine.EffectiveVolume(c.group, c.requested), c.effective) << c.group << " " << c.requested;
}

// The second name differs only in case, so it must replace the volume of the first entry instead
// of adding another.
TEST(SoundEngine, SettingAGroupTwiceLeavesOneEntry)
{
    cSoundEngine engine;
    engine.SetGroupVolume("Music", 30);
    engine.SetGroupVolume("music", 60);
    EXPECT_EQ(engine.GetGroupVolume("MUSIC"), 60);
    EXPECT_EQ(engine.GetGroupCount(), 1);
}

// Three effects are ready for deletion at once and go one by one, while a playing effect among
// them is still served in each pass.
TEST(SoundEngine, OneFinishedEffectIsDeletedPerPass)
{
    cSoundEngine engine;
    std::atomic<int> deletions{0};
    auto* stopped = new cTestEffect(&engine, "Common", 100, &deletions);
    auto* both = new cTestEffect(&engine, "Common", 100, &deletions);
    auto* third = new cTestEffect(&engine, "Common", 100, &deletions);
    cTestEffect keeps(&engine);
    keeps.playing = true;
    both->playing = true;
    both->m_StopRequest = true; // stopped and deleted in the same pass
    for (cTestEffect* e : {stopped, both, third})
        e->m_AutoDelete = true;
    {
        std::lock_guard lock(engine.GetMutex());
        for (cTestEffect* e : {stopped, &keeps, both, third})
            engine.AddPendingEffect(e);
    }
    EXPECT_EQ(engine.GetActiveEffects().count, 0); // not seen before the thread's pass

    // Running totals after each pass. The last one stays at 3 because the effect that is left is
    // playing and was not handed over.
    const int expected[] = {1, 2, 3, 3};
    for (int pass = 0; pass < 4; ++pass)
    {
        engine.UpdateStreams();
        engine.PollNotifications();
        EXPECT_EQ(deletions, expected[pass]) << "pass " << pass;
    }
    EXPECT_EQ(engine.GetActiveEffects().count, 1);
    // One check and one poll for each of the four passes: a deletion does not cut short the work
    // on the other effects.
    EXPECT_EQ(keeps.checks.load(), 4);
    EXPECT_EQ(keeps.polls.load(), 4);
    engine.GetActiveEffects().Clear();
}

// Auto-delete leaves a playing effect alone until it ends; a discard removes it on the next pass
// even though it still plays.
TEST(SoundEngine, DiscardDeletesAPlayingEffect)
{
    cSoundEngine engine;
    std::atomic<int> deletions{0};
    auto* effect = new cTestEffect(&engine, "Common", 100, &deletions);
    effect->playing = true;
    effect->m_AutoDelete = true;
    engine.AddPendingEffect(effect);
    engine.UpdateStreams();
    EXPECT_EQ(deletions, 0); // auto-delete waits for the end
    effect->m_Discard = true;
    engine.UpdateStreams();
    EXPECT_EQ(deletions, 1);
}

TEST_F(cDeviceList, NoDeviceLeavesSoundOffSilently)
{
    UseDevices({});
    cSoundEngine engine;
    engine.Init(nullptr);
    // Having no device is a valid outcome of Init: the engine counts as initialised, with sound
    // off and no streaming thread.
    EXPECT_TRUE(*engine.GetSoundOff());
    EXPECT_TRUE(*engine.GetInitialised());
    EXPECT_FALSE(engine.HasThread());
    EXPECT_EQ(engine.GetPlatform()->GetDevice(), nullptr);
    std::atomic<int> deletions{0};
    auto* handedOver = new cTestEffect(&engine, "Common", 100, &deletions);
    handedOver->m_AutoDelete = true;
    // Not marked for auto-delete, so it stays the test's own: Shutdown releases it but must not
    // delete it.
    cTestEffect owned(&engine);
    engine.AddPendingEffect(handedOver);
    engine.AddPendingEffect(&owned);
    engine.Shutdown();
    // A repeated Shutdown must do nothing, or the release and deletion counts below would go past
    // 1.
    engine.Shutdown();
    EXPECT_EQ(owned.releases.load(), 1);
    EXPECT_EQ(deletions, 1); // no thread ever ran: the engine frees what was handed over
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cDeviceList, OneDeviceIsCreatedOnceAndTheThreadRunsUntilShutdown)
{
    UseDevices({Device(1, &OpenStepped)});
    cSoundEngine engine;
    engine.Init(nullptr);
    EXPECT_EQ(gOpens, 1);
    EXPECT_FALSE(*engine.GetSoundOff());
    EXPECT_TRUE(*engine.GetSoftware3D());
    ASSERT_EQ(engine.GetPlatform()->GetDeviceCount(), 1); // the primary driver entry is skipped
    EXPECT_NE(engine.GetPlatform()->GetPrimaryBuffer(), nullptr);
    EXPECT_TRUE(engine.HasThread());

    // The thread merges and deletes without any call from here.
    std::atomic<int> deletions{0};
    auto* effect = new cTestEffect(&engine, "Common", 100, &deletions);
    effect->m_AutoDelete = true;
    {
        // The streaming thread is running here and takes effects from the pending list, so adding
        // one needs the engine's lock.
        std::lock_guard lock(engine.GetMutex());
        engine.AddPendingEffect(effect);
    }
    // Waits for the thread, but for a limited number of sleeps, so a thread that does nothing
    // fails the test instead of hanging it.
    for (int i = 0; i < 2000 && deletions == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(deletions, 1);

    cTestEffect owned(&engine);
    {
        std::lock_guard lock(engine.GetMutex());
        engine.AddPendingEffect(&owned);
    }
    // Has to come before the owned effect leaves scope, since the thread works with a pointer to
    // it until it is stopped.
    engine.Shutdown();
    EXPECT_FALSE(engine.HasThread());
    EXPECT_FALSE(*engine.GetInitialised());
    EXPECT_EQ(engine.GetPlatform()->GetDevice(), nullptr);
    EXPECT_EQ(owned.releases.load(), 1);
    engine.Shutdown(); // nothing the second time
    EXPECT_EQ(owned.releases.load(), 1);
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cDeviceList, AProgramErrorOnTheStreamingThreadIsShownOnceAndTheThreadGoesOn)
{
    // Its stream checks fail for its first passes.
    class cFailingEffect : public cTestEffect
    {
    public:
        using cTestEffect::cTestEffect;
        void CheckStreamEnd() override
        {
            // Calls 1 to 19 throw and the twentieth returns, so a count of 20 shows that the
            // thread outlived 19 failures.
            if (++checks < kFailingPasses)
                throw cException("Stream broke", kSimpleExceptionKind);
        }
    };
    UseDevices({Device(1, &OpenStepped)});
    cSoundEngine engine;
    engine.Init(nullptr);
    ASSERT_TRUE(engine.HasThread());
    std::atomic<int> deletions{0};
    auto* effect = new cFailingEffect(&engine, "Common", 100, &deletions);
    {
        std::lock_guard lock(engine.GetMutex());
        engine.AddPendingEffect(effect);
    }
    for (int i = 0; i < 5000 && effect->checks < kFailingPasses; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(effect->checks.load(), kFailingPasses);
    // Set only now because the loop above reads the effect's counter, and the thread could have
    // freed it meanwhile. From here on only the deletion count may be read.
    effect->m_AutoDelete = true;
    for (int i = 0; i < 2000 && deletions == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(deletions, 1) << "the thread goes on with its work";

    // The boxes are counted after Shutdown, when the thread has ended and can add no further
    // error.
    engine.Shutdown();
    EXPECT_EQ(std::count(m_Boxes.texts.begin(), m_Boxes.texts.end(), "Stream broke\n"), 1)
        << "shown from the main thread, once for the repeated failure";
}

TEST_F(cDeviceList, AFirstDeviceThatCannotBeCreatedIsPassedOver)
{
    UseDevices({Device(1, &OpenNothing), Device(2, &OpenStepped)});
    cSoundEngine engine;
    // Must come before Init, which would otherwise start the streaming thread once a device is
    // found.
    engine.SetThreaded(false);
    engine.Init(nullptr);
    // One attempt for each device: the failure of the first leads on to the second.
    EXPECT_EQ(gOpens, 2);
    EXPECT_FALSE(*engine.GetSoundOff());
    EXPECT_NE(engine.GetPlatform()->GetDevice(), nullptr);
    EXPECT_FALSE(engine.HasThread());
    engine.Shutdown();

    // When the only device fails, the result is the same as with an empty list: sound off and no
    // box.
    UseDevices({Device(1, &OpenNothing)});
    cSoundEngine silent;
    silent.Init(nullptr);
    EXPECT_TRUE(*silent.GetSoundOff());
    EXPECT_TRUE(m_Boxes.texts.empty());
}
