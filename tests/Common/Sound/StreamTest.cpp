// Streamed playback heard sample for sample: the three-second ring, its
// refills at the quarter events, the end of a stream written ahead of or
// behind the cursor, looping without a gap, the 90 % rule, and sounds
// played whole that end by their end event.
#include "EffectRig.h"

#include "Common/Sound/MpegStream.h"

#include <fstream>

namespace
{
constexpr cWaveFormat kStreamMono16{kOutputRate, 1, 16};
constexpr cWaveFormat kStereo8{kOutputRate, 2, 8};
// Bytes of the three-second ring of a 44.1 kHz mono 16-bit stream.
constexpr int kRing16 = 3 * kOutputRate * 2;

int Frames(double seconds)
{
    return int(seconds * kOutputRate);
}

// The first block boundary past the last frame of the data: the pass there
// sees the cursor beyond the end.
int StopFrame(int dataFrames)
{
    return (dataFrames / kBlock + 1) * kBlock;
}

// The first block boundary at or past the end: the cursor has reached it, so
// its notification has fired (a buffer played whole has halted there).
int EndEventFrame(int dataFrames)
{
    return (dataFrames + kBlock - 1) / kBlock * kBlock;
}

class cStream : public cEffectRig
{
protected:
    // Plays the effect block by block until it stops (or `limit` frames);
    // returns the frames mixed when a pass found it stopped.
    int PlayUntilStopped(cSoundEffect* effect, int limit)
    {
        Pass(); // the thread sees the new effect
        effect->Play();
        Output().ClearRecording();
        while (RecordedFrames() < limit)
        {
            Run(kBlock);
            if (!effect->IsPlaying())
                return RecordedFrames();
        }
        return -1;
    }

    // The recording is the expected sound, then silence to its end.
    void ExpectSoundThenSilence(const std::vector<std::int16_t>& expected)
    {
        const std::vector<std::int16_t>& out = Output().Recorded();
        ASSERT_GE(out.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(out[i], expected[i]) << "sample " << i;
        for (std::size_t i = expected.size(); i < out.size(); ++i)
            ASSERT_EQ(out[i], 0) << "sample " << i << " after the end";
    }
};
} // namespace

TEST_F(cStream, ShortStreamsPlayTheirExactPcmThenSilenceAndStopPastTheEnd)
{
    struct
    {
        cWaveFormat format;
        double seconds;
    } cases[] = {
        {kStreamMono16, 0.1},  // far shorter than a quarter of the ring
        {kStereo8, 0.3}, // 8-bit silence is 0x80
        {kStreamMono16, 0.3},
    };
    for (const auto& c : cases)
    {
        const int frames = Frames(c.seconds);
        const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(frames * c.format.BlockAlign()));
        cSoundEffect* effect = Effect(WriteWave("short.wav", c.format, pcm), kSoundFlagStreamed);
        ASSERT_TRUE(effect->Streams());
        EXPECT_EQ(PlayUntilStopped(effect, Frames(1.0)), StopFrame(frames)) << c.seconds << " s";
        ExpectSoundThenSilence(ExpectedOutput(c.format, pcm));
        HandOver(effect);
        Pass();
    }
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cStream, AnEndWrittenBehindTheCursorStopsOnlyAfterTheWrap)
{
    // 4 s in a 3 s ring: the refill at the half-way event reads the last
    // second's tail and writes the end at 1.0 s, behind the cursor at 1.5 s.
    const int frames = Frames(4.0);
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(frames * 2));
    cSoundEffect* effect = Effect(WriteWave("long.wav", kStreamMono16, pcm), kSoundFlagStreamed);
    Pass();
    effect->Play();
    Output().ClearRecording();
    Run(95 * kBlock); // 2.2 s
    EXPECT_EQ(effect->GetEndPosition(), Frames(1.0) * 2);
    EXPECT_TRUE(effect->GetEndBehind());
    EXPECT_TRUE(effect->IsPlaying()) << "the cursor is past the end position, but in the lap before it";
    while (effect->IsPlaying() && RecordedFrames() < Frames(6.0))
        Run(kBlock);
    EXPECT_EQ(RecordedFrames(), StopFrame(frames));
    ExpectSoundThenSilence(ExpectedOutput(kStreamMono16, pcm));
}

TEST_F(cStream, LoopedStreamsRepeatWithoutAGap)
{
    for (double seconds : {1.2, 0.3})
    {
        const int frames = Frames(seconds);
        const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(frames * 2), 7);
        cSoundEffect* effect = Effect(WriteWave("loop.wav", kStreamMono16, pcm), kSoundFlagStreamed | kSoundFlagLooped);
        Pass();
        effect->Play();
        Output().ClearRecording();
        Run(Frames(7.0));
        EXPECT_TRUE(effect->IsPlaying());
        const std::vector<std::int16_t> once = ExpectedOutput(kStreamMono16, pcm);
        const std::vector<std::int16_t>& out = Output().Recorded();
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], once[i % once.size()]) << seconds << " s loop, sample " << i;
        HandOver(effect);
        Pass();
    }
}

