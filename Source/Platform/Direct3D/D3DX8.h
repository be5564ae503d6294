// Our two D3DX 8 functions: converting a surface's pixels into another
// surface, and the vertex-shader declaration of a flexible vertex format.
#pragma once

#include "Platform/Direct3D/D3D8.h"

// Palettes of palettized formats; the layer holds none, so callers pass null.
struct PALETTEENTRY;

// Filters of D3DXLoadSurfaceFromSurface. Only same-size copies are made, so
// every filter samples each pixel once; the dither is not done.
enum : uint32_t
{
    D3DX_FILTER_NONE = 1,
    D3DX_FILTER_POINT = 2,
    D3DX_FILTER_LINEAR = 3,
    D3DX_FILTER_TRIANGLE = 4,
    D3DX_FILTER_BOX = 5,
    D3DX_FILTER_DITHER = 0x80000,
};

// Tokens a declaration of D3DXDeclaratorFromFVF may take, its end included.
inline constexpr int MAX_FVF_DECL_SIZE = 20;

// Copies `source` into `destination`, converting the pixels. Sources in the
// colour formats and DXT1 to DXT5, destinations in the colour formats (see
// PixelFormats.h): each pixel is read as ARGB and stored with the
// destination's channel widths by dropping low bits (alpha stays opaque
// for sources without one). The surfaces must be the same size and the
// rectangles null or whole; no palettes, no colour key. D3DERR_INVALIDCALL
// otherwise, with the destination untouched.
HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface8* destination, const PALETTEENTRY* destinationPalette,
                                   const D3DRECT* destinationRect, IDirect3DSurface8* source,
                                   const PALETTEENTRY* sourcePalette, const D3DRECT* sourceRect, uint32_t filter,
                                   D3DCOLOR colourKey);

// The declaration of one stream holding vertices of format `fvf`: the
// stream token, one register token per component in the vertex's order on
// the fixed-function input registers (position, blend weights, blend
// indices for D3DFVF_LASTBETA_UBYTE4, normal, point size, diffuse,
// specular, texture-coordinate sets), then D3DVSD_END. Pre-transformed
// positions have no register, and a register holds at most four weights:
// D3DERR_INVALIDCALL for those, as for an FVF without a position.
HRESULT D3DXDeclaratorFromFVF(uint32_t fvf, uint32_t declaration[MAX_FVF_DECL_SIZE]);
