// Small movies made at test time with the data tree's own movie writer, a
// clock that jumps instead of sleeping, and ways to look at what came out.
// A test that includes this links vantrel_MovieWriter.
#pragma once

#include "MovieWriter.h"
#include "Platform/Movie/MovieClock.h"
#include "TestSupport/ToneListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// Pictures of equal vertical bands in the given colours (0x00RRGGBB), left to right.
inline cMovieSpec BandMovie(int width, int height, std::vector<std::uint32_t> colours, int frames,
                            int framesPerSecond = 10)
{
    cMovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frameCount = frames;
    spec.framesPerSecond = framesPerSecond;
    spec.quality = 2;
    spec.draw = [width, height, colours](int, std::uint32_t* pixels) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = colours[std::size_t(x) * colours.size() / std::size_t(width)];
    };
    return spec;
}

// A sine tone of `amplitude` (of full scale) on every channel.
inline void AddTone(cMovieSpec& spec, double hz, int rate, int channels, double amplitude, double seconds = 0.0)
{
    spec.sampleRate = rate;
    spec.channels = channels;
    spec.soundSeconds = seconds;
    spec.sound = [=](std::int64_t first, int count, std::int16_t* samples) {
        for (int i = 0; i < count; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * hz * double(first + i) / rate;
            const auto value = std::int16_t(std::lround(32767.0 * amplitude * std::sin(phase)));
            for (int c = 0; c < channels; ++c)
                samples[i * channels + c] = value;
        }
    };
}

inline testing::AssertionResult MakeMovie(const std::filesystem::path& path, const cMovieSpec& spec)
{
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    if (WriteMovie(path.string(), spec, error))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << path << ": " << error;
}

// Waiting jumps the clock; `onWait` sees every jump (a test acts at a
// movie time, or steps an audio output along).
class cJumpingClock : public cMovieClock
{
public:
    double Now() override { return now; }
    void WaitUntil(double time) override
    {
        const double before = now;
        if (time > now)
            now = time;
        if (onWait)
            onWait(before, now);
    }

    double now = 1000.0;
    std::function<void(double from, double to)> onWait;
};

// Each channel of 0x00RRGGBB within `tolerance` of the expected one.
inline testing::AssertionResult NearColour(std::uint32_t actual, std::uint32_t expected, int tolerance = 8)
{
    for (int shift : {0, 8, 16})
    {
        const int a = int(actual >> shift & 0xFF), e = int(expected >> shift & 0xFF);
        if (std::abs(a - e) > tolerance)
            return testing::AssertionFailure() << std::hex << "colour 0x" << (actual & 0xFFFFFF) << " is not near 0x"
                                               << expected;
    }
    return testing::AssertionSuccess();
}
