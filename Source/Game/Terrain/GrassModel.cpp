#include "Game/Terrain/GrassModel.h"

#include "Common/Math/ClampToInt.h"
#include "Common/Math/Quaternion.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/System/RuntimeRand.h"
#include "Common/Win32/FetchedTexture.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;
// MinZ and MaxZ start beyond any height.
constexpr float kNoHeight = 1e10f;
// The ground's slope is sampled this far along x and y (world units).
constexpr float kSlopeStep = 0.5f;
constexpr float kNormalUp = 0.25f;
constexpr float kMapByte = 255.0f;
// A pixel's alpha below this counts the candidate as skipped.
constexpr int kGrowingAlpha = 128;
constexpr int kVerticesPerQuad = 4;
constexpr int kIndicesPerQuad = 6;
constexpr int kTrianglesPerQuad = 2;
constexpr uint32_t kOpaque = 0xFF000000u;
// The texture list of the material: both entries the grass texture.
constexpr int kMaterialTextures = 2;
constexpr const char* kMeshNameFormat = "Fu %d";
int g_GrassMeshNumber = 0;

// The lists the blades are written to before they go into the mesh's
// buffers. One pair serves every generation: a model does not carry them
// for its whole life, and their memory stays in use instead of being given
// back to the system and faulted in afresh by the next model.
struct cGrassBuildLists
{
    tArray<uint16_t> indices;
    tArray<cGrassVertex> vertices;
};
cGrassBuildLists& GrassBuildLists()
{
    static thread_local cGrassBuildLists lists;
    return lists;
}

// A random number in [0, 1) from the C runtime's generator.
float GrassRandom() { return float(CrtRand()) / float(kCrtRandMax + 1); }

const GrassKind& DrawKind(const std::vector<GrassKind>& kinds)
{
    return kinds[size_t(GrassRandom() * float(kinds.size()))];
}

float GroundAt(const cWorldTerrainMap* heights, float x, float y, float base)
{
    return heights ? heights->GetInterpolatedValue(x, y) - base : -base;
}

// The turn that stands the z axis on the ground's normal `m` (m.z > 0, not
// unit), about the level axis (m.y, -m.x, 0) by the angle between them, as
// the rows of its matrix. With n = m / L the unit normal, it is the
// quaternion (n.y, -n.x, 0) / (2w), w = sqrt((1 + n.z) / 2), multiplied out:
// rows (1 - n.x^2 f, -n.x n.y f, -n.x), (-n.x n.y f, 1 - n.y^2 f, -n.y) and
// (n.x, n.y, 1 - (n.x^2 + n.y^2) f) with f = 1 / (1 + n.z). Written in m,
// g = f / L^2 = 1 / (L (L + m.z)) and 1 / L = (L + m.z) g take one square
// root and one division (the general turn onto a direction took an arc
// cosine, four sines and cosines, four square roots and a dozen divisions a
// blade). A slope within a thousandth of a radian of level does not turn
// the blade.
Matrix4 GrassSlopeTurn(const tVec3<float>& m)
{
    constexpr float kLevelSineSquared = 1e-6f;
    const float level = m.x * m.x + m.y * m.y;
    const float squared = level + m.z * m.z;
    if (!(level > kLevelSineSquared * squared))
        return IdentityMatrix4;
    const float length = std::sqrt(squared);
    const float g = 1.0f / (length * (length + m.z));
    const float inverseLength = (length + m.z) * g;
    const float nx = m.x * inverseLength, ny = m.y * inverseLength;
    return {1.0f - m.x * m.x * g, -m.x * m.y * g,       -nx,              0.0f, //
            -m.x * m.y * g,       1.0f - m.y * m.y * g, -ny,              0.0f, //
            nx,                   ny,                   1.0f - level * g, 0.0f, //
            0.0f,                 0.0f,                 0.0f,             1.0f};
}

// `first` then `second`, two pure rotations: only their 3 x 3 parts are
// multiplied (a full 4 x 4 product was an eighth of a blade's cost).
void ChainGrassRotations(Matrix4& result, const Matrix4& first, const Matrix4& second)
{
    result = IdentityMatrix4;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
        {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += first.m[r][k] * second.m[k][c];
            result.m[r][c] = sum;
        }
}

