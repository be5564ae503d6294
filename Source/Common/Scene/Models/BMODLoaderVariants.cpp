/*
 * Turns the vertex records of a mesh into a geometry stream and, where needed, a colour stream
 * beside it. Both ReadVertices methods take a run from ReadVertexRun, pick fields out of it by the
 * offsets in its layout, create the streams, then the declaration over them, and end by handing
 * the run and the box of its positions to FinishVertices. The plant reader also decides which node
 * kind static and skinned chunks become, and puts a bone of its own ahead of the file's bones once
 * the chunks are read. The cache methods only add a suffix to the name.
 */
#include "Common/Scene/Models/BMODLoaderVariants.h"

#include "Common/Scene/Models/BmodFormat.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Platform/Direct3D/D3D8Types.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The geometry stream of a plant: position, one blend weight, u and v.
constexpr uint32_t kPlantFormat = D3DFVF_XYZB1 | D3DFVF_TEX1;
// The geometry stream of a lit static model: position, normal, u and v.
constexpr uint32_t kLitFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
// The file format of lit, coloured and textured vertices.
constexpr uint32_t kLitColouredFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Handed to CreateStream as raw memory described by kPlantFormat, so order and size must match
// that format: 12 bytes of position, 4 of weight and 8 of u and v make 24.
struct cPlantVertex
{
    tVec3<float> position;
    float weight;
    float u, v;
};
static_assert(sizeof(cPlantVertex) == 24);

// Must match kLitFormat in the same way: 12 + 12 + 8 = 32 bytes.
struct cLitVertex
{
    tVec3<float> position;
    tVec3<float> normal;
    float u, v;
};
static_assert(sizeof(cLitVertex) == 32);

// Returns the minimum and writes the maximum to `max`. With no positions both keep the values
// StartBounds gave them.
tVec3<float> BoundsOf(const std::vector<tVec3<float>>& positions, tVec3<float>& max)
{
    tVec3<float> min;
    StartBounds(min, max);
    for (const tVec3<float>& position : positions)
        WidenBounds(min, max, position);
    return min;
}
} // namespace

// ---------------------------------------------------------------- plant

void cBMODLoaderPlant::ReadVertices(cBase3dObject& node, int target)
{
    const cVertexRun run = ReadVertexRun();
    const cVertexFormatIdentifier& layout = run.layout;
    auto* skinned = node.IsKindOf(cBaseSkined3dObject::GetTag()) ? static_cast<cBaseSkined3dObject*>(&node) : nullptr;
    // A file that brings its own blend weights suppresses the ramp. Without that field the flag is
    // cleared and the weights written below are 0.
    if (skinned)
        skinned->SetWeightRampSuppressed(layout.blendWeight >= 0);

    std::vector<cPlantVertex> vertices(run.count);
    std::vector<uint32_t> colours(run.count);
    std::vector<tVec3<float>> positions(run.count);
    for (uint32_t i = 0; i < run.count; ++i)
    {
        const uint8_t* vertex = run.Vertex(i);
        cPlantVertex& out = vertices[i];
        out.position = positions[i] = VertexField(vertex, layout.position, tVec3<float>{0, 0, 0});
        out.weight = VertexField(vertex, layout.blendWeight, 0.0f);
        out.u = VertexField(vertex, layout.texCoord[0], 0.0f);
        // The offset of v is derived from that of u, so a missing texture set has to be caught
        // first: an offset of -1 plus 4 would be 3, which passes for a real field and reads bytes
        // of another one.
        out.v = layout.texCoord[0] < 0 ? 0.0f : VertexField(vertex, layout.texCoord[0] + int32_t(sizeof(float)), 0.0f);
        colours[i] = VertexField(vertex, layout.diffuse, kWhite);
        // The plant stream has no room for normals, so the node keeps them in a list, in vertex
        // order.
        if (skinned && layout.normal >= 0)
            skinned->GetNormals().Add(VertexField(vertex, layout.normal, tVec3<float>{0, 0, 0}));
    }
    // Plants are always blended on the device: no software processing.
    const int stream = std::max(target, 0);
    // A negative target counts as stream 0, which puts the colours in stream 1.
    CreateStream(node, stream, GetBufferUsage(), kPlantFormat, run.count, vertices.data());
    CreateStream(node, stream + 1, GetBufferUsage(), D3DFVF_DIFFUSE, run.count, colours.data());
    // Without a declaration over both streams the device reads only the
    // first, and the colours never reach the pixels.
    node.BuildStreamDeclaration();
    tVec3<float> max;
    const tVec3<float> min = BoundsOf(positions, max);
    FinishVertices(node, run, min, max);
}

