#include "Editor/Tools/LightmapSceneCollector.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/LockedTriangles.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/App/WorldServices.h"

#include <cstring>

namespace
{
// The mesh's vertices carried into world space and its faces; indices
// outside the vertex list leave the face out.
cLightmapObject LightmapObjectOf(c3dObject& mesh, bool selfShadow, bool vertexColorShade)
{
    cLightmapObject object;
    object.selfShadow = selfShadow;
    object.vertexColorShade = vertexColorShade;
    cBase3dObject* definition = mesh.GetMeshDefinition();
    cVertexBuffer* vertices = definition ? definition->GetStream(0) : nullptr;
    if (!vertices)
        return object;
    const Matrix4& world = mesh.GetWorldMatrix();
    const cLockedTriangles locked(*vertices, definition->GetIndexBuffer());
    const cTriangleSource& source = locked.source;
    if (!source.vertices || source.vertexStride < int(3 * sizeof(float)))
        return object;
    object.vertices.reserve(size_t(source.vertexCount));
    for (int v = 0; v < source.vertexCount; ++v)
    {
        tVec3<float> position;
        std::memcpy(&position, source.vertices + size_t(v) * size_t(source.vertexStride), sizeof(position));
        object.vertices.push_back(TransformPoint(position, world));
    }
    for (int first = 0; first + 3 <= source.indexCount; first += 3)
    {
        cLightmapTriangle triangle;
        bool valid = true;
        for (int k = 0; k < 3; ++k)
        {
            const int index = source.shortIndices ? static_cast<const uint16_t*>(source.indices)[first + k]
                                                  : int(static_cast<const uint32_t*>(source.indices)[first + k]);
            triangle.corners[k] = index;
            valid = valid && index >= 0 && index < source.vertexCount;
        }
        if (valid)
            object.triangles.push_back(triangle);
    }
    return object;
}

void CollectMeshes(c3dNode& node, const cEntityProps& props, std::vector<cLightmapObject>& objects)
{
    for (c3dNode* child : node.GetChildNodes())
        CollectMeshes(*child, props, objects);
    if (!node.IsKindOf(c3dObject::GetTag()))
        return;
    auto& mesh = static_cast<c3dObject&>(node);
    if (mesh.IsHidden())
        return;
    cLightmapObject object = LightmapObjectOf(mesh, props.GetSelfShadow(), props.GetVertexColorShade());
    if (!object.vertices.empty())
        objects.push_back(std::move(object));
}
} // namespace

cLightmapHeightField LightmapHeightFieldOf(const cWorldTerrainMap& heightMap)
{
    cLightmapHeightField field;
    field.width = heightMap.GetColumns();
    field.height = heightMap.GetRows();
    field.cell = heightMap.GetCellWidth();
    if (field.width <= 0 || field.height <= 0)
        return field;
    field.z.reserve(size_t(field.width) * size_t(field.height));
    for (int j = 0; j < field.height; ++j)
        for (int i = 0; i < field.width; ++i)
            field.z.push_back(float(heightMap.GetCell(i, j)) * heightMap.GetScale() + heightMap.GetOffset());
    return field;
}

std::vector<cLightmapObject> CollectLightmapObjects(const cNamedObjectCollection& entities)
{
    std::vector<cLightmapObject> objects;
    for (int k = 0; k < entities.GetCount(); ++k)
    {
        const auto* entity = dynamic_cast<const cEntity*>(entities.GetAt(k));
        const cEntityProps* props = entity ? entity->GetProps() : nullptr;
        if (props && props->GetStatic() && entity->GetModel())
            CollectMeshes(*entity->GetModel(), *props, objects);
    }
    return objects;
}
