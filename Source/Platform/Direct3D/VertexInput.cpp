// Input registers of a draw and reading them.
#include "Platform/Direct3D/VertexInput.h"

#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/VertexDeclaration.h"

#include <algorithm>
#include <cstring>

namespace
{
// Points register `reg` at vertex 0's value inside the stream. A negative offset means the layout
// lacks the field: the register stays unfed and the input is still complete.
void Feed(cVertexInput& input, uint32_t reg, const cVertexStream& stream, int offset, uint32_t type)
{
    if (offset < 0)
        return;
    // An offset equal to the size already fails, so at least one byte remains and the subtraction
    // cannot wrap. Offset 12 in a stream of 96 bytes leaves 84 readable.
    if (stream.data && uint32_t(offset) < stream.size)
        input.registers[reg] = {stream.data + offset, stream.stride, type, stream.size - uint32_t(offset)};
    else
        input.complete = false; // declared, but its stream holds nothing there
}
} // namespace

cVertexInput cVertexInput::FromFvf(const cFvfLayout& layout, const cVertexStream& stream)
{
    static constexpr uint32_t kFloats[] = {D3DVSDT_FLOAT1, D3DVSDT_FLOAT2, D3DVSDT_FLOAT3, D3DVSDT_FLOAT4};
    cVertexInput input;
    Feed(input, D3DVSDE_POSITION, stream, layout.position, layout.IsPreTransformed() ? D3DVSDT_FLOAT4 : D3DVSDT_FLOAT3);
    // The count picks the float type from 1 up, so 0 must not reach the table, and 5 is held to 4
    // because a register has four components.
    if (layout.blendWeightCount > 0)
        Feed(input, D3DVSDE_BLENDWEIGHT, stream, layout.blendWeight, kFloats[std::min(layout.blendWeightCount, 4) - 1]);
    Feed(input, D3DVSDE_BLENDINDICES, stream, layout.matrixIndices, D3DVSDT_UBYTE4);
    Feed(input, D3DVSDE_NORMAL, stream, layout.normal, D3DVSDT_FLOAT3);
    Feed(input, D3DVSDE_PSIZE, stream, layout.pointSize, D3DVSDT_FLOAT1);
    Feed(input, D3DVSDE_DIFFUSE, stream, layout.diffuse, D3DVSDT_D3DCOLOR);
    Feed(input, D3DVSDE_SPECULAR, stream, layout.specular, D3DVSDT_D3DCOLOR);
    // Each set takes the next register: set 2 with two coordinates feeds D3DVSDE_TEXCOORD0 + 2 as
    // D3DVSDT_FLOAT2.
    for (int set = 0; set < layout.texCoordSets; ++set)
        Feed(input, D3DVSDE_TEXCOORD0 + uint32_t(set), stream, layout.texCoord[set],
             kFloats[layout.texCoordSize[set] - 1]);
    return input;
}

cVertexInput cVertexInput::FromDeclaration(const cVertexDeclaration& declaration, const cVertexStream* streams)
{
    cVertexInput input;
    for (int reg = 0; reg < kRegisterCount; ++reg)
    {
        const cVertexDeclaration::cInput& in = declaration.inputs[reg];
        // An unfed entry still holds stream 0, offset 0, so without this test it would read stream
        // 0.
        if (in.fed)
            Feed(input, uint32_t(reg), streams[in.stream], int(in.offset), in.type);
    }
    return input;
}

bool cVertexInput::Fits(uint32_t lastVertex) const
{
    if (!complete)
        return false;
    // The last vertex needs only its own value, not a whole stride: stride 16, FLOAT3 and last
    // vertex 3 need 48 + 12 = 60 bytes. The product is taken in 64 bits so that a large vertex
    // number cannot wrap.
    for (const cVertexElement& element : registers)
        if (element.data && uint64_t(lastVertex) * element.stride + D3DVertexDataSize(element.type) > element.size)
            return false;
    return true;
}

void ReadVertexElement(const cVertexElement& element, uint32_t vertex, float out[4])
{
    // Defaults go in first; shorter types then overwrite only the components they hold.
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
    if (!element.data)
        return;
    const uint8_t* value = element.data + size_t(vertex) * element.stride;
    switch (element.type)
    {
    case D3DVSDT_FLOAT1:
    case D3DVSDT_FLOAT2:
    case D3DVSDT_FLOAT3:
    case D3DVSDT_FLOAT4:
        // The float types are numbered 0 to 3, so FLOAT3 (2) copies three floats. memcpy also
        // copes with unaligned vertex data.
        std::memcpy(out, value, (element.type + 1) * sizeof(float));
        break;
    case D3DVSDT_D3DCOLOR:
        // A D3DCOLOR lies in memory as B, G, R, A, hence the swapped indices: bytes 0, 128, 255,
        // 255 give about (1, 0.5, 0, 1).
        out[0] = float(value[2]) / 255.0f;
        out[1] = float(value[1]) / 255.0f;
        out[2] = float(value[0]) / 255.0f;
        out[3] = float(value[3]) / 255.0f;
        break;
    case D3DVSDT_UBYTE4:
        for (int i = 0; i < 4; ++i)
            out[i] = float(value[i]);
        break;
    case D3DVSDT_SHORT2:
    case D3DVSDT_SHORT4:
        for (int i = 0; i < (element.type == D3DVSDT_SHORT2 ? 2 : 4); ++i)
        {
            int16_t component;
            std::memcpy(&component, value + 2 * i, 2);
            out[i] = float(component);
        }
        break;
    }
}
