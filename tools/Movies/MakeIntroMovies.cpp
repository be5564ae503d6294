// Makes the two intro movies of the data tree from nothing but code: drawn
// block-letter titles and rings over a dark ground, with a tone beneath.
//   make_intro_movies <folder>   writes <folder>/Logos.avi and <folder>/Vantrel.avi
#include "MovieWriter.h"
#include "TitleArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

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

cMovieSpec PictureSpec(double seconds)
{
    cMovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.framesPerSecond = kFramesPerSecond;
    spec.frameCount = int(seconds * kFramesPerSecond);
    spec.quality = 4;
    spec.sampleRate = kSampleRate;
    spec.channels = 2;
    return spec;
}

// The studio's mark: a ring that closes, then the name beneath it; a chime as the name appears.
cMovieSpec Logos()
{
    constexpr double kSeconds = 3.0;
    cMovieSpec spec = PictureSpec(kSeconds);
    spec.draw = [](int index, std::uint32_t* pixels) {
        const double time = double(index) / kFramesPerSecond;
        const double fade = Fade(time, kSeconds);
        cCanvas canvas{pixels, kWidth, kHeight};
        Fill(canvas, Dim(0x1C1F24, fade));
        const double grow = Ramp(time, 0.2, 0.8);
        DrawRing(canvas, kWidth / 2.0, 140.0, 48.0 * grow, 60.0 * grow, 0xC8A860, fade);
        DrawRing(canvas, kWidth / 2.0, 140.0, 0.0, 20.0 * grow, 0x7A8B5C, fade);
        DrawTitle(canvas, "HARROWMEADE", kWidth / 2, 240, 6, 0xE8E0D0, fade * Ramp(time, 1.0, 0.6));
    };
    spec.sound = [](std::int64_t first, int count, std::int16_t* samples) {
        for (int i = 0; i < count; ++i)
        {
            const double time = double(first + i) / kSampleRate;
            const double since = time - 1.0;
            const double chime = since < 0.0 ? 0.0
                                             : std::exp(-since * 2.5) * (std::sin(kTwoPi * 660.0 * since) +
                                                                         0.4 * std::sin(kTwoPi * 990.0 * since));
            const auto value = std::int16_t(std::lround(9000.0 * chime * Fade(time, kSeconds)));
            samples[2 * i] = samples[2 * i + 1] = value;
        }
    };
    return spec;
}

// The title, swept by a light from left to right, over a low drone.
cMovieSpec Title()
{
    constexpr double kSeconds = 4.0;
    cMovieSpec spec = PictureSpec(kSeconds);
    spec.draw = [](int index, std::uint32_t* pixels) {
        const double time = double(index) / kFramesPerSecond;
        const double fade = Fade(time, kSeconds);
        cCanvas canvas{pixels, kWidth, kHeight};
        Fill(canvas, Dim(0x101410, fade));
        constexpr int kScale = 12;
        const int top = kHeight / 2 - 7 * kScale / 2;
        DrawTitle(canvas, "VANTREL", kWidth / 2, top, kScale, 0xB8B078, fade);
        // The sweep: a bright band crossing the letters once.
        const double sweep = -80.0 + Ramp(time, 0.8, 2.0) * (kWidth + 160.0);
        for (int y = top; y < top + 7 * kScale; ++y)
            for (int x = std::max(0, int(sweep) - 40); x < std::min(kWidth, int(sweep) + 40); ++x)
                if ((pixels[std::size_t(y) * kWidth + std::size_t(x)] & 0xFFFFFF) != Dim(0x101410, fade))
                    BlendPixel(canvas, x, y, 0xFFFFF0, fade * (1.0 - std::abs(x - sweep) / 40.0));
        const int line = int(Ramp(time, 1.2, 1.5) * 260.0);
        for (int x = kWidth / 2 - line; x < kWidth / 2 + line; ++x)
            BlendPixel(canvas, x, top + 7 * kScale + 18, 0x6E7A50, fade);
    };
    spec.sound = [](std::int64_t first, int count, std::int16_t* samples) {
        for (int i = 0; i < count; ++i)
        {
            const double time = double(first + i) / kSampleRate;
            const double drone = std::sin(kTwoPi * 110.0 * time) + 0.5 * std::sin(kTwoPi * 165.0 * time);
            const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 0.5 * time);
            const auto left = std::int16_t(std::lround(7000.0 * drone * swell * Fade(time, kSeconds)));
            samples[2 * i] = left;
            samples[2 * i + 1] = std::int16_t(left * 3 / 4);
        }
    };
    return spec;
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
