// Makes the two intro movies of the data tree from nothing but code: drawn
// block-letter titles and rings over a dark ground, with a tone beneath.
//   make_intro_movies <folder>   writes <folder>/Logos.avi and <folder>/Vantrel.avi
#include "MovieWriter.h"
#include "TitleArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <utility>

namespace
{
constexpr int kWidth = 640;
constexpr int kHeight = 360;
constexpr int kFramesPerSecond = 25;
constexpr int kSampleRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// 0 before `start`, rising to 1 over `length` seconds.
double Ramp(double time, double start, double length) { return std::clamp((time - start) / length, 0.0, 1.0); }

// Fades in at the start and out at the end of a movie of `length` seconds.
double Fade(double time, double length) { return Ramp(time, 0.0, 0.5) * (1.0 - Ramp(time, length - 0.5, 0.5)); }

void Fill(cCanvas& canvas, tColour colour)
{
    std::fill(canvas.pixels, canvas.pixels + std::size_t(canvas.width) * std::size_t(canvas.height), colour);
}

// What a picture is painted with: the canvas, the time in seconds, and how
// far the movie has faded in (0 black to 1 full).
using tPainter = std::function<void(cCanvas& canvas, double time, double fade)>;
// One sample at a time in seconds, left and right, in -1 .. 1 before the fade.
using tVoice = std::function<std::pair<double, double>(double time)>;

// A movie of `seconds` that fades in from black and out again, pictures and sound alike.
cMovieSpec FadingMovie(double seconds, tColour ground, tPainter paint, tVoice voice, double loudness)
{
    cMovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.framesPerSecond = kFramesPerSecond;
    spec.frameCount = int(seconds * kFramesPerSecond);
    spec.quality = 4;
    spec.sampleRate = kSampleRate;
    spec.channels = 2;
    spec.draw = [seconds, ground, paint](int index, std::uint32_t* pixels) {
        const double time = double(index) / kFramesPerSecond;
        const double fade = Fade(time, seconds);
        cCanvas canvas{pixels, kWidth, kHeight};
        Fill(canvas, Dim(ground, fade));
        paint(canvas, time, fade);
    };
    spec.sound = [seconds, voice, loudness](std::int64_t first, int count, std::int16_t* samples) {
        for (int i = 0; i < count; ++i)
        {
            const double time = double(first + i) / kSampleRate;
            const auto [left, right] = voice(time);
            const double scale = loudness * Fade(time, seconds);
            samples[2 * i] = std::int16_t(std::lround(left * scale));
            samples[2 * i + 1] = std::int16_t(std::lround(right * scale));
        }
    };
    return spec;
}

// The studio's mark: a ring that closes, then the name beneath it; a chime as the name appears.
cMovieSpec Logos()
{
    const tPainter paint = [](cCanvas& canvas, double time, double fade) {
        const double grow = Ramp(time, 0.2, 0.8);
        DrawRing(canvas, kWidth / 2.0, 140.0, 48.0 * grow, 60.0 * grow, 0xC8A860, fade);
        DrawRing(canvas, kWidth / 2.0, 140.0, 0.0, 20.0 * grow, 0x7A8B5C, fade);
        DrawTitle(canvas, "HARROWMEADE", kWidth / 2, 240, 6, 0xE8E0D0, fade * Ramp(time, 1.0, 0.6));
    };
    const tVoice chime = [](double time) {
        const double since = time - 1.0;
        const double value = since < 0.0 ? 0.0
                                         : std::exp(-since * 2.5) * (std::sin(kTwoPi * 660.0 * since) +
                                                                     0.4 * std::sin(kTwoPi * 990.0 * since));
        return std::pair(value, value);
    };
    return FadingMovie(3.0, 0x1C1F24, paint, chime, 9000.0);
}

// The title, swept by a light from left to right, under a line that grows, over a low drone.
cMovieSpec Title()
{
    constexpr tColour kGround = 0x101410;
    const tPainter paint = [](cCanvas& canvas, double time, double fade) {
        constexpr int kScale = 12;
        const int top = kHeight / 2 - 7 * kScale / 2;
        DrawTitle(canvas, "VANTREL", kWidth / 2, top, kScale, 0xB8B078, fade);
        // The sweep: a bright band crossing the letters once.
        const double sweep = -80.0 + Ramp(time, 0.8, 2.0) * (kWidth + 160.0);
        for (int y = top; y < top + 7 * kScale; ++y)
            for (int x = std::max(0, int(sweep) - 40); x < std::min(kWidth, int(sweep) + 40); ++x)
                if ((canvas.pixels[std::size_t(y) * kWidth + std::size_t(x)] & 0xFFFFFF) != Dim(kGround, fade))
                    BlendPixel(canvas, x, y, 0xFFFFF0, fade * (1.0 - std::abs(x - sweep) / 40.0));
        const int line = int(Ramp(time, 1.2, 1.5) * 260.0);
        for (int x = kWidth / 2 - line; x < kWidth / 2 + line; ++x)
            BlendPixel(canvas, x, top + 7 * kScale + 18, 0x6E7A50, fade);
    };
    const tVoice drone = [](double time) {
        const double value = (std::sin(kTwoPi * 110.0 * time) + 0.5 * std::sin(kTwoPi * 165.0 * time)) *
                             (0.6 + 0.4 * std::sin(kTwoPi * 0.5 * time));
        return std::pair(value, value * 0.75);
    };
    return FadingMovie(4.0, kGround, paint, drone, 7000.0);
}

bool Make(const std::filesystem::path& path, const cMovieSpec& spec)
{
    std::string error;
    if (WriteMovie(path.string(), spec, error))
        return true;
    std::fprintf(stderr, "make_intro_movies: %s: %s\n", path.c_str(), error.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_intro_movies <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    return Make(folder / "Logos.avi", Logos()) && Make(folder / "Vantrel.avi", Title()) ? 0 : 1;
}
