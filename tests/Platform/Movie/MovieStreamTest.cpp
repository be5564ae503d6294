// A movie played against a clock that jumps: pictures come out when they
// are due, the wait between calls stays short, the end waits for the longer
// of pictures and sound, and the sound reaches a stepped output whole and
// once.
#include "Platform/DirectSound/DirectSound.h"
#include "Platform/DirectSound/Mixer.h"
#include "Platform/DirectSound/SteppedAudioOutput.h"
#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieSound.h"
#include "Platform/Movie/MovieStream.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/TestMovies.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
class MovieStreamTest : public testing::Test
{
protected:
    // Runs after each test, even one an assertion cut short, so a stepped device installed by one
    // test is not what the next one opens.
    void TearDown() override { ResetAudioOutputDevices(); }

    // Plays the movie to its end; the clock time of every frame handed out,
    // relative to the start, and when the end was reported.
    struct cPlayed
    {
        std::vector<double> frameClock;
        std::vector<double> frameTime;
        double end = 0.0;
        double longestCall = 0.0;
    };

    // The clock is read after Open, so times count from Run. Any result but a picture or pending
    // ends the loop, so a failing Update is reported once.
    cPlayed PlayToEnd(const cMovieSpec& spec, IDirectSound8* sound = nullptr)
    {
        cPlayed played;
        EXPECT_TRUE(MakeMovie(tree.Root() / "movie.avi", spec));
        cMovieStream stream(clock);
        EXPECT_EQ(stream.Open(cMovieBytes::FromFile(tree.Root() / "movie.avi"), sound), MOVIE_S_OK);
        const double start = clock->now;
        EXPECT_EQ(stream.Run(), MOVIE_S_OK);
        // The cap keeps a stream that never ends from hanging the run; end then stays 0.0, which
        // the tests that check it do not accept.
        for (int calls = 0; calls < 10000; ++calls)
        {
            const double before = clock->now;
            const cMovieFrame* frame = nullptr;
            const HRESULT result = stream.Update(frame);
            // Measured on the movie's clock, so this is the time waited inside Update, not the
            // time the code took.
            played.longestCall = std::max(played.longestCall, clock->now - before);
            if (result == MOVIE_S_OK)
            {
                played.frameClock.push_back(clock->now - start);
                played.frameTime.push_back(frame->time);
            }
            else if (result != MOVIE_S_PENDING)
            {
                EXPECT_EQ(result, MOVIE_S_ENDOFSTREAM);
                played.end = clock->now - start;
                break;
            }
        }
        return played;
    }

    // The stepped output of the device plays along with the movie's clock.
    cSteppedAudioOutput& StepAlong(IDirectSound8* sound)
    {
        // The cast holds only because the tests install cSteppedAudioOutput devices before they
        // create the sound device.
        auto& output = static_cast<cSteppedAudioOutput&>(sound->Output());
        const int rate = sound->Mixer().Rate();
        // The hook keeps a reference to the output, so a test takes it off before it releases the
        // sound device.
        clock->onWait = [&output, rate](double from, double to) {
            // Both ends are rounded, not their difference, so the steps add up without drift. At a
            // rate of 44100, two waits of 1/8 s are 5512.5 each: the steps are 5513 and 5512,
            // together 11025, where rounding each wait would give 11026.
            output.Step(int(std::lround(to * rate) - std::lround(from * rate)));
        };
        return output;
    }

    cTempTree tree;
    std::shared_ptr<cJumpingClock> clock = std::make_shared<cJumpingClock>();
};
} // namespace

TEST_F(MovieStreamTest, EachPictureComesOutAtItsTimeAndNoCallWaitsLong)
{
    // Two pictures a second: far apart, so the caller gets control back in between.
    const cPlayed played = PlayToEnd(BandMovie(32, 16, {0x808080}, 4, 2));
    ASSERT_EQ(played.frameTime.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(played.frameTime[i], 0.5 * double(i), 1e-9);
        EXPECT_NEAR(played.frameClock[i], played.frameTime[i], 1e-9) << "shown exactly when due";
    }
    EXPECT_NEAR(played.end, 2.0, 1e-9) << "the last picture stays its half second";
    EXPECT_LE(played.longestCall, cMovieStream::kLongestWait + 1e-9);
}

TEST_F(MovieStreamTest, LatePicturesComeOutAtOnce)
{
    ASSERT_TRUE(MakeMovie(tree.Root() / "late.avi", BandMovie(32, 16, {0x808080}, 5)));
    cMovieStream stream(clock);
    ASSERT_EQ(stream.Open(cMovieBytes::FromFile(tree.Root() / "late.avi"), nullptr), MOVIE_S_OK);
    ASSERT_EQ(stream.Run(), MOVIE_S_OK);
    // Puts all five pictures in the past: at the default ten a second they last 0.5 s. Late
    // pictures are still handed out one per call, none dropped.
    clock->now += 10.0;
    const double behind = clock->now;
    const cMovieFrame* frame = nullptr;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stream.Update(frame), MOVIE_S_OK);
    EXPECT_EQ(stream.Update(frame), MOVIE_S_ENDOFSTREAM);
    EXPECT_EQ(clock->now, behind) << "nothing was waited for";
}

