/*
 * Copies the component offsets worked out by cFvfLayout into the public fields, taking the
 * caller's vertex size when the code is 0.
 */
#include "Common/Win32/VertexFormatIdentifier.h"

#include "Platform/Direct3D/FvfLayout.h"

#include <algorithm>
#include <iterator>

void cVertexFormatIdentifier::SetFVF(uint32_t code, uint32_t size)
{
    const cFvfLayout layout(code);
    fvf = code;
    vertexSize = code == 0 ? size : uint32_t(layout.stride);
    position = layout.position;
    blendWeight = layout.blendWeight;
    matrixIndices = layout.matrixIndices;
    normal = layout.normal;
    pointSize = layout.pointSize;
    diffuse = layout.diffuse;
    specular = layout.specular;
    // Slots beyond the format's own sets must read as absent, not keep an earlier format's
    // offsets.
    std::fill(std::begin(texCoord), std::end(texCoord), -1);
    std::copy(layout.texCoord, layout.texCoord + layout.texCoordSets, texCoord);
}
