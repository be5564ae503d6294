// The sound wrapper: ids and the limit of 20, kept and ended entries, the
// master volume, listener space and the pan side, and its settings file.
#include "AudioRig.h"

#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEffect3D.h"
#include "Game/Audio/SoundWrapper.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Fixture around the wrapper singleton, which is deleted before and after each test so that ids
// start at 0 and no entries or settings carry over. Sounds are played out through the rig's
// output, and ended entries go only in a separate pass, CleanUp.
class SoundWrapperTest : public cAudioRig
{
protected:
    SoundWrapperTest()
    {
        cSoundWrapper::DeleteInstance();
        wrapper = cSoundWrapper::Instance();
        tone = WriteTone("sounds/beep.wav", 0.2);
        // A 1024 x 768 screen for the camera's projection.
        camera.Set({0, 0}, {1024, 768}, {512, 384});
    }
    ~SoundWrapperTest() override { cSoundWrapper::DeleteInstance(); }

    // Until this is called the fixture gives the host no camera, which some tests rely on. The
    // transform is invalidated after the eye and target have changed.
    void Aim(const tVec3<float>& eye, const tVec3<float>& target)
    {
        camera.SetEye(eye);
        camera.SetTarget(target);
        camera.InvalidateTransform();
        m_Host.camera = &camera;
    }
    void CleanUp() { wrapper->Update(cSoundWrapper::kUpdateSlot); }
    // Ends every sound: the output plays them out, a pass notices.
    void PlayOut() { Run(22050); }

    cSoundWrapper* wrapper = nullptr;
    std::string tone;
    cCamera camera;
};
} // namespace

TEST_F(SoundWrapperTest, TwentySoundsAtATimeAndIdsThatOnlyGrow)
{
    // The last argument says whether the entry is kept after its sound ends; only the fourth
    // sound, id 3, is not.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(wrapper->Play2D(tone.c_str(), 100, false, i != 3), i);
    EXPECT_EQ(wrapper->Play2D(tone.c_str(), 100, false, false), -1) << "the 21st";
    // Placed sounds share the limit with plain ones.
    EXPECT_EQ(wrapper->Play(tone.c_str(), {0, 0, 0}, 100, false, false, 1, 50), -1);
    PlayOut();
    CleanUp();
    EXPECT_EQ(wrapper->GetEntryCount(), 19) << "only the one not kept went";
    EXPECT_FALSE(wrapper->HasEntry(3));
    // The freed id 3 is not used again, and the two refused plays used up no id, so the next is
    // 20.
    EXPECT_EQ(wrapper->Play2D(tone.c_str(), 100, false, false), 20);
}

TEST_F(SoundWrapperTest, AKeptSoundStaysUntilItsOwnerLetsItGo)
{
    const int id = wrapper->Play2D(tone.c_str(), 100, false, true);
    EXPECT_TRUE(wrapper->IsPlaying(id));
    PlayOut();
    EXPECT_FALSE(wrapper->IsPlaying(id));
    // A pass removes an entry only when its sound has ended and it is no longer kept; here the
    // second condition is still missing.
    CleanUp();
    EXPECT_TRUE(wrapper->HasEntry(id));
    wrapper->SetEntryFlag(id, false);
    CleanUp();
    EXPECT_FALSE(wrapper->HasEntry(id));
}

TEST_F(SoundWrapperTest, VolumesScaleByTheMasterVolume)
{
    wrapper->GetSettings()->SetMasterVolume(80);
    const int id = wrapper->Play2D(tone.c_str(), 100, true, true);
    EXPECT_EQ(wrapper->FindEntry(id)->sound->GetRequestedVolume(), 80);
    wrapper->SetEntryVolume(id, 50);
    // The master volume is a percentage applied to the volume asked for: 50 * 80 / 100 is 40.
    EXPECT_EQ(wrapper->FindEntry(id)->sound->GetRequestedVolume(), 40);
    wrapper->SetEntryPitch(id, 100.0f);
    wrapper->RequestStop(id);
    EXPECT_TRUE(wrapper->FindEntry(id)->sound->GetStopRequest());
}

// An engine at speed asks for more than full volume. Through the master
// volume it stays above full and plays at full, at the listener as its
// gain is whole; a volume beyond what the master's product holds in an
// int is held at the largest and plays at full too.
TEST_F(SoundWrapperTest, AVolumeAskedAboveFullPlaysAtFull)
{
    wrapper->GetSettings()->SetMasterVolume(80);
    const int id = wrapper->Play(tone.c_str(), {0, 0, 0}, 100, true, true, 1, 100);
    auto* sound = static_cast<cSoundEffect3D*>(wrapper->FindEntry(id)->sound);
    const struct
    {
        // The middle step needs more than 32 bits: INT_MAX * 80 is 171798691760, which overflows
        // an int, while a hundredth of it, 1717986917, fits again. For 183 the result 146.4 is cut
        // to 146.
        int asked, requested;
    } rows[] = {{183, 146}, {250, 200}, {INT_MAX, 1717986917}};
    for (const auto& row : rows)
    {
        wrapper->SetEntryVolume(id, row.asked);
        EXPECT_EQ(sound->GetRequestedVolume(), row.requested) << row.asked;
        EXPECT_EQ(sound->GetTargetVolume(), row.requested) << "at the listener";
        // A playing sound is given several updates to reach its new volume before the buffer is
        // read.
        for (int i = 0; i < 13; ++i)
            wrapper->UpdateEntry3D(id);
        // DirectSound measures volume as attenuation, with 0 as full and negative values below it.
        // Starting from 1, which it never returns, shows that the call really wrote the value.
        LONG volume = 1;
        sound->GetBuffer()->GetVolume(&volume);
        EXPECT_EQ(volume, 0) << row.asked << " plays at full";
    }
    // Started so loud, it takes that volume at once.
    const int loudest = wrapper->Play(tone.c_str(), {0, 0, 0}, INT_MAX, true, true, 1, 100);
    LONG volume = 1;
    wrapper->FindEntry(loudest)->sound->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, 0);
}

