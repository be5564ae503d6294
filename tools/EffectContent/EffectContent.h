// The effects' bundled media, made procedurally: the rocket and the mortar
// shell (stretched boxes through the BMOD writer), the scorch decal's
// texture (value noise in a soft disc) and the shot, launch, explosion,
// impact and splash sounds (decaying noise and tones); and the vehicles'
// engine sounds (harmonics and noise).
#pragma once

#include "GuiSounds/WaveWriter.h"

#include <cstdint>
#include <string>
#include <vector>

struct cEffectContentFile
{
    std::string path; // under the data tree, with forward slashes
    std::vector<std::uint8_t> bytes;
};

std::vector<cEffectContentFile> MakeEffectContent();

// Every generated effect and vehicle sound is 22 kHz mono 16-bit.
constexpr cWaveFormat kEffectSoundFormat{22050, 1, 16};
constexpr double kEffectTwoPi = 6.283185307179586;
// The next white-noise value in [-1, 1) from a linear congruential `state`,
// so that each sound's noise is the same on every build.
double NextWhiteNoise(std::uint32_t& state);
// A wave file of `values` (about -1 to 1, clipped beyond 1.09).
std::vector<std::uint8_t> EffectWaveFile(const std::vector<double>& values);

// The vehicles' engine and rotor loops, under sounds/vehicles.
void AppendVehicleSounds(std::vector<cEffectContentFile>& files);
// The particle sprites (smoke, dust, spark, drop, eight fire frames) and the
// track and foot-mark textures, under textures/particles.
void AppendParticleTextures(std::vector<cEffectContentFile>& files);