void cBMODLoaderPlant::ReadChunks(int64_t end)
{
    // The base must read first: the file's bones are then in the list, and the insertion moves
    // each up by one, so the file's bone 0 becomes bone 1. The added record names node 0 and, like
    // the others, falls under the rules of Validate: that node number must exist, and the record
    // counts towards the bone limit.
    cBMODLoader::ReadChunks(end);
    Bones().InsertAt(0, cBoneRecord{0, IdentityMatrix4}, true);
    if (Definition().IsKindOf(cBaseDynamicModel::GetTag()))
        static_cast<cBaseDynamicModel&>(Definition()).MarkBendBone();
}

void cBMODLoaderPlant::ReadStaticObject(cBaseManager3dRoot& parent, int64_t end)
{
    // ReadNode's body is in BMODLoaderNodes.cpp, which instantiates it for this node kind; another
    // kind used here needs its own instantiation there. The flag is set after the node's chunks
    // are read, so ReadVertices can't rely on it.
    ReadNode<cBaseSkined3dObject>(parent, end)->SetShaderSkinned(true);
}

void cBMODLoaderPlant::ReadSkinnedObject(cBaseManager3dRoot& parent, int64_t end)
{
    ReadStaticObject(parent, end);
}

// The three cache methods must use the same suffix, or a stored model could be neither found nor
// removed under its name.
cModel* cBMODLoaderPlant::FindModel(const CString& name) { return FindCached(name + kCacheSuffix); }
void cBMODLoaderPlant::StoreModel(const CString& name, cModel* model) { AddCached(name + kCacheSuffix, model); }
void cBMODLoaderPlant::RemoveModel(const CString& name) { RemoveCached(name + kCacheSuffix); }

// ---------------------------------------------------------------- stream

void cBMODLoaderStream::ReadVertices(cBase3dObject& node, int target)
{
    const cVertexRun run = ReadVertexRun();
    const cVertexFormatIdentifier& layout = run.layout;
    uint32_t usage = GetBufferUsage();
    // One reason is enough for software processing: the file asks for it, the run is for a
    // numbered target, or the format is the one that needs it.
    if (run.softwareRequest != 0 || target >= 0 || run.format == bmod::kSoftwareVertexFormat)
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    const int stream = std::max(target, 0);

    std::vector<tVec3<float>> positions(run.count);
    for (uint32_t i = 0; i < run.count; ++i)
        positions[i] = VertexField(run.Vertex(i), layout.position, tVec3<float>{0, 0, 0});
    const std::vector<uint32_t> white(run.count, kWhite);
    // An exact match of the format, not a test for colours. A run with colours in another format
    // keeps them inside its single stream and gets no second one.
    if (run.format == kLitColouredFormat)
    {
        std::vector<cLitVertex> vertices(run.count);
        std::vector<uint32_t> colours(run.count);
        for (uint32_t i = 0; i < run.count; ++i)
        {
            const uint8_t* vertex = run.Vertex(i);
            vertices[i] = {positions[i], VertexField(vertex, layout.normal, tVec3<float>{0, 0, 0}),
                           VertexField(vertex, layout.texCoord[0], 0.0f),
                           VertexField(vertex, layout.texCoord[0] + int32_t(sizeof(float)), 0.0f)};
            colours[i] = VertexField(vertex, layout.diffuse, kWhite);
        }
        CreateStream(node, stream, usage, kLitFormat, run.count, vertices.data());
        CreateStream(node, stream + 1, usage, D3DFVF_DIFFUSE, run.count, colours.data());
    }
    else
    {
        // The file's vertices go in unchanged, in their own format; white is added only when that
        // format has no colour.
        CreateStream(node, stream, usage, run.format, run.count, run.vertices);
        if (layout.diffuse < 0)
            CreateStream(node, stream + 1, usage, D3DFVF_DIFFUSE, run.count, white.data());
    }
    // A run that kept its own colours may leave the node with one stream, which needs no
    // declaration over several.
    if (node.GetExtraStreamCount() > 0)
        node.BuildStreamDeclaration();
    tVec3<float> max;
    const tVec3<float> min = BoundsOf(positions, max);
    FinishVertices(node, run, min, max);
}

cModel* cBMODLoaderStream::FindModel(const CString& name) { return FindCached(name + kCacheSuffix); }
void cBMODLoaderStream::StoreModel(const CString& name, cModel* model) { AddCached(name + kCacheSuffix, model); }
void cBMODLoaderStream::RemoveModel(const CString& name) { RemoveCached(name + kCacheSuffix); }
