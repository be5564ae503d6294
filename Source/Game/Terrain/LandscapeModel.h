// One landscape mesh as the scene draws it: a static model with a single
// mesh object whose device buffers hold the mesh's vertices and the shared
// index list, drawn with the mesh's own copy of the landscape material.
//
//     cLandscapeModel model(scene, "Landscape7", material, vertexCount, indices);
//     model.Write(vertices);                      // after every build
//     model.Place(origin, boxMin, boxMax);        // filed in the scene's sector grid
//
// Meshes laid on the ground whose size changes as they follow it (decals)
// are dynamic meshes of a vertex format of their own instead: their buffers
// are made by each Rebuild at the sizes it is given.
//
//     cLandscapeModel decal(scene, "DirtMark3", "DirtMarkObject4", material, format);
//     decal.Rebuild(vertices, count, bytes, indices);
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cBase3dObject;
class cMaterial;
class cMaterialPass;
class cModel;
class cScene;
class cTexture;
struct cLandscapeVertex;
struct Quaternion;

class cLandscapeModel
{
public:
    // The drawn vertex: XYZ | DIFFUSE | TEX2.
    static constexpr uint32_t kVertexFormat = 0x002 | 0x040 | 0x200;

    cLandscapeModel(cScene& scene, const CString& name, const cMaterial& material, int vertexCount,
                    const std::vector<uint16_t>& indices);
    // A dynamic mesh, empty until its first Rebuild.
    cLandscapeModel(cScene& scene, const CString& name, const CString& objectName, const cMaterial& material,
                    uint32_t vertexFormat);
    // Deleting the model takes it out of the scene.
    ~cLandscapeModel();
    cLandscapeModel(const cLandscapeModel&) = delete;
    cLandscapeModel& operator=(const cLandscapeModel&) = delete;

    // Rewrites the whole device vertex buffer.
    void Write(const std::vector<cLandscapeVertex>& vertices);
    // A dynamic mesh's buffers remade at these sizes (when they differ from
    // the present ones), then the vertices and indices written into them
    // and drawn as one triangle list.
    void Rebuild(const void* vertices, int count, size_t bytes, const std::vector<uint16_t>& indices);
    // Moves the model to the mesh origin with its local bounds, and files
    // it again in the scene's sector grid (a changed height range changes
    // the cells it covers).
    void Place(const tVec2& origin, const tVec3<float>& worldMin, const tVec3<float>& worldMax);
    // The same for a mesh in a space of its own: the model is scaled, then
    // turned, then moved to the position, its box given in that space.
    void Place(const tVec3<float>& position, const Quaternion& rotation, const tVec3<float>& scale,
               const tVec3<float>& localMin, const tVec3<float>& localMax);
    // The tile in layer 0, the detail texture in layer 1; each layer takes
    // its own reference. A null texture leaves its layer alone.
    void SetTextures(cTexture* tile, cTexture* detail);
    void SetLighting(bool lighting);
    void Show();
    void Hide();

    cModel& GetModel() const { return *m_Model; }
    // The mesh's definition.
    cBase3dObject& GetMesh() const { return *m_Object; }
    // The pass the mesh draws with (null when the material has none).
    cMaterialPass* GetPass() const;

private:
    // The definition with the mesh `make` makes in it, then the instance in
    // the scene; `fill` makes the mesh's buffers in between. The model is
    // ended when this throws.
    template <class tMake, class tFill>
    void Define(cScene& scene, const CString& name, const cMaterial& material, tMake make, tFill fill);

    cModel* m_Model;          // owned, destroyed with Destruct
    cBase3dObject* m_Object;  // owned by the model's definition
    uint32_t m_VertexFormat;
};
