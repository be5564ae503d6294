// The models of the bundled demo content, written with the BMOD writer:
// each function gives one model file's bytes. make_demo_models writes them
// into the data tree; tests compare what they load against the same bytes.
#pragma once

#include "BmodWriter/BmodWriter.h"

#include <cstdint>

namespace demo_models
{
// The material every part of these models is drawn with: their vertex
// colours, unlit.
inline constexpr const char* kVertexColourMaterial = "solidflat_vertexcolor.mat";

// The barrel: an intact part, a damaged part ("_dam") and a destroyed part
// ("_dest") at the same place, each a box of its own colour.
inline constexpr const char* kBarrelFile = "models/barrel.bmod";
inline constexpr uint32_t kBarrelIntactColour = 0xFF2E8B57;
inline constexpr uint32_t kBarrelDamagedColour = 0xFFE0A020;
inline constexpr uint32_t kBarrelDestroyedColour = 0xFFB01818;
inline constexpr float kBarrelHalfSize = 2.0f;
cBmodFile Barrel();
} // namespace demo_models
