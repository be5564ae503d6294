// Sound effects: shared files and duplicated buffers, the buffer controls,
// pause and resume, the play clock, files that cannot be played, and the
// effects of an engine without sound.
#include "EffectRig.h"

#include "Common/Sound/SoundError.h"
#include "Common/Sound/SoundFile.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"

#include <cmath>
#include <thread>

namespace
{
constexpr cWaveFormat kEffectMono16{kOutputRate, 1, 16};
constexpr cWaveFormat kSlow{22050, 1, 16};

// The texts of the recorded boxes of one caption, the sound error boxes unless told otherwise.
std::vector<std::string> SoundErrors(const cBoxRecorder& boxes, const std::string& caption = kSoundErrorCaption)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < boxes.texts.size(); ++i)
    {
        if (boxes.captions[i] == caption)
            texts.push_back(boxes.texts[i]);
    }
    return texts;
}

bool BufferPlays(const cSoundEffect& effect)
{
    DWORD status = 0;
    effect.GetBuffer()->GetStatus(&status);
    return status & DSBSTATUS_PLAYING;
}

// The engine's lock was let go on the way out of a construction.
void ExpectUnlocked(cSoundEngine& engine)
{
    std::thread other([&engine] {
        EXPECT_TRUE(engine.GetMutex().try_lock());
        engine.GetMutex().unlock();
    });
    other.join();
}

class cEffect : public cEffectRig
{
};
} // namespace

TEST_F(cEffect, FilesPlayedWholeAreSharedAndActiveBuffersDuplicated)
{
    const std::string name = WriteWave("shared.wav", kEffectMono16, NoisePcm(4000));
    cSoundEffect* first = Effect(name, 0);
    cSoundEffect* early = Effect(name, 0);
    EXPECT_NE(early->GetFile(), first->GetFile()) << "made before the pass merged the first file";
    Pass();

    cSoundEffect* second = Effect(name, 0);
    EXPECT_EQ(second->GetFile(), first->GetFile());
    EXPECT_EQ(first->GetFile()->GetRefCount(), 2);
    EXPECT_TRUE(second->GetDuplicated());
    EXPECT_FALSE(first->GetDuplicated());

    cSoundEffect* streamed = Effect(name, kSoundFlagStreamed);
    EXPECT_NE(streamed->GetFile(), first->GetFile()) << "flag 2 always gets a file of its own";

    // An active effect handed over with auto-delete lends its buffer to no one.
    first->Play();
    first->SetAutoDelete(true);
    std::erase(m_Owned, first);
    cSoundEffect* third = Effect(name, 0);
    EXPECT_FALSE(third->GetDuplicated());
    EXPECT_EQ(third->GetFile()->GetRefCount(), 3);

    for (cSoundEffect* effect : {early, second, streamed, third})
        HandOver(effect);
    first->Stop();
    for (int pass = 0; pass < 6; ++pass)
        Pass();
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
    EXPECT_EQ(m_Engine.GetFiles().count, 0) << "every file destroyed once its last effect went";
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cEffect, AnEffectSharingAStreamedFileReadsFromItsOwnPosition)
{
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(kOutputRate * 2 * 4), 11);
    const std::string name = WriteWave("stream.wav", kEffectMono16, pcm);
    cSoundEffect* streamed = Effect(name, kSoundFlagStreamed);
    Pass();
    cSoundEffect* sharing = Effect(name, 0);
    ASSERT_EQ(sharing->GetFile(), streamed->GetFile());
    EXPECT_EQ(streamed->GetFile()->GetRefCount(), 2);
    EXPECT_FALSE(sharing->GetDuplicated());
    EXPECT_TRUE(sharing->Streams());

    // Hard left and hard right: each channel carries one effect.
    streamed->SetPan(-100);
    sharing->SetPan(100);
    streamed->Play();
    Run(40 * kBlock);
    sharing->Play();
    Output().ClearRecording();
    Run(200 * kBlock);
    const std::vector<std::int16_t> whole = ExpectedOutput(kEffectMono16, pcm);
    const std::vector<std::int16_t>& out = Output().Recorded();
    for (std::size_t frame = 0; frame < out.size() / 2; ++frame)
    {
        ASSERT_EQ(out[2 * frame], whole[2 * (frame + 40 * kBlock)]) << "left, frame " << frame;
        ASSERT_EQ(out[2 * frame + 1], whole[2 * frame]) << "right, frame " << frame;
    }
}

