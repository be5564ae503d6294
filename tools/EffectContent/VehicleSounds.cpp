#include "EffectContent/EffectContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
// The loops last two seconds: every tone in them is a multiple of half a
// hertz and their noise is made round, so the end runs on into the start.
constexpr double kLoopSeconds = 2.0;

// Low-passed noise that repeats after `frames`: the filter runs round the
// ring twice, so its state at the seam is the one it had there before.
std::vector<double> RoundNoise(int frames, double smoothing, std::uint32_t seed)
{
    std::vector<double> white(static_cast<size_t>(frames));
    for (double& value : white)
        value = NextWhiteNoise(seed);
    std::vector<double> smoothed(white.size());
    double state = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < white.size(); ++i)
            smoothed[i] = state += (white[i] - state) * smoothing;
    return smoothed;
}

// A combustion engine at `firing` Hz: its harmonics, each weaker than the
// last, pulsing with the cylinders, over a rumble of noise.
struct cEngineRecipe
{
    double firing;
    double level;
    double rumble;
};

double EngineAt(double cycle)
{
    double tone = 0;
    for (int harmonic = 1; harmonic <= 6; ++harmonic)
        tone += std::sin(kEffectTwoPi * harmonic * cycle) / harmonic;
    const double pulse = 0.6 + 0.4 * std::sin(kEffectTwoPi * cycle * 0.5);
    return tone * pulse;
}

std::vector<std::uint8_t> EngineLoop(const cEngineRecipe& engine, std::uint32_t seed)
{
    const int frames = int(kLoopSeconds * kEffectSoundFormat.rate);
    const std::vector<double> noise = RoundNoise(frames, 0.08, seed);
    std::vector<double> values(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kEffectSoundFormat.rate;
        values[size_t(i)] = engine.level * ((1 - engine.rumble) * 0.45 * EngineAt(engine.firing * t) +
                                            engine.rumble * 2.5 * noise[size_t(i)]);
    }
    return EffectWaveFile(values);
}

// Blades slapping the air `slaps` times a second, over a turbine's whine.
std::vector<std::uint8_t> RotorLoop(double slaps, double level)
{
    const int frames = int(kLoopSeconds * kEffectSoundFormat.rate);
    const std::vector<double> noise = RoundNoise(frames, 0.3, 0x407012u);
    std::vector<double> values(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kEffectSoundFormat.rate;
        const double sinceSlap = std::fmod(t * slaps, 1.0) / slaps;
        const double slap = std::exp(-sinceSlap * 40.0);
        const double whine = 0.08 * std::sin(kEffectTwoPi * 880.0 * t);
        values[size_t(i)] = level * (slap * 2.2 * noise[size_t(i)] + 0.25 * slap * std::sin(kEffectTwoPi * 60.0 * t) + whine);
    }
    return EffectWaveFile(values);
}

constexpr cEngineRecipe kTankEngine{40.0, 0.8, 0.45};
constexpr cEngineRecipe kTruckEngine{62.0, 0.7, 0.3};
} // namespace

void AppendVehicleSounds(std::vector<cEffectContentFile>& files)
{
    const std::string folder = "sounds/vehicles/";
    files.push_back({folder + "tank_engine.wav", EngineLoop(kTankEngine, 0x7A4Bu)});
    files.push_back({folder + "truck_engine.wav", EngineLoop(kTruckEngine, 0x7C0Bu)});
    // Ten slaps a second: a whole number of slaps in the two-second loop.
    files.push_back({folder + "rotor.wav", RotorLoop(10.0, 0.8)});
}
