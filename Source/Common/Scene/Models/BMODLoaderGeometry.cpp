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

cBMODLoader::cVertexRun cBMODLoader::ReadVertexRun()
{
    cVertexRun run;
    run.count = uint32_t(ReadInt());
    run.format = uint32_t(ReadInt());
    run.softwareRequest = ReadInt();
    if (!IsModelVertexFormat(run.format))
        ThrowChunkError();
    run.layout.SetFVF(run.format);
    CheckRecords(run.count, int(run.layout.vertexSize));
    run.vertices = Stream().Take(size_t(run.count) * run.layout.vertexSize);
    return run;
}

void cBMODLoader::CreateStream(cBase3dObject& node, int stream, uint32_t usage, uint32_t format, uint32_t count,
                               const void* vertices)
{
    cVertexFormatIdentifier layout;
    layout.SetFVF(format);
    cVertexBuffer& buffer = *node.GetStream(stream);
    CreateMeshBuffer(buffer, usage, format, count);
    FillBuffer(buffer, count, static_cast<const uint8_t*>(vertices), size_t(count) * layout.vertexSize);
}

void cBMODLoader::FinishVertices(cBase3dObject& node, const cVertexRun& run, const tVec3<float>& min,
                                 const tVec3<float>& max)
{
    tArray<uint32_t>& colours = node.GetFileColours();
    colours.SetCount(int(run.count));
    for (uint32_t i = 0; i < run.count; ++i)
    {
        uint32_t colour = 0xFFFFFFFFu;
        if (run.layout.diffuse >= 0)
            std::memcpy(&colour, run.Vertex(i) + run.layout.diffuse, sizeof colour);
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
    if (run.count == 0)
        node.SetBox({0, 0, 0}, {0, 0, 0});
    else
        node.SetBox(min, max);
}

void cBMODLoader::ReadVertices(cBase3dObject& node, int target)
{
    const cVertexRun run = ReadVertexRun();
    uint32_t usage = m_BufferUsage;
    if (run.softwareRequest != 0 || target >= 0 || run.format == bmod::kSoftwareVertexFormat || m_SoftwareProcessing)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    CreateStream(node, std::max(target, 0), usage, run.format, run.count, run.vertices);

    tVec3<float> minimum, maximum;
    StartBounds(minimum, maximum);
    for (uint32_t i = 0; i < run.count; ++i)
    {
        tVec3<float> position;
        std::memcpy(&position, run.Vertex(i), sizeof position);
        WidenBounds(minimum, maximum, position);
    }
    FinishVertices(node, run, minimum, maximum);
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