TEST_F(cEffect, PitchPanAndVolumeReachTheBuffer)
{
    cSoundEffect* effect = Effect(WriteWave("slow.wav", kSlow, NoisePcm(2000)), kSoundFlagGlobalFocus, 80, "Effect");
    Pass(); // group volumes reach the effects the thread has taken in
    EXPECT_EQ(effect->GetCaps(), cSoundEffect::kCapsGlobalFocus);
    struct
    {
        float pitch;
        DWORD frequency;
    } pitches[] = {{0, 22050},    {100, 44100},  {100, 44100},        {-100, 11025},
                   {200, 48000}, {-300, 8000}, {std::nanf(""), 8000}};
    for (const auto& p : pitches)
    {
        effect->SetPitch(p.pitch);
        DWORD frequency = 0;
        effect->GetBuffer()->GetFrequency(&frequency);
        EXPECT_EQ(frequency, p.frequency) << "pitch " << p.pitch;
    }
    struct
    {
        int percent;
        LONG pan;
    } pans[] = {{0, 0}, {100, 10000}, {-100, -10000}, {50, 1000}, {-50, -1000}, {75, 2000}};
    for (const auto& p : pans)
    {
        effect->SetPan(p.percent);
        LONG pan = 1;
        effect->GetBuffer()->GetPan(&pan);
        EXPECT_EQ(pan, p.pan) << "pan " << p.percent;
    }
    LONG volume = 1;
    effect->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, cSoundEngine::PercentToVolume(80));
    m_Engine.SetGroupVolume("effect", 50);
    effect->GetBuffer()->GetVolume(&volume);
    EXPECT_EQ(volume, cSoundEngine::PercentToVolume(40));
    EXPECT_EQ(effect->GetEffectiveVolume(), 40);
}

TEST_F(cEffect, PauseAndResumeActOnlyWhereTheyApply)
{
    cSoundEffect* effect = Effect(WriteWave("loop.wav", kEffectMono16, NoisePcm(8000)), kSoundFlagLooped);
    Pass();
    effect->Resume(); // not paused: nothing
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    effect->Resume(); // playing: nothing
    EXPECT_TRUE(effect->IsPlaying());
    effect->Pause();
    effect->Pause();
    EXPECT_TRUE(effect->GetPaused());
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(BufferPlays(*effect));
    Run(4 * kBlock);
    effect->Resume();
    // Stopping the buffer for the pause signalled its stop event: the
    // resumed sound must not be taken for ended.
    Run(8 * kBlock);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(BufferPlays(*effect));
    effect->RequestStop();
    Pass();
    EXPECT_FALSE(effect->IsPlaying());
}

TEST_F(cEffect, PlayPercentCountsPlayedTimeOverAKnownDuration)
{
    // 2.5 s of data: a duration of 2 whole seconds.
    cSoundEffect* looped = Effect(WriteWave("long.wav", kSlow, NoisePcm(22050 * 5)), kSoundFlagLooped);
    // Under a second: the duration is 0, unknown.
    cSoundEffect* blip = Effect(WriteWave("blip.wav", kSlow, NoisePcm(2000)), kSoundFlagLooped);
    Pass();
    EXPECT_EQ(looped->GetPlayPercent(), 0.0f) << "not playing";
    looped->Play();
    blip->Play();
    struct
    {
        const char* step;
        std::uint32_t advanceMs;
        float percent;
    } steps[] = {{"play", 1000, 50.0f}, {"pause", 0, 0.0f},    {"paused", 5000, 0.0f},
                 {"resume", 500, 75.0f}, {"lap", 2500, 200.0f}};
    for (const auto& s : steps)
    {
        if (std::string(s.step) == "pause")
            looped->Pause();
        if (std::string(s.step) == "resume")
            looped->Resume();
        m_Clock.Advance(s.advanceMs);
        EXPECT_FLOAT_EQ(looped->GetPlayPercent(), s.percent) << s.step;
        EXPECT_EQ(blip->GetPlayPercent(), 0.0f) << s.step;
    }
}

TEST_F(cEffect, AFileThatCannotBeLoadedLeavesAnEmptyEffect)
{
    cSoundEffect* effect = Effect("missing.wav", 0);
    // Loaded at the file's construction and once more by the effect.
    EXPECT_EQ(SoundErrors(m_Boxes),
              (std::vector<std::string>{"Can't load soundfile missing.wav\n", "Can't load soundfile missing.wav\n"}));
    EXPECT_EQ(effect->GetBuffer(), nullptr);
    effect->Play();
    EXPECT_FALSE(effect->IsPlaying());
    ExpectUnlocked(m_Engine);
    HandOver(effect);
    Pass();
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
    EXPECT_EQ(m_Engine.GetFiles().count, 0);
}

