// Synthesis of the GUI's sounds.
#include "GuiSounds/GuiSounds.h"

#include "GuiSounds/WaveWriter.h"

#include <algorithm>

namespace
{
constexpr cWaveFormat kFormat{22050, 1, 16};
constexpr double kPi = 3.14159265358979323846;
constexpr double kFullScale = 32767.0;

// sin(x) from its Taylor series after reducing x to [-pi, pi]: plain
// arithmetic, the same bits everywhere.
double Sine(double x)
{
    while (x > kPi)
        x -= 2 * kPi;
    while (x < -kPi)
        x += 2 * kPi;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 11; ++n)
    {
        term = -term * x2 / double((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// White noise in [-1, 1] from a fixed linear congruence.
class cNoise
{
public:
    double Next()
    {
        m_State = m_State * 1664525u + 1013904223u;
        return double(m_State >> 8) / double(1u << 23) - 1.0;
    }

private:
    std::uint32_t m_State = 0x5EED;
};

int Frames(double seconds)
{
    return int(seconds * kFormat.rate);
}

// Linear fades in and out, so a burst starts and ends without a click of its own.
double Envelope(int frame, int frames, int fadeIn, int fadeOut)
{
    double gain = 1.0;
    if (frame < fadeIn)
        gain = double(frame) / fadeIn;
    if (frame >= frames - fadeOut)
        gain = std::min(gain, double(frames - 1 - frame) / fadeOut);
    return gain;
}

std::int16_t ToSample(double value)
{
    const double scaled = std::clamp(value, -1.0, 1.0) * kFullScale;
    return std::int16_t(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

// A sine burst of `hz` with fades, decaying by `decay` per frame.
std::vector<std::int16_t> SineBurst(double hz, double seconds, double amplitude, double decay)
{
    const int frames = Frames(seconds);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    double level = amplitude;
    for (int i = 0; i < frames; ++i)
    {
        const double phase = 2 * kPi * hz * i / kFormat.rate;
        out[std::size_t(i)] = ToSample(level * Envelope(i, frames, Frames(0.002), Frames(0.008)) * Sine(phase));
        level *= decay;
    }
    return out;
}

// A noise burst softened by a one-pole low-pass, decaying by `decay` per frame.
std::vector<std::int16_t> NoiseBurst(double seconds, double amplitude, double smoothing, double decay)
{
    const int frames = Frames(seconds);
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    cNoise noise;
    double level = amplitude, filtered = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        filtered += (noise.Next() - filtered) * smoothing;
        out[std::size_t(i)] = ToSample(level * Envelope(i, frames, Frames(0.001), Frames(0.004)) * filtered);
        level *= decay;
    }
    return out;
}

std::vector<std::int16_t> Mix(std::vector<std::int16_t> a, const std::vector<std::int16_t>& b)
{
    a.resize(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < b.size(); ++i)
        a[i] = ToSample((a[i] + b[i]) / kFullScale);
    return a;
}

cGuiSoundFile Sound(const char* name, const std::vector<std::int16_t>& samples)
{
    return {name, MakeWaveFile(kFormat, Pcm16(samples))};
}
} // namespace

std::vector<cGuiSoundFile> MakeGuiSounds()
{
    return {
        // The cursor enters a control: a short high blip.
        Sound("mouseover.wav", SineBurst(1760.0, 0.035, 0.30, 0.9995)),
        // A control is activated: a soft tick over a falling tone.
        Sound("activate.wav", Mix(NoiseBurst(0.012, 0.45, 0.35, 0.995), SineBurst(660.0, 0.090, 0.40, 0.9990))),
        // A button is clicked: a dry noise tick.
        Sound("click.wav", NoiseBurst(0.020, 0.60, 0.50, 0.9970)),
    };
}
