/*
 * Builds the effects' model, texture and sound files in memory, as pairs of a path and bytes.
 * MakeEffectContent gathers them in one list: stretched boxes for the projectiles, a scorch
 * picture computed pixel by pixel, and one wave file for each row of kEffectSounds. A recipe is
 * synthesised into doubles by MakeEffectSound, and EffectWaveFile turns these into 16-bit samples.
 * The noise generator keeps its state in the caller's variable, so a sound depends on its recipe
 * alone.
 */
#include "EffectContent/EffectContent.h"

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Math/Noise.h"
#include "GuiImages/GuiImages.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kScorchPixels = 128;

// A box stretched by `scale`, coloured per face, in the default material.
std::vector<std::uint8_t> ProjectileModel(const char* name, const tVec3<float>& scale)
{
    cBmodWriter writer(bmod::kVersionLast);
    writer.Material(cBmodMaterial());
    cBmodTransform transform;
    transform.scale = scale;
    bmod_pieces::BoxObject(writer, 0, name, 0, transform);
    return writer.Finish().bytes;
}

// Dark soot, opaque in the middle and fading to nothing at the rim, broken
// up by noise.
std::uint32_t ScorchPixel(int x, int y)
{
    const float half = kScorchPixels / 2.0f;
    // Measured at pixel centres, so the blot is symmetric: columns 0 and 127 give -0.992 and
    // 0.992.
    const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
    // The corners lie about 1.4 from the middle; the clamp makes them fully transparent.
    const float rim = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
    const float grain = ValueNoiseOctavesLinear(float(x) / 12.0f, float(y) / 12.0f, NoiseOctaves{4, 0.5f});
    const float alpha = std::clamp(rim * 1.6f * (0.75f + 0.35f * grain), 0.0f, 1.0f);
    const auto level = std::uint32_t(std::clamp(24.0f + 20.0f * grain, 0.0f, 255.0f));
    // Packed as ARGB, with green and blue below red for a brownish soot: level 40 gives 40, 35,
    // 30.
    return std::uint32_t(alpha * 255.0f) << 24 | level << 16 | (level * 7 / 8) << 8 | (level * 3 / 4);
}

// A sound: noise and a falling tone, each with its own decay.
struct cSoundRecipe
{
    const char* name;
    double seconds;
    double noise;      // share of noise
    double noiseDecay; // per second
    double tone;       // start frequency, Hz
    double toneFall;   // fraction lost per second
    double toneDecay;
};

std::vector<std::uint8_t> MakeEffectSound(const cSoundRecipe& recipe)
{
    const int frames = int(recipe.seconds * kEffectSoundFormat.rate);
    std::vector<double> values(static_cast<size_t>(frames));
    // The fixed seed restarts the same noise for each sound, so repeated runs give the same
    // samples.
    std::uint32_t state = 0xC0FFEE;
    double phase = 0;
    double smoothed = 0;
    for (int i = 0; i < frames; ++i)
    {
        const double t = double(i) / kEffectSoundFormat.rate;
        const double white = NextWhiteNoise(state);
        // Low-passed noise rumbles; the share of it sets the body.
        smoothed += (white - smoothed) * 0.25;
        // "shot" falls from 900 Hz to 450 Hz at 0.25 s (1 - 2.0 * 0.25 = 0.5). The floor of 0.1
        // keeps a longer recipe's tone from stopping or turning negative.
        const double frequency = recipe.tone * std::max(0.1, 1.0 - recipe.toneFall * t);
        // Summed step by step because the frequency changes; the sine then runs on without jumps.
        phase += kEffectTwoPi * frequency / kEffectSoundFormat.rate;
        const double value = recipe.noise * smoothed * std::exp(-recipe.noiseDecay * t) +
                             (1 - recipe.noise) * std::sin(phase) * std::exp(-recipe.toneDecay * t);
        // Ramps up from silence over the first 40 frames, which avoids a click at the start.
        const double attack = std::min(1.0, double(i) / 40.0);
        values[size_t(i)] = value * attack;
    }
    return EffectWaveFile(values);
}

// Rows fill cSoundRecipe by position, so they must follow its field order; the name becomes the
// file's stem.
constexpr cSoundRecipe kEffectSounds[] = {
    {"shot", 0.25, 0.85, 18, 900, 2.0, 25},
    {"launch", 1.2, 0.7, 2.5, 180, 0.4, 3},
    {"explosion", 2.0, 0.9, 1.8, 70, 0.3, 2},
    {"impact", 0.3, 0.8, 14, 400, 1.5, 20},
    {"splash", 0.8, 0.95, 4, 1200, 0.8, 6},
};
} // namespace

double NextWhiteNoise(std::uint32_t& state)
{
    // Unsigned arithmetic wraps modulo 2^32, as this generator needs. The low 8 bits, its least
    // random ones, are dropped, and the remaining 24 map to [-1, 1).
    state = state * 1664525u + 1013904223u;
    return double(state >> 8) / double(1u << 23) - 1.0;
}

// A value of 1.0 becomes 30000, leaving some headroom; beyond about 1.09 samples are clipped,
// since converting an out-of-range double to int16 is undefined.
std::vector<std::uint8_t> EffectWaveFile(const std::vector<double>& values)
{
    std::vector<std::int16_t> samples(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        samples[i] = std::int16_t(std::clamp(values[i] * 30000.0, -32767.0, 32767.0));
    return MakeWaveFile(kEffectSoundFormat, Pcm16(samples));
}

std::vector<cEffectContentFile> MakeEffectContent()
{
    std::vector<cEffectContentFile> files;
    files.push_back({"models/effects/rocket.bmod", ProjectileModel("ROCKET", {0.9f, 0.18f, 0.18f})});
    files.push_back({"models/effects/shell.bmod", ProjectileModel("SHELL", {0.35f, 0.25f, 0.25f})});
    files.push_back({"textures/effects/scorch.tga", MakeTga32(kScorchPixels, kScorchPixels, &ScorchPixel)});
    for (const cSoundRecipe& recipe : kEffectSounds)
        files.push_back({std::string("sounds/effects/") + recipe.name + ".wav", MakeEffectSound(recipe)});
    AppendVehicleSounds(files);
    AppendParticleTextures(files);
    return files;
}
