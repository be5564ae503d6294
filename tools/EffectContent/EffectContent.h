// The effects' bundled media, made procedurally: the rocket and the mortar
// shell (stretched boxes through the BMOD writer), the scorch decal's
// texture (value noise in a soft disc) and the shot, launch, explosion,
// impact and splash sounds (decaying noise and tones); and the vehicles'
// engine sounds (harmonics and noise).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct cEffectContentFile
{
    std::string path; // under the data tree, with forward slashes
    std::vector<std::uint8_t> bytes;
};

std::vector<cEffectContentFile> MakeEffectContent();
// The vehicles' engine and rotor loops, under sounds/vehicles.
void AppendVehicleSounds(std::vector<cEffectContentFile>& files);
// The particle sprites (smoke, dust, spark, drop, eight fire frames) and the
// track and foot-mark textures, under textures/particles.
void AppendParticleTextures(std::vector<cEffectContentFile>& files);
