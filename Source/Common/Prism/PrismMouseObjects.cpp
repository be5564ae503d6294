#include "Common/Prism/PrismMouseObjects.h"

#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/VertexBuffer.h"

namespace
{
// Back-buffer pixels of world points seen by a camera, inside its viewport.
class cCameraProjector : public cPrismPixelProjector
{
public:
    explicit cCameraProjector(cCamera& camera)
        : m_Camera(camera), m_ViewProjection(camera.GetViewProjection()), m_BackBuffer(cPrismBackBuffer::Current())
    {
    }

    bool ToPixels(const tVec3<float>& world, float& x, float& y) const override
    {
        const Vec4 clip = TransformHomogeneous(world, m_ViewProjection);
        if (!(clip.w > 0))
            return false;
        const float width = m_Camera.GetRight() - m_Camera.GetLeft();
        const float height = m_Camera.GetBottom() - m_Camera.GetTop();
        x = m_Camera.GetLeft() + (clip.x / clip.w + 1.0f) * 0.5f * width;
        y = m_Camera.GetTop() + (1.0f - clip.y / clip.w) * 0.5f * height;
        return true;
    }
    float GetBackBufferWidth() const override { return m_BackBuffer.width; }
    float GetBackBufferHeight() const override { return m_BackBuffer.height; }

private:
    cCamera& m_Camera;
    Matrix4 m_ViewProjection;
    cPrismBackBuffer m_BackBuffer;
};

// The mesh's triangles as its definition keeps them in system memory; an
// empty view when the copies are gone.
cPrismProjectedMesh MeshOf(c3dObject& object)
{
    cPrismProjectedMesh mesh;
    cBase3dObject* definition = object.GetMeshDefinition();
    if (!definition)
        return mesh;
    const cIndexBuffer& indices = definition->GetIndexBuffer();
    cVertexBuffer* vertices = definition->GetStream(0);
    if (!vertices || !indices.GetSystemCopy() || !vertices->GetSystemCopy())
        return mesh;
    mesh.indices = indices.GetSystemCopy();
    mesh.wideIndices = indices.GetIndexSize() == sizeof(uint32_t);
    mesh.indexCount = int(indices.GetIndexCount());
    mesh.positions = vertices->GetSystemCopy();
    mesh.stride = int(vertices->vertexSize);
    mesh.vertexCount = int(vertices->GetVertexCount());
    mesh.world = object.GetWorldMatrix();
    return mesh;
}
} // namespace

cPrismMouseObjects::cPrismMouseObjects(const cIASection& section, int areaId, cModel* model, cScene* scene)
    : m_Scene(model ? scene : nullptr), m_AreaId(areaId)
{
    const cIAItem* names = section.GetItem(kKey);
    if (!names || !model)
        return;
    for (int i = 0; i < names->GetValueCount(); ++i)
        AddObject(*model, names->GetString(i));
}

void cPrismMouseObjects::AddObject(cModel& model, const CString& name)
{
    c3dRoot* node = model.FindNode(ToUpper(name));
    if (node && node->IsKindOf(c3dObject::GetTag()))
        m_Objects.Add(dynamic_cast<c3dObject*>(node));
}

void cPrismMouseObjects::UpdateAreas(cPrismSpanBuffer& spans) const
{
    if (m_Objects.count == 0 || !m_Scene || !m_Scene->GetCamera())
        return;
    const cCameraProjector projector(*m_Scene->GetCamera());
    for (c3dObject* object : m_Objects)
        spans.AddObject(projector, MeshOf(*object), m_AreaId);
}