TEST_F(cStream, ARingNinetyPercentQueuedIsLeftAloneAndEightyNineRefilled)
{
    // The first quarter event is answered late, at 45 % of the ring, which
    // refills up to there; the half-way event is then answered at 55 % (90 %
    // queued) or at 56 % (89 %).
    const std::string name = WriteWave("music.wav", kStreamMono16, NoisePcm(std::size_t(Frames(10.0) * 2)));
    struct
    {
        int cursorBytes;
        bool refilled;
    } cases[] = {{kRing16 * 55 / 100, false}, {kRing16 * 56 / 100, true}};
    const int firstAnswer = kRing16 * 45 / 100;
    for (const auto& c : cases)
    {
        cSoundEffect* effect = Effect(name, kSoundFlagStreamed);
        Pass();
        effect->Play();
        Output().Step(firstAnswer / 2);
        Pass();
        ASSERT_EQ(effect->GetFillPosition(), firstAnswer);
        Output().Step((c.cursorBytes - firstAnswer) / 2);
        Pass();
        EXPECT_EQ(effect->GetFillPosition(), c.refilled ? c.cursorBytes : firstAnswer) << c.cursorBytes;
        HandOver(effect);
        Pass();
    }
}

TEST_F(cStream, ASoundPlayedWholeStopsAtItsEndEventAndIgnoresTheQuarters)
{
    const int frames = Frames(0.5);
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(frames * 2), 3);
    cSoundEffect* effect = Effect(WriteWave("whole.wav", kStreamMono16, pcm), 0);
    ASSERT_FALSE(effect->Streams());
    ASSERT_EQ(effect->GetBufferBytes(), frames * 2);
    // The buffer halts at its end, passing the quarter event at 0 and
    // signalling the end event. A pass answers one event: the quarter
    // (ignored), then the end, which asks for the stop; the next pass stops.
    EXPECT_EQ(PlayUntilStopped(effect, Frames(1.0)), EndEventFrame(frames) + 2 * kBlock);
    EXPECT_EQ(effect->GetFillPosition(), frames * 2) << "no refill of a buffer played whole";
    ExpectSoundThenSilence(ExpectedOutput(kStreamMono16, pcm));
}

TEST_F(cStream, AStreamedSoundPlaysAgainFromItsStartAfterAStop)
{
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(Frames(5.0) * 2), 5);
    cSoundEffect* effect = Effect(WriteWave("again.wav", kStreamMono16, pcm), kSoundFlagStreamed);
    Pass();
    effect->Play();
    Run(Frames(3.5));
    effect->Stop();
    EXPECT_FALSE(effect->IsPlaying());
    effect->Play();
    Output().ClearRecording();
    Run(Frames(4.0));
    const std::vector<std::int16_t> expected = ExpectedOutput(kStreamMono16, pcm);
    const std::vector<std::int16_t>& out = Output().Recorded();
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], expected[i]) << "sample " << i;
}

TEST_F(cStream, ALostBufferIsRestoredAndWrittenAgain)
{
    const std::vector<std::uint8_t> pcm = NoisePcm(std::size_t(Frames(0.2) * 2), 9);
    cSoundEffect* effect = Effect(WriteWave("lost.wav", kStreamMono16, pcm), kSoundFlagStreamed);
    Pass();
    effect->Play();
    Run(Frames(0.5));
    effect->Stop();
    effect->GetBuffer()->LoseMemory();
    EXPECT_EQ(PlayUntilStopped(effect, Frames(1.0)), StopFrame(Frames(0.2)));
    ExpectSoundThenSilence(ExpectedOutput(kStreamMono16, pcm));
    EXPECT_TRUE(m_Boxes.texts.empty()) << "the lock after the restore succeeded";
}

// MPEG fixtures need sox and twolame.
class cMpegStream : public cStream
{
protected:
    void SetUp() override
    {
        if (!HaveTools())
            GTEST_SKIP() << "sox and twolame are needed for the fixtures";
    }

    // Encodes `seconds` of a stereo tone at `kbps` and returns the PCM bytes
    // the file decodes to.
    int MakeMp2(const char* name, double seconds, int kbps)
    {
        const std::string command = "sox -n -r 44100 -c 2 -b 16 src.wav synth " + std::to_string(seconds) +
                                    " sine 700 vol 0.3 && twolame -b " + std::to_string(kbps) + " src.wav " + name;
        EXPECT_TRUE(RunIn(m_Tree, command));
        MpegStream stream;
        stream.OpenSource(MakeMpegMemorySource(ReadBytes(m_Tree.Root() / name), 0));
        stream.Start();
        std::vector<std::uint8_t> block(8192);
        int total = 0;
        for (int got; (got = stream.ReadPcm(block.data(), int(block.size()))) > 0;)
            total += got;
        return total;
    }
};

TEST_F(cMpegStream, AStreamOfKnownLengthStopsAtItsEndEvent)
{
    const int bytes = MakeMp2("song.mp2", 1.0, 192);
    std::ofstream(m_Tree.Root() / "song.inf") << "Length = " << bytes << "\n";
    cSoundEffect* effect = Effect("song.mp2", kSoundFlagStreamed);
    ASSERT_TRUE(effect->Streams());
    // The end event sits at the data end: its pass asks for the stop, the
    // next one stops the sound.
    EXPECT_EQ(PlayUntilStopped(effect, Frames(3.0)), EndEventFrame(bytes / 4) + kBlock);
    EXPECT_EQ(effect->GetEndPosition(), bytes);
    EXPECT_TRUE(m_Boxes.texts.empty());
}

TEST_F(cMpegStream, AnMpegFileOfUnknownLengthPlayedWholeStreamsThroughTheRing)
{
    // 160 kbit/s: no estimate, no Length file, so no size for a whole buffer.
    const int bytes = MakeMp2("jingle.mp2", 0.5, 160);
    cSoundEffect* effect = Effect("jingle.mp2", 0);
    EXPECT_TRUE(effect->Streams());
    EXPECT_EQ(effect->GetBufferBytes(), 3 * kOutputRate * 4);
    EXPECT_EQ(PlayUntilStopped(effect, Frames(2.0)), StopFrame(bytes / 4));
    EXPECT_TRUE(m_Boxes.texts.empty());
}
