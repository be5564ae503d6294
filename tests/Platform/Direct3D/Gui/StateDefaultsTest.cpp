// Codes outside the Direct3D enumerations (material files send their values
// unchecked) draw as the state's Direct3D default.
#include "GLPictures.h"

namespace
{
constexpr uint32_t kUnknown = 0x7FFFFFFF;

// A rectangle at depth z.
void DrawRectAt(float x1, float y1, float x2, float y2, float z, D3DCOLOR colour)
{
    const cScreenVertex quad[4] = {
        {x1, y1, z, 1, colour}, {x2, y1, z, 1, colour}, {x1, y2, z, 1, colour}, {x2, y2, z, 1, colour}};
    cGfxApi::SetVertexShader(kScreenFvf);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(cScreenVertex));
}

TEST_F(cGLPictures, UnknownCodesDrawAsTheStatesDefaults)
{
    cGfxApi::SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    // Blending of unknown factors is one and zero: the colour as it is.
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_SRCBLEND, kUnknown);
    cGfxApi::SetRenderState(D3DRS_DESTBLEND, kUnknown);
    DrawRectAt(0, 0, 20, 20, 0.5f, 0x20FF8000);
    ExpectPixel(10, 10, {255, 128, 0}, 1.0);
    cGfxApi::SetRenderState(D3DRS_ALPHABLENDENABLE, 0);

    // An unknown depth test is less-or-equal: the farther rectangle stays hidden.
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    cGfxApi::SetRenderState(D3DRS_ZWRITEENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_ZFUNC, kUnknown);
    DrawRectAt(30, 0, 50, 20, 0.3f, 0xFF00FF00);
    DrawRectAt(30, 0, 50, 20, 0.7f, 0xFFFF0000);
    ExpectPixel(40, 10, {0, 255, 0}, 0.0);
    DrawRectAt(30, 0, 50, 20, 0.3f, 0xFF0000FF);
    ExpectPixel(40, 10, {0, 0, 255}, 0.0);
    cGfxApi::SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);

    // An unknown alpha test passes everything.
    cGfxApi::SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_ALPHAREF, 0xFF);
    cGfxApi::SetRenderState(D3DRS_ALPHAFUNC, kUnknown);
    DrawRectAt(60, 0, 80, 20, 0.5f, 0x00FFFF00);
    ExpectPixel(70, 10, {255, 255, 0}, 0.0);
    cGfxApi::SetRenderState(D3DRS_ALPHATESTENABLE, 0);

    // An unknown stencil test passes and unknown operations keep the stencil.
    cGfxApi::SetRenderState(D3DRS_STENCILENABLE, 1);
    cGfxApi::SetRenderState(D3DRS_STENCILREF, 1);
    cGfxApi::SetRenderState(D3DRS_STENCILFUNC, kUnknown);
    cGfxApi::SetRenderState(D3DRS_STENCILPASS, kUnknown);
    DrawRectAt(90, 0, 110, 20, 0.5f, 0xFFFF00FF);
    ExpectPixel(100, 10, {255, 0, 255}, 0.0);
    cGfxApi::SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    cGfxApi::SetRenderState(D3DRS_STENCILREF, 0);
    DrawRectAt(90, 0, 110, 20, 0.5f, 0xFF00FFFF);
    ExpectPixel(100, 10, {0, 255, 255}, 0.0);
}
} // namespace
