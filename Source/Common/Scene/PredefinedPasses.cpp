/*
 * Builds a table of fixed render-state recipes once at start-up and hands out references to its
 * entries. Each builder fills a fresh pass from small helpers that set blending, depth, alpha test
 * and layer operations; the channel-masked entries are instead copied from the default material,
 * which must therefore exist first. A final loop gives every entry the same culling. The table is
 * global and shared, so a change made through one reference is seen by all users.
 */
#include "Common/Scene/PredefinedPasses.h"

#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/Startup.h"
#include "Platform/Direct3D/D3D8.h"

namespace
{
// Indexed by ePredefinedPass. Entries are null before the start-up step and again after the
// shutdown step.
cMaterialPass* g_Passes[kPredefinedPassCount] = {};

constexpr int32_t kDiffuseAlphaReplicate = D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE;
constexpr int32_t kFactorAlphaReplicate = D3DTA_TFACTOR | D3DTA_ALPHAREPLICATE;
constexpr int32_t kTextureComplement = D3DTA_TEXTURE | D3DTA_COMPLEMENT;
constexpr uint32_t kHalfFadedWhite = 0x80FFFFFF;
constexpr int32_t kLinearNoMipFilter = 3;

// No lighting and no specular term.
void Unlit(cMaterialPass& pass)
{
    pass.LightingEnable = 0;
    pass.SpecularEnable = 0;
    pass.NormalizeNormals = 0;
    pass.LocalViewer = 0;
}

// With lighting off, the vertex colour still reaches a layer that selects D3DTA_DIFFUSE, so the
// line and screen passes can use this and keep their colours.
void UnlitWithoutVertexColour(cMaterialPass& pass)
{
    Unlit(pass);
    pass.ColorVertexEnable = 0;
}

// The pixel becomes source colour times the first factor plus existing colour times the second.
void Blend(cMaterialPass& pass, int32_t source, int32_t destination)
{
    pass.AlphaBlendEnable = 1;
    pass.SrcBlend = source;
    pass.DestBlend = destination;
}

void Depth(cMaterialPass& pass, int32_t write, int32_t function)
{
    pass.ZWriteEnable = write;
    pass.ZFunc = function;
}

void AlphaTestAbove(cMaterialPass& pass, int32_t reference)
{
    // The comparison is strict: with reference 4 an alpha of 4 is dropped and 5 is drawn; with
    // reference 0 only fully transparent pixels are dropped.
    pass.AlphaTestEnable = 1;
    pass.AlphaFunc = D3DCMP_GREATER;
    pass.AlphaRef = reference;
}

// The second argument may stay unset for D3DTOP_SELECTARG1, which reads only the first.
void Colour(cMaterialLayer& layer, int32_t op, int32_t arg1, int32_t arg2 = kMaterialUnset)
{
    layer.ColorOp = op;
    layer.ColorArg1 = arg1;
    layer.ColorArg2 = arg2;
}

void Alpha(cMaterialLayer& layer, int32_t op, int32_t arg1 = kMaterialUnset, int32_t arg2 = kMaterialUnset)
{
    layer.AlphaOp = op;
    layer.AlphaArg1 = arg1;
    layer.AlphaArg2 = arg2;
}

// Keeps filtering at the texture's border from picking up texels of the opposite edge.
void Clamp(cMaterialLayer& layer)
{
    layer.TextureAddressU = D3DTADDRESS_CLAMP;
    layer.TextureAddressV = D3DTADDRESS_CLAMP;
}

// The layer of the vertex colour and alpha, blended by the alpha.
void DiffuseBlended(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    Alpha(layer, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    Blend(pass, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
}

void BuildDefaultMaterial(cMaterialPass& pass)
{
    pass.GetLayer(0).ColorOp = D3DTOP_DISABLE;
    UnlitWithoutVertexColour(pass);
    pass.ZFunc = D3DCMP_ALWAYS;
    // All four channels are named here, and MaskedCopy replaces just this field for its variants.
    pass.ColorWrite = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE |
                      D3DCOLORWRITEENABLE_ALPHA;
}

void BuildMeshDefault(cMaterialPass& pass)
{
    pass.GetLayer(0).ColorOp = D3DTOP_DISABLE;
    pass.LightingEnable = 0;
    pass.SpecularEnable = 0;
    pass.NormalizeNormals = 1;
    pass.LocalViewer = 1;
    pass.ColorVertexEnable = 1;
    pass.ZFunc = D3DCMP_LESSEQUAL;
}

void BuildTextureFactorLine(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
    Alpha(layer, D3DTOP_SELECTARG1, D3DTA_TFACTOR);
    UnlitWithoutVertexColour(pass);
    Blend(pass, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // With D3DCMP_LESS, a line at exactly the depth of an existing surface is hidden, unlike in
    // BuildLine, where equal depth passes.
    Depth(pass, 1, D3DCMP_LESS);
}

void BuildFadedTexture(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    layer.TexCoordIndex = 0;
    // The factor's alpha is spread over red, green and blue, so its own colour has no effect. This
    // scales the texture before D3DBLEND_ONE adds it: alpha 0x80 is about 0.5, giving half the
    // texture plus the background times one minus half the texture's alpha.
    Colour(layer, D3DTOP_MODULATE, D3DTA_TEXTURE, kFactorAlphaReplicate);
    Alpha(layer, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
    Clamp(layer);
    UnlitWithoutVertexColour(pass);
    Blend(pass, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    pass.TextureFactor = kHalfFadedWhite;
    Depth(pass, 0, D3DCMP_LESSEQUAL);
}

void BuildScreen(cMaterialPass& pass)
{
    DiffuseBlended(pass);
    UnlitWithoutVertexColour(pass);
    Depth(pass, 0, D3DCMP_ALWAYS);
}

void BuildLine(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
    layer.AlphaOp = D3DTOP_DISABLE;
    UnlitWithoutVertexColour(pass);
    // Blending must stay off for the occlusion points, which are drawn with this pass: their
    // colour has alpha 0, so source-alpha blending would leave no trace of it for the pixel test
    // to find.
    pass.AlphaBlendEnable = 0;
    Depth(pass, 1, D3DCMP_LESSEQUAL);
}

void BuildBlendedDiffuse(cMaterialPass& pass)
{
    DiffuseBlended(pass);
    UnlitWithoutVertexColour(pass);
    Depth(pass, 0, D3DCMP_LESSEQUAL);
}

void BuildDepthOnly(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    layer.ColorOp = D3DTOP_DISABLE;
    layer.AlphaOp = D3DTOP_DISABLE;
    UnlitWithoutVertexColour(pass);
    pass.DitherEnable = 0;
    // Zero times the source plus one times the destination leaves the colours as they were, while
    // the depth function below lets each pixel replace the stored depth, even with a farther one.
    Blend(pass, D3DBLEND_ZERO, D3DBLEND_ONE);
    Depth(pass, 1, D3DCMP_ALWAYS);
}

void BuildTwoLayerAlphaTest(cMaterialPass& pass)
{
    cMaterialLayer& first = pass.GetLayer(0);
    Colour(first, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Alpha(first, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    Clamp(first);
    auto* second = new cMaterialLayer;
    // A modulate takes two inputs, so the third factor needs its own layer. It multiplies the
    // colour by the vertex alpha, as D3DBLEND_ONE expects: with vertex alpha 0.5 and an opaque
    // texel, half the tinted texture joins half the background.
    Colour(*second, D3DTOP_MODULATE, D3DTA_CURRENT, kDiffuseAlphaReplicate);
    second->AlphaOp = D3DTOP_DISABLE;
    pass.AddLayer(second);
    Unlit(pass);
    AlphaTestAbove(pass, 4);
    Blend(pass, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
    Depth(pass, 0, D3DCMP_LESS);
}

void BuildAdditiveAlphaTest(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE);
    // The alpha serves only the test, since the additive blend ignores it; the vertex alpha
    // therefore does not fade this pass.
    Alpha(layer, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    Clamp(layer);
    Unlit(pass);
    AlphaTestAbove(pass, 4);
    Blend(pass, D3DBLEND_ONE, D3DBLEND_ONE);
    Depth(pass, 0, D3DCMP_LESS);
}

void BuildInverting(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_MODULATE, kTextureComplement, kDiffuseAlphaReplicate);
    layer.AlphaOp = D3DTOP_DISABLE;
    Clamp(layer);
    Unlit(pass);
    // The background is multiplied by one minus the source colour, which is the complemented
    // texture times the vertex alpha. A texel of 0.25 at full alpha gives 0.75 and keeps a quarter
    // of the background; a white texel or zero alpha leaves it unchanged.
    Blend(pass, D3DBLEND_ZERO, D3DBLEND_INVSRCCOLOR);
    Depth(pass, 0, D3DCMP_ALWAYS);
}

void BuildAdditiveTexture(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    Colour(layer, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
    layer.AlphaOp = D3DTOP_DISABLE;
    Clamp(layer);
    Unlit(pass);
    Blend(pass, D3DBLEND_ONE, D3DBLEND_ONE);
    Depth(pass, 0, D3DCMP_ALWAYS);
}

// The depth function is the only difference between the two entries built from this: D3DCMP_LESS
// respects the scene's depth, D3DCMP_ALWAYS draws over it.
void BuildAlphaTestedDiffuse(cMaterialPass& pass, int32_t depthFunction)
{
    DiffuseBlended(pass);
    Unlit(pass);
    AlphaTestAbove(pass, 0);
    Depth(pass, 0, depthFunction);
}

void BuildTextureFactorTexture(cMaterialPass& pass)
{
    cMaterialLayer& layer = pass.GetLayer(0);
    layer.TexCoordIndex = 0;
    Colour(layer, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_TFACTOR);
    layer.AlphaOp = D3DTOP_DISABLE;
    Clamp(layer);
    layer.Filter = kLinearNoMipFilter;
    Unlit(pass);
    pass.AlphaBlendEnable = 0;
    pass.AlphaTestEnable = 0;
    Depth(pass, 0, D3DCMP_ALWAYS);
}

// A copy of the default material writing only the given channels.
cMaterialPass* MaskedCopy(uint32_t channels)
{
    // Dereferences the default material's entry, so it can run only after that entry is filled.
    auto* pass = new cMaterialPass(*g_Passes[ePredefinedDefaultMaterial]);
    pass->ColorWrite = int32_t(channels);
    return pass;
}

cMaterialPass* Built(void (*build)(cMaterialPass&))
{
    auto* pass = new cMaterialPass;
    build(*pass);
    return pass;
}

void BuildPredefinedPasses()
{
    cMaterial::GetTagList();
    cMaterialPass** p = g_Passes;
    p[ePredefinedDefaultMaterial] = Built(&BuildDefaultMaterial);
    p[ePredefinedRedOnly] = MaskedCopy(D3DCOLORWRITEENABLE_RED);
    p[ePredefinedGreenOnly] = MaskedCopy(D3DCOLORWRITEENABLE_GREEN);
    p[ePredefinedBlueOnly] = MaskedCopy(D3DCOLORWRITEENABLE_BLUE);
    p[ePredefinedRedGreen] = MaskedCopy(D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN);
    p[ePredefinedRedBlue] = MaskedCopy(D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_BLUE);
    p[ePredefinedMeshDefault] = Built(&BuildMeshDefault);
    p[ePredefinedTextureFactorLine] = Built(&BuildTextureFactorLine);
    p[ePredefinedFadedTexture] = Built(&BuildFadedTexture);
    p[ePredefinedScreen] = Built(&BuildScreen);
    p[ePredefinedLine] = Built(&BuildLine);
    p[ePredefinedBlendedDiffuse] = Built(&BuildBlendedDiffuse);
    p[ePredefinedDepthOnly] = Built(&BuildDepthOnly);
    p[ePredefinedTwoLayerAlphaTest] = Built(&BuildTwoLayerAlphaTest);
    p[ePredefinedAdditiveAlphaTest] = Built(&BuildAdditiveAlphaTest);
    p[ePredefinedInverting] = Built(&BuildInverting);
    p[ePredefinedAdditiveTexture] = Built(&BuildAdditiveTexture);
    // A lambda without captures converts to the plain function pointer that Built takes, which
    // leaves the depth function to be fixed inside its body.
    p[ePredefinedAlphaTestedDiffuse] = Built([](cMaterialPass& pass) { BuildAlphaTestedDiffuse(pass, D3DCMP_LESS); });
    p[ePredefinedAlphaTestedScreen] = Built([](cMaterialPass& pass) { BuildAlphaTestedDiffuse(pass, D3DCMP_ALWAYS); });
    p[ePredefinedTextureFactorTexture] = Built(&BuildTextureFactorTexture);
    // Runs over the whole table without a null check, so a new enum value needs its own entry
    // above. It also comes last, so a Cull value set in a builder would be overwritten.
    for (cMaterialPass* pass : g_Passes)
    {
        pass->Cull = D3DCULL_NONE;
        pass->Changed = true;
    }
}

void DeletePredefinedPasses()
{
    for (cMaterialPass*& pass : g_Passes)
    {
        delete pass;
        pass = nullptr;
    }
}
} // namespace

STARTUP_STEP(kStartupScene, "predefined material passes", &BuildPredefinedPasses, &DeletePredefinedPasses);

// Valid only between the start-up and shutdown steps, and only for values below
// kPredefinedPassCount; neither is checked.
cMaterialPass& PredefinedPass(ePredefinedPass pass) { return *g_Passes[pass]; }