uint32_t PackGrassColour(const float (&rgb)[3])
{
    uint32_t colour = kOpaque;
    for (int c = 0; c < 3; ++c)
        colour |= uint32_t(ClampToInt(rgb[c], 0, 255)) << (16 - 8 * c);
    return colour;
}

// One draw for the three channels of a colour range, scaled to 0..255.
void DrawColour(const float (&min)[3], const float (&range)[3], float (&out)[3])
{
    const float r = GrassRandom();
    for (int c = 0; c < 3; ++c)
        out[c] = (min[c] + r * range[c]) * kMapByte;
}
} // namespace

void cGrassModelDefinition::Destruct() { delete this; }

void cGrassModel::SetDefinition(const CString& name) { CreateDefinition(name); }

int cGrassModel::GetTriangleCount() const
{
    for (c3dNode* child : GetChildNodes())
    {
        if (!child->IsKindOf(c3dObject::GetTag()))
            continue;
        const cBase3dObject* mesh = static_cast<c3dObject*>(child)->GetMeshDefinition();
        if (mesh && mesh->GetFaceSections().count > 0)
            return mesh->GetFaceSections()[0].primitiveCount;
    }
    return 0;
}

void cGrassModel::StandOnGround(cBlade& blade, float x, float y, const cGround& ground)
{
    const Matrix4& world = ground.world;
    const cWorldTerrainMap* heights = ground.heights;
    // The inline transform (its w unused): a point transform for every blade.
    const Vec4 point = TransformHomogeneous({x, y, 0.0f}, world);
    const float base = world.m[3][2];
    const float h0 = GroundAt(heights, point.x, point.y, base);
    const float hx = GroundAt(heights, point.x + kSlopeStep, point.y, base);
    const float hy = GroundAt(heights, point.x, point.y + kSlopeStep, base);
    blade.foot = {x, y, h0};
    const tVec3<float> normal = {-kSlopeStep * (hx - h0), -kSlopeStep * (hy - h0), kNormalUp};
    ChainGrassRotations(blade.tilt, GrassSlopeTurn(normal), ground.inverseRotation);
}

void cGrassModel::EmitQuad(const cBlade& blade)
{
    const float w = blade.width, along = blade.along, up = blade.up;
    const tVec3<float> d = blade.leanPoint - blade.foot;
    const float c = blade.faceCos, s = blade.faceSin;
    const tVec3<float> corners[4] = {{along * c - w * s + d.x, -w * c - along * s + d.y, up + d.z},
                                     {along * c + w * s + d.x, w * c - along * s + d.y, up + d.z},
                                     {-w * s + d.x, -w * c + d.y, d.z},
                                     {w * s + d.x, w * c + d.y, d.z}};
    cGrassBuildLists& lists = GrassBuildLists();
    const uint16_t first = uint16_t(lists.vertices.count);
    for (int index : {0, 3, 2, 0, 1, 3})
        lists.indices.Add(uint16_t(first + index));
    const float t = blade.height != 0.0f ? up / blade.height : 0.0f;
    const float topWeight = 1.0f - GrassRandom() * t;
    const uint32_t top = PackGrassColour(blade.top), bottom = PackGrassColour(blade.bottom);
    const GrassKind& kind = *blade.kind;
    const float weights[4] = {topWeight, topWeight, 1.0f, 1.0f};
    const uint32_t colours[4] = {top, top, bottom, bottom};
    const float us[4] = {kind.MinU, kind.MaxU, kind.MinU, kind.MaxU};
    const float vs[4] = {kind.MinV, kind.MinV, kind.MaxV, kind.MaxV};
    for (int i = 0; i < 4; ++i)
    {
        const Vec4 turned = TransformHomogeneous(corners[i], blade.tilt);
        const tVec3<float> p = tVec3<float>{turned.x, turned.y, turned.z} + blade.foot;
        m_MinZ = std::min(m_MinZ, p.z);
        m_MaxZ = std::max(m_MaxZ, p.z);
        lists.vertices.Add({p.x, p.y, p.z, weights[i], colours[i], us[i], vs[i]});
    }
}

int cGrassModel::CountCandidates(int count)
{
    if (count > kCandidateCap)
        count = kMaxCandidates;
    count = std::max(count, 0);
    return count - count % 3;
}

