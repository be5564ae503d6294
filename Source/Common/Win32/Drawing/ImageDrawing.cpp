// cGfxApi: pictures (cImage3d) drawn tile by tile in the reference screen.
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Common/Win32/Texture.h"

namespace
{
constexpr float kImageZ = 0.9f;
constexpr float kImageRhw = 0.5f;
// Every texture coordinate is shifted by this part of a texel, so that the
// point filter samples the texel each pixel shows.
constexpr float kTexelShift = 0.375f;
// How far a tile may pass the picture's edge before it is cut.
constexpr float kEdgeSlack = 0.0001f;
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 1, 3, 2};

// Red, green and blue times alpha, in 256ths (opaque white stays 255, half
// alpha halves 255 to 127); alpha stays.
uint32_t Premultiplied(uint32_t colour)
{
    const uint32_t alpha = colour >> 24;
    uint32_t result = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t channel = colour >> shift & 0xFF;
        result |= (alpha == 0xFF ? channel : channel * alpha >> 8) << shift;
    }
    return result;
}

// One side of a tile: where it starts and ends and its texture coordinates,
// cut where the picture ends inside the tile.
struct cTileSpan
{
    float from, to, texFrom, texTo;
};

cTileSpan Span(float origin, int index, int tile, int size)
{
    cTileSpan span{origin + float(index * tile), origin + float((index + 1) * tile), kTexelShift / float(tile),
                   1.0f + kTexelShift / float(tile)};
    if (origin + float(size) + kEdgeSlack < span.to)
    {
        span.to = origin + float(size);
        span.texTo = float(size % tile) / float(tile);
    }
    return span;
}

// The picture at (x, y) stretched to width x height, all in reference units.
void DrawTiles(cImage3d* image, float x, float y, float width, float height, uint32_t colour)
{
    if (!image || image->GetTiles().count == 0 || image->GetMaterial()->GetPassCount() == 0)
        return;
    colour = Premultiplied(colour);
    image->GetMaterial()->GetPass(0).Apply();
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    const float stretchX = width / float(image->GetWidth()), stretchY = height / float(image->GetHeight());
    auto screenX = [&](float px) { return (x + (px - x) * stretchX) * scale.scaleX; };
    auto screenY = [&](float py) { return (y + (py - y) * stretchY) * scale.scaleY; };
    const tArray<cTexture*>& tiles = image->GetTiles();
    for (int i = 0; i < tiles.count; ++i)
    {
        cGfxApi::SetTexture(0, tiles[i]);
        const cTileSpan across = Span(x, i % image->GetTilesAcross(), image->GetTileWidth(), image->GetWidth());
        const cTileSpan down = Span(y, i / image->GetTilesAcross(), image->GetTileHeight(), image->GetHeight());
        const float x0 = screenX(across.from), x1 = screenX(across.to);
        const float y0 = screenY(down.from), y1 = screenY(down.to);
        const ScreenQuadVertex quad[4] = {
            {x0, y0, kImageZ, kImageRhw, colour, across.texFrom, down.texFrom},
            {x1, y0, kImageZ, kImageRhw, colour, across.texTo, down.texFrom},
            {x0, y1, kImageZ, kImageRhw, colour, across.texFrom, down.texTo},
            {x1, y1, kImageZ, kImageRhw, colour, across.texTo, down.texTo},
        };
        cGfxApi::DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, kQuadIndices, D3DFMT_INDEX16, quad,
                                        sizeof quad[0]);
    }
}
} // namespace

void cGfxApi::DrawImage(cImage3d* image, float x, float y, uint32_t colour)
{
    if (image)
        DrawTiles(image, x, y, float(image->GetWidth()), float(image->GetHeight()), colour);
}

void cGfxApi::DrawImageStretched(cImage3d* image, float x, float y, float width, float height, uint32_t colour)
{
    DrawTiles(image, x, y, width, height, colour);
}

void cGfxApi::DrawImageScaled(cImage3d* image, float x, float y, uint32_t colour)
{
    if (!image)
        return;
    const cGfxReferenceScale& scale = GetReferenceScale();
    DrawTiles(image, x, y, float(image->GetWidth()) * scale.inverseX, float(image->GetHeight()) * scale.inverseY,
              colour);
}
