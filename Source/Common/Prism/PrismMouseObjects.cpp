/*
 * Collects named mesh objects from a model once, at construction, and enters their projected
 * triangles into a span buffer on each update. UpdateAreas makes one projector for the scene and
 * passes it to EnterObject for every object. EnterObject locks the mesh buffers, describes them
 * with the object's world matrix and adds them under the control's area id. The objects and the
 * scene are held by plain pointer, so both must outlive this class.
 */
#include "Common/Prism/PrismMouseObjects.h"

#include "Common/Prism/PrismBackBuffer.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/VertexBuffer.h"

namespace
{
// Back-buffer pixels of world points seen by a scene's camera; a point
// behind the camera has none.
class cSceneProjector : public cPrismPixelProjector
{
public:
    // Takes a copy of the back buffer's data, so a projector serves one update and a new one picks
    // up a changed size.
    explicit cSceneProjector(const cScene& scene) : m_Scene(scene), m_BackBuffer(cPrismBackBuffer::Current()) {}

    bool ToPixels(const tVec3<float>& world, float& x, float& y) const override
    {
        const Vec4 pixel = m_Scene.ProjectToViewport(world);
        // Written as a negation so that a NaN is refused too; x and y then stay untouched.
        if (!(pixel.w > 0))
            return false;
        x = pixel.x;
        y = pixel.y;
        return true;
    }
    float GetBackBufferWidth() const override { return m_BackBuffer.width; }
    float GetBackBufferHeight() const override { return m_BackBuffer.height; }

private:
    const cScene& m_Scene;
    cPrismBackBuffer m_BackBuffer;
};

// Enters the object's triangles, read from its definition's buffers locked
// for the while; a mesh whose buffers cannot be read enters nothing.
void EnterObject(cPrismSpanBuffer& spans, const cPrismPixelProjector& projector, c3dObject& object, int areaId)
{
    cBase3dObject* definition = object.GetMeshDefinition();
    cVertexBuffer* vertices = definition ? definition->GetStream(0) : nullptr;
    if (!vertices)
        return;
    try
    {
        // The mesh below points into these locked buffers, so `locked` must live until AddObject
        // returns.
        const cLockedTriangles locked(*vertices, definition->GetIndexBuffer());
        cPrismProjectedMesh mesh;
        mesh.indices = locked.source.indices;
        mesh.wideIndices = !locked.source.shortIndices;
        mesh.indexCount = locked.source.indexCount;
        mesh.positions = locked.source.vertices;
        mesh.stride = locked.source.vertexStride;
        mesh.vertexCount = locked.source.vertexCount;
        mesh.world = object.GetWorldMatrix();
        spans.AddObject(projector, mesh, areaId);
    }
    catch (const cException& error)
    {
        // The error ends here, so the remaining objects are still entered.
        DebugLog.Printf("GUI hit areas: mesh object left out: %s", error.GetMessage().GetString());
    }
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
    // A name listed twice finds the same node and is added twice.
    c3dRoot* node = model.FindNode(ToUpper(name));
    if (node && node->IsKindOf(c3dObject::GetTag()))
        m_Objects.Add(dynamic_cast<c3dObject*>(node));
}

void cPrismMouseObjects::UpdateAreas(cPrismSpanBuffer& spans) const
{
    if (m_Objects.count == 0 || !m_Scene || !m_Scene->GetCamera())
        return;
    const cSceneProjector projector(*m_Scene);
    for (c3dObject* object : m_Objects)
        EnterObject(spans, projector, *object, m_AreaId);
}
