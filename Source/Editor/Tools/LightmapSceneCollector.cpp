/*
 * Turns the edited world into plain arrays for a lightmap run and carries the baked colours back.
 * The constructor walks the entities' node trees and copies each visible mesh it can read into one
 * object, with its triangles and alpha masks. Objects and colour channels are two lists matched by
 * position, so the objects must not be reordered, added or removed before StoreColours. The
 * triangles point to masks owned by the collector, and the channels are plain pointers to buffers
 * of the meshes, so the collector must outlive the run and the meshes must last until the colours
 * are stored.
 */
#include "Editor/Tools/LightmapSceneCollector.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/ShadeChannel.h"
#include "Game/Terrain/GrassModel.h"
#include "Platform/Direct3D/D3DX8.h"
#include "Platform/Direct3D/MemoryResources.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// A material pass drawn without culling casts shadows from both sides.
constexpr int32_t kCullNone = 1;
// Textures larger than this are not read into a mask.
constexpr uint64_t kMaxMaskTexels = uint64_t(1) << 24;

// The matrix's rotation with each axis made a unit vector.
struct cRotation
{
    tVec3<float> axes[3];

    explicit cRotation(const Matrix4& m)
    {
        // Only the first three rows are read, which leaves out the translation. Unit axes take out
        // the scale: under a uniform scale of 2 the normal (0, 0, 1) still comes out with length
        // 1.
        for (int row = 0; row < 3; ++row)
            axes[row] = Normalize(tVec3<float>{m.m[row][0], m.m[row][1], m.m[row][2]});
    }

    tVec3<float> operator()(const tVec3<float>& n) const { return axes[0] * n.x + axes[1] * n.y + axes[2] * n.z; }
};

// The first pass of the section's material, when the model has it.
const cMaterialPass* FirstPassOf(const cModel& model, int32_t material)
{
    const tArray<cMaterial*>& materials = model.GetMaterials();
    // Null stands for a material that is out of range or has no pass; AddMesh then treats the
    // section as culled and without a mask.
    if (material < 0 || material >= materials.count || materials[material]->GetPassCount() == 0)
        return nullptr;
    return &materials[material]->GetPass(0);
}

// The corners of triangle t of a section; false past the indices.
bool SectionTriangle(const cTriangleSource& source, const cFaceSection& section, int t, int32_t (&corners)[3])
{
    const bool strip = section.primitiveType == kTriangleStrip;
    // A strip moves on by one index per triangle, a list by three: from first index 10, triangle 3
    // starts at 13 in a strip and at 19 in a list. The 64-bit sum cannot overflow before the range
    // check.
    const int64_t first = int64_t(section.firstIndex) + (strip ? t : 3 * int64_t(t));
    if (first < 0 || first + 3 > source.indexCount)
        return false;
    for (int k = 0; k < 3; ++k)
    {
        const int64_t at = first + k;
        corners[k] = source.shortIndices ? static_cast<const uint16_t*>(source.indices)[at]
                                         : int32_t(static_cast<const uint32_t*>(source.indices)[at]);
        // Corners are checked here because AddMesh uses them directly as positions in its
        // per-vertex arrays.
        if (corners[k] < 0 || corners[k] >= source.vertexCount)
            return false;
    }
    // Every second triangle of a strip turns the other way.
    if (strip && t % 2 == 1)
        std::swap(corners[1], corners[2]);
    return true;
}

struct cSurfaceRelease
{
    // COM surfaces are reference counted, so the owner gives up its reference instead of deleting
    // the object.
    void operator()(IDirect3DSurface8* surface) const { surface->Release(); }
};
using tSurface = std::unique_ptr<IDirect3DSurface8, cSurfaceRelease>;

// The texture's top level as the graphics layer holds it: its device
// texture's surface, else a surface filled from its level copy.
tSurface TopLevelOf(cTexture& texture)
{
    if (IDirect3DTexture8* device = texture.GetDeviceTexture())
    {
        IDirect3DSurface8* surface = nullptr;
        return SUCCEEDED(device->GetSurfaceLevel(0, &surface)) ? tSurface(surface) : nullptr;
    }
    if (texture.GetLevelCount() == 0 || !texture.GetLevelCopy(0))
        return nullptr;
    auto* surface = new cMemorySurface(texture.GetWidth(), texture.GetHeight(), texture.GetFormat());
    tSurface held(surface);
    // The raw copy below needs both blocks to have the same byte count; on a mismatch the texture
    // counts as unreadable.
    if (int64_t(surface->GetSize()) != int64_t(texture.GetLevelSize(0)))
        return nullptr;
    std::memcpy(surface->GetBits(), texture.GetLevelCopy(0), surface->GetSize());
    return held;
}

