/*
 * Sends one layer's texture and states to a texture stage of the device. Apply does the full job,
 * and ApplyObjectTransform repeats just the part that depends on the object being drawn. A state
 * left at kMaterialUnset is not sent, so the stage keeps what was set before, possibly by another
 * material's layer.
 */
#include "Common/Scene/MaterialLayer.h"

#include "Common/Math/Matrix.h"
#include "Common/Scene/PassObject.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/Texture.h"
#include "Platform/Direct3D/D3D8.h"

#include <cstring>

namespace
{
// Maps projected coordinates in [-1, 1] to texture coordinates in [0, 1],
// v pointing down.
constexpr D3DMATRIX kProjectionToTexture = {0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1};

// One filter code of the material file and the three Direct3D filters it stands for.
struct cFilterChoice
{
    int32_t code;
    uint32_t min, mag, mip;
};

// Codes 0 and 1 sample the nearest texel, 3 to 5 blend neighbours. Within each group only the use
// of mipmaps differs: none, the nearest level, or for 5 a blend of two levels.
constexpr cFilterChoice kFilterChoices[] = {
    {0, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_NONE},     {1, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT},
    {3, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE},   {4, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT},
    {5, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR},
};

bool IsSet(int32_t value) { return value != kMaterialUnset; }

void SetStage(int stage, D3DTEXTURESTAGESTATETYPE type, int32_t value)
{
    if (IsSet(value))
        cGfxApi::SetTextureStageStateIfChanged(stage, type, uint32_t(value));
}

// An operation and, while it is neither disabled nor unset, its arguments;
// arguments under a disabled operation never reach the device.
void SetOperation(int stage, const D3DTEXTURESTAGESTATETYPE (&types)[4], int32_t op, const int32_t (&args)[3])
{
    // types[0] belongs to the operation and types[i + 1] to args[i], so callers must list both in
    // the same order: argument 0, 1, 2.
    SetStage(stage, types[0], op);
    if (!IsSet(op) || op == D3DTOP_DISABLE)
        return;
    for (int i = 0; i < 3; ++i)
        SetStage(stage, types[i + 1], args[i]);
}
} // namespace

cMaterialLayer::cMaterialLayer(cTexture* texture, int32_t texCoordIndex, int32_t transformFlags,
                               const cStageOperation& colour, const cStageOperation& alpha,
                               const cStageAddressing& addressing, int32_t filter)
    : TexCoordIndex(texCoordIndex), TextureTransformFlags(transformFlags), ColorArg1(colour.arg1),
      ColorArg2(colour.arg2), ColorArg0(colour.arg0), ColorOp(colour.op), AlphaArg1(alpha.arg1),
      AlphaArg2(alpha.arg2), AlphaArg0(alpha.arg0), AlphaOp(alpha.op), TextureAddressU(addressing.u),
      TextureAddressV(addressing.v), TextureAddressW(addressing.w), Filter(filter), m_Texture(texture)
{
}

void cMaterialLayer::Apply(int stage, iPassObject* object) const
{
    // Sent even when the layer has no texture: null unbinds the stage, which would otherwise show
    // the texture of the previous draw.
    cGfxApi::SetTexture(stage, m_Texture.Get());
    // A second value, besides the unset one, that leaves the stage's coordinate index alone.
    if (TexCoordIndex != kKeepTexCoordIndex)
        SetStage(stage, D3DTSS_TEXCOORDINDEX, TexCoordIndex);
    SetStage(stage, D3DTSS_TEXTURETRANSFORMFLAGS, TextureTransformFlags);
    ApplyTransform(stage, object);
    SetOperation(stage, {D3DTSS_COLOROP, D3DTSS_COLORARG0, D3DTSS_COLORARG1, D3DTSS_COLORARG2}, ColorOp,
                 {ColorArg0, ColorArg1, ColorArg2});
    SetOperation(stage, {D3DTSS_ALPHAOP, D3DTSS_ALPHAARG0, D3DTSS_ALPHAARG1, D3DTSS_ALPHAARG2}, AlphaOp,
                 {AlphaArg0, AlphaArg1, AlphaArg2});
    SetStage(stage, D3DTSS_RESULTARG, ResultArg);
    ApplyFilters(stage);
    SetStage(stage, D3DTSS_ADDRESSU, TextureAddressU);
    SetStage(stage, D3DTSS_ADDRESSV, TextureAddressV);
    SetStage(stage, D3DTSS_ADDRESSW, TextureAddressW);
}

// For a further object drawn with the same layer. The other transform modes do not depend on the
// object, so what Apply sent for them still holds.
void cMaterialLayer::ApplyObjectTransform(int stage, iPassObject* object) const
{
    if (TextureTransformMode == kTransformFromObject)
        ApplyTransform(stage, object);
}

void cMaterialLayer::ApplyTransform(int stage, iPassObject* object) const
{
    if (TextureTransformMode == kTransformProjected)
    {
        // With w = 1 this gives u = 0.5x + 0.5 and v = 0.5 - 0.5y: the corner (-1, 1) becomes (0,
        // 0), and (1, -1) becomes (1, 1).
        cGfxApi::SetTextureTransform(stage, kProjectionToTexture);
        return;
    }
    // The matrix index comes from the material file, so it is checked before the object is asked.
    // Without an object or a usable index the stage keeps its present matrix.
    if (TextureTransformMode != kTransformFromObject || !object || TextureTransformMatrix < 0 ||
        TextureTransformMatrix >= iPassObject::kMaxBoneMatrices)
        return;
    D3DMATRIX matrix;
    static_assert(sizeof matrix == sizeof(Matrix4));
    // The bytes are copied unchanged, which relies on both types holding their elements in the
    // same order; the assertion above checks only their size.
    std::memcpy(&matrix, &object->GetBoneMatrix(TextureTransformMatrix), sizeof matrix);
    cGfxApi::SetTextureTransform(stage, matrix);
}

void cMaterialLayer::ApplyFilters(int stage) const
{
    // A code without a row, such as 2 or the unset value, matches nothing and leaves all three
    // filters of the stage as they are.
    for (const cFilterChoice& choice : kFilterChoices)
    {
        if (choice.code != Filter)
            continue;
        cGfxApi::SetTextureStageStateIfChanged(stage, D3DTSS_MINFILTER, choice.min);
        cGfxApi::SetTextureStageStateIfChanged(stage, D3DTSS_MAGFILTER, choice.mag);
        cGfxApi::SetTextureStageStateIfChanged(stage, D3DTSS_MIPFILTER, choice.mip);
        return;
    }
}