TEST_F(MovieStreamTest, TheEndWaitsForTheLongerOfPicturesAndSoundButNotForAStalledOutput)
{
    // Three pictures last 0.3 s and ten last 1.0 s, so the first case ends with the sound and the
    // second with the pictures. In the third the output takes nothing, the sound cannot drain, and
    // the stream gives up kDrainGrace after the sound should have ended.
    const struct
    {
        int frames;
        double soundSeconds;
        bool outputPlays;
        double end;
    } cases[] = {
        {3, 1.0, true, 1.0},
        {10, 0.3, true, 1.0},
        {3, 1.0, false, 1.0 + cMovieSound::kDrainGrace},
    };
    SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    for (const auto& c : cases)
    {
        StepAlong(sound);
        if (!c.outputPlays)
            clock->onWait = nullptr;
        cMovieSpec spec = BandMovie(32, 16, {0x808080}, c.frames);
        AddTone(spec, 500.0, 22050, 1, 0.3, c.soundSeconds);
        EXPECT_NEAR(PlayToEnd(spec, sound).end, c.end, 0.011) << c.frames << " pictures";
    }
    clock->onWait = nullptr;
    sound->Release();
}

TEST_F(MovieStreamTest, TheSoundPlaysWholeAndInOrderThroughTheRing)
{
    SetAudioOutputDevices({cSteppedAudioOutput::Device("Stepped", 7)});
    IDirectSound8* sound = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
    auto& output = StepAlong(sound);
    const int rate = sound->Mixer().Rate();
    const int channels = sound->Mixer().Channels();

    // Longer than the one-second ring, so the ring must come round; a second
    // tone in the second half shows whether new sound or old came round.
    cMovieSpec spec = BandMovie(32, 16, {0x808080}, 3, 2);
    AddTone(spec, 1000.0, 44100, 2, 0.25, 1.5);
    // A copy of the tone's generator, since spec.sound is replaced by the lambda that calls it.
    const auto firstHalf = spec.sound;
    spec.sound = [firstHalf](std::int64_t first, int count, std::int16_t* samples) {
        firstHalf(first, count, samples);
        // 33075 is 0.75 s at 44100. The phase comes from the sample's absolute position, so the
        // tone stays unbroken whatever block size is asked for; 8192 matches the first tone's 0.25
        // of 32768.
        for (int i = 0; i < count; ++i)
            if (first + i >= 33075)
                samples[2 * i] = samples[2 * i + 1] =
                    std::int16_t(std::lround(8192.0 * std::sin(2.0 * std::numbers::pi * 1500.0 * double(first + i) / 44100)));
    };
    PlayToEnd(spec, sound);
    clock->onWait = nullptr;
    // One more second lets out what is still queued. It would also record old sound coming round
    // again, and the tone would then measure longer than 1.5 s.
    output.Step(rate);

    const std::vector<std::int16_t>& recorded = output.Recorded();
    const cToneReading whole = ListenToTone(recorded, channels, 0, rate);
    EXPECT_NEAR(whole.seconds, 1.5, 0.03);
    EXPECT_NEAR(whole.rms, 8192 / std::sqrt(2.0), 300.0);
    // The halves, from where the sound begins.
    std::size_t start = 0;
    // Skips the silence before the tone. If nothing is louder than 300, start ends at the
    // recording's size and the assertion below stops the test.
    while (start < recorded.size() && std::abs(recorded[start]) <= 300)
        ++start;
    // Counted in single samples: 0.75 s of frames, rounded down first, times the channels, so each
    // half is a whole number of frames.
    const auto half = std::size_t(0.75 * rate) * std::size_t(channels);
    ASSERT_LE(start + 2 * half, recorded.size());
    const std::vector<std::int16_t> first(recorded.begin() + std::ptrdiff_t(start), recorded.begin() + std::ptrdiff_t(start + half));
    const std::vector<std::int16_t> second(recorded.begin() + std::ptrdiff_t(start + half),
                                           recorded.begin() + std::ptrdiff_t(start + 2 * half));
    EXPECT_NEAR(ListenToTone(first, channels, 0, rate).hz, 1000.0, 10.0);
    EXPECT_NEAR(ListenToTone(second, channels, 0, rate).hz, 1500.0, 10.0);
    sound->Release();
}
