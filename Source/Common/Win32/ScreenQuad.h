// The vertex of every 2D drawing and the plain quad drawer.
//
// 2D positions are given in the ReferenceScreen of 800 x 600 units whatever
// the back buffer's size; they are scaled to it when drawn. A
// ScreenQuadVertex is already transformed (x, y in pixels once scaled, z
// and rhw as the device takes them), so nothing of the world, view or
// projection applies to it.
#pragma once

#include "Platform/Direct3D/D3D8Types.h"

#include <cstdint>

struct ReferenceScreen
{
    static constexpr float kWidth = 800.0f;
    static constexpr float kHeight = 600.0f;
};

// Vertex format 0x144 (XYZRHW | DIFFUSE | TEX1), 28 bytes.
struct ScreenQuadVertex
{
    float x, y, z, rhw;
    uint32_t colour; // ARGB
    float u, v;
};
static_assert(sizeof(ScreenQuadVertex) == 28);

inline constexpr uint32_t kScreenQuadFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Draws four vertices given in reference units, in strip order, with
// whatever material, states and textures are current: a copy is scaled to
// the back buffer and drawn as a strip of two triangles.
void DrawScreenQuad(const ScreenQuadVertex (&vertices)[4]);
