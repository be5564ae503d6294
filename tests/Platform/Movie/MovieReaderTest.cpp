// Pictures and sound read back from movies the test writes, the movies a
// reader refuses, and the bundled intro movies.
#include "Platform/Movie/MovieBytes.h"
#include "Platform/Movie/MovieReader.h"
#include "Platform/Movie/MovieSoundReader.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/TestMovies.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// Pixels are 0xRRGGBB.
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// The stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot be
// opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Rows follow each other without padding, so (80, 24) in a picture 96 wide is index 24 * 96 + 80 =
// 2384. The index is not checked, so callers compare the size of pixels first.
std::uint32_t PixelAt(const cMovieFrame& frame, int x, int y) { return frame.pixels[std::size_t(y * frame.width + x)]; }
} // namespace

TEST(MovieReader, PicturesComeBackInOrderWithTheirColoursAndTimesFromFileOrMemory)
{
    cTempTree tree;
    const auto path = tree.Root() / "bands.avi";
    // Three colours over 96 pixels make bands 32 wide, and the columns read below, 16, 48 and 80,
    // are their centres.
    ASSERT_TRUE(MakeMovie(path, BandMovie(96, 48, {kRed, kGreen, kBlue}, 6)));
    for (bool inMemory : {false, true})
    {
        cMovieReader reader;
        ASSERT_EQ(reader.Open(inMemory ? cMovieBytes::FromMemory(ReadAll(path)) : cMovieBytes::FromFile(path)),
                  MOVIE_S_OK);
        EXPECT_EQ(reader.GetWidth(), 96);
        EXPECT_EQ(reader.GetHeight(), 48);
        EXPECT_DOUBLE_EQ(reader.GetFrameDuration(), 0.1);
        cMovieFrame frame;
        std::vector<double> times;
        while (reader.ReadFrame(frame) == MOVIE_S_OK)
        {
            times.push_back(frame.time);
            // An ASSERT rather than an EXPECT, because PixelAt would read out of bounds in a
            // picture that is too small.
            ASSERT_EQ(frame.pixels.size(), 96u * 48u);
            EXPECT_TRUE(NearColour(PixelAt(frame, 16, 24), kRed));
            EXPECT_TRUE(NearColour(PixelAt(frame, 48, 24), kGreen));
            EXPECT_TRUE(NearColour(PixelAt(frame, 80, 24), kBlue));
        }
        ASSERT_EQ(times.size(), 6u);
        for (std::size_t i = 0; i < times.size(); ++i)
            EXPECT_NEAR(times[i], 0.1 * double(i), 1e-9);
        EXPECT_EQ(reader.ReadFrame(frame), MOVIE_S_ENDOFSTREAM) << "the end stays the end";
    }
}

TEST(MovieReader, PicturesOfNarrowAndOddWidthsComeBackWhole)
{
    // The converter works in blocks of pixels; a picture narrower than a block must not spill.
    cTempTree tree;
    for (int width : {1, 3, 17})
    {
        const auto path = tree.Root() / ("narrow" + std::to_string(width) + ".avi");
        // Grey: no colour for the halved colour planes of an odd width to smear.
        ASSERT_TRUE(MakeMovie(path, BandMovie(width, 6, {0x808080}, 2)));
        cMovieReader reader;
        ASSERT_EQ(reader.Open(cMovieBytes::FromFile(path)), MOVIE_S_OK) << width;
        cMovieFrame frame;
        ASSERT_EQ(reader.ReadFrame(frame), MOVIE_S_OK) << width;
        ASSERT_EQ(frame.pixels.size(), std::size_t(width) * 6);
        // The last pixel of the last row is the one that a conversion stopping short would leave
        // unset.
        EXPECT_TRUE(NearColour(PixelAt(frame, width - 1, 5), 0x808080)) << width;
    }
}

