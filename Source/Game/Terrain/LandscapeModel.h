// One landscape mesh as the scene draws it: a static model with a single
// mesh object whose device buffers hold the mesh's vertices and the shared
// index list, drawn with the mesh's own copy of the landscape material.
// Other meshes laid on the ground (decals) are made the same way with a
// vertex format of their own.
//
//     cLandscapeModel model(scene, "Landscape7", material, vertexCount, indices);
//     model.Write(vertices);                      // after every build
//     model.Place(origin, boxMin, boxMax);        // filed in the scene's sector grid
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cBaseStatic3dObject;
class cMaterial;
class cMaterialPass;
class cModel;
class cScene;
class cTexture;
struct cLandscapeVertex;

class cLandscapeModel
{
public:
    // The drawn vertex: XYZ | DIFFUSE | TEX2.
    static constexpr uint32_t kVertexFormat = 0x002 | 0x040 | 0x200;

    cLandscapeModel(cScene& scene, const CString& name, const cMaterial& material, int vertexCount,
                    const std::vector<uint16_t>& indices, uint32_t vertexFormat = kVertexFormat);
    // Deleting the model takes it out of the scene.
    ~cLandscapeModel();
    cLandscapeModel(const cLandscapeModel&) = delete;
    cLandscapeModel& operator=(const cLandscapeModel&) = delete;

    // Rewrites the whole device vertex buffer.
    void Write(const std::vector<cLandscapeVertex>& vertices);
    // The same for vertices of the model's own format.
    void WriteBytes(const void* vertices, int count, size_t bytes);
    // Moves the model to the mesh origin with its local bounds, and files
    // it again in the scene's sector grid (a changed height range changes
    // the cells it covers).
    void Place(const tVec2& origin, const tVec3<float>& worldMin, const tVec3<float>& worldMax);
    // The tile in layer 0, the detail texture in layer 1; each layer takes
    // its own reference. A null texture leaves its layer alone.
    void SetTextures(cTexture* tile, cTexture* detail);
    void SetLighting(bool lighting);
    void Show();

    cModel& GetModel() const { return *m_Model; }
    // The pass the mesh draws with (null when the material has none).
    cMaterialPass* GetPass() const;

private:
    void Define(cScene& scene, const CString& name, const cMaterial& material, int vertexCount,
                const std::vector<uint16_t>& indices, uint32_t vertexFormat);

    cModel* m_Model;                // owned, destroyed with Destruct
    cBaseStatic3dObject* m_Object;  // owned by the model's definition
};
