// Component offsets of a flexible vertex format.
#include "Platform/Direct3D/FvfLayout.h"

#include "Platform/Direct3D/D3D8Types.h"

namespace
{
// Sizes in bytes. The constructor multiplies the float size by a count for weights, normals and
// texture coordinates, and uses it once for the packed matrix indices and once for the point size.
constexpr int kFloatBytes = 4;
constexpr int kPositionBytes = 12;
constexpr int kPreTransformedBytes = 16;

// Blend values (weights, or weights and matrix indices) after the position.
int BlendValues(uint32_t fvf)
{
    const uint32_t position = fvf & D3DFVF_POSITION_MASK;
    // No position, plain XYZ and pre-transformed XYZRHW all have codes below XYZB1 and carry no
    // blend values.
    if (position < D3DFVF_XYZB1)
        return 0;
    // The XYZB codes go up in steps of 2, so XYZB3 (0x00A) gives (0x00A - 0x006) / 2 + 1 = 3.
    return int(position - D3DFVF_XYZB1) / 2 + 1;
}

// Floats in texture-coordinate set `set` by its size code.
int TexCoordFloats(uint32_t fvf, int set)
{
    static constexpr int kFloatsByCode[4] = {2, 3, 4, 1};
    // Each set has two bits from bit 16 up, so set 1 is read at bit 18. Code 0 stands for 2
    // floats, which is what a format gets when it leaves these bits clear.
    return kFloatsByCode[fvf >> (set * 2 + 16) & 3];
}
} // namespace

cFvfLayout::cFvfLayout(uint32_t code) : fvf(code)
{
    // Gives a component the current end of the vertex as its offset and moves the end on. The
    // order of the calls below is therefore the memory layout itself, and moving one shifts
    // everything after it.
    auto take = [this](int& offset, int bytes) {
        offset = stride;
        stride += bytes;
    };
    const uint32_t positionType = fvf & D3DFVF_POSITION_MASK;
    if (positionType == D3DFVF_XYZRHW)
        take(position, kPreTransformedBytes);
    else if (positionType != 0)
        take(position, kPositionBytes);

    const int blendValues = BlendValues(fvf);
    const bool indexed = blendValues > 0 && (fvf & D3DFVF_LASTBETA_UBYTE4);
    blendWeightCount = indexed ? blendValues - 1 : blendValues;
    if (blendWeightCount > 0)
        take(blendWeight, blendWeightCount * kFloatBytes);
    if (indexed)
        take(matrixIndices, kFloatBytes);

    if (fvf & D3DFVF_NORMAL)
        take(normal, 3 * kFloatBytes);
    if (fvf & D3DFVF_PSIZE)
        take(pointSize, kFloatBytes);
    if (fvf & D3DFVF_DIFFUSE)
        take(diffuse, 4);
    if (fvf & D3DFVF_SPECULAR)
        take(specular, 4);
    texCoordSets = int((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (texCoordSets > kMaxTexCoordSets)
        texCoordSets = kMaxTexCoordSets;
    for (int set = 0; set < texCoordSets; ++set)
    {
        texCoordSize[set] = TexCoordFloats(fvf, set);
        take(texCoord[set], texCoordSize[set] * kFloatBytes);
    }
}
