// Multi-effects: their items, the chance and the random choice on the
// runtime's generator, no overlap, and the hand-over when they go.
#include "EffectRig.h"

#include "Common/Sound/MultiEffect.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Random.h"
#include "Common/System/RuntimeRand.h"

#include <climits>

namespace
{
// Triggers multi-effects built from .inf sections and checks which of their variations play. A
// trigger does nothing while a variation still plays; otherwise it draws from the runtime's
// generator, first for the chance and then for the variation. Tests that count triggers therefore
// stop the playing effect before the next one. Destroying a multi-effect hands its effects to the
// engine, which deletes them in later passes, or frees them itself if the engine is already shut
// down.
constexpr cWaveFormat kMono16{kOutputRate, 1, 16};

class cMulti : public cEffectRig
{
protected:
    cMulti()
    {
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            WriteWave(name, kMono16, NoisePcm(2000));
    }

    // The section "Button" of an .inf text.
    const cIASection* Section(const std::string& body)
    {
        // The returned section belongs to this analyzer and goes with the next call. A test may
        // still build two multi-effects in a row, as each reads its section when it is
        // constructed.
        m_Inf = std::make_unique<cInfAnalyzer>();
        m_Inf->ReadImage("test.inf", ("[Button]\n{\n" + body + "\n}\n").c_str());
        return m_Inf->GetRoot()->GetSection("Button");
    }

    // The index of the variation that plays, or -1.
    static int Playing(const cMultiEffect& multi)
    {
        for (int i = 0; i < multi.GetCount(); ++i)
        {
            if (multi.GetEffect(i)->IsPlaying())
                return i;
        }
        return -1;
    }

    std::unique_ptr<cInfAnalyzer> m_Inf;
};
} // namespace

TEST_F(cMulti, ItemsGiveTheFilesChanceAndLooping)
{
    // Numbers lose their fraction toward zero, so 30.9 is 30 and -5.5 is -5, and a looped value of
    // 0.5 is 0. Values beyond the range of int end at its limits.
    struct
    {
        const char* body;
        int count, chance, looped;
    } cases[] = {
        {"OnClickSound = \"a.wav\", \"B.WAV\"", 2, 100, 0},
        {"OnClickSound = \"a.wav\"\nOnClickSoundChance = 30.9", 1, 30, 0},
        {"OnClickSound = \"a.wav\"\nOnClickSoundLooped = 1", 1, 100, 1},
        {"OnClickSound = \"a.wav\"\nOnClickSoundChance = -5.5\nOnClickSoundLooped = 0.5", 1, -5, 0},
        {"OnClickSound = \"a.wav\"\nOnClickSoundChance = 99999999999999999999\nOnClickSoundLooped = -99999999999999999999", 1, INT_MAX, INT_MIN},
        {"OnClickSoundChance = 50", 0, 100, 0}, // no files: nothing else is read
        {"OnOtherSound = \"a.wav\"", 0, 100, 0},
    };
    for (const auto& c : cases)
    {
        cMultiEffect multi(Section(c.body), "OnClickSound", m_Engine);
        EXPECT_EQ(multi.GetCount(), c.count) << c.body;
        EXPECT_EQ(multi.GetChance(), c.chance) << c.body;
        EXPECT_EQ(multi.GetLooped(), c.looped) << c.body;
        for (int i = 0; i < multi.GetCount(); ++i)
        {
            // Any value but zero loops, INT_MIN included.
            EXPECT_EQ(multi.GetEffect(i)->GetLooped(), c.looped != 0) << c.body;
            EXPECT_EQ(multi.GetEffect(i)->GetOwner(), &multi);
            EXPECT_EQ(multi.GetEffect(i)->GetGroupName(), CString("Effect"));
        }
    }
    // A null section is allowed and gives no variations.
    EXPECT_EQ(cMultiEffect(nullptr, "OnClickSound", m_Engine).GetCount(), 0);
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cMulti, TheChanceDecidesWhetherATriggerPlays)
{
    // The draw lies between 0 and 99 and has to be below the chance, so 100 passes each time and
    // zero or less never does.
    struct
    {
        const char* chance;
        int plays;
    } cases[] = {{"0", 0}, {"100", 50}, {"-5", 0}};
    for (const auto& c : cases)
    {
        cMultiEffect multi(Section(std::string("OnClickSound = \"a.wav\"\nOnClickSoundChance = ") + c.chance),
                           "OnClickSound", m_Engine);
        int plays = 0;
        for (int trigger = 0; trigger < 50; ++trigger)
        {
            multi.PlayRandom();
            if (Playing(multi) == 0)
            {
                ++plays;
                // Without this the next trigger would find the effect still playing and do
                // nothing.
                multi.GetEffect(0)->Stop();
            }
        }
        EXPECT_EQ(plays, c.plays) << "chance " << c.chance;
    }
}

