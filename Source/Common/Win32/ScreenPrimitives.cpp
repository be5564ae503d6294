/*
 * Draws lines and strip quads straight from the caller's memory through cGfxApi. The two
 * ScreenColorVertex functions send a copy through ScaleToBackBuffer first; the segment and the
 * world quad go out as given. Each function selects its vertex format just before drawing, because
 * DrawPrimitiveUP reads the memory by the current format and the stride passed with it.
 */
#include "Common/Win32/ScreenPrimitives.h"

#include "Common/Win32/GfxApi.h"

namespace
{
template <class tVertex, int tCount>
void ScaleToBackBuffer(const tVertex (&vertices)[tCount], tVertex (&scaled)[tCount])
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    for (int i = 0; i < tCount; ++i)
    {
        // The whole vertex is copied first so that z, rhw and colour pass unscaled; with scaleX 2,
        // x 400 becomes 800.
        scaled[i] = vertices[i];
        scaled[i].x *= scale.scaleX;
        scaled[i].y *= scale.scaleY;
    }
}
} // namespace

void DrawScreenSegment(const ScreenQuadVertex (&vertices)[2])
{
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_LINELIST, 1, vertices, sizeof(ScreenQuadVertex));
}

void DrawWorldQuad(const WorldColorVertex (&vertices)[4])
{
    cGfxApi::SetVertexShader(kWorldColorFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof(WorldColorVertex));
}

void DrawScreenColorLine(const ScreenColorVertex& a, const ScreenColorVertex& b)
{
    const ScreenColorVertex line[2] = {a, b};
    ScreenColorVertex scaled[2];
    ScaleToBackBuffer(line, scaled);
    cGfxApi::SetVertexShader(kScreenColorFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_LINELIST, 1, scaled, sizeof(ScreenColorVertex));
}

void DrawScreenColorQuad(const ScreenColorVertex (&vertices)[4])
{
    ScreenColorVertex scaled[4];
    ScaleToBackBuffer(vertices, scaled);
    cGfxApi::SetVertexShader(kScreenColorFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, scaled, sizeof(ScreenColorVertex));
}
