// Where each component of a flexible-vertex-format vertex lies.
//
// Components follow one another in a fixed order: the position (3 floats,
// 4 for pre-transformed vertices), the blend weights (XYZB1 to XYZB5 add 1
// to 5 values, the last of which holds four matrix-index bytes when the
// format has D3DFVF_LASTBETA_UBYTE4), normal, point size, diffuse colour,
// specular colour, then the texture-coordinate sets, each with its own
// size. Absent components have offset -1. This is the one computation of
// vertex layouts: the device draws by it and the engine's vertex-format
// identifier takes its offsets from it.
#pragma once

#include <cstdint>

struct cFvfLayout
{
    static constexpr int kMaxTexCoordSets = 8;

    explicit cFvfLayout(uint32_t fvf);

    bool IsPreTransformed() const { return (fvf & 0x00E) == 0x004; }

    uint32_t fvf;
    int stride = 0;
    int position = -1;
    // The first blend weight and how many float weights there are (the
    // matrix-index value of D3DFVF_LASTBETA_UBYTE4 not counted).
    int blendWeight = -1;
    int blendWeightCount = 0;
    // The four matrix-index bytes of D3DFVF_LASTBETA_UBYTE4: the last blend
    // value (at 12 for XYZB1, which then has no float weight).
    int matrixIndices = -1;
    int normal = -1;
    int pointSize = -1;
    int diffuse = -1;
    int specular = -1;
    int texCoordSets = 0;
    int texCoord[kMaxTexCoordSets] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // Floats of each set (1 to 4).
    int texCoordSize[kMaxTexCoordSets] = {};
};
