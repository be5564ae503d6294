/*
 * Turns reference units into back-buffer pixels: with scaleX 2, x 100 is drawn at 200, while z,
 * rhw, colour, u and v stay unchanged.
 */
#include "Common/Win32/ScreenQuad.h"

#include "Common/Win32/GfxApi.h"

void DrawScreenQuad(const ScreenQuadVertex (&vertices)[4])
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    ScreenQuadVertex scaled[4];
    for (int i = 0; i < 4; ++i)
    {
        scaled[i] = vertices[i];
        scaled[i].x *= scale.scaleX;
        scaled[i].y *= scale.scaleY;
    }
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, scaled, sizeof(ScreenQuadVertex));
}