// Played, the first effect of such a file fails with the file's error and
// leaves nothing behind; in the editor form the designer is told once. A
// streamed file that does not open is reported in the sound system's box
// first, once in a run. A later effect of the fault is an empty one, without
// a word.
TEST_F(cEffect, AnInvalidWaveOrAStreamedFileThatDoesNotOpenIsRaisedOrToldOnceThenPlaysNothing)
{
    WriteBytes(m_Tree.Root() / "bad.wav", std::vector<std::uint8_t>(100, 'x'));
    struct
    {
        const char* name;
        int flags;
        const char* error;
        std::vector<std::string> reports; // the sound system's boxes before the error
    } cases[] = {
        {"bad.wav", 0, "Invalid WAV file: bad.wav", {}},
        {"BAD.WAV", kSoundFlagStreamed, "Invalid WAV file: bad.wav", {}},
        {"missing.wav", kSoundFlagStreamed, "missing.wav", {"Can't open soundfile missing.wav\n"}},
    };
    for (const bool editorForm : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + (editorForm ? ", editor form" : ", played"));
            cDataErrors::NewRun();
            cDataErrors::Start(editorForm);
            m_Boxes.texts.clear();
            m_Boxes.captions.clear();
            std::string raised;
            try
            {
                Effect(c.name, c.flags);
            }
            catch (const cException& error)
            {
                raised = error.GetMessage().GetString();
            }
            ExpectUnlocked(m_Engine);
            EXPECT_EQ(SoundErrors(m_Boxes), c.reports);
            const std::vector<std::string> told = SoundErrors(m_Boxes, "Vantrel");
            if (editorForm)
            {
                EXPECT_EQ(raised, "");
                ASSERT_EQ(told.size(), 1u) << testing::PrintToString(m_Boxes.texts);
                EXPECT_EQ(m_Boxes.captions.back(), "Vantrel") << "told after the report";
                EXPECT_NE(told[0].find(c.error), std::string::npos) << told[0];
            }
            else
            {
                EXPECT_NE(raised.find(c.error), std::string::npos) << "raised: " << raised;
                EXPECT_TRUE(told.empty()) << testing::PrintToString(told);
                Pass();
                EXPECT_EQ(m_Engine.GetActiveEffects().count, int(m_Owned.size())) << "nothing registered";
            }
            const std::size_t boxes = m_Boxes.texts.size();
            cSoundEffect* again = Effect(c.name, c.flags);
            EXPECT_EQ(again->GetFile(), nullptr);
            again->Play();
            EXPECT_FALSE(again->IsPlaying());
            EXPECT_EQ(m_Boxes.texts.size(), boxes) << "met again: no word";
            HandOver(again);
            for (cSoundEffect* made : std::vector<cSoundEffect*>(m_Owned))
                HandOver(made);
            Pass();
            Pass(); // one deletion a pass
            EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
        }
    EXPECT_EQ(m_Engine.GetFiles().count, 0) << "no file was kept";
    cDataErrors::Start(false);
}

TEST_F(cEffect, FlagEightKeepsACopyOfWhatTheBufferGot)
{
    const std::vector<std::uint8_t> pcm = NoisePcm(6000, 4);
    cSoundEffect* effect = Effect(WriteWave("kept.wav", kEffectMono16, pcm), kSoundFlagKeepCopy);
    ASSERT_EQ(effect->GetKeptSize(), int(pcm.size()));
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), effect->GetKeptCopy()));
}

TEST(SoundEffectWithoutSound, ShellsPlayNothingAndAreFreedWithoutAThread)
{
    SetAudioOutputDevices({});
    cBoxRecorder boxes;
    cSoundEngine engine;
    engine.Init(nullptr);
    ASSERT_TRUE(*engine.GetSoundOff());
    ASSERT_TRUE(engine.RunsPassesOnMainThread());
    auto* shell = new cSoundEffect("any.wav", 100, kSoundFlagLooped, 0, "Common", engine);
    shell->Play();
    EXPECT_FALSE(shell->IsPlaying());
    EXPECT_EQ(shell->GetPlayPercent(), 100.0f);
    EXPECT_EQ(shell->GetFile(), nullptr);
    shell->Discard();
    auto* next = new cSoundEffect("any.wav", 100, 0, 0, "Common", engine);
    // The new effect's creation ran the removal pass: the shell is gone.
    ASSERT_EQ(engine.GetActiveEffects().count, 1);
    EXPECT_EQ(engine.GetActiveEffects()[0], next);
    next->SetAutoDelete(true);
    engine.Shutdown(); // frees what was handed over
    EXPECT_EQ(engine.GetActiveEffects().count, 0);
    EXPECT_TRUE(boxes.texts.empty());
    ResetAudioOutputDevices();
}