// 1 where the texture's alpha is not zero, read through a copy of its top
// level in A4R4G4B4.
bool ReadAlphaMask(cTexture& texture, cLightmapAlphaMask& mask)
{
    const uint32_t width = texture.GetWidth(), height = texture.GetHeight();
    // The product is taken in 64 bits, as 65536 × 65536 would wrap to 0 in 32 bits and pass the
    // test. A texture of 4096 × 4096 is exactly at the limit and is still read.
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxMaskTexels)
        return false;
    const tSurface source = TopLevelOf(texture);
    if (!source)
        return false;
    const tSurface target(new cMemorySurface(width, height, D3DFMT_A4R4G4B4));
    // The conversion lets the one loop below serve whatever source formats D3DX can read.
    if (FAILED(D3DXLoadSurfaceFromSurface(target.get(), nullptr, nullptr, source.get(), nullptr, nullptr,
                                          D3DX_FILTER_LINEAR, 0)))
        return false;
    D3DLOCKED_RECT locked;
    if (FAILED(target->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    mask.width = int(width);
    mask.height = int(height);
    mask.bits.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint16_t pixel;
            // Rows are stepped by the surface's pitch, which may be larger than two bytes per
            // texel times the width.
            std::memcpy(&pixel, static_cast<const uint8_t*>(locked.pBits) + size_t(y) * size_t(locked.Pitch) + x * 2,
                        sizeof pixel);
            // Alpha is the top four bits of the pixel: 0x1FFF gives 1 and 0x0FFF gives 0, whatever
            // the colour.
            mask.bits[size_t(y) * width + x] = (pixel >> 12) >= 1 ? 1 : 0;
        }
    target->UnlockRect();
    return true;
}
} // namespace

struct cLightmapSceneCollector::cMaskEntry
{
    const cTexture* texture;
    // Held by pointer so that the mask's address, stored in the triangles, stays the same when the
    // list of entries grows.
    std::unique_ptr<cLightmapAlphaMask> mask;
};

cLightmapHeightField LightmapHeightFieldOf(const cWorldTerrainMap& heightMap)
{
    cLightmapHeightField field;
    field.width = heightMap.GetColumns();
    field.height = heightMap.GetRows();
    field.cell = heightMap.GetCellWidth();
    if (field.width <= 0 || field.height <= 0)
        return field;
    field.z.reserve(size_t(field.width) * size_t(field.height));
    // Rows form the outer loop because the field is row-major: vertex (i, j) lands at j × width +
    // i.
    for (int j = 0; j < field.height; ++j)
        for (int i = 0; i < field.width; ++i)
            field.z.push_back(float(heightMap.GetCell(i, j)) * heightMap.GetScale() + heightMap.GetOffset());
    return field;
}

cLightmapSceneCollector::cLightmapSceneCollector(const cNamedObjectCollection& entities)
{
    for (int k = 0; k < entities.GetCount(); ++k)
    {
        const auto* entity = dynamic_cast<const cEntity*>(entities.GetAt(k));
        const cEntityProps* props = entity ? entity->GetProps() : nullptr;
        if (!props)
            continue;
        // Grass is tested first, so its pieces are taken whether or not the entity is static, and
        // its own model is not walked.
        if (const auto* grass = dynamic_cast<const cGrassEntity*>(entity))
        {
            for (cGrassModel* piece : grass->GetParts())
                CollectNode(*piece, *piece, *props);
        }
        else if (props->GetStatic() && entity->GetModel())
            CollectNode(*entity->GetModel(), *entity->GetModel(), *props);
    }
}

cLightmapSceneCollector::~cLightmapSceneCollector() = default;

void cLightmapSceneCollector::CollectNode(c3dNode& node, const cModel& model, const cEntityProps& props)
{
    // The children are visited before the node's own test, so a hidden node leaves out its own
    // mesh but not those below it.
    for (c3dNode* child : node.GetChildNodes())
        CollectNode(*child, model, props);
    if (node.IsKindOf(c3dObject::GetTag()) && !node.IsHidden())
        AddMesh(static_cast<c3dObject&>(node), model, props);
}

