// Component offsets of a flexible vertex format.
#include "Platform/Direct3D/FvfLayout.h"

#include "Platform/Direct3D/D3D8Types.h"

namespace
{
int PositionBytes(uint32_t fvf)
{
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        return 12;
    case D3DFVF_XYZRHW:
        return 16;
    case D3DFVF_XYZB1:
        return 16;
    case D3DFVF_XYZB2:
        return 20;
    case D3DFVF_XYZB3:
        return 24;
    case D3DFVF_XYZB4:
        return 28;
    case D3DFVF_XYZB5:
        return 32;
    }
    return 0;
}

// Floats in texture-coordinate set `set` by its size code.
int TexCoordFloats(uint32_t fvf, int set)
{
    static constexpr int kFloatsByCode[4] = {2, 3, 4, 1};
    return kFloatsByCode[fvf >> (set * 2 + 16) & 3];
}
} // namespace

cFvfLayout::cFvfLayout(uint32_t code) : fvf(code)
{
    const int positionBytes = PositionBytes(fvf);
    if (positionBytes > 0)
        position = 0;
    stride = positionBytes;
    auto take = [this](int& offset, int bytes) {
        offset = stride;
        stride += bytes;
    };
    if (fvf & D3DFVF_NORMAL)
        take(normal, 12);
    if (fvf & D3DFVF_PSIZE)
        take(pointSize, 4);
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
        take(texCoord[set], texCoordSize[set] * 4);
    }
}