int cGrassModel::MostQuads(int count)
{
    const int candidates = CountCandidates(count);
    return candidates > 0 ? std::min(candidates + 2, kMaxQuads) : 0;
}

void cGrassModel::Generate(const CString& textureName, const tVec2& min, const tVec2& max, int count,
                           const cGrassMap& map, const cWorldTerrainMap* heights)
{
    const std::vector<GrassKind>& kinds = GetKinds();
    if (kinds.empty())
        return;
    count = CountCandidates(count);
    m_MinZ = kNoHeight;
    m_MaxZ = -kNoHeight;
    const float width = max.x - min.x, length = max.y - min.y;
    const float su = map.spanX / width, sv = map.spanY / length;
    cGround ground{GetWorldMatrix(), {}, heights};
    QuaternionToMatrix(ground.inverseRotation, GetRotation());
    MatrixInverse(ground.inverseRotation);
    const int lastPixel = map.width * map.height - 1;
    ReserveQuads(count);

    int placed = 0, skipped = 0, rounds = 0;
    // A rectangle without area grows nothing.
    const bool hasArea = width != 0.0f && length != 0.0f;
    while (hasArea && placed + skipped < count && placed < kMaxQuads)
    {
        cBlade blade;
        blade.kind = &DrawKind(kinds);
        blade.width = blade.kind->MinWidth + GrassRandom() * blade.kind->WidthRange;
        blade.height = blade.kind->MinHeight + GrassRandom() * blade.kind->HeightRange;
        const float x = min.x + GrassRandom() * width;
        const float y = min.y + GrassRandom() * length;
        const uint8_t* pixel = nullptr;
        int alpha = 255;
        if (map.pixels && lastPixel >= 0)
        {
            const float row = std::trunc((y - min.y) * sv + map.y0);
            pixel = map.pixels + size_t(ClampToInt(row * float(map.width) + (x - min.x) * su + map.x0, 0, lastPixel)) * 4;
            alpha = pixel[3];
        }
        if (++rounds > count)
            break;
        if (GrassRandom() > float(alpha) * blade.kind->Probability / kMapByte)
            continue;
        if (alpha < kGrowingAlpha)
        {
            ++skipped;
            continue;
        }
        StandOnGround(blade, x, y, ground);
        blade.rotation = GrassRandom() * 2.0f * kPi;
        blade.lean = (blade.kind->MinLean + GrassRandom() * blade.kind->LeanRange) * kPi / 180.0f;
        DrawColour(blade.kind->TopMin, blade.kind->TopRange, blade.top);
        DrawColour(blade.kind->BottomMin, blade.kind->BottomRange, blade.bottom);
        if (pixel)
        {
            for (int c = 0; c < 3; ++c)
            {
                blade.top[c] *= float(pixel[c]) / kMapByte;
                blade.bottom[c] *= float(pixel[c]) / kMapByte;
            }
            blade.height *= float(alpha) / kMapByte;
            blade.width *= float(alpha) / kMapByte;
        }
        blade.along = blade.height * std::sin(blade.lean);
        blade.up = blade.height * std::cos(blade.lean);
        const bool triplets = blade.kind->Triplets;
        for (int quad = 0; quad < (triplets ? 3 : 1) && placed < kMaxQuads; ++quad)
        {
            if (quad > 0)
            {
                blade.rotation += 2.0f * kPi / 3.0f;
                // Only the new kind's texture rectangle takes effect.
                blade.kind = &DrawKind(kinds);
            }
            const float sine = std::sin(blade.rotation), cosine = std::cos(blade.rotation);
            blade.leanPoint = blade.foot + tVec3<float>{blade.along * sine, blade.along * cosine, 0.0f};
            // A quarter turn on: cos(r + pi/2) = -sin r, sin(r + pi/2) = cos r.
            blade.faceCos = -sine;
            blade.faceSin = cosine;
            EmitQuad(blade);
            ++placed;
        }
    }
    BuildMesh(textureName, min, max, placed);
}