TEST(MovieSoundReader, SoundComesOutAsStereoAt44100WhateverTheMovieStores)
{
    cTempTree tree;
    cMovieSpec spec = BandMovie(32, 16, {kRed}, 5);
    AddTone(spec, 441.0, 22050, 1, 0.5);
    ASSERT_TRUE(MakeMovie(tree.Root() / "tone.avi", spec));

    cMovieSoundReader reader;
    ASSERT_EQ(reader.Open(cMovieBytes::FromFile(tree.Root() / "tone.avi")), MOVIE_S_OK);
    ASSERT_TRUE(reader.HasSound());
    std::vector<std::int16_t> samples;
    EXPECT_EQ(reader.Read(samples, 4410), MOVIE_S_OK);
    // Samples are interleaved left and right, so 4410 sample pairs are 8820 values.
    EXPECT_GE(samples.size(), 4410u * 2) << "at least what was asked for";
    // Read appends to the vector, so after this loop it holds the whole sound, including the first
    // read above.
    while (reader.Read(samples, 4410) == MOVIE_S_OK)
    {
    }
    // Five pictures of 0.1 seconds last as long as 22050 sample pairs at 44100. The margin of 100
    // leaves room for conversion at the edges.
    EXPECT_NEAR(double(samples.size()) / 2, 22050.0, 100.0) << "half a second at 44100";
    for (int channel : {0, 1})
    {
        const cToneReading tone = ListenToTone(samples, 2, channel, cMovieSoundReader::kRate);
        EXPECT_NEAR(tone.hz, 441.0, 3.0);
        // An amplitude of 0.5 is a peak of 16384 in 16 bits, and the rms of a sine is its peak
        // divided by the square root of 2, about 11585.
        EXPECT_NEAR(tone.rms, 16384 / std::sqrt(2.0), 400.0);
    }

    // No sound, and sound stored at 755 MHz (a damaged header), both play silent.
    ASSERT_TRUE(MakeMovie(tree.Root() / "silent.avi", BandMovie(32, 16, {kRed}, 2)));
    const std::filesystem::path fuzz = VANTREL_MOVIE_FUZZ_FOLDER;
    for (const auto& path : {tree.Root() / "silent.avi", fuzz / "regressions" / "sound-stored-at-755-MHz"})
    {
        cMovieSoundReader silent;
        EXPECT_EQ(silent.Open(cMovieBytes::FromFile(path)), MOVIE_S_OK) << path;
        EXPECT_FALSE(silent.HasSound()) << path;
        // The vector still holds the earlier tone, so the result code is what tells that nothing
        // was read.
        EXPECT_EQ(silent.Read(samples, 100), MOVIE_S_ENDOFSTREAM);
    }
}

TEST(MovieReader, RefusesWhatIsNoPlayableMovie)
{
    cTempTree tree;
    cMovieSpec soundOnly;
    AddTone(soundOnly, 440.0, 22050, 1, 0.5, 0.2);
    ASSERT_TRUE(MakeMovie(tree.Root() / "sound-only.avi", soundOnly));
    // Too large in one direction only, with the tall movie as its counterpart, so width and height
    // are each shown to be checked.
    cMovieSpec huge = BandMovie(4098, 16, {kRed}, 1);
    huge.videoCodec = "rawvideo";
    ASSERT_TRUE(MakeMovie(tree.Root() / "huge.avi", huge));
    cMovieSpec tall = BandMovie(16, 4098, {kRed}, 1);
    tall.videoCodec = "rawvideo";
    ASSERT_TRUE(MakeMovie(tree.Root() / "tall.avi", tall));
    tree.Write("text.avi", "RIFF but not really a movie at all");
    tree.Write("empty.avi", "");

    // missing.avi is deliberately never written, and must fail with the same code as a file with
    // unusable contents.
    const struct
    {
        const char* file;
        HRESULT expected;
    } cases[] = {
        {"sound-only.avi", MOVIE_E_NOVIDEO}, {"huge.avi", MOVIE_E_FRAMESIZE}, {"tall.avi", MOVIE_E_FRAMESIZE},
        {"text.avi", MOVIE_E_BADFILE},       {"empty.avi", MOVIE_E_BADFILE},  {"missing.avi", MOVIE_E_BADFILE},
    };
    for (const auto& c : cases)
    {
        cMovieReader reader;
        EXPECT_EQ(reader.Open(cMovieBytes::FromFile(tree.Root() / c.file)), c.expected) << c.file;
        cMovieFrame frame;
        // Failure codes are negative HRESULTs, so this accepts any error but neither a picture nor
        // the end of the stream.
        EXPECT_LT(reader.ReadFrame(frame), 0) << c.file << ": nothing to read from a refused movie";
    }
}

