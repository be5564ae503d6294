/*
 * Keeps the explored area in a render target that is drawn into between Begin and End and later
 * multiplied over the map picture. DrawFogMask replaces the whole content, so it has to come
 * before the circles that add to it. Create publishes the texture under its name and Release
 * withdraws it; while there is no texture, Begin returns false and DrawOver draws nothing.
 */
#include "Game/App/Hosts/ExploredTexture.h"

#include "Common/Prism/PrismImages.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/TextureCache.h"
#include "Game/Screens/InGameMap.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr float kExploredQuadZ = 0.5f;
constexpr float kExploredQuadRhw = 0.5f;
// The picture stamped round what the player sees.
constexpr const char* kExploredCircleImage = "gfx/interface/ingame/mapcircle.tga";
// The name materials know the texture by.
constexpr const char* kExploredTextureName = "History";
constexpr uint32_t kExploredManagedPool = 1;
constexpr uint32_t kExploredCopiesOnly = 1;

// A textured pass of its own: the mask copied as it is into the texture,
// or the texture laid over the map picture darkening what is unexplored.
cMaterialPass& ExploredTexturePass(bool multiply)
{
    // Each pass is built at first use and kept for the rest of the run. Changing a copy leaves the
    // shared predefined pass as it was.
    static cMaterialPass* const copy = [] {
        auto* pass = new cMaterialPass(PredefinedPass(ePredefinedAdditiveTexture));
        pass->AlphaBlendEnable = 0;
        pass->Changed = true;
        return pass;
    }();
    static cMaterialPass* const darken = [] {
        auto* pass = new cMaterialPass(PredefinedPass(ePredefinedAdditiveTexture));
        // Zero and source colour make the result the target times the source: a source of 128 over
        // a picture value of 200 leaves 200 * 128 / 255, about 100, while white leaves the picture
        // unchanged.
        pass->SrcBlend = D3DBLEND_ZERO;
        pass->DestBlend = D3DBLEND_SRCCOLOR;
        pass->Changed = true;
        return pass;
    }();
    return multiply ? *darken : *copy;
}

// The texture over [x0, x1) x [y0, y1) in target pixels.
void DrawExploredQuad(cGfxApiBuffer& texture, float x0, float y0, float x1, float y1, uint32_t colour, bool multiply)
{
    ExploredTexturePass(multiply).Apply();
    cGfxApi::SetVertexShader(kScreenQuadFormat);
    cGfxApi::SetTexture(0, &texture);
    const ScreenQuadVertex strip[4] = {{x0, y0, kExploredQuadZ, kExploredQuadRhw, colour, 0, 0},
                                       {x1, y0, kExploredQuadZ, kExploredQuadRhw, colour, 1, 0},
                                       {x0, y1, kExploredQuadZ, kExploredQuadRhw, colour, 0, 1},
                                       {x1, y1, kExploredQuadZ, kExploredQuadRhw, colour, 1, 1}};
    cGfxApi::DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof strip[0]);
    // The fog mask is a local of its caller, so the stage must not go on pointing at it after the
    // draw.
    cGfxApi::SetTexture(0, nullptr);
}

// Alpha 128 gives 0x80FFFFFF. The range is 0 to 255; 256 would shift out of the word and give
// alpha 0.
uint32_t WhiteOf(int alpha) { return uint32_t(alpha) << 24 | 0xFFFFFF; }
} // namespace

cExploredTexture::~cExploredTexture()
{
    Release();
    ReleaseGuiImage(m_Circle);
}

void cExploredTexture::Create()
{
    if (Exists())
        return;
    auto texture = std::make_unique<cTexture>();
    const int size = cInGameMap::kTextureSize;
    // Success alone is not enough, the device texture must be there too. On failure the holder
    // stays empty, so a later Create tries again.
    if (FAILED(texture->Create(size, size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                               cGfxApiBuffer::kHasDeviceObject)) ||
        !texture->GetDeviceTexture())
        return;
    // The new texture's own reference passes to the holder.
    m_Texture.Reset(texture.get());
    cGfxApiResource::GiveBack(texture.release());
    TextureCache().AddNamed(kExploredTextureName, *m_Texture.Get());
}

void cExploredTexture::Release()
{
    // Materials holding the texture keep it alive past this.
    if (m_Texture.Get())
        TextureCache().RemoveNamed(*m_Texture.Get());
    // The name is withdrawn first, while this reference still keeps the texture alive.
    m_Texture.Reset(nullptr);
}

bool cExploredTexture::Begin()
{
    if (!m_Texture.Get())
        return false;
    cGfxApi::SetRenderTargetTextures(m_Texture.Get(), nullptr);
    return true;
}

void cExploredTexture::DrawFogMask(const std::vector<uint32_t>& pixels)
{
    const int size = cInGameMap::kTextureSize;
    // Only a full mask of 65536 pixels is accepted, since the copy below fills exactly one level
    // of the texture.
    if (pixels.size() != size_t(size) * size)
        return;
    cTexture mask;
    mask.Create(size, size, 1, 0, D3DFMT_A8R8G8B8, kExploredManagedPool, kExploredCopiesOnly);
    mask.EnsureLevelCopy(0);
    std::memcpy(mask.GetLevelCopy(0), pixels.data(), pixels.size() * sizeof pixels[0]);
    cTexture::Upload(mask, cGfxApiBuffer::kHasDeviceObject);
    DrawExploredQuad(mask, 0, 0, float(size), float(size), cInGameMap::kWhite, false);
}

void cExploredTexture::DrawCircle(float x, float y, float radius, int alpha)
{
    // Written as a negated comparison so that NaN is turned away too; the second test catches
    // infinity.
    if (!(radius > 0.0f) || !std::isfinite(radius))
        return;
    if (!m_CircleLoaded)
    {
        // Set before loading, so a missing picture is looked for once and not at every circle.
        m_CircleLoaded = true;
        m_Circle = GetGamePicture(kExploredCircleImage);
    }
    // Pictures are placed in reference units, which the texture's pixels are not.
    const cGfxReferenceScale& scale = cGfxApi::GetReferenceScale();
    // With an inverse scale of 0.5, a circle of radius 10 at x 100 is placed at 45 with width 10,
    // which covers pixels 90 to 110.
    cGfxApi::DrawImageStretched(m_Circle, (x - radius) * scale.inverseX, (y - radius) * scale.inverseY,
                                2 * radius * scale.inverseX, 2 * radius * scale.inverseY, WhiteOf(alpha));
}

void cExploredTexture::End()
{
    // Direct3D resets the viewport when the render target changes, so the viewport has to be
    // restored second.
    cGfxApi::RestoreRenderTarget();
    cGfxApi::RestoreViewport();
}

void cExploredTexture::DrawOver(float x0, float y0, float x1, float y1, int alpha)
{
    if (m_Texture.Get())
        DrawExploredQuad(*m_Texture.Get(), x0, y0, x1, y1, WhiteOf(alpha), true);
}