TEST_F(SoundWrapperTest, IdsWithoutAnEntryAreIgnored)
{
    // A refused play returns -1, so callers may pass that on unchecked. The calls must neither
    // fail nor create an entry.
    for (int id : {-1, -252, 7, 251})
    {
        EXPECT_FALSE(wrapper->HasEntry(id));
        EXPECT_FALSE(wrapper->IsPlaying(id));
        wrapper->RequestStop(id);
        wrapper->SetEntryVolume(id, 50);
        wrapper->SetEntryPitch(id, 10.0f);
        wrapper->SetEntryFlag(id, true);
        wrapper->SetEntryPosition(id, {1, 2, 3});
        wrapper->UpdateEntry3D(id);
    }
    EXPECT_EQ(wrapper->GetEntryCount(), 0);
}

TEST_F(SoundWrapperTest, TheListenerStandsHalfWayFromTheTargetToTheEye)
{
    EXPECT_EQ(wrapper->ToListenerSpace({3, 4, 5}), (tVec3<float>{0, 0, 0})) << "no camera";
    Aim({0, 10, -10}, {0, 0, 0});
    // Half way between the eye (0, 10, -10) and the target at the origin lies (0, 5, -5), which
    // therefore has to come out as the origin of listener space.
    const tVec3<float> local = wrapper->ToListenerSpace({0, 5, -5});
    EXPECT_NEAR(local.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.y, 0.0f, 1e-5f);
    EXPECT_NEAR(local.z, 0.0f, 1e-5f);

    const int plain = wrapper->Play2D(tone.c_str(), 100, true, true);
    wrapper->SetEntryPosition(plain, {1, 2, 3});
    EXPECT_EQ(wrapper->FindEntry(plain)->position, (tVec3<float>{0, 0, 0})) << "a plain sound has no place";
}

TEST_F(SoundWrapperTest, ASoundRightOfTheViewPansRight)
{
    // The view runs along y at x = 10, so the two places at x = 18 and x = 2 lie on opposite sides
    // of it.
    Aim({10, 0, 5}, {10, 50, 5});
    for (const float side : {8.0f, -8.0f})
    {
        const tVec3<float> place = {10 + side, 20, 5};
        tVec2 screen;
        // The camera's own projection decides which side is right, so the pan is checked against
        // what the screen shows.
        ASSERT_TRUE(cCamera::ProjectToScreen(place, camera, screen, true));
        const bool right = screen.x > 400.0f;
        const int id = wrapper->Play(tone.c_str(), place, 100, true, true, 1, 100);
        const auto* sound = static_cast<const cSoundEffect3D*>(wrapper->FindEntry(id)->sound);
        EXPECT_EQ(sound->GetTargetPan() > 0, right) << "side " << side << ", screen x " << screen.x;
        // A pan of 0 would pass the comparison above for the left side, so it is ruled out
        // separately.
        EXPECT_NE(sound->GetTargetPan(), 0);
    }
}

TEST_F(SoundWrapperTest, TheSettingsFileRoundTripsByteForByte)
{
    // As the game writes it.
    m_Tree.Write("Inf/SoundSettings.inf", "\r\n[SoundWrapperSettings : cSoundWrapperSettings]\r\n{\r\n"
                                          "\tMasterVolume = 70\r\n\tMasterSpeechVolume = 90\r\n\r\n}\r\n");
    wrapper->LoadSettings("Inf\\SoundSettings.inf");
    EXPECT_EQ(wrapper->GetSettings()->GetMasterVolume(), 70);
    EXPECT_EQ(wrapper->GetSettings()->GetMasterSpeechVolume(), 90);
    const std::string before = m_Tree.Read("Inf/SoundSettings.inf");
    // Saving right after loading has to reproduce line ends, tabs and blank lines as well as the
    // values.
    wrapper->SaveSettings("Inf\\SoundSettings.inf");
    EXPECT_EQ(m_Tree.Read("Inf/SoundSettings.inf"), before);

    // The volume of 70 loaded before has to survive, rather than fall back to a default.
    wrapper->LoadSettings("Inf\\Missing.inf");
    EXPECT_EQ(wrapper->GetSettings()->GetMasterVolume(), 70) << "a missing file changes nothing";
}
