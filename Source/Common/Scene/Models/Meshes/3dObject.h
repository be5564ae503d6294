// c3dObject: the per-placement half of a mesh, a node of the scene graph
// made from a mesh definition (cBase3dObject) when a model is placed.
//
// It shares its definition's geometry and keeps only what is its own: its
// world hull (the definition's box carried by its world matrix), its level
// of detail factor, its own copies of the definition's extra vertex streams
// (which code may rewrite per instance) and the bone matrices of skinning.
// Moving a mesh tells its model to find its new place among the scene's
// sectors, at most once every 250 ms, even while the model batches the
// changes of its other nodes: a moving mesh changes the model's bounds.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Scene/LODValue.h"
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/System/Array.h"

class cBase3dObject;
class cVertexBuffer;

class c3dObject : public c3dNode, public cBoundingHull, public cLODValue
{
    DECLARE_TAGS(c3dObject, c3dNode, cBoundingHull);

public:
    c3dObject() = default;
    ~c3dObject() override;
    c3dObject(const c3dObject&) = delete;
    c3dObject& operator=(const c3dObject&) = delete;

    // Each kind unlinks and deletes itself (DestroyObject).
    void Destruct() override = 0;

    // The node's invalidation, the world hull marked stale, then the
    // owning model told of the move when the last notification is more
    // than 250 ms old, whether or not the model batches.
    void InvalidateTransform() override;
    // Grows min and max by the children's bounds and by the two corners of
    // the definition's box carried by this mesh's local matrix and
    // `matrix`; 0 for a hidden mesh, the children's result without a
    // definition.
    int ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max) override;
    // The level of detail factor becomes the largest scale of the world
    // matrix, then the children update.
    void UpdateFrame() override;
    // The definition's system copies and those of the stream copies go.
    void ReleaseSystemCopies() override;
    // The alpha of every vertex of an XYZ | NORMAL | DIFFUSE | TEX1 mesh
    // ramps from the box's first corner to its last along world x.
    void ApplyVertexOpacityRamp(const tBoxCorners& box) override;
    // The definition's box carried by the world matrix.
    void UpdateHull() override;

    // Replaces the stream copies with copies of `definition`'s extra
    // streams (the mesh's own definition when null); the number copied.
    virtual int CreateStreamCopies(cBase3dObject* definition = nullptr);
    void ReleaseStreamCopies();
    const tArray<cVertexBuffer*>& GetStreamCopies() const { return m_StreamCopies; }

    // The bone matrix array grows with identity matrices up to the index.
    void SetBoneMatrix(int index, const Matrix4& matrix);
    Matrix4* GetBoneMatrix(int index);

    cBase3dObject* GetMeshDefinition() const;

protected:
    // The kinds' InitFromBase: the node made from the definition, the world
    // hull stale, the definition's streams copied.
    void InitObjectFromBase(cBase3dRoot* definition);
    // The kinds' copy: the node and its level of detail factor, and copies
    // of the source's stream copies.
    void CopyObjectFrom(c3dObject& source);
    // The kinds' Delete: the stream copies go, then the node's parts, then
    // the links, then the object.
    void DestroyObject();

private:
    tArray<cVertexBuffer*> m_StreamCopies;
    tArray<Matrix4> m_BoneMatrices;
};
