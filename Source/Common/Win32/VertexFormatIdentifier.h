// cVertexFormatIdentifier: where each component of a vertex buffer's
// vertices lies, described by its flexible vertex format (FVF).
//
// The offsets are those the device draws by (cFvfLayout): position, blend
// weights and the matrix-index value of D3DFVF_LASTBETA_UBYTE4, normal,
// point size, diffuse and specular colours, texture-coordinate sets. An
// absent component has offset -1.
#pragma once

#include <cstdint>

class cVertexFormatIdentifier
{
public:
    static constexpr int kTexCoordSlots = 9;

    // Fills every field from the FVF; `vertexSize` is taken only when the
    // FVF is 0 (vertices described by an external declaration).
    void SetFVF(uint32_t code, uint32_t size = 0);

    uint32_t fvf = 0;
    const uint32_t* declaration = nullptr; // an external declaration; null for FVF buffers
    uint32_t vertexSize = 0;
    int32_t position = -1;
    int32_t blendWeight = -1;
    int32_t matrixIndices = -1;
    int32_t normal = -1;
    int32_t pointSize = -1;
    int32_t diffuse = -1;
    int32_t specular = -1;
    int32_t texCoord[kTexCoordSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};
