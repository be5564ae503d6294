/*
 * Wraps a scene model built in code around a single mesh object, in one of two kinds. The first
 * constructor makes a static mesh with fixed buffer sizes, whose indices are set once and whose
 * vertices come through Write; the second makes a dynamic mesh that starts empty and gets its
 * buffers from Rebuild. Both go through Define, which puts the model into the scene, and Place
 * then gives it its box and position.
 */
#include "Game/Terrain/LandscapeModel.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Scene.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Terrain/HeightMapMesh.h"

namespace
{
// The definition's placeholder box until the first build sets the real one.
constexpr float kPlaceholderHalf = 10.0f;
constexpr const char* kObjectSuffix = "obj";
constexpr int kTrianglesPerIndex = 3;

static_assert(sizeof(cLandscapeVertex) == 32, "the drawn vertex is XYZ | DIFFUSE | TEX2");
} // namespace

// Only the index buffer is filled here; the vertex buffer is created at its final size and waits
// for Write.
cLandscapeModel::cLandscapeModel(cScene& scene, const CString& name, const cMaterial& material, int vertexCount,
                                 const std::vector<uint16_t>& indices)
    : m_Model(CreateModelOfKind(cStaticModel::GetTag())), m_Object(nullptr), m_VertexFormat(kVertexFormat)
{
    const auto make = [&] { return new cBaseStatic3dObject(name + kObjectSuffix); };
    Define(scene, name, material, make, [&](cBase3dObject& object) {
        // On the device only (a write-only managed buffer): the mesh holds its own vertices.
        CreateMeshBuffer(*object.GetStream(0), D3DUSAGE_WRITEONLY, kVertexFormat, uint32_t(vertexCount));
        cIndexBuffer& indexBuffer = object.GetIndexBuffer();
        CreateMeshBuffer(indexBuffer, D3DUSAGE_WRITEONLY, uint32_t(indices.size()));
        FillBuffer(indexBuffer, uint32_t(indices.size()), reinterpret_cast<const uint8_t*>(indices.data()),
                   indices.size() * sizeof(uint16_t));
        object.AddFaceSection({0, kTriangleList, 0, vertexCount, 0, int32_t(indices.size()) / kTrianglesPerIndex});
    });
}

cLandscapeModel::cLandscapeModel(cScene& scene, const CString& name, const CString& objectName,
                                 const cMaterial& material, uint32_t vertexFormat)
    : m_Model(CreateModelOfKind(cStaticModel::GetTag())), m_Object(nullptr), m_VertexFormat(vertexFormat)
{
    const auto make = [&] { return new cBaseDynamic3dObject(objectName); };
    // The empty face section is there for Rebuild to replace at index 0 once the counts are known.
    Define(scene, name, material, make,
           [](cBase3dObject& object) { object.AddFaceSection({0, kTriangleList, 0, 0, 0, 0}); });
}

// The steps shared by both constructors: make names the kind of mesh object, fill gives it buffers
// and a face section. The instance is initialised from the definition only after the definition
// has its box, material and mesh, and enters the scene last.
template <class tMake, class tFill>
void cLandscapeModel::Define(cScene& scene, const CString& name, const cMaterial& material, tMake make, tFill fill)
{
    try
    {
        cBaseModel* definition = m_Model->CreateDefinition(name);
        m_Object = make(); // the definition's from here on
        m_Object->SetManager(definition);
        m_Object->SetMatrixParent(definition);
        definition->SetBox({-kPlaceholderHalf, -kPlaceholderHalf, -kPlaceholderHalf},
                           {kPlaceholderHalf, kPlaceholderHalf, kPlaceholderHalf});
        // The definition gets a material object of its own, not the caller's.
        definition->AddMaterial(new cMaterial(material));
        fill(*m_Object);
        m_Model->InitFromBase(definition);
        m_Model->UpdateFrame();
        m_Model->SetScene(&scene);
    }
    catch (...)
    {
        // The class's destructor does not run when a constructor throws, so the model is torn down
        // here before the error goes on.
        m_Model->Destruct();
        throw;
    }
}

cLandscapeModel::~cLandscapeModel() { m_Model->Destruct(); }

// Does not resize the buffer, so the vertices have to fit the count given to the constructor.
void cLandscapeModel::Write(const std::vector<cLandscapeVertex>& vertices)
{
    FillBuffer(*m_Object->GetStream(0), uint32_t(vertices.size()), reinterpret_cast<const uint8_t*>(vertices.data()),
               vertices.size() * sizeof(cLandscapeVertex));
}