void cLightmapSceneCollector::AddMesh(c3dObject& mesh, const cModel& model, const cEntityProps& props)
{
    cBase3dObject* definition = mesh.GetMeshDefinition();
    cVertexBuffer* buffer = definition ? definition->GetStream(0) : nullptr;
    if (!buffer || buffer->position < 0)
        return;
    const cLockedTriangles locked(*buffer, definition->GetIndexBuffer());
    const cTriangleSource& source = locked.source;
    if (!source.vertices || source.vertexCount == 0)
        return;

    cLightmapObject object;
    object.selfShadow = props.GetSelfShadow();
    object.vertexColorShade = props.GetVertexColorShade();
    const Matrix4& world = mesh.GetWorldMatrix();
    const cRotation rotate(world);
    std::vector<tVec3<float>> texture(size_t(source.vertexCount));
    for (int v = 0; v < source.vertexCount; ++v)
    {
        const uint8_t* vertex = source.vertices + size_t(v) * size_t(source.vertexStride);
        object.vertices.push_back(TransformPoint(VertexField(vertex, buffer->position, tVec3<float>{0, 0, 0}), world));
        object.normals.push_back(rotate(VertexField(vertex, buffer->normal, tVec3<float>{0, 0, 1})));
        // A missing coordinate has a negative offset. It is kept at -1 for v, since adding 4 to -1
        // would give 3, which looks like a real offset.
        const int32_t uv = buffer->texCoord[0];
        texture[size_t(v)] = {VertexField(vertex, uv, 0.0f), VertexField(vertex, uv < 0 ? -1 : uv + 4, 0.0f), 0};
    }

    // The colours start from those the model file gave, so a second run
    // does not build on the first one's shadows.
    cVertexBuffer* channel = FindShadeChannel(mesh);
    const tArray<uint32_t>& first = definition->GetFileColours();
    // The file's colours are used only when there is exactly one for each vertex; otherwise the
    // mesh starts out white.
    if (first.count == source.vertexCount)
        object.colours.assign(first.data, first.data + first.count);
    else
        object.colours.assign(size_t(source.vertexCount), kWhite);

    const cLODRecord level = definition->GetRecord(0);
    const tArray<cFaceSection>& sections = definition->GetFaceSections();
    // Only the sections of the first detail level are read, and their range is cut to the list:
    // first section 4 with count 3 in a list of 6 gives sections 4 and 5.
    const int end = std::min(level.firstSection + level.sectionCount, sections.count);
    for (int s = std::max(level.firstSection, 0); s < end; ++s)
    {
        const cFaceSection& section = sections[s];
        const cMaterialPass* pass = FirstPassOf(model, section.material);
        const cLightmapAlphaMask* mask = nullptr;
        // Only an alpha-tested first pass with a texture in its first layer gets a mask. The mask
        // stays null for the others, and their triangles block light over their whole area.
        if (pass && pass->AlphaTestEnable == 1 && pass->GetLayerCount() > 0 && pass->GetLayer(0).GetTexture())
            mask = MaskOf(*pass->GetLayer(0).GetTexture());
        for (int t = 0; t < section.primitiveCount; ++t)
        {
            cLightmapTriangle triangle;
            // The first triangle that cannot be read ends its section; the triangles before it are
            // kept and the next section still runs.
            if (!SectionTriangle(source, section, t, triangle.corners))
                break;
            for (int k = 0; k < 3; ++k)
            {
                triangle.u[k] = texture[size_t(triangle.corners[k])].x;
                triangle.v[k] = texture[size_t(triangle.corners[k])].y;
            }
            triangle.unculled = pass && pass->Cull == kCullNone;
            triangle.mask = mask;
            object.triangles.push_back(triangle);
        }
    }
    m_Objects.push_back(std::move(object));
    // One entry is pushed for each object, null included, to keep both lists in step. A channel
    // with another vertex count is refused, as its vertices would not match the object's colours.
    m_Channels.push_back(channel && int(channel->GetVertexCount()) == source.vertexCount ? channel : nullptr);
}

const cLightmapAlphaMask* cLightmapSceneCollector::MaskOf(cTexture& texture)
{
    for (const cMaskEntry& entry : m_Masks)
        if (entry.texture == &texture)
            return entry.mask.get();
    auto mask = std::make_unique<cLightmapAlphaMask>();
    if (!ReadAlphaMask(texture, *mask))
        mask.reset();
    // A failed read is stored as a null mask too, so an unreadable texture is tried only once.
    m_Masks.push_back({&texture, std::move(mask)});
    return m_Masks.back().mask.get();
}

void cLightmapSceneCollector::StoreColours()
{
    for (size_t o = 0; o < m_Objects.size(); ++o)
    {
        cVertexBuffer* channel = m_Channels[o];
        const std::vector<uint32_t>& colours = m_Objects[o].colours;
        if (!channel || colours.size() != channel->GetVertexCount())
            continue;
        // The whole vertices are copied out, changed and written back, so their other fields
        // survive. The view is confined to its own block and is gone before FillBuffer writes to
        // the same channel.
        std::vector<uint8_t> vertices(colours.size() * channel->vertexSize);
        {
            const cVertexView view(*channel);
            if (!view.Get())
                continue;
            std::memcpy(vertices.data(), view.Get(), vertices.size());
        }
        for (size_t v = 0; v < colours.size(); ++v)
        {
            uint8_t* colour = vertices.data() + v * channel->vertexSize + channel->diffuse;
            uint32_t alpha;
            std::memcpy(&alpha, colour, sizeof alpha);
            // A stored 0x80FFFFFF with a baked 0xFF404040 becomes 0x80404040.
            const uint32_t stored = (alpha & 0xFF000000u) | (colours[v] & 0x00FFFFFFu);
            std::memcpy(colour, &stored, sizeof stored);
        }
        FillBuffer(*channel, uint32_t(colours.size()), vertices.data(), vertices.size());
    }
}
