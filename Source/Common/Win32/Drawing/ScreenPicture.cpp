/*
 * Draws a textured rectangle turned about its centre, using a variant of the predefined screen
 * pass set up when the picture is made. DrawAt turns a corner and an opacity into the centre and
 * colour fields, then calls DrawRotated, which builds the vertices from the fields as they stand.
 */
#include "Common/Win32/Drawing/ScreenPicture.h"

#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Platform/Direct3D/D3D8.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPictureZ = 0.5f;
constexpr float kPictureRhw = 0.5f;
constexpr uint32_t kWhiteWithoutAlpha = 0xFFFFFF;

// The screen pass with its first stage taking colour and alpha from the
// texture times the vertex colour.
cMaterialPass ScreenImagePass()
{
    cMaterialPass pass = PredefinedPass(ePredefinedScreen);
    cMaterialLayer& layer = pass.GetLayer(0);
    layer.TexCoordIndex = 0;
    // Modulating multiplies both inputs: a texel alpha of 128 under a vertex alpha of 127 gives
    // about 64.
    layer.ColorOp = layer.AlphaOp = D3DTOP_MODULATE;
    layer.ColorArg1 = layer.AlphaArg1 = D3DTA_TEXTURE;
    layer.ColorArg2 = layer.AlphaArg2 = D3DTA_DIFFUSE;
    // Clamping keeps filtering at the border from bringing in texels of the opposite edge.
    layer.TextureAddressU = layer.TextureAddressV = D3DTADDRESS_CLAMP;
    return pass;
}
} // namespace

cScreenPicture::cScreenPicture() : Pass(ScreenImagePass()) {}

void cScreenPicture::DrawRotated()
{
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    // Scaling comes before the turn, so the corners stay square in pixels even when the two axes
    // scale differently.
    const float cx = X * scale.scaleX, cy = Y * scale.scaleY;
    const float halfWidth = Width * scale.scaleX / 2, halfHeight = Height * scale.scaleY / 2;
    const float s = std::sin(Angle), c = std::cos(Angle);
    // Lower left first (screen y grows downwards), then round the corners.
    const float offsets[4][2] = {{-halfWidth, halfHeight}, {halfWidth, halfHeight}, {halfWidth, -halfHeight},
                                 {-halfWidth, -halfHeight}};
    // Listed in the same order as the offsets; the lower corners take the larger V.
    const float uv[4][2] = {{U0, V0 + VSize}, {U0 + USize, V0 + VSize}, {U0 + USize, V0}, {U0, V0}};
    ScreenQuadVertex fan[4];
    for (int i = 0; i < 4; ++i)
    {
        // As y grows downwards, a positive angle turns clockwise: at a quarter turn the offset
        // (10, 0) becomes (0, 10), below the centre.
        const float dx = offsets[i][0], dy = offsets[i][1];
        fan[i] = {cx + dx * c - dy * s, cy + dx * s + dy * c, kPictureZ, kPictureRhw, Color, uv[i][0], uv[i][1]};
    }
    Pass.Apply();
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, fan, sizeof(ScreenQuadVertex));
}

void cScreenPicture::DrawAt(float left, float top, float opacity)
{
    // The fields keep these values after the call, and Angle still applies, about the centre found
    // here.
    X = left + Width / 2;
    Y = top + Height / 2;
    // NaN counts as transparent.
    const float alpha = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0f, 1.0f);
    // The fraction is cut off: an opacity of 0.5 gives 127 and the colour 0x7FFFFFFF.
    Color = uint32_t(alpha * 255) << 24 | kWhiteWithoutAlpha;
    DrawRotated();
}
