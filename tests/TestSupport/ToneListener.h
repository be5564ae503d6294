// Listening to recorded sound the way a test needs to: how long a tone
// sounds, how loud and at what pitch, in one channel of interleaved 16-bit
// samples.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

struct cToneReading
{
    double seconds = 0.0;
    double hz = 0.0;
    double rms = 0.0;
};

// The sounding part of one channel: from its first to its last sample above
// a small threshold; its length, level and frequency (by zero crossings).
inline cToneReading ListenToTone(const std::vector<std::int16_t>& samples, int channels, int channel, int rate)
{
    constexpr int kThreshold = 200;
    const auto step = std::size_t(channels);
    std::size_t first = samples.size(), last = 0;
    for (std::size_t i = std::size_t(channel); i < samples.size(); i += step)
        if (std::abs(samples[i]) > kThreshold)
        {
            first = std::min(first, i);
            last = i;
        }
    cToneReading reading;
    if (first >= last)
        return reading;
    double sum = 0.0;
    int crossings = 0;
    std::size_t count = 0;
    for (std::size_t i = first + step; i <= last; i += step, ++count)
    {
        sum += double(samples[i]) * samples[i];
        crossings += samples[i - step] < 0 && samples[i] >= 0;
    }
    reading.seconds = double(count) / rate;
    reading.rms = std::sqrt(sum / double(count));
    reading.hz = crossings / reading.seconds;
    return reading;
}