TEST(MovieReader, ADamagedPictureIsAnErrorOfThatReadAndACutOffMovieEndsEarly)
{
    cTempTree tree;
    cMovieSpec spec = BandMovie(32, 16, {kGreen}, 5);
    // Raw pictures have a fixed size and do not depend on each other, so half a packet spoils just
    // its own picture.
    spec.videoCodec = "rawvideo";
    spec.onPicturePacket = [](int index, std::vector<std::uint8_t>& packet) {
        // Index 2 is the third picture, so two reads succeed before the error.
        if (index == 2)
            packet.resize(packet.size() / 2);
    };
    ASSERT_TRUE(MakeMovie(tree.Root() / "damaged.avi", spec));
    cMovieReader damaged;
    ASSERT_EQ(damaged.Open(cMovieBytes::FromFile(tree.Root() / "damaged.avi")), MOVIE_S_OK);
    cMovieFrame frame;
    EXPECT_EQ(damaged.ReadFrame(frame), MOVIE_S_OK);
    EXPECT_EQ(damaged.ReadFrame(frame), MOVIE_S_OK);
    EXPECT_EQ(damaged.ReadFrame(frame), MOVIE_E_DECODE);

    // Noise keeps the pictures large, so that half the file is well past its header.
    cMovieSpec noisy = BandMovie(64, 32, {kBlue}, 20);
    noisy.draw = [](int index, std::uint32_t* pixels) {
        // The unsigned products wrap around, which scatters the values, and the shift by 8 leaves
        // 24 bits of colour. The index makes each picture differ: pixel 0 is 0 in picture 0 and
        // 40503 >> 8 = 158 in picture 1.
        for (std::uint32_t i = 0; i < 64 * 32; ++i)
            pixels[i] = (i * 2654435761u + std::uint32_t(index) * 40503u) >> 8;
    };
    ASSERT_TRUE(MakeMovie(tree.Root() / "whole.avi", noisy));
    std::vector<std::uint8_t> bytes = ReadAll(tree.Root() / "whole.avi");
    bytes.resize(bytes.size() / 2);
    cMovieReader cut;
    ASSERT_EQ(cut.Open(cMovieBytes::FromMemory(bytes)), MOVIE_S_OK);
    int frames = 0;
    HRESULT result = MOVIE_S_OK;
    while ((result = cut.ReadFrame(frame)) == MOVIE_S_OK)
        ++frames;
    // Running out of bytes counts as the end of the movie, not as a decoding error.
    EXPECT_EQ(result, MOVIE_S_ENDOFSTREAM);
    EXPECT_GT(frames, 3);
    // Fewer than the 20 pictures written, which proves that the cut removed some.
    EXPECT_LT(frames, 20);
}

TEST(MovieReader, TheBundledIntroMoviesPlayWithSound)
{
    const std::filesystem::path folder = VANTREL_BUNDLED_MOVIES;
    const struct
    {
        const char* file;
        int frames;
    } movies[] = {{"Logos.avi", 75}, {"Vantrel.avi", 100}};
    for (const auto& movie : movies)
    {
        cMovieReader pictures;
        ASSERT_EQ(pictures.Open(cMovieBytes::FromFile(folder / movie.file)), MOVIE_S_OK) << movie.file;
        EXPECT_EQ(pictures.GetWidth(), 640);
        EXPECT_EQ(pictures.GetHeight(), 360);
        cMovieFrame frame;
        int frames = 0;
        // The loop also stops at an error, which then shows up as a wrong count below.
        while (pictures.ReadFrame(frame) == MOVIE_S_OK)
            ++frames;
        EXPECT_EQ(frames, movie.frames) << movie.file;

        // Pictures and sound have separate readers, so the same file is opened a second time.
        cMovieSoundReader sound;
        ASSERT_EQ(sound.Open(cMovieBytes::FromFile(folder / movie.file)), MOVIE_S_OK);
        std::vector<std::int16_t> samples;
        while (sound.Read(samples, 44100) == MOVIE_S_OK)
        {
        }
        // Halving turns values into stereo pairs, and dividing by the rate gives seconds. At 25
        // pictures a second, 75 pictures last 3 seconds and 100 last 4; sound and picture may
        // differ by 10 milliseconds.
        EXPECT_NEAR(double(samples.size()) / 2 / cMovieSoundReader::kRate, frames / 25.0, 0.01) << movie.file;
    }
}
