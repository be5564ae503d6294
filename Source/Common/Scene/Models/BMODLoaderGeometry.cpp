// The loader's geometry chunks: "MESH" and "MMES" with their vertices,
// indices, levels of detail and face sections.
#include "Common/Scene/Models/BMODLoader.h"

#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/BmodFormat.h"
#include "Common/System/ChunkStream.h"
#include "Common/System/Exception.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <algorithm>
#include <cstring>

namespace
{
// Morph targets are numbered within a byte.
constexpr int kMaxMorphTarget = 255;
// A vertex may carry at most eight texture coordinate sets.
constexpr uint32_t kMaxTexCoordSets = 8;
// The vertex format bits a model file may use: a position with its blend
// weights, normal, point size, colours, texture set count, the byte-index
// flag and the texture set sizes.
constexpr uint32_t kKnownFormatBits = D3DFVF_POSITION_MASK | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE |
                                      D3DFVF_SPECULAR | D3DFVF_TEXCOUNT_MASK | D3DFVF_LASTBETA_UBYTE4 | 0xFFFF0000u;
// A format the device processes in software whatever the caller asks.
constexpr uint32_t kSoftwareFormat = 0x540402;

[[noreturn]] void ThrowChunkError() { throw cException(kChunkFileError, kSimpleExceptionKind); }

// A 3D position (never a transformed one), at most eight texture sets and
// no bit the format does not define.
bool IsModelVertexFormat(uint32_t format)
{
    const uint32_t position = format & D3DFVF_POSITION_MASK;
    const uint32_t sets = (format & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    return position != 0 && position != D3DFVF_XYZRHW && sets <= kMaxTexCoordSets &&
           (format & ~kKnownFormatBits) == 0;
}

} // namespace

void cBMODLoader::ReadMesh(cBase3dObject& node, int64_t end, bool morph)
{
    for (int ignored = 0; ignored < 3; ++ignored)
        ReadInt();
    int target = -1;
    if (morph)
    {
        target = ReadInt();
        if (target < 0 || target > kMaxMorphTarget)
            ThrowChunkError();
        ReadInt();
        const CString name = ReadUpperString();
        if (target != 0 && node.IsKindOf(cBaseMorphed3dObject::GetTag()))
            static_cast<cBaseMorphed3dObject&>(node).SetTargetName(target, name);
    }
    ReadChunkList(end, [&](uint32_t tag, int64_t chunkEnd) {
        switch (tag)
        {
        case bmod::kTagFaces:
            ReadFaces(node, chunkEnd);
            return true;
        case bmod::kTagIndices:
            ReadIndices(node);
            return true;
        case bmod::kTagVertices:
            ReadVertices(node, target);
            return true;
        default:
            return false;
        }
    });
}

void cBMODLoader::ReadVertices(cBase3dObject& node, int target)
{
    const uint32_t count = uint32_t(ReadInt());
    const uint32_t format = uint32_t(ReadInt());
    const int32_t processing = ReadInt();
    if (!IsModelVertexFormat(format))
        ThrowChunkError();
    cVertexFormatIdentifier layout;
    layout.SetFVF(format);
    CheckRecords(count, int(layout.vertexSize));
    const size_t bytes = size_t(count) * layout.vertexSize;
    const uint8_t* vertices = Stream().Take(bytes);

    uint32_t usage = m_BufferUsage;
    if (processing != 0 || target >= 0 || format == kSoftwareFormat || m_SoftwareProcessing)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    cVertexBuffer& buffer = *node.GetStream(std::max(target, 0));
    CreateMeshBuffer(buffer, usage, format, count);
    FillBuffer(buffer, count, vertices, bytes);

    tVec3<float> minimum, maximum;
    StartBounds(minimum, maximum);
    tArray<uint32_t>& colours = node.GetFileColours();
    colours.SetCount(int(count));
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* vertex = vertices + size_t(i) * layout.vertexSize;
        tVec3<float> position;
        std::memcpy(&position, vertex, sizeof position);
        WidenBounds(minimum, maximum, position);
        uint32_t colour = 0xFFFFFFFFu;
        if (layout.diffuse >= 0)
            std::memcpy(&colour, vertex + layout.diffuse, sizeof colour);
        colours[int(i)] = colour;
    }

    if (m_Version >= bmod::kVersionVertexExtras)
    {
        const int32_t extras = ReadInt();
        if (extras > 0)
        {
            CheckRecords(extras, sizeof(float));
            Stream().Skip(uint64_t(extras) * sizeof(float));
        }
    }
    // A run without vertices has the empty box at the origin, as a mesh
    // without vertices computes it.
    if (count == 0)
        minimum = maximum = {0, 0, 0};
    node.SetBox(minimum, maximum);
}

void cBMODLoader::ReadIndices(cBase3dObject& node)
{
    const uint32_t count = uint32_t(ReadInt());
    CheckRecords(count, sizeof(uint16_t));
    m_IndexStaging.SetCount(int(count));
    ReadBytes(m_IndexStaging.data, uint64_t(count) * sizeof(uint16_t));

    // The index buffer is used the way the mesh's vertices are; a file that
    // gives its indices first gets the load's usage.
    const uint32_t vertexUsage = node.GetStream(0)->GetUsage();
    const uint32_t usage = vertexUsage == cVertexBuffer::kUsageNotSet ? m_BufferUsage : vertexUsage;
    cIndexBuffer& indices = node.GetIndexBuffer();
    CreateMeshBuffer(indices, usage, count);
    FillBuffer(indices, count, reinterpret_cast<const uint8_t*>(m_IndexStaging.data), size_t(count) * sizeof(uint16_t));
}

void cBMODLoader::ReadFaces(cBase3dObject& node, int64_t end)
{
    if (ReadInt() == 0)
        return;
    ReadChunkList(end, [&](uint32_t tag, int64_t chunkEnd) {
        if (tag != bmod::kTagLevel)
            return false;
        ReadLod(node, chunkEnd);
        return true;
    });
}

void cBMODLoader::ReadLod(cBase3dObject& node, int64_t end)
{
    const float threshold = ReadFloat();
    const int32_t sectionCount = ReadInt();
    node.AddRecord({threshold, node.GetFaceSections().count, sectionCount});
    ReadChunkList(end, [&](uint32_t tag, int64_t) {
        if (tag != bmod::kTagSection)
            return false;
        ReadSection(node);
        return true;
    });
    // Sections without indices were dropped: the level may not reach into
    // the sections of the levels after it.
    node.ClampLastRecord(node.GetFaceSections().count);
}

void cBMODLoader::ReadSection(cBase3dObject& node)
{
    const uint8_t material = ReadByte();
    const uint8_t strip = ReadByte();
    const int32_t firstVertex = ReadInt();
    const int32_t vertexEnd = ReadInt();
    const uint32_t indexCount = uint32_t(ReadInt());
    ReadInt();
    const int32_t startIndex = ReadInt();
    ReadInt();
    if (indexCount == 0)
        return;
    // Strips draw index count / 3 primitives too, as lists do.
    node.AddFaceSection({material, strip ? kTriangleStrip : kTriangleList, firstVertex,
                         int32_t(int64_t(vertexEnd) - firstVertex), startIndex, int32_t(indexCount / 3)});
}
