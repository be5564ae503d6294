// Immediate drawing from memory of a few coloured vertices: a line or a
// quad of the reference screen, a segment in back-buffer pixels, and a
// quad in world space. Each uses whatever transforms, material pass,
// render states and textures are current and selects its vertex format
// through the cache; afterwards the cached stream and index bindings are
// forgotten (the device's stream 0 is left unbound) and the frame's
// primitive counter grows by what was drawn.
#pragma once

#include "Common/Win32/ScreenQuad.h"

#include <cstdint>

// Vertex format 0x44 (XYZRHW | DIFFUSE), 20 bytes.
struct ScreenColorVertex
{
    float x, y, z, rhw;
    uint32_t colour; // ARGB
};
static_assert(sizeof(ScreenColorVertex) == 20);

inline constexpr uint32_t kScreenColorFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// Vertex format 0x42 (XYZ | DIFFUSE), 16 bytes.
struct WorldColorVertex
{
    float x, y, z;
    uint32_t colour; // ARGB
};
static_assert(sizeof(WorldColorVertex) == 16);

inline constexpr uint32_t kWorldColorFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// One line between two vertices in back-buffer pixels, not scaled.
void DrawScreenSegment(const ScreenQuadVertex (&vertices)[2]);
// Four world-space vertices in strip order, through the current transforms.
void DrawWorldQuad(const WorldColorVertex (&vertices)[4]);
// One line, and a quad of four vertices in strip order, given in reference
// units and scaled to the back buffer on a copy.
void DrawScreenColorLine(const ScreenColorVertex& a, const ScreenColorVertex& b);
void DrawScreenColorQuad(const ScreenColorVertex (&vertices)[4]);