TEST_F(cMulti, ThousandTriggersFollowTheRuntimeGenerator)
{
    cMultiEffect multi(Section("OnClickSound = \"a.wav\", \"b.wav\", \"c.wav\"\nOnClickSoundChance = 40"),
                       "OnClickSound", m_Engine);
    constexpr uint32_t kSeed = 4242;
    CrtSrand(kSeed);
    int counts[3] = {};
    for (int trigger = 0; trigger < 1000; ++trigger)
    {
        multi.PlayRandom();
        const int played = Playing(multi);
        if (played >= 0)
        {
            ++counts[played];
            multi.GetEffect(played)->Stop();
        }
    }
    CrtSrand(kSeed);
    int expected[3] = {};
    for (int trigger = 0; trigger < 1000; ++trigger)
    {
        // The second draw happens only after a passed chance. The number of draws has to match the
        // effect's exactly, or all later ones shift. A draw of 139 gives 39 and plays, 140 gives
        // 40 and doesn't.
        if (CrtRand() % 100 < 40)
            ++expected[CrtRand() % 3];
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(counts[i], expected[i]) << "variation " << i;
    // About 400 of 1000 should play; this floor keeps two equal but empty counts from passing.
    EXPECT_GT(expected[0] + expected[1] + expected[2], 300);
}

TEST_F(cMulti, ATriggerLeavesTheRandomStreamsAlone)
{
    cMultiEffect multi(Section("OnClickSound = \"a.wav\", \"b.wav\""), "OnClickSound", m_Engine);
    cRandom* random = cRandom::Instance();
    // The triggers draw from the runtime's generator and not from these streams, so each seed has
    // to stay as it was.
    int seeds[cRandom::kStreamCount];
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        seeds[stream] = random->GetSeed(stream);
    for (int trigger = 0; trigger < 20; ++trigger)
    {
        multi.PlayRandom();
        if (const int played = Playing(multi); played >= 0)
            multi.GetEffect(played)->Stop();
    }
    for (int stream = 0; stream < cRandom::kStreamCount; ++stream)
        EXPECT_EQ(random->GetSeed(stream), seeds[stream]) << "stream " << stream;
}

TEST_F(cMulti, ATriggerWhileOneVariationPlaysDoesNothing)
{
    cMultiEffect multi(Section("OnClickSound = \"a.wav\", \"b.wav\", \"c.wav\""), "OnClickSound", m_Engine);
    multi.PlayRandom();
    const int first = Playing(multi);
    ASSERT_GE(first, 0);
    // Taken after the first trigger, which may draw; from here on the state has to stand still.
    const uint32_t state = CrtRandState();
    for (int trigger = 0; trigger < 10; ++trigger)
        multi.PlayRandom();
    int playing = 0;
    for (int i = 0; i < multi.GetCount(); ++i)
        playing += multi.GetEffect(i)->IsPlaying();
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(Playing(multi), first);
    EXPECT_EQ(CrtRandState(), state) << "nothing drawn";
}

TEST_F(cMulti, OneFileAlwaysPlaysThatFile)
{
    cMultiEffect multi(Section("OnClickSound = \"b.wav\""), "OnClickSound", m_Engine);
    for (int trigger = 0; trigger < 20; ++trigger)
    {
        multi.PlayRandom();
        // The chance stays at 100 without an item for it, so each trigger has to play.
        ASSERT_EQ(Playing(multi), 0);
        multi.GetEffect(0)->Stop();
    }
    EXPECT_EQ(multi.GetName(0), CString("b.wav"));
}

TEST_F(cMulti, ALoopedSoundPlaysUntilItsOwnerGoesAndAClickIsNotCutOff)
{
    auto* looped = new cMultiEffect(Section("Hum = \"a.wav\"\nHumLooped = 1"), "Hum", m_Engine);
    auto* click = new cMultiEffect(Section("Click = \"c.wav\", \"b.wav\""), "Click", m_Engine);
    Pass();
    looped->PlayRandom();
    click->PlayRandom();
    // 8192 frames are more than eight turns of the 1000-frame loop, while the click ends in the
    // first block.
    Run(8 * kBlock);
    EXPECT_EQ(Playing(*looped), 0) << "still looping";
    looped->PlayRandom();
    Pass();
    // One variation of the loop and two of the click.
    ASSERT_EQ(m_Engine.GetActiveEffects().count, 3);

    // Destroyed before its 1000-frame click has played out: the click goes
    // on (and is deleted once it ends); the silent variation and the loop go
    // on the next pass.
    click->PlayRandom();
    delete click;
    delete looped;
    // 100 of its 1000 frames: enough to be sounding, far from the end.
    Output().Step(100);
    Pass();
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 2);
    Pass();
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 1) << "the click still sounds";
    // Its end passes all four quarter events and signals the end event; a
    // pass answers one of them.
    Run(8 * kBlock);
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
}

TEST_F(cMulti, AMultiEffectOutlivingTheEngineFreesItsEffects)
{
    auto* multi = new cMultiEffect(Section("OnClickSound = \"a.wav\", \"b.wav\""), "OnClickSound", m_Engine);
    multi->PlayRandom();
    m_Engine.Shutdown();
    // Shutdown unlists the effects, so no pass can delete them any more and the multi-effect has
    // to do it itself.
    EXPECT_TRUE(multi->GetEffect(0)->m_Unlisted.load());
    delete multi; // the leak check of the test run sees any effect left behind
    EXPECT_EQ(m_Engine.GetActiveEffects().count, 0);
}