// The vertices come as raw bytes because their layout is whatever format the constructor was
// given; bytes must cover count vertices of that format.
void cLandscapeModel::Rebuild(const void* vertices, int count, size_t bytes, const std::vector<uint16_t>& indices)
{
    if (!m_Object->IsKindOf(cBaseDynamic3dObject::GetTag()))
        return; // a landscape mesh keeps the sizes it was made with
    cVertexBuffer& vertexBuffer = *m_Object->GetStream(0);
    cIndexBuffer& indexBuffer = m_Object->GetIndexBuffer();
    const auto indexCount = uint32_t(indices.size());
    // Buffers are made anew only when a count changes, and then both together with the face
    // section, so the drawn range matches them. With 4 vertices and 6 indices the section draws 2
    // triangles.
    if (vertexBuffer.GetVertexCount() != uint32_t(count) || indexBuffer.GetIndexCount() != indexCount)
    {
        static_cast<cBaseDynamic3dObject&>(*m_Object).CreateDynamicBuffers(m_VertexFormat, uint32_t(count), indexCount);
        m_Object->SetFaceSection(0, {0, kTriangleList, 0, count, 0, int32_t(indexCount) / kTrianglesPerIndex});
    }
    // Filled on every call, since equal counts do not mean equal contents.
    FillBuffer(vertexBuffer, uint32_t(count), static_cast<const uint8_t*>(vertices), bytes);
    FillBuffer(indexBuffer, indexCount, reinterpret_cast<const uint8_t*>(indices.data()),
               indices.size() * sizeof(uint16_t));
}

void cLandscapeModel::Place(const tVec2& origin, const tVec3<float>& worldMin, const tVec3<float>& worldMax)
{
    // The other overload takes a box relative to the position, so the offset is subtracted from
    // the world box. With the origin at (100, 50), a world minimum of (100, 50, 3) becomes (0, 0,
    // 3); heights stay as they are.
    const tVec3<float> offset = {origin.x, origin.y, 0};
    Place(offset, IdentityQuaternion, {1, 1, 1}, worldMin - offset, worldMax - offset);
}

void cLandscapeModel::Place(const tVec3<float>& position, const Quaternion& rotation, const tVec3<float>& scale,
                            const tVec3<float>& localMin, const tVec3<float>& localMax)
{
    // Mesh object, definition and instance each keep a box, and all three must replace the
    // placeholder set in Define.
    m_Object->SetBox(localMin, localMax);
    m_Model->GetModelDefinition()->SetBox(localMin, localMax);
    m_Model->SetBox(localMin, localMax);
    m_Model->SetPosition(position);
    m_Model->SetRotation(rotation);
    m_Model->SetScale(scale);
    // Filed again from scratch: the cells may be the same while the height
    // range they were given is not.
    m_Model->InvalidateHulls();
    m_Model->LeaveSectors();
    m_Model->UpdateSectors();
}

// The first pass of the first material, or null if there is none, in which case SetTextures and
// SetLighting do nothing.
cMaterialPass* cLandscapeModel::GetPass() const
{
    const tArray<cMaterial*>& materials = m_Model->GetMaterials();
    if (materials.count == 0 || !materials[0] || materials[0]->GetPassCount() == 0)
        return nullptr;
    return &materials[0]->GetPass(0);
}

void cLandscapeModel::SetTextures(cTexture* tile, cTexture* detail)
{
    cMaterialPass* pass = GetPass();
    if (!pass)
        return;
    cTexture* textures[] = {tile, detail};
    // Layer 0 takes the tile texture and layer 1 the detail one. A null texture leaves its layer
    // as it was, and a pass with a single layer gets only the tile.
    for (int layer = 0; layer < 2 && layer < pass->GetLayerCount(); ++layer)
        if (textures[layer])
            pass->GetLayer(layer).SetTexture(textures[layer]);
}

void cLandscapeModel::SetLighting(bool lighting)
{
    if (cMaterialPass* pass = GetPass())
    {
        pass->LightingEnable = lighting ? 1 : 0;
        // The lighting field is written directly, so the pass's flag is raised by hand.
        pass->Changed = true;
    }
}

void cLandscapeModel::Show() { m_Model->SetHidden(false); }

void cLandscapeModel::Hide() { m_Model->SetHidden(true); }