// Room for every quad the candidates can grow, taken at once: growing the
// arrays blade by blade copied them over and over.
void cGrassModel::ReserveQuads(int candidates)
{
    const std::vector<GrassKind>& kinds = GetKinds();
    const bool triplets = std::any_of(kinds.begin(), kinds.end(), [](const GrassKind& kind) { return kind.Triplets; });
    const int quads = std::min(candidates * (triplets ? 3 : 1), kMaxQuads);
    cGrassBuildLists& lists = GrassBuildLists();
    lists.indices.Clear();
    lists.vertices.Clear();
    if (lists.vertices.capacity < quads * kVerticesPerQuad)
        lists.vertices.SetCapacity(quads * kVerticesPerQuad);
    if (lists.indices.capacity < quads * kIndicesPerQuad)
        lists.indices.SetCapacity(quads * kIndicesPerQuad);
}

void cGrassModel::ClearMesh()
{
    tArray<c3dNode*> children;
    for (c3dNode* child : GetChildNodes())
        children.Add(child);
    for (c3dNode* child : children)
        child->Destruct();
    // A fresh definition of the same name: the old one's mesh goes with it.
    const CString name = GetModelDefinition() ? GetModelDefinition()->GetName() : CString();
    SetDefinition(name);
}

void cGrassModel::BuildMesh(const CString& textureName, const tVec2& min, const tVec2& max, int quads)
{
    // Making the model's instance anew puts it where its definition stands:
    // it is put back where it stood.
    const tVec3<float> position = GetPosition(), scale = GetScale();
    const Quaternion rotation = GetRotation();
    if (GetChildNodes().count > 0 || !GetModelDefinition())
        ClearMesh();
    cBaseModel& definition = *GetModelDefinition();
    CString name;
    name.Format(kMeshNameFormat, ++g_GrassMeshNumber);
    // Drawn as plants are: one weight between the mesh's own transform and
    // the bend record.
    auto* mesh = new cBaseSkined3dObject(name);
    mesh->SetShaderSkinned(true);
    mesh->SetWeightRampSuppressed(true);
    // Filed first: from here the definition owns the mesh, whatever fails next.
    mesh->SetManager(&definition);
    mesh->SetMatrixParent(&definition);
    mesh->AddFaceSection({0, kTriangleList, 0, quads * kVerticesPerQuad, 0, quads * kTrianglesPerQuad});
    if (quads > 0)
    {
        const cGrassBuildLists& lists = GrassBuildLists();
        cIndexBuffer& indices = mesh->GetIndexBuffer();
        CreateMeshBuffer(indices, D3DUSAGE_WRITEONLY, uint32_t(quads * kIndicesPerQuad));
        FillBuffer(indices, uint32_t(lists.indices.count), reinterpret_cast<const uint8_t*>(lists.indices.data),
                   size_t(lists.indices.count) * sizeof(uint16_t));
        cVertexBuffer& vertices = *mesh->GetStream(0);
        CreateMeshBuffer(vertices, D3DUSAGE_WRITEONLY, kVertexFormat, uint32_t(quads * kVerticesPerQuad));
        FillBuffer(vertices, uint32_t(lists.vertices.count), reinterpret_cast<const uint8_t*>(lists.vertices.data),
                   size_t(lists.vertices.count) * sizeof(cGrassVertex));
        // Every piece of every field meets the same picture again.
        const cFetchedTexture texture = FetchTextureOrPassOnOnce(textureName, D3DFMT_A8R8G8B8, true);
        tArray<cTexture*> textures;
        for (int i = 0; i < kMaterialTextures; ++i)
            textures.Add(texture.Get());
        // Owned by the definition before it is read: a reading that raises loses nothing.
        auto* material = new cMaterial;
        definition.AddMaterial(material);
        LoadMaterialOrPassOn(*material, kMaterialFile, &textures);
    }
    const tVec3<float> low = {min.x, min.y, m_MinZ}, high = {max.x, max.y, m_MaxZ};
    mesh->SetBox(low, high);
    definition.SetBox(low, high);

    InitFromBase(&definition);
    SetPosition(position);
    SetRotation(rotation);
    SetScale(scale);
    SetBox(low, high);
    InvalidateHulls();

    auto& bones = static_cast<cBaseDynamicModel&>(definition);
    if (bones.GetBones().count == 0)
        bones.AddBone({0, IdentityMatrix4});
    if (GetBendCount() == 0)
        AddBendRecord(this, IdentityMatrix4);
}
