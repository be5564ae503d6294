// cBase3dObject: the shared, read-only half of a mesh, built once per model
// file by the model loader and shared by every placed copy of the model.
//
// It owns the geometry: the main vertex buffer (stream 0), extra vertex
// streams beside it, one 16-bit index buffer for every level of detail,
// the colour each vertex had in the file (kept for the light-map code), and
// the face sections the levels of detail index. Its hull is the box of its
// own vertices in its own space.
#pragma once

#include "Common/Math/Shapes.h"
#include "Common/Scene/Models/Meshes/LODInfo.h"
#include "Common/Scene/Picking.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/System/Array.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexShaderHandle.h"

#include <cstdint>

class cVertexBuffer;

// Primitive kinds of a face section.
inline constexpr int32_t kTriangleList = 4;
inline constexpr int32_t kTriangleStrip = 5;

// One draw of a mesh: a run of indices drawn with one material.
struct cFaceSection
{
    int32_t material; // index into the owning model's materials; -1 none
    int32_t primitiveType;
    int32_t minVertex;
    int32_t vertexCount;
    int32_t firstIndex;
    int32_t primitiveCount;
};

class cBase3dObject : public cBase3dNode, public cBaseBoundingHull, public cLODInfo
{
    DECLARE_TAGS(cBase3dObject, cBase3dNode);

public:
    explicit cBase3dObject(const CString& name = CString());
    ~cBase3dObject() override;

    // Stream 0 is the main buffer; stream i >= 1 is extra stream i, made
    // empty (with the streams before it) when it does not exist yet.
    virtual cVertexBuffer* GetStream(int index);
    // Replaces the main buffer, which the mesh then owns; the index is not
    // used here.
    virtual void SetStream(int index, cVertexBuffer* buffer);
    int GetExtraStreamCount() const { return m_Streams.count; }

    cIndexBuffer& GetIndexBuffer() { return m_IndexBuffer; }
    const cIndexBuffer& GetIndexBuffer() const { return m_IndexBuffer; }

    // The diffuse colour of every vertex as the file gave it; -1 for every
    // vertex of a format without colours.
    tArray<uint32_t>& GetFileColours() { return m_FileColours; }
    const tArray<uint32_t>& GetFileColours() const { return m_FileColours; }

    void AddFaceSection(const cFaceSection& section) { m_Sections.Add(section); }
    // For a mesh whose buffers were remade at other sizes; nothing for an
    // index past the sections.
    void SetFaceSection(int index, const cFaceSection& section);
    const tArray<cFaceSection>& GetFaceSections() const { return m_Sections; }
    // The face sections drawn at `level`: all of them without levels.
    int GetLevelSectionCount(int level) const { return GetRecord(level).sectionCount; }

    // Scale, rotation and translation of the rest pose.
    void ResetLocalMatrix() override;
    // The box of the main buffer's vertices; the empty box at the origin
    // without vertices.
    void ComputeHull() override;
    // Grows min and max by the children's bounds and by the two corners of
    // this mesh's box carried by its rest pose and `matrix`; 0 while the
    // definition is hidden.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;

    // Frees the system copies of the main vertex buffer and the index
    // buffer; the device buffers stay.
    virtual void ReleaseSystemCopies();
    // Destroys the main buffer and every extra stream, and the device's
    // shader of the streams.
    void ReleaseBuffers();

    // The device's vertex shader over the main buffer and the extra
    // streams, for loaders that add streams; 0 until built.
    void BuildStreamDeclaration();
    // The shader of the streams; a mesh kept from an earlier device builds
    // it again on the present one.
    uint32_t GetVertexShaderHandle();

    // About eight triangles a cell over the definition's box, from the face
    // sections of level 0; built once (an empty grid only).
    void BuildTriangleGrid();
    const cTriangleGrid& GetTriangleGrid() const { return m_Grid; }
    // The first triangle the ray (in the definition's space) hits through
    // the grid, which is built first when it is empty.
    bool IntersectRay(const Ray3& ray, tVec3<float>& hit, tVec3<float>& normal);

protected:
    int GetFaceSectionCount() const override { return m_Sections.count; }

private:
    tArray<cVertexBuffer*> m_Streams;
    cVertexBuffer* m_MainBuffer;
    cIndexBuffer m_IndexBuffer;
    tArray<uint32_t> m_FileColours;
    tArray<cFaceSection> m_Sections;
    cTriangleGrid m_Grid;
    cVertexShaderHandle m_VertexShader;
};
