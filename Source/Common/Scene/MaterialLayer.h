// cMaterialLayer: one texture stage of a material pass.
//
// A layer names the texture of its stage and the stage states to set: the
// texture coordinates and their transform, the colour and alpha operations
// with their arguments, the result register, the addressing and a filter
// code. A field holding kMaterialUnset was not given and is left on the
// device as it stands. A layer holds a reference to its texture.
#pragma once

#include "Common/Scene/CountedReference.h"

#include <cstdint>

class iPassObject;

// The value of a pass or layer field that the material does not set.
inline constexpr int32_t kMaterialUnset = 0x7FFFFFFF;

// One stage operation and its three arguments, as layers built in code give
// them.
struct cStageOperation
{
    int32_t arg1 = kMaterialUnset;
    int32_t arg2 = kMaterialUnset;
    int32_t arg0 = kMaterialUnset;
    int32_t op = kMaterialUnset;
};

struct cStageAddressing
{
    int32_t u = kMaterialUnset;
    int32_t v = kMaterialUnset;
    int32_t w = kMaterialUnset;
};

class cMaterialLayer
{
public:
    // TexCoordIndex that leaves the stage's coordinate set as it is.
    static constexpr int32_t kKeepTexCoordIndex = -1;
    // Filter codes: the minification, magnification and mip filters of
    // codes 0, 1, 3, 4 and 5; every other code leaves the stage's filters.
    static constexpr int32_t kKeepFilters = 9;
    // TextureTransformMode: the fixed projection-to-texture matrix, and the
    // drawn object's matrix slot TextureTransformMatrix.
    static constexpr int32_t kTransformProjected = 1;
    static constexpr int32_t kTransformFromObject = 3;

    cMaterialLayer() = default;
    // A layer built in code; it takes a reference to the texture.
    cMaterialLayer(cTexture* texture, int32_t texCoordIndex, int32_t transformFlags, const cStageOperation& colour,
                   const cStageOperation& alpha, const cStageAddressing& addressing, int32_t filter);

    cTexture* GetTexture() const { return m_Texture.Get(); }
    // Takes a reference to the new texture (null for none) and gives the
    // old one back.
    void SetTexture(cTexture* texture) { m_Texture.Reset(texture); }

    // Sets texture stage `stage` from the layer through the graphics
    // layer's caches. Without an object a matrix from the object is skipped.
    void Apply(int stage, iPassObject* object) const;
    // Only the part of Apply that depends on the drawn object: the stage's
    // matrix, when the layer takes it from the object.
    void ApplyObjectTransform(int stage, iPassObject* object) const;

    int32_t TexCoordIndex = kKeepTexCoordIndex;
    int32_t TextureTransformFlags = 0;
    int32_t TextureTransformMode = 0;
    int32_t TextureTransformMatrix = 0;
    int32_t ColorArg1 = kMaterialUnset;
    int32_t ColorArg2 = kMaterialUnset;
    int32_t ColorArg0 = kMaterialUnset;
    int32_t ColorOp = kMaterialUnset;
    int32_t AlphaArg1 = kMaterialUnset;
    int32_t AlphaArg2 = kMaterialUnset;
    int32_t AlphaArg0 = kMaterialUnset;
    int32_t AlphaOp = kMaterialUnset;
    int32_t ResultArg = 1; // D3DTA_CURRENT
    int32_t TextureAddressU = kMaterialUnset;
    int32_t TextureAddressV = kMaterialUnset;
    int32_t TextureAddressW = kMaterialUnset;
    int32_t Filter = kKeepFilters;

private:
    void ApplyTransform(int stage, iPassObject* object) const;
    void ApplyFilters(int stage) const;

    tTextureReference m_Texture;
};
